/*
 * Answers questions about the running program and its user from /proc, the environment, the C
 * library's time zone and the password database.
 */
#include "platform/system_info.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace platform {

std::string ProgramFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        return ".";
    }
    std::string folder = exe.parent_path().string();
    return folder.empty() ? std::string("/") : folder;
}

std::string TempFolder() {
    std::string folder;
    if (const char* env = std::getenv("TMPDIR"); env != nullptr && *env != '\0') {
        folder = env;
    } else {
        folder = "/tmp";
    }
    if (folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::optional<long> StandardTimeZoneBias() {
    // tzset fills in timezone; one hour east of UTC it is -3600, which gives -60.
    tzset();
    // glibc's `timezone` is the standard offset in seconds west of UTC.
    return static_cast<long>(timezone / 60);
}

std::string UserName() {
    // The password entry comes first because USER is only a variable that a parent process can set
    // freely.
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_name != nullptr) {
        return pw->pw_name;
    }
    if (const char* env = std::getenv("USER"); env != nullptr) {
        return env;
    }
    return {};
}

}  // namespace platform
