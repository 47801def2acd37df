#pragma once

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

// A project's attached file may be opened by the desktop only when it is the program's own
// copy: a regular file (not a link) directly inside the project's private folder, of a type
// that opens as a document or picture rather than running. The file's name may come from a
// project file, so nothing else is ever handed over.
bool IsOpenableAttachment(const std::string& path, const std::string& folder);

// An address the browser may open: http or https only.
bool IsWebAddress(const std::string& url);

// Opens an attached file through the current shell when IsOpenableAttachment allows it.
bool OpenAttachment(const std::string& path, const std::string& folder);
// Opens a web address through the current shell when IsWebAddress allows it.
bool OpenWebAddress(const std::string& url);

}  // namespace platform
