// The safe save: the old file survives any failure byte for byte, a complete save replaces it,
// and no temporary file is left behind either way.
#include "platform/atomic_file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "scratch_folder.h"

using platform::AtomicFileWriter;

namespace {

const std::string kOld = "<?xml version=\"1.0\"?>\n<Project>the old project</Project>\n";

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 131) ^ (i >> 9));
    }
    return bytes;
}

// Takes a few bytes per call, then fails for good once it has taken its allowance.
class LimitedSink : public platform::ByteSink {
public:
    LimitedSink(std::size_t allowance, std::size_t perCall)
        : m_allowance(allowance), m_perCall(perCall) {}
    std::ptrdiff_t Write(const std::uint8_t* bytes, std::size_t count) override {
        if (m_taken.size() >= m_allowance) {
            errno = ENOSPC;
            return -1;
        }
        std::size_t n = std::min({count, m_perCall, m_allowance - m_taken.size()});
        m_taken.append(reinterpret_cast<const char*>(bytes), n);
        return static_cast<std::ptrdiff_t>(n);
    }
    const std::string& Taken() const { return m_taken; }

private:
    std::size_t m_allowance;
    std::size_t m_perCall;
    std::string m_taken;
};

class AtomicFileWriterTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_folder.Path().empty());
        m_target = m_folder / "project.tvo";
        WriteWholeFile(m_target, kOld);
    }

    // The save failed: the target is as it was and is the only file.
    void ExpectOldTargetAlone() {
        EXPECT_EQ(ReadWholeFile(m_target), kOld);
        EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"project.tvo"});
    }

    ScratchFolder m_folder;
    std::string m_target;
};

TEST_F(AtomicFileWriterTest, CommitReplacesTheTargetWithEverythingWritten) {
    const std::string big = Pattern(3 * AtomicFileWriter::kBufferSize + 17);
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Begin(m_target));
    // Small pieces, one larger than the buffer, and pieces again.
    EXPECT_TRUE(writer.Write("<?xml version=\"1.0\"?>\n"));
    EXPECT_TRUE(writer.Write(big));
    for (int i = 0; i < 5000; ++i) {
        EXPECT_TRUE(writer.Write("<Row/>\n"));
    }
    EXPECT_EQ(ReadWholeFile(m_target), kOld);
    ASSERT_TRUE(writer.Commit()) << writer.Error();

    std::string expected = "<?xml version=\"1.0\"?>\n" + big;
    for (int i = 0; i < 5000; ++i) {
        expected += "<Row/>\n";
    }
    EXPECT_EQ(ReadWholeFile(m_target), expected);
    EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"project.tvo"});
    EXPECT_FALSE(writer.Failed());
}

TEST_F(AtomicFileWriterTest, NewFileIsPrivateWhileWrittenAndBesideTheTarget) {
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Begin(m_target));
    const std::string temp = writer.TempPath();
    EXPECT_EQ(temp.substr(0, temp.rfind('/')), m_folder.Path());
    EXPECT_EQ(PermissionBits(temp), 0600u);
    writer.Abandon();
}

TEST_F(AtomicFileWriterTest, SavedFileKeepsTheTargetsPermissions) {
    ASSERT_EQ(::chmod(m_target.c_str(), 0640), 0);
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Begin(m_target));
    EXPECT_TRUE(writer.Write("new"));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(PermissionBits(m_target), 0640u);
}

TEST_F(AtomicFileWriterTest, NewTargetGetsTheUsualPermissionsLessTheUmask) {
    const mode_t saved = ::umask(027);
    AtomicFileWriter writer;
    const std::string fresh = m_folder / "fresh.tvo";
    ASSERT_TRUE(writer.Begin(fresh));
    EXPECT_TRUE(writer.Write("x"));
    const bool committed = writer.Commit();
    ::umask(saved);
    ASSERT_TRUE(committed);
    EXPECT_EQ(PermissionBits(fresh), 0640u);
}

TEST_F(AtomicFileWriterTest, FailedWriteLeavesTheOldTargetIntact) {
    struct Case {
        std::size_t allowance;
        std::size_t perCall;
        std::size_t written;
    };
    // Fails at once; after short writes; after a buffer's worth; in a direct large write.
    const Case cases[] = {
        {0, 100, 10},
        {1000, 7, 5000},
        {AtomicFileWriter::kBufferSize, 100000, 3 * AtomicFileWriter::kBufferSize},
        {AtomicFileWriter::kBufferSize + 5, 1 << 20, 2 * AtomicFileWriter::kBufferSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowance);
        LimitedSink sink(c.allowance, c.perCall);
        AtomicFileWriter writer(sink);
        ASSERT_TRUE(writer.Begin(m_target));
        const std::string bytes = Pattern(c.written);
        for (std::size_t at = 0; at < bytes.size(); at += 4096) {
            writer.Write(std::string_view(bytes).substr(at, 4096));
        }
        EXPECT_FALSE(writer.Commit());
        EXPECT_TRUE(writer.Failed());
        EXPECT_EQ(writer.Error(), "No space left on device");
        EXPECT_EQ(sink.Taken(), bytes.substr(0, c.allowance));
        ExpectOldTargetAlone();
    }
}

