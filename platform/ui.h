#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Message-box styles (flags to combine) and answers.
enum MessageBoxStyle : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    // The second button (No, Cancel) is the default: for questions whose safe answer is No.
    MB_DEFBUTTON2 = 0x100,
};

enum DialogResult : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7,
};

// How the program talks to the user outside its own windows: message boxes captioned with the
// program's name, and the wait cursor during long operations.
class Ui {
public:
    virtual ~Ui() = default;
    virtual int MessageBox(std::string_view text, unsigned style = MB_OK) = 0;
    // A message that needs no answer, from code that may be running inside a paint, where no
    // window may open: it is shown once control is back in the event loop. A service without an
    // event loop shows it at once.
    virtual void PostMessageBox(std::string_view text, unsigned style = MB_OK) {
        MessageBox(text, style);
    }
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
};

// The answer of a message box's default button: IDOK or IDYES, the second button's with
// MB_DEFBUTTON2.
int DefaultAnswer(unsigned style);

// The service in use. Until the application installs its own, messages are answered with
// their default button and shown nowhere; tests install a ScriptedUi.
Ui& CurrentUi();
void SetCurrentUi(Ui* ui);

// Shows the wait cursor for as long as it lives.
class WaitCursor {
public:
    WaitCursor() { CurrentUi().BeginWaitCursor(); }
    ~WaitCursor() { CurrentUi().EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Records every message and answers from a script (then with the default answer).
class ScriptedUi : public Ui {
public:
    struct Message {
        std::string text;
        unsigned style;
        bool posted = false;  // came through PostMessageBox
    };

    int MessageBox(std::string_view text, unsigned style = MB_OK) override;
    void PostMessageBox(std::string_view text, unsigned style = MB_OK) override;
    void BeginWaitCursor() override { ++m_waitDepth; }
    void EndWaitCursor() override { --m_waitDepth; }

    void QueueAnswer(int answer) { m_answers.push_back(answer); }
    const std::vector<Message>& Messages() const { return m_messages; }
    std::vector<std::string> Texts() const;
    void Clear() { m_messages.clear(); }

private:
    std::vector<Message> m_messages;
    std::deque<int> m_answers;
    int m_waitDepth = 0;
};

// Installs a ui for the length of a scope and puts the previous one back.
class ScopedUi {
public:
    explicit ScopedUi(Ui& ui);
    ~ScopedUi();
    ScopedUi(const ScopedUi&) = delete;
    ScopedUi& operator=(const ScopedUi&) = delete;

private:
    Ui* m_previous;
};

// printf-style filling of the program's message texts, locale-independent for numbers:
// %s, %d, %ld, %u, %% are supported; a missing argument leaves the directive as it stands.
std::string FormatMessage(std::string_view format, const std::vector<std::string>& args);

}  // namespace platform
