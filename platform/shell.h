#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Hands files and web addresses to the desktop, which opens them with the programs the user
// has chosen. The Qt implementation is installed at start-up; until then nothing is opened.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens a local file with the desktop's program for its type. False when it was not handed
    // over.
    virtual bool OpenFile(const std::string& path) = 0;
    virtual bool OpenUrl(const std::string& url) = 0;
};

Shell& CurrentShell();
void SetCurrentShell(Shell* shell);

// Installs a shell for the length of a scope and puts the previous one back.
class ScopedShell {
public:
    explicit ScopedShell(Shell& shell);
    ~ScopedShell();
    ScopedShell(const ScopedShell&) = delete;
    ScopedShell& operator=(const ScopedShell&) = delete;

private:
    Shell* m_previous;
};

// Records what it was asked to open and opens nothing.
class RecordingShell : public Shell {
public:
    bool OpenFile(const std::string& path) override;
    bool OpenUrl(const std::string& url) override;

    std::vector<std::string> m_files;
    std::vector<std::string> m_urls;
};

// The one check for web addresses, wherever one comes from (a project's sponsor address, a
// help page's link): an http or https address with a host, and nothing a browser could be
// tricked into running. Blanks around it are dropped, and an address typed without its scheme
// ("www.example.com") is taken as http. The address to open, scheme and host in lower case, or
// nothing.
std::optional<std::string> WebAddress(const std::string& text);

// Opens a web address through the current shell when WebAddress accepts it.
bool OpenWebAddress(const std::string& text);

}  // namespace platform
