/*
 * Answers help requests in two ways: a popup for one help id, or the help window at the contents
 * page. For a popup, a table turns the id into a topic number, and the number selects a block of
 * the topic file; when either step finds nothing, a note naming the id is shown instead. The file
 * paths are fixed at construction, but the topic file is read again for each popup that has a
 * topic number.
 */
#include "app/help/html_help.h"

#include <QCursor>
#include <QFile>
#include <QTextStream>
#include <cctype>
#include <charconv>

#include "app/help/help_window.h"
#include "platform/ui.h"

namespace {

// The popups' colours: a topic in black on pale yellow; the note on a missing topic the other
// way round.
const QColor kPaleYellow(255, 255, 208);
const QColor kBlack(0, 0, 0);

bool FileExists(const std::string& path) {
    return QFile::exists(QString::fromStdString(path));
}

}  // namespace

CHtmlHelp::CHtmlHelp(std::string folder, const char* helpFile, const char* popupFile,
                     std::span<const HelpIdTopic> table)
    : m_table(table), m_pszHelpFile(std::move(folder) + (helpFile != nullptr ? helpFile : "")) {
    // Only the contents page is looked for here. A missing topic file shows later, when
    // PopupTopicText cannot open it.
    if (popupFile != nullptr && FileExists(m_pszHelpFile)) {
        // The topic file sits beside the contents page.
        const std::size_t slash = m_pszHelpFile.find_last_of('/');
        const std::string dir =
            slash == std::string::npos ? std::string() : m_pszHelpFile.substr(0, slash + 1);
        m_pszPopupFile = dir + popupFile;
    }
}

bool CHtmlHelp::IsReady(bool popup) const {
    // Tests the path alone; whether the page exists is left to ShowHelp, which can tell the user.
    if (m_pszHelpFile.empty()) {
        return false;
    }
    return !popup || m_pszPopupFile.has_value();
}

std::uint32_t CHtmlHelp::LookupTopic(std::uint32_t helpId) const {
    for (const HelpIdTopic& entry : m_table) {
        // Help id 0 in the table matches every id, so that entry must come last: nothing after it
        // is reached.
        if (entry.helpId == helpId || entry.helpId == 0) {
            return entry.topicId;
        }
    }
    return 0;
}

std::string CHtmlHelp::MissingTopicText(std::uint32_t helpId) {
    char hex[16];
    // A 32-bit id has at most eight hex digits, so the buffer cannot run out and ec needs no
    // check. The digits come in lower case, hence the loop: 0x1E100 ends up as "1E100".
    const auto [end, ec] = std::to_chars(hex, hex + sizeof hex, helpId, 16);
    std::string digits(hex, end);
    for (char& c : digits) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return "No help topic is associated with this item #" + digits + ".";
}

std::optional<std::string> CHtmlHelp::PopupTopicText(std::uint32_t topicId) const {
    if (!m_pszPopupFile) {
        return std::nullopt;
    }
    QFile file(QString::fromStdString(*m_pszPopupFile));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return std::nullopt;
    }
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    const QString heading = QStringLiteral(".topic ");
    bool inTopic = false;
    QStringList lines;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(heading)) {
            // Leaves inTopic true, which the test after the loop takes as found; a topic that runs
            // to the end of the file passes the same way.
            if (inTopic) {
                break;
            }
            bool ok = false;
            // A heading without a valid number matches no topic, so the lines under it are
            // skipped.
            const uint id = line.mid(heading.size()).trimmed().toUInt(&ok);
            inTopic = ok && id == topicId;
            continue;
        }
        if (inTopic) {
            lines.append(line);
        }
    }
    if (!inTopic) {
        return std::nullopt;
    }
    // A heading with no text under it gives an empty string, which differs from the nullopt of a
    // missing topic.
    return lines.join(QLatin1Char('\n')).trimmed().toStdString();
}

bool CHtmlHelp::ShowContextPopup(QWidget* owner, std::uint32_t helpId,
                                 std::optional<QPoint> point) {
    if (!IsReady(true)) {
        return false;
    }
    const QPoint at = point.value_or(QCursor::pos());
    const std::uint32_t topic = LookupTopic(helpId);
    std::optional<std::string> text;
    if (topic != 0) {
        text = PopupTopicText(topic);
    }
    if (text) {
        CHelpPopup::Show(owner, QString::fromStdString(*text), at, kBlack, kPaleYellow);
    } else {
        CHelpPopup::Show(owner, QString::fromStdString(MissingTopicText(helpId)), at, kPaleYellow,
                         kBlack);
    }
    return true;
}

bool CHtmlHelp::ShowHelp(QWidget* owner) {
    if (!IsReady(false)) {
        return false;
    }
    if (!FileExists(m_pszHelpFile)) {
        platform::CurrentUi().MessageBox(
            platform::FormatMessage("The help pages cannot be found:\n%s", {m_pszHelpFile}),
            platform::MB_OK | platform::MB_ICONERROR);
        // Still true, because the user has had an answer; false is kept for having no help file
        // set.
        return true;
    }
    CHelpWindow::Open(owner, QString::fromStdString(m_pszHelpFile));
    return true;
}

CHtmlHelp& ProgramHelp() {
    // The constructor looks for the contents page at the first call, so the built-in pages must be
    // available by then for popups to work.
    static CHtmlHelp help(":/help/", "index.html", "popup.txt");
    return help;
}
