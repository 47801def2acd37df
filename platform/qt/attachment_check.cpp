#include "platform/qt/attachment_check.h"

#include <sys/stat.h>

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <algorithm>
#include <iterator>
#include <string_view>

namespace platform {
namespace {

// Names that run, launch or install something on some desktop: programs, scripts, launchers and
// packages. The content-type check below catches most of them again by their bytes; the names
// are kept for what has no telling bytes (a batch file, a script without its first line).
constexpr std::string_view kRunnableExtensions[] = {
    // programs
    "exe", "com", "scr", "pif", "cpl", "msc", "dll", "so", "run", "appimage", "class",
    // scripts
    "sh", "bash", "zsh", "ksh", "csh", "tcsh", "fish", "command", "bat", "cmd", "ps1", "psm1",
    "vbs", "vbe", "js", "jse", "wsf", "wsh", "hta", "py", "pyw", "pyc", "pl", "rb", "php", "lua",
    "tcl", "awk",
    // launchers and settings that change the system
    "desktop", "kdelnk", "lnk", "jnlp", "reg", "inf",
    // installers and packages
    "msi", "msp", "msu", "deb", "udeb", "rpm", "flatpak", "flatpakref", "flatpakrepo", "snap",
    "apk", "jar", "appx"};

// Content types that run or install; a type counts when it is one of these or derives from one
// (every script type derives from application/x-executable).
constexpr const char* kRunnableTypes[] = {
    "application/x-executable",
    "application/x-pie-executable",
    "application/x-sharedlib",
    "application/x-shellscript",
    "application/x-csh",
    "application/x-perl",
    "application/x-ruby",
    "application/x-php",
    "application/x-awk",
    "application/x-shar",
    "text/x-python",
    "text/x-python3",
    "application/x-python-bytecode",
    "text/x-lua",
    "text/tcl",
    "application/javascript",
    "application/ecmascript",
    "text/vbscript",
    "text/x-ms-regedit",
    "application/x-desktop",
    "application/x-ms-shortcut",
    "application/x-ms-dos-executable",
    "application/x-msdownload",
    "application/vnd.microsoft.portable-executable",
    "application/x-msi",
    "application/x-java",
    "application/x-java-archive",
    "application/x-java-jnlp-file",
    "application/vnd.debian.binary-package",
    "application/x-rpm",
    "application/x-source-rpm",
    "application/vnd.flatpak",
    "application/vnd.flatpak.ref",
    "application/vnd.flatpak.repo",
    "application/vnd.snap",
    "application/vnd.android.package-archive",
};

bool Runs(const QMimeType& type) {
    if (!type.isValid()) {
        return false;
    }
    // AppImages are ISO or ELF images with their own types.
    if (type.name().contains(QLatin1String("appimage"), Qt::CaseInsensitive)) {
        return true;
    }
    return std::any_of(
        std::begin(kRunnableTypes), std::end(kRunnableTypes),
        [&type](const char* name) { return type.inherits(QString::fromLatin1(name)); });
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

}  // namespace

std::string AttachmentVerdict::Reason() const {
    switch (result) {
        case Openable:
            return {};
        case NotTheProjectsCopy:
            return "The project's copy of the file is missing or is not an ordinary file.";
        case MarkedRunnable:
            return "It is marked as a program that can be run. Files that run or install "
                   "software are not opened from a project.";
        case RunsByName:
            return "Files ending in \"." + detail +
                   "\" run or install software, and are not opened from a project.";
        case RunsByContent:
            return "Its contents are those of a program, script or installer (" + detail +
                   "), and such files are not opened from a project.";
    }
    return {};
}

AttachmentVerdict CheckAttachment(const std::string& path, const std::string& folder) {
    AttachmentVerdict verdict;
    if (folder.empty() || path.size() <= folder.size() + 1 ||
        path.compare(0, folder.size(), folder) != 0 || path[folder.size()] != '/') {
        return verdict;
    }
    const std::string_view name = std::string_view(path).substr(folder.size() + 1);
    if (name.find('/') != std::string_view::npos || name == "." || name == "..") {
        return verdict;
    }
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return verdict;
    }
    if ((info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) {
        verdict.result = AttachmentVerdict::MarkedRunnable;
        return verdict;
    }

    const QString file = QString::fromStdString(path);
    const QMimeDatabase types;
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
        const std::string extension = Lower(name.substr(dot + 1));
        const bool listed =
            std::find(std::begin(kRunnableExtensions), std::end(kRunnableExtensions), extension) !=
            std::end(kRunnableExtensions);
        if (listed || Runs(types.mimeTypeForFile(file, QMimeDatabase::MatchExtension))) {
            verdict.result = AttachmentVerdict::RunsByName;
            verdict.detail = extension;
            return verdict;
        }
    }
    // The name may lie: the desktop also looks at the bytes, and so does this.
    const QMimeType content = types.mimeTypeForFile(file, QMimeDatabase::MatchContent);
    if (Runs(content)) {
        verdict.result = AttachmentVerdict::RunsByContent;
        const QString description =
            content.comment().isEmpty() ? content.name() : content.comment();
        verdict.detail = (description + QStringLiteral(", ") + content.name()).toStdString();
        return verdict;
    }
    verdict.result = AttachmentVerdict::Openable;
    return verdict;
}

}  // namespace platform
