#pragma once

#include "platform/shell.h"

namespace platform {

// Files and web addresses opened through Qt's desktop services.
class DesktopShell : public Shell {
public:
    bool OpenFile(const std::string& path) override;
    bool OpenUrl(const std::string& url) override;
};

}  // namespace platform
