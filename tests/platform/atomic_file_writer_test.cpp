// The safe save: the old file survives any failure byte for byte, a complete save replaces it,
// and no temporary file is left behind either way.
#include "platform/atomic_file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "tests/support/pipe_reader.h"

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
    const std::vector<std::string> left = {".project.tvo.saving-Ab12Cd",
                                           ".project.tvo.saving-zz9999"};
    for (const std::string& name : left) {
        WriteWholeFile(m_folder / name, "half a project");
    }
    const std::vector<std::string> others = {
        ".other.tvo.saving-Ab12Cd", ".project.tvo.saving-toolong1", "project.tvo.saving-Ab12Cd"};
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

// Fault guarded here: exporting onto a named pipe, directly or through a link, deleted the pipe,
// put a regular file in its place and reported success; run as root onto /dev/full it replaced
// the device node. Whatever a save is given, it replaces nothing but a regular file: a named
// pipe or character device is streamed into (an export) or refused (a save), and everything
// else that is no file is refused with a text that says what it is.
namespace {

using platform::PipeTargets;

// What a path names, by lstat: 'f' file, 'p' pipe, 's' socket, 'd' folder, 'l' link, 'c'
// device, '-' nothing.
char KindOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return '-';
    }
    if (S_ISREG(info.st_mode)) {
        return 'f';
    }
    if (S_ISFIFO(info.st_mode)) {
        return 'p';
    }
    if (S_ISSOCK(info.st_mode)) {
        return 's';
    }
    if (S_ISDIR(info.st_mode)) {
        return 'd';
    }
    if (S_ISLNK(info.st_mode)) {
        return 'l';
    }
    return 'c';
}

// A socket bound at path, as a program listening there leaves it.
class BoundSocket {
public:
    explicit BoundSocket(const std::string& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() < sizeof address.sun_path) {
            path.copy(address.sun_path, path.size());
            m_bound =
                ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        }
    }
    ~BoundSocket() { ::close(m_fd); }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    bool Bound() const { return m_bound; }

private:
    int m_fd;
    bool m_bound = false;
};

class WriterTargets : public testing::Test {
protected:
    struct Outcome {
        bool saved = false;
        std::string error;
        std::string streamed;  // what a reader of the pipe received
    };

    // Saves text to path the way the program does, with a reader at pipe when one is given.
    Outcome Save(const std::string& path, PipeTargets pipes, const std::string& text,
                 const std::string& pipe = {}) {
        Outcome outcome;
        std::optional<testsupport::PipeReader> reader;
        if (!pipe.empty()) {
            reader.emplace(pipe);
            EXPECT_TRUE(reader->IsOpen());
        }
        AtomicFileWriter writer;
        if (writer.Begin(path, pipes) && writer.Write(text) && writer.Commit()) {
            outcome.saved = true;
        }
        if (reader) {
            outcome.streamed = reader->Read();
        }
        outcome.error = writer.Error();
        EXPECT_EQ(outcome.saved, outcome.error.empty()) << outcome.error;
        return outcome;
    }

    std::string Make(const std::string& name, char kind) {
        const std::string path = m_folder / name;
        switch (kind) {
            case 'f':
                WriteWholeFile(path, kOld);
                break;
            case 'p':
                EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
                break;
            case 'd':
                EXPECT_EQ(::mkdir(path.c_str(), 0700), 0);
                break;
            case 's':
                m_sockets.push_back(std::make_unique<BoundSocket>(path));
                EXPECT_TRUE(m_sockets.back()->Bound());
                break;
            default:
                break;
        }
        return path;
    }

    std::string Link(const std::string& name, const std::string& to) {
        const std::string path = m_folder / name;
        EXPECT_EQ(::symlink(to.c_str(), path.c_str()), 0);
        return path;
    }

    ScratchFolder m_folder;
    std::vector<std::unique_ptr<BoundSocket>> m_sockets;
};

