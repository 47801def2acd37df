#include "platform/shell.h"

#include <algorithm>
#include <string_view>

namespace platform {
namespace {

class NoShell : public Shell {
public:
    bool OpenFile(const std::string& /*path*/) override { return false; }
    bool OpenUrl(const std::string& /*url*/) override { return false; }
};

NoShell g_noShell;
// Not owned: an installed shell must stay alive until another one, or null, takes its place.
Shell* g_currentShell = nullptr;

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Changes A to Z only, so the bytes of UTF-8 letters come through unaltered.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// A scheme as addresses spell it: a letter, then letters, digits, '+' or '-'. A name with a dot
// is a host instead ("www.example.com:8080").
bool LooksLikeScheme(std::string_view text) {
    if (text.empty() || !IsAsciiAlnum(text.front()) ||
        (text.front() >= '0' && text.front() <= '9')) {
        return false;
    }
    for (const char c : text) {
        if (!IsAsciiAlnum(c) && c != '+' && c != '-') {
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

// The previous pointer may be null, and putting null back makes g_noShell answer again.
ScopedShell::ScopedShell(Shell& shell) : m_previous(g_currentShell) {
    SetCurrentShell(&shell);
}

ScopedShell::~ScopedShell() {
    SetCurrentShell(m_previous);
}

// Reports success, so callers behave as if the desktop had taken the file.
bool RecordingShell::OpenFile(const std::string& path) {
    m_files.push_back(path);
    return true;
}

bool RecordingShell::OpenUrl(const std::string& url) {
    m_urls.push_back(url);
    return true;
}

std::optional<std::string> WebAddress(const std::string& text) {
    std::string_view rest = text;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!rest.empty() && blank(rest.front())) {
        rest.remove_prefix(1);
    }
    while (!rest.empty() && blank(rest.back())) {
        rest.remove_suffix(1);
    }
    // Blanks, control characters and backslashes inside have no place in an address a browser
    // should be given.
    for (const char c : rest) {
        // Where char is signed, UTF-8 bytes are negative and would pass for control characters
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f || c == '\\') {
            return std::nullopt;
        }
    }

    std::string scheme = "http";
    if (const std::size_t separator = rest.find("://"); separator != std::string_view::npos) {
        scheme = Lower(rest.substr(0, separator));
        rest.remove_prefix(separator + 3);
    } else if (const std::size_t colon = rest.find(':');
               colon != std::string_view::npos && LooksLikeScheme(rest.substr(0, colon))) {
        return std::nullopt;  // "mailto:", "javascript:" and the like
    }
    if (scheme != "http" && scheme != "https") {
        return std::nullopt;
    }

    // With no '/', '?' or '#', the search gives npos, the largest size, and min turns that into
    // the end of the text.
    const std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    const std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view host = authority;
    std::string_view port;
    // An IPv6 address has colons of its own, so the brackets mark where it ends: "[::1]:80" gives
    // host "[::1]" and port ":80".
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos || close == 1 ||
            host.substr(1, close - 1).find_first_not_of("0123456789abcdefABCDEF:.") !=
                std::string_view::npos) {
            return std::nullopt;
        }
        port = host.substr(close + 1);
        host = host.substr(0, close + 1);
    } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        port = host.substr(colon);
        host = host.substr(0, colon);
    }
    if (host.empty() || host.find_first_not_of('.') == std::string_view::npos) {
        return std::nullopt;
    }
    if (host.front() != '[') {
        // A user name before the host ("user@") is refused here with the other characters.
        for (const char c : host) {
            const auto byte = static_cast<unsigned char>(c);
            // Bytes from 0x80 up are let through, so host names in UTF-8 are accepted.
            if (byte < 0x80 && !IsAsciiAlnum(c) && c != '-' && c != '.' && c != '_') {
                return std::nullopt;
            }
        }
    }
    // The port still has its colon, so two to six characters mean one to five digits, and a lone
    // ":" is refused.
    if (!port.empty() &&
        (port.front() != ':' || port.size() < 2 || port.size() > 6 ||
         port.substr(1).find_first_not_of("0123456789") != std::string_view::npos)) {
        return std::nullopt;
    }
    return scheme + "://" + Lower(host) + std::string(port) +
           std::string(rest.substr(authorityEnd));
}

bool OpenWebAddress(const std::string& text) {
    const std::optional<std::string> address = WebAddress(text);
    return address && CurrentShell().OpenUrl(*address);
}

}  // namespace platform
