/*
 * Ties a directory on disk to an object's lifetime: the constructor makes it, tests build file
 * paths from it, and the destructor deletes it.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

// A fresh private folder in the temporary area, removed with everything in it afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string templ =
            (std::filesystem::temp_directory_path() / "tornivo-scratch.XXXXXX").string();
        // mkdtemp fills in the X's in place, so templ then holds the real name; on failure m_path
        // stays empty.
        if (mkdtemp(templ.data()) != nullptr) {
            m_path = templ;
        }
    }
    ~ScratchFolder() {
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy's destructor would delete the folder while the original still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};