TEST_F(WriterTargets, EachKindOfTargetIsReplacedStreamedOrRefusedAndNeverBecomesAFile) {
    const std::string text = "\"Row\",\"Type \"\r\n1,\"Disk Ash\",,0.5,4\r\n";
    const struct {
        const char* what;
        char kind;     // what the target is
        bool viaLink;  // named through a symbolic link
        PipeTargets pipes;
        bool reader;  // a program reads the pipe
        bool saved;
        const char* error;
    } cases[] = {
        {"a file", 'f', false, PipeTargets::Refuse, false, true, ""},
        {"a link to a file", 'f', true, PipeTargets::Refuse, false, true, ""},
        {"an export onto a file", 'f', false, PipeTargets::Stream, false, true, ""},
        {"no file yet", '-', false, PipeTargets::Refuse, false, true, ""},
        {"a link to no file yet", '-', true, PipeTargets::Refuse, false, true, ""},
        {"an export onto a read pipe", 'p', false, PipeTargets::Stream, true, true, ""},
        {"an export through a link to a read pipe", 'p', true, PipeTargets::Stream, true, true, ""},
        {"an export onto a pipe nobody reads", 'p', false, PipeTargets::Stream, false, false,
         "it is a named pipe that no program is reading from"},
        {"an export through a link to a pipe nobody reads", 'p', true, PipeTargets::Stream, false,
         false, "it is a named pipe that no program is reading from"},
        {"a save onto a read pipe", 'p', false, PipeTargets::Refuse, true, false,
         "it is a named pipe, not a file"},
        {"a save through a link to a pipe", 'p', true, PipeTargets::Refuse, false, false,
         "it is a named pipe, not a file"},
        {"an export onto a socket", 's', false, PipeTargets::Stream, false, false,
         "it is a socket, not a file"},
        {"a save through a link to a socket", 's', true, PipeTargets::Refuse, false, false,
         "it is a socket, not a file"},
        {"an export onto a folder", 'd', false, PipeTargets::Stream, false, false,
         "it is a folder, not a file"},
        {"a save through a link to a folder", 'd', true, PipeTargets::Refuse, false, false,
         "it is a folder, not a file"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "target" + std::to_string(++n);
        const std::string target = Make(name, c.kind);
        const std::string named = c.viaLink ? Link(name + ".link", name) : target;

        const Outcome outcome = Save(named, c.pipes, text, c.reader ? target : std::string());
        EXPECT_EQ(outcome.saved, c.saved);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(KindOf(target), c.kind == '-' ? 'f' : c.kind);
        if (c.viaLink) {
            EXPECT_EQ(KindOf(named), 'l');
        }
        if (c.kind == 'f' || c.kind == '-') {
            EXPECT_EQ(ReadWholeFile(target), text);
        }
        EXPECT_EQ(outcome.streamed, c.kind == 'p' && c.saved ? text : "");
    }
    // No new file of any save is left behind.
    for (const std::string& entry : FolderEntries(m_folder.Path())) {
        EXPECT_EQ(entry.find(".saving-"), std::string::npos) << entry;
    }
}

TEST_F(WriterTargets, DevicesAreStreamedIntoByAnExportAndRefusedByASave) {
    const std::string text = "1,\"Disk Ash\",,0.5,4\r\n";
    struct stat info {};
    if (::stat("/dev/full", &info) != 0 || !S_ISCHR(info.st_mode) ||
        ::stat("/dev/null", &info) != 0) {
        GTEST_SKIP() << "no /dev/full or /dev/null here";
    }
    const struct {
        const char* device;
        PipeTargets pipes;
        bool saved;
        const char* error;
    } cases[] = {
        {"/dev/full", PipeTargets::Stream, false, "No space left on device"},
        {"/dev/full", PipeTargets::Refuse, false, "it is a device, not a file"},
        {"/dev/null", PipeTargets::Stream, true, ""},
        {"/dev/null", PipeTargets::Refuse, false, "it is a device, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) +
                     (c.pipes == PipeTargets::Stream ? " export" : " save"));
        const std::string link =
            Link(std::string(c.device + 5) + (c.pipes == PipeTargets::Stream ? ".csv" : ".tvo"),
                 c.device);
        for (const std::string& named : {std::string(c.device), link}) {
            const Outcome outcome = Save(named, c.pipes, text);
            EXPECT_EQ(outcome.saved, c.saved);
            EXPECT_EQ(outcome.error, c.error);
            ASSERT_EQ(::stat(c.device, &info), 0);
            EXPECT_TRUE(S_ISCHR(info.st_mode));
        }
    }
    EXPECT_EQ(FolderEntries(m_folder.Path()),
              (std::vector<std::string>{"full.csv", "full.tvo", "null.csv", "null.tvo"}));
}

// A stream cannot be taken back: what went before a failure stays sent, and the failure is
// reported, never waited on for ever and never a signal that ends the program.
TEST_F(WriterTargets, AReaderThatStopsOrGoesFailsTheExportWithoutHoldingIt) {
    const std::string pipe = Make("pipe", 'p');
    const std::string text = Pattern(4 * 1024 * 1024);  // far more than a pipe holds
    {
        testsupport::PipeReader stalled(pipe, testsupport::PipeReader::Reading::Stalls);
        AtomicFileWriter writer;
        writer.SetStreamPatience(50);
        ASSERT_TRUE(writer.Begin(pipe, PipeTargets::Stream));
        EXPECT_TRUE(writer.IsStream());
        EXPECT_FALSE(writer.Write(text) && writer.Commit());
        EXPECT_EQ(writer.Error(), "the program reading from it stopped taking the data");
    }
    {
        testsupport::PipeReader gone(pipe, testsupport::PipeReader::Reading::Stalls);
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.Begin(pipe, PipeTargets::Stream));
        gone.Close();
        EXPECT_FALSE(writer.Write(text) && writer.Commit());
        EXPECT_EQ(writer.ErrorNumber(), EPIPE);
    }
    EXPECT_EQ(KindOf(pipe), 'p');
}

