#pragma once

#include <string_view>

#include "platform/ui.h"

class QWidget;

namespace platform {

// Message boxes through QMessageBox, captioned with the program's name and owned by the active
// window, and the wait cursor as Qt's override cursor.
class QtUi : public Ui {
public:
    int MessageBox(std::string_view text, unsigned style = MB_OK) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

    // The caption of every message box.
    static constexpr std::string_view kCaption = "Tornivo";
};

}  // namespace platform
