#pragma once

#include <string>

namespace platform {

// Whether a project's attached file may be handed to the desktop, and why not. An attachment's
// name and bytes come from a project file, which may have come from anyone: the desktop opens
// it with the user's program for its type, so nothing that would run or install software is
// handed over, whatever its name says. Everything else opens.
struct AttachmentVerdict {
    enum Result {
        Openable,
        NotTheProjectsCopy,  // missing, a link, not a plain file, or outside the project's folder
        MarkedRunnable,      // has an execute permission
        RunsByName,          // its name is that of a program, script, launcher or installer
        RunsByContent,       // its bytes are
    };
    Result result = NotTheProjectsCopy;
    // RunsByName: the extension (without its dot); RunsByContent: the content type's
    // description and name.
    std::string detail;

    bool IsOpenable() const { return result == Openable; }
    // Why the file is not opened, in a sentence for the user; empty when it is openable.
    std::string Reason() const;
};

// The file must be the program's own copy: a plain file (not a link) directly inside the
// project's private folder. Its type is judged by its name and by its content.
AttachmentVerdict CheckAttachment(const std::string& path, const std::string& folder);

}  // namespace platform