// The rule over targets drawn at random: chains of links of any length ending in any kind of
// target (or in nothing), either kind of save, texts of any size.
TEST_F(WriterTargets, NothingButAFileIsEverReplacedWhateverTheChainOfLinks) {
    std::mt19937 random(20261218);
    const char kinds[] = {'f', 'p', 's', 'd', '-'};
    for (int round = 0; round < 60; ++round) {
        const char kind = kinds[random() % 5];
        const PipeTargets pipes = random() % 2 == 0 ? PipeTargets::Stream : PipeTargets::Refuse;
        const bool reader = kind == 'p' && random() % 2 == 0;
        const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 1 << 20)(random);
        const int links = static_cast<int>(random() % 5);
        SCOPED_TRACE(std::string("round ") + std::to_string(round) + ", kind " + kind + ", " +
                     std::to_string(links) + " links, " + std::to_string(size) + " bytes" +
                     (pipes == PipeTargets::Stream ? ", export" : ", save") +
                     (reader ? ", read" : ""));
        const std::string base = "r" + std::to_string(round);
        const std::string target = Make(base, kind);
        std::string named = target;
        for (int i = 0; i < links; ++i) {
            // Relative and absolute links alike.
            const std::string to = i % 2 == 0 ? named.substr(named.rfind('/') + 1) : named;
            named = Link(base + ".l" + std::to_string(i), to);
        }
        const std::string text = Pattern(size);
        const Outcome outcome = Save(named, pipes, text, reader ? target : std::string());

        const bool replaceable = kind == 'f' || kind == '-';
        const bool streamable = kind == 'p' && pipes == PipeTargets::Stream && reader;
        EXPECT_EQ(outcome.saved, replaceable || streamable);
        EXPECT_EQ(KindOf(target), replaceable ? 'f' : kind);
        if (replaceable) {
            EXPECT_EQ(ReadWholeFile(target), text);
        }
        EXPECT_EQ(outcome.streamed, streamable ? text : std::string());
        if (links > 0) {
            EXPECT_EQ(KindOf(named), 'l');
        }
    }
}

// A chain of links that never ends names no file, and is not replaced by one.
TEST_F(WriterTargets, ALoopOfLinksIsRefused) {
    const std::string a = Link("a.tvo", "b.tvo");
    Link("b.tvo", "a.tvo");
    AtomicFileWriter writer;
    EXPECT_FALSE(writer.Begin(a));
    EXPECT_EQ(writer.ErrorNumber(), ELOOP);
    EXPECT_EQ(KindOf(a), 'l');
}

}  // namespace
