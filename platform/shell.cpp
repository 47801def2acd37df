#include "platform/shell.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace platform {
namespace {

class NoShell : public Shell {
public:
    bool OpenFile(const std::string& /*path*/) override { return false; }
    bool OpenUrl(const std::string& /*url*/) override { return false; }
};

NoShell g_noShell;
Shell* g_currentShell = nullptr;

// Documents and pictures; nothing a desktop would run or install.
constexpr std::array<std::string_view, 20> kOpenableExtensions = {
    "pdf",  "htm", "html", "txt",  "doc", "docx", "rtf", "odt", "ods",  "xls",
    "xlsx", "csv", "jpg",  "jpeg", "png", "bmp",  "gif", "tif", "tiff", "webp",
};

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (LowerAscii(text[i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

Shell& CurrentShell() {
    return g_currentShell != nullptr ? *g_currentShell : g_noShell;
}

void SetCurrentShell(Shell* shell) {
    g_currentShell = shell;
}

ScopedShell::ScopedShell(Shell& shell) : m_previous(g_currentShell) {
    SetCurrentShell(&shell);
}

ScopedShell::~ScopedShell() {
    SetCurrentShell(m_previous);
}

bool RecordingShell::OpenFile(const std::string& path) {
    m_files.push_back(path);
    return true;
}

bool RecordingShell::OpenUrl(const std::string& url) {
    m_urls.push_back(url);
    return true;
}

bool IsOpenableAttachment(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.size() <= folder.size() + 1 ||
        path.compare(0, folder.size(), folder) != 0 || path[folder.size()] != '/') {
        return false;
    }
    const std::string_view name = std::string_view(path).substr(folder.size() + 1);
    if (name.find('/') != std::string_view::npos || name == "." || name == "..") {
        return false;
    }
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(), LowerAscii);
    if (std::find(kOpenableExtensions.begin(), kOpenableExtensions.end(), extension) ==
        kOpenableExtensions.end()) {
        return false;
    }
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsWebAddress(const std::string& url) {
    const std::string_view text = url;
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (StartsWithNoCase(text, scheme) && text.size() > scheme.size()) {
            return text.find_first_of(" \t\r\n") == std::string_view::npos;
        }
    }
    return false;
}

bool OpenAttachment(const std::string& path, const std::string& folder) {
    return IsOpenableAttachment(path, folder) && CurrentShell().OpenFile(path);
}

bool OpenWebAddress(const std::string& url) {
    return IsWebAddress(url) && CurrentShell().OpenUrl(url);
}

}  // namespace platform
