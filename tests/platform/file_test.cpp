// The file owner: writes that fail say why, a symbolic link planted where a file is created is
// never followed, and the descriptor is closed exactly once.
#include "platform/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "scratch_folder.h"

using platform::File;

namespace {

// Exercises platform::File on real files, links, pipes and devices, mostly inside a scratch
// folder. The usual path is to create and write through one File, then read the result back
// through another or through the folder helpers. Failures are checked by return value and then by
// LastErrorNumber or LastError, and the last test asks the system about the descriptor directly.
// Bytes only views a string's characters as the unsigned bytes Write takes, so its pointer is good
// only while that string lives unchanged.
const std::uint8_t* Bytes(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

TEST(File, CreatedFileIsPrivateAndReadsBackWhatWasWritten) {
    ScratchFolder folder;
    const std::string path = folder / "data.bin";
    // The explicit length keeps the zero byte inside the text: 5 + 1 + 6 = 12. Built from the
    // literal alone, the string would end after "first".
    const std::string text("first\0second", 12);

    File out;
    ASSERT_TRUE(out.Create(path));
    EXPECT_EQ(out.Write(Bytes(text), text.size()), 12);
    EXPECT_TRUE(out.Sync());
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(PermissionBits(path), 0600u);

    File in;
    ASSERT_TRUE(in.OpenForReading(path));
    char buffer[64];
    EXPECT_EQ(in.Read(buffer, sizeof buffer), 12);
    EXPECT_EQ(std::string(buffer, 12), text);
    // End of file is 0, distinct from the -1 of a failed read.
    EXPECT_EQ(in.Read(buffer, sizeof buffer), 0);
}

TEST(File, CreateEmptiesAnExistingFile) {
    ScratchFolder folder;
    const std::string path = folder / "data.txt";
    WriteWholeFile(path, "old contents");
    File out;
    ASSERT_TRUE(out.Create(path));
    out.Close();
    EXPECT_EQ(ReadWholeFile(path), "");
}

TEST(File, PlantedSymbolicLinkIsNeverFollowed) {
    ScratchFolder folder;
    const std::string victim = folder / "victim.txt";
    const std::string link = folder / "planted.txt";
    WriteWholeFile(victim, "precious");
    ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);

    File viaCreate;
    EXPECT_FALSE(viaCreate.Create(link));
    // ELOOP is the system's answer when an open refuses a link as the last part of the path. The
    // contents are checked too, since Create empties an existing file.
    EXPECT_EQ(viaCreate.LastErrorNumber(), ELOOP);
    EXPECT_EQ(ReadWholeFile(victim), "precious");
}

TEST(File, FailedWriteKeepsTheSystemsReason) {
    // /dev/full opens normally but fails writes with ENOSPC, which gives a full disk without
    // filling one.
    File full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full.IsOpen());
    const std::string text = "abc";
    EXPECT_EQ(full.Write(Bytes(text), text.size()), -1);
    EXPECT_EQ(full.LastErrorNumber(), ENOSPC);
    EXPECT_EQ(full.LastError(), "No space left on device");
}

TEST(File, CallsOnAClosedFileFailWithoutTouchingAnyDescriptor) {
    File file;
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, sizeof buffer), -1);
    EXPECT_EQ(file.Write(reinterpret_cast<const std::uint8_t*>("x"), 1), -1);
    EXPECT_FALSE(file.Sync());
    EXPECT_EQ(file.LastErrorNumber(), EBADF);
    // Closing a File that holds nothing counts as success, unlike the other calls here.
    EXPECT_TRUE(file.Close());
}

TEST(File, OpeningAMissingFileSaysSo) {
    ScratchFolder folder;
    File in;
    EXPECT_FALSE(in.OpenForReading(folder / "missing"));
    EXPECT_EQ(in.LastError(), "No such file or directory");
}

// A named pipe once held the reader in open() until something wrote to it.
TEST(File, OnlyARegularFileIsOpenedForReadingAndAnythingElseIsNamed) {
    ScratchFolder folder;
    // Nothing ever writes to this pipe, so an open that waited for a writer would hang the test.
    ASSERT_EQ(::mkfifo((folder / "pipe.tvo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((folder / "folder.tvo").c_str(), 0700), 0);
    struct Case {
        std::string path;
        const char* what;
    };
    for (const Case& c : {Case{folder / "pipe.tvo", "it is a named pipe, not a file"},
                          Case{folder / "folder.tvo", "it is a folder, not a file"},
                          Case{"/dev/null", "it is a device, not a file"}}) {
        File in;
        EXPECT_FALSE(in.OpenForReading(c.path)) << c.path;
        EXPECT_FALSE(in.IsOpen());
        EXPECT_EQ(in.LastError(), c.what);
    }
    // A regular file reads as before, and blocks as before.
    File out;
    ASSERT_TRUE(out.Create(folder / "plain"));
    // The temporary string made from "abc" lives until the end of the full expression, so the
    // pointer is valid during Write.
    ASSERT_EQ(out.Write(Bytes("abc"), 3), 3);
    File in;
    ASSERT_TRUE(in.OpenForReading(folder / "plain"));
    EXPECT_EQ(::fcntl(in.Descriptor(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_TRUE(in.LastError().empty());
}

TEST(File, DescriptorIsClosedOnceAndNotInheritedByChildPrograms) {
    ScratchFolder folder;
    File first;
    ASSERT_TRUE(first.Create(folder / "a"));
    const int fd = first.Descriptor();
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);

    // The move has to empty the source; otherwise both destructors would close the same number.
    File second(std::move(first));
    EXPECT_FALSE(first.IsOpen());
    EXPECT_EQ(second.Descriptor(), fd);
    {
        File third;
        third = std::move(second);
    }
    // The end of the block destroyed third and closed fd. Nothing may open a descriptor between
    // that and this check, because the system reuses the lowest free number and fd could become
    // valid again.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

}  // namespace
