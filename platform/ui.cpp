/*
 * Hands message boxes to the installed service and fills in message texts. CurrentUi returns the
 * object behind g_currentUi, or a silent fallback that answers through DefaultAnswer while the
 * pointer is null. ScopedUi saves and restores that shared pointer, so nested scopes must end in
 * reverse order. The pointer owns nothing: an installed service has to outlive its installation.
 */
#include "platform/ui.h"

namespace platform {
namespace {

class SilentUi : public Ui {
public:
    int MessageBox(std::string_view /*text*/, unsigned style) override {
        return DefaultAnswer(style);
    }
};

SilentUi g_silentUi;
Ui* g_currentUi = nullptr;

}  // namespace

int DefaultAnswer(unsigned style) {
    // The low four bits hold the button set; the icons and MB_DEFBUTTON2 lie above them. MB_YESNO
    // | MB_ICONWARNING | MB_DEFBUTTON2 is 0x134: the set is 4 and the answer IDNO.
    const unsigned buttons = style & 0xF;
    const bool second = (style & MB_DEFBUTTON2) != 0;
    switch (buttons) {
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return second ? IDNO : IDYES;
        case MB_OKCANCEL:
            return second ? IDCANCEL : IDOK;
        default:
            return IDOK;
    }
}

Ui& CurrentUi() {
    return g_currentUi != nullptr ? *g_currentUi : g_silentUi;
}

void SetCurrentUi(Ui* ui) {
    g_currentUi = ui;
}

int ScriptedUi::MessageBox(std::string_view text, unsigned style) {
    m_messages.push_back({std::string(text), style});
    if (!m_answers.empty()) {
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    return DefaultAnswer(style);
}

void ScriptedUi::PostMessageBox(std::string_view text, unsigned style) {
    m_messages.push_back({std::string(text), style, true});
}

std::vector<std::string> ScriptedUi::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(m_messages.size());
    for (const Message& m : m_messages) {
        texts.push_back(m.text);
    }
    return texts;
}

ScopedUi::ScopedUi(Ui& ui) : m_previous(g_currentUi) {
    SetCurrentUi(&ui);
}

ScopedUi::~ScopedUi() {
    SetCurrentUi(m_previous);
}

std::string FormatMessage(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size() + 32);
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Length letters are skipped, so %ld and %d alike take the next argument, whose own %
        // signs are not scanned again.
        size_t j = i + 1;
        while (j < format.size() && format[j] == 'l') {
            ++j;
        }
        if (j < format.size() &&
            (format[j] == 's' || format[j] == 'd' || format[j] == 'u' || format[j] == 'i') &&
            next < args.size()) {
            out += args[next++];
            i = j;
            continue;
        }
        // Only the % goes out; later rounds copy the rest, so %x stays %x and uses up no argument.
        out += c;
    }
    return out;
}

}  // namespace platform
