/*
 * Registers the file type, launcher and icon in a user's data folder from texts compiled into the
 * program, so no resource file has to be found at run time. RegisterForUser picks the folder and
 * passes it with the running program's path to WriteMissingFiles, which fills in the launcher and
 * creates what is absent. The list of files written then decides which caches are refreshed, so a
 * start that writes nothing launches no tool.
 */
#include "app/startup/desktop_integration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <string_view>

namespace desktop {
namespace {

// Kept equal to the files in resources/ (a test compares them).
constexpr std::string_view kMimeTypeXml = R"tvo(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-tornivo">
    <comment>Tornivo Document</comment>
    <icon name="tornivo"/>
    <glob pattern="*.tvo"/>
  </mime-type>
</mime-info>
)tvo";

// Both Exec lines must keep the exact start "Exec=tornivo " with its trailing space:
// DesktopEntryFor searches for that text to put in the real program path.
constexpr std::string_view kDesktopEntry = R"tvo([Desktop Entry]
Type=Application
Name=Tornivo
GenericName=Segmented Woodturning Designer
Comment=Design segmented bowls and vessels and get the cutting data of every ring
Exec=tornivo %f
Icon=tornivo
Terminal=false
Categories=Graphics;Engineering;
MimeType=application/x-tornivo;
Keywords=woodturning;segmented;bowl;vessel;lathe;
Actions=Print;

[Desktop Action Print]
Name=Print
Exec=tornivo --print %f
)tvo";

constexpr std::string_view kIconSvg = R"tvo(<?xml version="1.0" encoding="UTF-8"?>
<!-- A segmented bowl: four glued rings of wood segments, widest at the rim. -->
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <g stroke="#282828" stroke-width="2.4" stroke-linejoin="round">
    <path fill="#80502a" d="M23.2 58 L40.8 58 L44 50 L20 50 Z"/>
    <path fill="#deb887" d="M20 50 L44 50 L52 38 L12 38 Z"/>
    <path fill="#ba844e" d="M12 38 L52 38 L57.2 26 L6.8 26 Z"/>
    <path fill="#deb887" d="M6.8 26 L57.2 26 L60 14 L4 14 Z"/>
    <path fill="none" d="M27.6 58 L26 50 M32 58 L32 50 M36.4 58 L38 50 M26 50 L22 38 M32 50 L32 38 M38 50 L42 38 M22 38 L19.4 26 M32 38 L32 26 M42 38 L44.6 26 M19.4 26 L18 14 M32 26 L32 14 M44.6 26 L46 14"/>
  </g>
</svg>
)tvo";

// True only when this call created the file; an existing file and a failed write both give false,
// so the caller cannot tell them apart.
bool WriteIfMissing(const QString& path, std::string_view content) {
    if (QFileInfo::exists(path)) {
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    QFile file(path);
    // NewOnly makes the open fail if the file has appeared since the check above, so it is not
    // overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return false;
    }
    const qint64 size = static_cast<qint64>(content.size());
    // A partly written file is removed, because its mere existence would make every later start
    // skip it.
    if (file.write(content.data(), size) != size) {
        file.close();
        file.remove();
        return false;
    }
    return true;
}

// Starts a cache refresh and forgets it; its output goes nowhere.
void RunQuietly(const QString& tool, const QString& folder) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        return;
    }
    // The folder is passed as an argument of its own, without a shell, so spaces in it need no
    // quoting. The detached tool outlives this local object.
    QProcess process;
    process.setProgram(program);
    process.setArguments({folder});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.startDetached();
}

QString DataHome() {
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    // A relative value is ignored: "data" would depend on the current folder, so it falls back to
    // .local/share in the home folder.
    if (!xdg.isEmpty() && xdg.startsWith('/')) {
        return QString::fromLocal8Bit(xdg);
    }
    return QDir::homePath() + QStringLiteral("/.local/share");
}

}  // namespace

std::string DesktopEntryFor(const std::string& exePath) {
    std::string entry(kDesktopEntry);
    if (exePath.empty()) {
        return entry;
    }
    // Quoted for the desktop entry format: its string escapes apply before its quoting, so
    // every quoting backslash is written twice; '%' would start a field code.
    std::string quoted = "\"";
    for (char c : exePath) {
        if (c == '"' || c == '`' || c == '$') {
            quoted += "\\\\";
        } else if (c == '\\') {
            // One backslash in the path becomes four: three here and one from the common append
            // below. The string escapes reduce them to two, and the quoting to one.
            quoted += "\\\\\\";
        } else if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    quoted += '"';
    // The launcher and each of its actions.
    const std::string_view exec = "Exec=tornivo ";
    const std::string program = "Exec=" + quoted + " ";
    // The search resumes behind the inserted text, so a path that itself contains "Exec=tornivo "
    // is not replaced again.
    for (std::size_t at = entry.find(exec); at != std::string::npos;
         at = entry.find(exec, at + program.size())) {
        entry.replace(at, exec.size(), program);
    }
    return entry;
}

std::vector<std::string> WriteMissingFiles(const std::string& dataHome,
                                           const std::string& exePath) {
    const QString home = QString::fromStdString(dataHome);
    const std::string entry = DesktopEntryFor(exePath);
    // The launcher's view points into the local entry string, which therefore has to outlive this
    // array.
    const std::pair<QString, std::string_view> files[] = {
        {home + QStringLiteral("/mime/packages/tornivo.xml"), kMimeTypeXml},
        {home + QStringLiteral("/applications/tornivo.desktop"), entry},
        {home + QStringLiteral("/icons/hicolor/scalable/apps/tornivo.svg"), kIconSvg},
    };
    std::vector<std::string> written;
    for (const auto& [path, content] : files) {
        if (WriteIfMissing(path, content)) {
            written.push_back(path.toStdString());
        }
    }
    return written;
}

void RegisterForUser() {
    // A variable that is set but empty counts as unset here, so registration still runs.
    if (!qEnvironmentVariableIsEmpty("TORNIVO_NO_DESKTOP_REGISTRATION")) {
        return;
    }
    const QString home = DataHome();
    const std::vector<std::string> written = WriteMissingFiles(
        home.toStdString(), QCoreApplication::applicationFilePath().toStdString());
    for (const std::string& path : written) {
        const QString file = QString::fromStdString(path);
        // Each tool gets the root folder of its database, not the written file; a newly written
        // icon starts no tool.
        if (file.endsWith(QStringLiteral(".xml"))) {
            RunQuietly(QStringLiteral("update-mime-database"), home + QStringLiteral("/mime"));
        } else if (file.endsWith(QStringLiteral(".desktop"))) {
            RunQuietly(QStringLiteral("update-desktop-database"),
                       home + QStringLiteral("/applications"));
        }
    }
}

}  // namespace desktop
