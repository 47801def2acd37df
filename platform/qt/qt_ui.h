#pragma once

#include <string_view>

#include "platform/ui.h"

class QWidget;

namespace platform {

// Message boxes through QMessageBox, captioned with the program's name and owned by the active
// window, and the wait cursor as Qt's override cursor.
//
// With kUnattendedVariable set in the environment (the tests that run the program itself), each
// box still shows but is answered at once with its default button, and its text goes to the
// standard error: nobody is there to read or close it.
class QtUi : public Ui {
public:
    int MessageBox(std::string_view text, unsigned style = MB_OK) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

    // The caption of every message box.
    static constexpr std::string_view kCaption = "Tornivo";
    static constexpr const char* kUnattendedVariable = "TORNIVO_UNATTENDED";
};

}  // namespace platform
