// The desktop files the program installs and registers for the user.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

#include "app/startup/desktop_integration.h"

namespace {

// Returns the whole file as raw bytes, without newline conversion. A file that cannot be opened
// gives an empty string, just as an empty file does.
std::string ReadFile(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

// The files in the source tree serve as the expected content, so editing a resource needs no
// second copy changed here.
const std::filesystem::path kResources = std::filesystem::path(TORNIVO_SOURCE_DIR) / "resources";

}  // namespace

// What the program registers for the user is what `cmake --install` puts in the system folders.
TEST(DesktopIntegration, RegistersTheInstalledFilesUnchanged) {
    QTemporaryDir home;
    const std::filesystem::path root = home.path().toStdString();
    // Three files are written into an empty folder: the MIME description, the launcher and the
    // icon.
    EXPECT_EQ(desktop::WriteMissingFiles(root.string(), "").size(), 3u);
    const std::string mime = ReadFile(root / "mime" / "packages" / "tornivo.xml");
    const std::string entry = ReadFile(root / "applications" / "tornivo.desktop");
    EXPECT_EQ(mime, ReadFile(kResources / "tornivo-mime.xml"));
    EXPECT_EQ(entry, ReadFile(kResources / "tornivo.desktop"));
    EXPECT_EQ(ReadFile(root / "icons" / "hicolor" / "scalable" / "apps" / "tornivo.svg"),
              ReadFile(kResources / "icons" / "tornivo.svg"));
    EXPECT_NE(mime.find("<glob pattern=\"*.tvo\"/>"), std::string::npos);
    EXPECT_NE(mime.find("application/x-tornivo"), std::string::npos);
    EXPECT_NE(mime.find("<comment>Tornivo Document</comment>"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=application/x-tornivo;"), std::string::npos);
    // Printing a project from the file manager.
    EXPECT_NE(entry.find("\nActions=Print;\n"), std::string::npos);
    // Matching the group header, name and command as one string also proves that they follow each
    // other directly. %f stands for a single file.
    EXPECT_NE(entry.find("\n[Desktop Action Print]\nName=Print\nExec=tornivo --print %f\n"),
              std::string::npos);
}

TEST(DesktopIntegration, WritesOnlyTheMissingFiles) {
    QTemporaryDir home;
    const std::string root = home.path().toStdString();
    // QFile::open does not create folders, so the one for the user's launcher has to exist first.
    QDir().mkpath(home.path() + "/applications");
    {
        // The block closes the file, which flushes its text to disk before WriteMissingFiles looks
        // at the folder.
        QFile own(home.path() + "/applications/tornivo.desktop");
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("[Desktop Entry]\nName=Mine\n");
    }
    const std::vector<std::string> written =
        desktop::WriteMissingFiles(root, "/opt/tv/bin/tornivo");
    // The result lists the paths written, in this order, and leaves out the launcher that was
    // already there.
    EXPECT_EQ(written,
              (std::vector<std::string>{root + "/mime/packages/tornivo.xml",
                                        root + "/icons/hicolor/scalable/apps/tornivo.svg"}));
    // The user's own launcher keeps its text, although it differs from the one the program would
    // write.
    EXPECT_EQ(ReadFile(root + "/applications/tornivo.desktop"), "[Desktop Entry]\nName=Mine\n");
    EXPECT_EQ(ReadFile(root + "/mime/packages/tornivo.xml"),
              ReadFile(kResources / "tornivo-mime.xml"));
    // A second run finds all three files in place and writes nothing.
    EXPECT_TRUE(desktop::WriteMissingFiles(root, "/opt/tv/bin/tornivo").empty());
}

TEST(DesktopIntegration, LauncherRunsThisProgramQuoted) {
    const std::string entry = desktop::DesktopEntryFor("/home/a b/build/bin/tornivo");
    // The path contains a space, so it must stand in quotes. Both commands are rewritten, the
    // normal one and the one of the Print action.
    EXPECT_NE(entry.find("Exec=\"/home/a b/build/bin/tornivo\" %f\n"), std::string::npos);
    EXPECT_NE(entry.find("Exec=\"/home/a b/build/bin/tornivo\" --print %f\n"), std::string::npos);
    // No command may still rely on finding the program by its bare name.
    EXPECT_EQ(entry.find("Exec=tornivo"), std::string::npos);
    // A percent sign starts a field code in Exec, so a literal one is doubled. A dollar sign needs
    // a backslash inside quotes, and that backslash is itself doubled by the file's string
    // escaping: 100%$ becomes 100%% followed by two backslashes and $.
    const std::string odd = desktop::DesktopEntryFor("/x/100%$/tornivo");
    EXPECT_NE(odd.find("Exec=\"/x/100%%\\\\$/tornivo\" %f"), std::string::npos);
}
