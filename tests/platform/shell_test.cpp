// Handing files and addresses to the desktop: only the project's own copies of documents and
// pictures, and only web addresses. An attachment's name comes from a project file, so a name
// that would run something, or a path that leaves the project's folder, must never be opened.
#include "platform/shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "scratch_folder.h"

namespace {

struct AttachmentCase {
    const char* name;  // relative to the project's folder; "../" leaves it
    bool openable;
};

class OpenableAttachment : public ::testing::TestWithParam<AttachmentCase> {};

TEST_P(OpenableAttachment, IsDecidedByPlaceAndType) {
    ScratchFolder scratch;
    const std::string folder = scratch / "project";
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(folder + "/sub");
    for (const char* name : {"INS1a2b3c.pdf", "PHO000001.JPG", "INS000002.desktop", "INS000003.sh",
                             "INS000004", "sub/INS000005.pdf"}) {
        WriteWholeFile(folder + "/" + name, "x");
    }
    WriteWholeFile(scratch / "outside.pdf", "x");
    ASSERT_EQ(::symlink((scratch / "outside.pdf").c_str(), (folder + "/INS000006.pdf").c_str()), 0);

    const AttachmentCase& c = GetParam();
    EXPECT_EQ(platform::IsOpenableAttachment(folder + "/" + c.name, folder), c.openable) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenableAttachment,
    ::testing::Values(AttachmentCase{"INS1a2b3c.pdf", true}, AttachmentCase{"PHO000001.JPG", true},
                      AttachmentCase{"INS000002.desktop", false},
                      AttachmentCase{"INS000003.sh", false}, AttachmentCase{"INS000004", false},
                      AttachmentCase{"sub/INS000005.pdf", false},
                      AttachmentCase{"../outside.pdf", false},
                      AttachmentCase{"INS000006.pdf", false},  // a link out of the folder
                      AttachmentCase{"missing.pdf", false}));

TEST(OpenAttachment, HandsOnlyAllowedFilesToTheShell) {
    ScratchFolder scratch;
    WriteWholeFile(scratch / "INS000001.txt", "notes");
    WriteWholeFile(scratch / "INS000002.desktop", "[Desktop Entry]");
    platform::RecordingShell shell;
    platform::ScopedShell scoped(shell);

    EXPECT_TRUE(platform::OpenAttachment(scratch / "INS000001.txt", scratch.Path()));
    EXPECT_FALSE(platform::OpenAttachment(scratch / "INS000002.desktop", scratch.Path()));
    EXPECT_FALSE(platform::OpenAttachment(scratch / "INS000001.txt", ""));
    EXPECT_EQ(shell.m_files, std::vector<std::string>{scratch / "INS000001.txt"});
}

TEST(OpenWebAddress, OpensOnlyHttpAndHttps) {
    platform::RecordingShell shell;
    platform::ScopedShell scoped(shell);
    EXPECT_TRUE(platform::OpenWebAddress("http://example.com/"));
    EXPECT_TRUE(platform::OpenWebAddress("HTTPS://example.com/a?b=c"));
    EXPECT_FALSE(platform::OpenWebAddress("http://"));
    EXPECT_FALSE(platform::OpenWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(platform::OpenWebAddress("javascript:alert(1)"));
    EXPECT_FALSE(platform::OpenWebAddress("http://a b"));
    EXPECT_EQ(shell.m_urls.size(), 2u);
}

TEST(CurrentShell, OpensNothingUntilOneIsInstalled) {
    EXPECT_FALSE(platform::CurrentShell().OpenFile("/tmp/x.pdf"));
    EXPECT_FALSE(platform::CurrentShell().OpenUrl("https://example.com/"));
}

}  // namespace