TEST_F(AtomicFileWriterTest, FullDiskIsReportedAndTheOldTargetKept) {
    platform::File full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full.IsOpen());
    AtomicFileWriter writer(full);
    ASSERT_TRUE(writer.Begin(m_target));
    EXPECT_TRUE(writer.Write("fits in the buffer"));
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(writer.ErrorNumber(), ENOSPC);
    EXPECT_EQ(writer.Error(), "No space left on device");
    ExpectOldTargetAlone();
}

TEST_F(AtomicFileWriterTest, WritesAfterAFailureAreRefused) {
    LimitedSink sink(0, 1);
    AtomicFileWriter writer(sink);
    ASSERT_TRUE(writer.Begin(m_target));
    EXPECT_FALSE(writer.Write(Pattern(AtomicFileWriter::kBufferSize + 1)));
    EXPECT_FALSE(writer.Write("x"));
    EXPECT_EQ(writer.Write(reinterpret_cast<const std::uint8_t*>("y"), 1), -1);
    EXPECT_FALSE(writer.Commit());
    ExpectOldTargetAlone();
}

TEST_F(AtomicFileWriterTest, UncommittedSaveIsRemovedByAbandonOrDestruction) {
    {
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.Begin(m_target));
        EXPECT_TRUE(writer.Write(Pattern(AtomicFileWriter::kBufferSize * 2)));
    }
    ExpectOldTargetAlone();

    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Begin(m_target));
    EXPECT_TRUE(writer.Write("half a project"));
    writer.Abandon();
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(writer.Commit());
    ExpectOldTargetAlone();
}

TEST_F(AtomicFileWriterTest, SecondBeginAbandonsTheFirstSave) {
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Begin(m_folder / "other.tvo"));
    EXPECT_TRUE(writer.Write("lost"));
    ASSERT_TRUE(writer.Begin(m_target));
    EXPECT_TRUE(writer.Write("kept"));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(ReadWholeFile(m_target), "kept");
    EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"project.tvo"});
}

TEST_F(AtomicFileWriterTest, MissingFolderIsReportedAtBegin) {
    AtomicFileWriter writer;
    EXPECT_FALSE(writer.Begin(m_folder / "missing/project.tvo"));
    EXPECT_EQ(writer.Error(), "No such file or directory");
    EXPECT_FALSE(writer.Write("x"));
    ExpectOldTargetAlone();
}

TEST_F(AtomicFileWriterTest, FolderAsTargetIsRefused) {
    AtomicFileWriter writer;
    EXPECT_FALSE(writer.Begin(m_folder.Path()));
    EXPECT_EQ(writer.ErrorNumber(), EISDIR);
    ExpectOldTargetAlone();
}

TEST_F(AtomicFileWriterTest, SavingThroughALinkReplacesTheFileItPointsTo) {
    const std::string link = m_folder / "shortcut.tvo";
    ASSERT_EQ(::symlink(m_target.c_str(), link.c_str()), 0);
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Begin(link));
    EXPECT_TRUE(writer.Write("through the link"));
    ASSERT_TRUE(writer.Commit());
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadWholeFile(m_target), "through the link");
    EXPECT_EQ(FolderEntries(m_folder.Path()),
              (std::vector<std::string>{"project.tvo", "shortcut.tvo"}));
}

}  // namespace

// Fault guarded here: the new file of a save that was killed stayed beside the project for
// ever. A save removes those of its own target; one still being written, by another program or
// another save, is locked and stays, and so does anything of another name.
TEST_F(AtomicFileWriterTest, ASaveRemovesWhatKilledSavesOfItsTargetLeftAndNothingElse) {
    const std::vector<std::string> left = {".project.tvo.saving-Ab12Cd", ".project.tvo.saving-zz9999"};
    for (const std::string& name : left) {
        WriteWholeFile(m_folder / name, "half a project");
    }
    const std::vector<std::string> others = {".other.tvo.saving-Ab12Cd",
                                             ".project.tvo.saving-toolong1", "project.tvo.saving-Ab12Cd"};
    for (const std::string& name : others) {
        WriteWholeFile(m_folder / name, "not ours");
    }
    AtomicFileWriter running;
    ASSERT_TRUE(running.Begin(m_target));
    ASSERT_TRUE(running.Write("still being written"));
    const std::string runningName = running.TempPath().substr(m_folder.Path().size() + 1);

    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Begin(m_target));
    ASSERT_TRUE(writer.Write("the new project"));
    ASSERT_TRUE(writer.Commit()) << writer.Error();

    std::vector<std::string> expected = others;
    expected.push_back(runningName);
    expected.push_back("project.tvo");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(m_folder.Path()), expected);
    EXPECT_EQ(ReadWholeFile(m_target), "the new project");
    ASSERT_TRUE(running.Commit()) << running.Error();
    EXPECT_EQ(ReadWholeFile(m_target), "still being written");
}
