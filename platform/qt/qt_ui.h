#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui.h"

class QObject;

namespace platform {

// Message boxes through QMessageBox, captioned with the program's name and owned by the active
// window, and the wait cursor as Qt's override cursor.
//
// Every message box shown is also logged to the category "tornivo.messages" at info level, which
// is off unless enabled (QT_LOGGING_RULES="tornivo.messages.info=true").
//
// With kUnattendedVariable set in the environment (the tests that run the program itself), each
// box still shows but is answered at once with its default button, and its text goes to the
// standard error: nobody is there to read or close it.
class QtUi : public Ui {
public:
    QtUi();
    ~QtUi() override;
    QtUi(const QtUi&) = delete;
    QtUi& operator=(const QtUi&) = delete;

    int MessageBox(std::string_view text, unsigned style = MB_OK) override;
    // Queued to the event loop: a modal box opened inside a paint would run the event loop in
    // the middle of it.
    void PostMessageBox(std::string_view text, unsigned style = MB_OK) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

    // Shows the posted messages that are still waiting, now. For a program that ends without
    // running its event loop.
    void ShowPostedMessages();

    // The caption of every message box.
    static constexpr std::string_view kCaption = "Tornivo";
    static constexpr const char* kUnattendedVariable = "TORNIVO_UNATTENDED";

private:
    struct Posted {
        std::string text;
        unsigned style;
    };

    std::vector<Posted> m_posted;
    // Owns the queued call, so that it dies with this service.
    std::unique_ptr<QObject> m_pContext;
};

}  // namespace platform
