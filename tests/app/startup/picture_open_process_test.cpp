// The program as the user runs it, opening a project whose pictures cost something to decode,
// while a sibling program keeps sending it records. A progressive JPEG of 150 bytes as the first
// photo or as the sponsor picture held the window for a minute at the open; and since one lock
// kept every decode in turn, a small sponsor picture waited for a slow species picture decoded
// in the background, so the window first answered after 7.7 s. Every record is answered, from
// before the open until every picture of the project has been read. What the pictures cost is
// judged by the processor time the program spends on them, and the waiting by what the window
// does while a decode is held still: a wall clock would judge the machine's load.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/sibling/sibling_link.h"
#include "document/ostrand_doc.h"
#include "model/row_collection.h"
#include "model/segment.h"
#include "model/species.h"
#include "tests/app/program_process.h"
#include "tests/support/patience.h"
#include "tests/support/proc_file.h"
#include "tests/support/slow_pictures.h"
#include "tests/support/tiny_pictures.h"

namespace {

using Clock = std::chrono::steady_clock;

// A record no sibling sends: answered at once with "not handled", and nothing else happens.
constexpr std::uint32_t kNothingCode = 9;

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A picture that takes the decoder a while, as a large scan of a wood does: 4096 × 4096 pixels.
std::string SlowPng() {
    QImage image(4096, 4096, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            row[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The processor time, in clock ticks, that the whole process has used so far, all its threads.
long ProcessTicks(qint64 pid) {
    return testsupport::StatTicks(
        testsupport::ReadProcFile("/proc/" + std::to_string(pid) + "/stat"));
}

// The ids of the process's threads.
std::vector<pid_t> Threads(qint64 pid) {
    std::vector<pid_t> threads;
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        threads.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    }
    return threads;
}

// A thread of another process held still where it is about to read a file, as a debugger holds
// it: the process's other threads go on. Between two reads a decoder holds no lock that anyone
// else wants, so nothing but a wait for its work waits for it. It goes on again when this goes.
class HeldAtRead {
public:
    HeldAtRead() = default;
    HeldAtRead(const HeldAtRead&) = delete;
    HeldAtRead& operator=(const HeldAtRead&) = delete;
    ~HeldAtRead() { Release(); }

    // Holds thread at its next system call, if that is a read of descriptor fd; otherwise lets
    // it go at once. True when it is held.
    bool Hold(pid_t thread, int fd) {
        Release();
        if (::ptrace(PTRACE_SEIZE, thread, nullptr, PTRACE_O_TRACESYSGOOD) != 0) {
            return false;
        }
        m_thread = thread;
        int status = 0;
        if (::ptrace(PTRACE_INTERRUPT, thread, nullptr, nullptr) != 0 ||
            ::waitpid(thread, &status, __WALL) != thread || !WIFSTOPPED(status)) {
            return Gone();
        }
        // On to its next system call; a signal meant for it on the way is handed on.
        int signal = 0;
        for (;;) {
            if (::ptrace(PTRACE_SYSCALL, thread, nullptr, signal) != 0 ||
                ::waitpid(thread, &status, __WALL) != thread || !WIFSTOPPED(status)) {
                return Gone();
            }
            signal = 0;
            if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
                break;
            }
            if (status >> 16 == 0) {
                signal = WSTOPSIG(status);
            }
        }
        __ptrace_syscall_info info{};
        const bool reading = ::ptrace(PTRACE_GET_SYSCALL_INFO, thread, sizeof info, &info) > 0 &&
                             info.op == PTRACE_SYSCALL_INFO_ENTRY && info.entry.nr == SYS_read &&
                             static_cast<int>(info.entry.args[0]) == fd;
        if (!reading) {
            Release();
        }
        return reading;
    }

    void Release() {
        if (m_thread > 0) {
            ::ptrace(PTRACE_DETACH, m_thread, nullptr, 0);
            m_thread = -1;
        }
    }

private:
    // The thread ended on the way: nothing is held.
    bool Gone() {
        m_thread = -1;
        return false;
    }

    pid_t m_thread = -1;
};

// A file the process holds open: which, and where it has got to in reading it.
struct OpenFile {
    std::string name;
    long at = 0;
};

// The files whose names begin with prefix that the process holds open, by descriptor. A file
// removed since it was opened is still held.
std::map<std::string, OpenFile> FilesHeld(qint64 pid, const std::string& prefix) {
    std::map<std::string, OpenFile> held;
    std::error_code ec;
    const std::string process = "/proc/" + std::to_string(pid);
    for (const auto& entry : std::filesystem::directory_iterator(process + "/fd", ec)) {
        std::error_code linkError;
        std::string name =
            std::filesystem::read_symlink(entry.path(), linkError).filename().string();
        // Removed since: the name has " (deleted)" after it.
        if (const std::size_t mark = name.find(' '); mark != std::string::npos) {
            name.erase(mark);
        }
        if (linkError || name.rfind(prefix, 0) != 0) {
            continue;
        }
        const std::string fd = entry.path().filename().string();
        std::istringstream info(testsupport::ReadProcFile(process + "/fdinfo/" + fd));
        std::string key;
        long offset = 0;
        if (info >> key >> offset && key == "pos:") {
            held[fd] = {name, offset};
        }
    }
    return held;
}

// Tells when the program has read a file of its temporary folder to its end and closed it: the
// pictures it copied there from the project, by the prefix of their names.
class ReadWatch {
public:
    ReadWatch() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~ReadWatch() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    ReadWatch(const ReadWatch&) = delete;
    ReadWatch& operator=(const ReadWatch&) = delete;

    // Every folder now in parent (the document's temporary folder is made when it starts).
    bool WatchFoldersIn(const QString& parent) {
        bool any = false;
        for (const QString& name : QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const std::string folder = QDir(parent).filePath(name).toStdString();
            // Opens are watched too: the kernel folds an event into the one before when they are
            // the same, so two reads in a row would count as one.
            any |= inotify_add_watch(m_fd, folder.c_str(), IN_OPEN | IN_CLOSE_NOWRITE) >= 0;
        }
        return any;
    }

    // How many files whose names begin with prefix were closed after reading, so far.
    int Closed(const std::string& prefix) {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && (event->mask & IN_CLOSE_NOWRITE) != 0) {
                    m_closed.push_back(event->name);
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return static_cast<int>(std::count_if(
            m_closed.begin(), m_closed.end(),
            [&prefix](const std::string& name) { return name.rfind(prefix, 0) == 0; }));
    }

private:
    int m_fd;
    std::vector<std::string> m_closed;
};

// The program in a sandbox of its own, started with no project and answering records.
class Program {
public:
    bool Start() {
        m_process = &m_sandbox.Start(QStringLiteral(TORNIVO_PROGRAM_PATH), {});
        return testsupport::WaitUntil([this] { return Ping(); }, testsupport::kPatienceMs);
    }

    // Its memory counted as a user's machine sees it: in a sanitizer build, freed memory is
    // not held back to catch late uses. Before Start.
    void CountMemoryAsUsed() {
        m_sandbox.Environment().insert(QStringLiteral("ASAN_OPTIONS"),
                                       QStringLiteral("detect_leaks=0:quarantine_size_mb=1"));
    }

    // The program's own peak resident size so far, in KiB; 0 when it cannot be read. Read while
    // it runs, from its high-water mark, which starts afresh when the program is started (unlike
    // the peak a process's end reports, which counts the test program it was forked from).
    long PeakKb() const {
        std::ifstream status("/proc/" + std::to_string(m_process->processId()) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmHWM:", 0) == 0) {
                return std::stol(line.substr(6));
            }
        }
        return 0;
    }

    std::string WorkPath(const std::string& name) const {
        return m_sandbox.Path("work").toStdString() + "/" + name;
    }

    qint64 Pid() { return m_process != nullptr ? m_process->processId() : -1; }

    // Whether a record is answered.
    bool Ping() {
        return sibling::SendCopyData(Socket(), kNothingCode, {}, testsupport::kPatienceMs)
            .has_value();
    }

    // Hands the project over as a second start does.
    bool Open(const std::string& project) {
        const std::vector<std::uint8_t> block = sibling::JoinStrings({project});
        return sibling::SendCopyData(Socket(), sibling::kOpenFileCode, block, 30000) == 1;
    }

    // Opens project, sending records all along until the pictures it must have read (by the
    // prefix of their copies' names, each as many more times as given) are read, and a few
    // more: the last decode is over by then. Every record must be answered.
    void OpenAnswering(ReadWatch& watch, const std::string& project,
                       const std::vector<std::pair<std::string, int>>& reads) {
        std::vector<std::pair<std::string, int>> wanted;
        for (const auto& [prefix, count] : reads) {
            wanted.emplace_back(prefix, watch.Closed(prefix) + count);
        }
        EXPECT_TRUE(Open(project));
        const auto allRead = [&] {
            return std::all_of(wanted.begin(), wanted.end(), [&watch](const auto& read) {
                return watch.Closed(read.first) >= read.second;
            });
        };
        const QDeadlineTimer deadline(3 * testsupport::kPatienceMs);
        for (int afterwards = 0; afterwards < 5 && !deadline.hasExpired();) {
            ASSERT_TRUE(Ping()) << "no answer";
            afterwards += allRead() ? 1 : 0;
        }
        EXPECT_TRUE(allRead()) << "the program never read the pictures of " << project;
    }

    // Watches the folders the program copies a project's pictures into.
    bool Watch(ReadWatch& watch) {
        return watch.WatchFoldersIn(m_sandbox.Path("home/.cache/Tornivo"));
    }

    // Opens project, sending records all along until the program has decoded each of the
    // pictures it copied from it, whose names begin with prefix; the slowest answer, in
    // milliseconds.
    double SlowestAnswerWhileDecoding(const std::string& project, const std::string& prefix,
                                      std::size_t pictures) {
        const std::vector<std::uint8_t> block = sibling::JoinStrings({project});
        EXPECT_EQ(sibling::SendCopyData(Socket(), sibling::kOpenFileCode, block, 30000), 1);
        // The window reads a picture's size within one event, so a picture held open across an
        // answer is being decoded beside it; once every picture was, and none is open, every
        // decode has ended.
        std::set<std::string> decoding;
        double slowest = 0;
        const Clock::time_point deadline = Clock::now() + std::chrono::minutes(5);
        for (;;) {
            const std::map<std::string, std::string> before = OpenFiles(prefix);
            const Clock::time_point sent = Clock::now();
            EXPECT_TRUE(Ping()) << "no answer";
            slowest = std::max(
                slowest, std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            const std::map<std::string, std::string> after = OpenFiles(prefix);
            for (const auto& [fd, file] : after) {
                if (const auto seen = before.find(fd);
                    seen != before.end() && seen->second == file) {
                    decoding.insert(file);
                }
            }
            if ((decoding.size() >= pictures && after.empty()) || Clock::now() > deadline) {
                break;
            }
        }
        EXPECT_EQ(decoding.size(), pictures) << "pictures seen decoded";
        return slowest;
    }

private:
    std::string Socket() const { return m_sandbox.SocketPath().toStdString(); }

    // The files the program holds open whose names begin with prefix, by descriptor.
    std::map<std::string, std::string> OpenFiles(const std::string& prefix) const {
        std::map<std::string, std::string> open;
        std::error_code ec;
        const std::string fds = "/proc/" + std::to_string(m_process->processId()) + "/fd";
        for (const auto& entry : std::filesystem::directory_iterator(fds, ec)) {
            std::error_code gone;
            const std::filesystem::path file = std::filesystem::read_symlink(entry.path(), gone);
            if (!gone && file.filename().string().rfind(prefix, 0) == 0) {
                open[entry.path().filename().string()] = file.string();
            }
        }
        return open;
    }

    testsupport::ProgramSandbox m_sandbox;
    QProcess* m_process = nullptr;
};

// A project whose first photo and sponsor picture are one picture, saved beside the program.
std::string SaveWithPicture(const Program& program, const std::string& name,
                            const std::string& bytes) {
    const std::string picture = program.WorkPath(name);
    WriteBytes(picture, bytes);
    COstrandDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(TORNIVO_SAMPLE_PROJECT));
    doc.m_photos.push_back({"Finished bowl", picture});
    doc.m_strSponsorName = "Sponsor";
    doc.m_strSponsorUrl = "https://example.com/";
    doc.m_strSponsorPictureName = name;
    doc.m_strSponsorPicturePath = picture;
    const std::string project = program.WorkPath(name + ".tvo");
    EXPECT_TRUE(doc.OnSaveDocument(project));
    return project;
}

// The processor time a program of its own spends opening project, from the moment it is asked
// until the first photo (read as the project opens) and the sponsor picture (read as its window
// shows) are read, every record sent meanwhile answered.
long TicksToOpen(const std::function<std::string(const Program&)>& save) {
    Program program;
    const std::string project = save(program);
    EXPECT_TRUE(program.Start());
    ReadWatch watch;
    EXPECT_TRUE(program.Watch(watch));
    const long before = ProcessTicks(program.Pid());
    program.OpenAnswering(watch, project, {{"PHO", 2}, {"SPO", 1}});
    return ProcessTicks(program.Pid()) - before;
}

// The hollow JPEG and its twin of empty scans, each as the first photo and as the sponsor
// picture of one project, cost the program no more than a plain picture in both places does,
// where the hollow one cost it a minute.
TEST(PictureOpenProcess, HostileFirstPhotoAndSponsorPictureCostNoMoreThanPlainOnes) {
    const long plain = TicksToOpen([](const Program& program) {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return SaveWithPicture(program, "plain.jpg", bytes.toStdString());
    });
    ASSERT_GT(plain, 0);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"hollow.jpg", testsupport::HollowProgressiveJpeg(8000, 8000, 1)},
        {"scans.jpg", testsupport::HollowProgressiveJpeg(8000, 8000, 10226)},
    };
    const long tick = sysconf(_SC_CLK_TCK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long hostile = TicksToOpen(
            [&c](const Program& program) { return SaveWithPicture(program, c.name, c.bytes); });
        // Room for what a busy machine adds to any work; not for a decode.
        EXPECT_LT(hostile, 2 * plain + tick)
            << "processor ticks opening it; with a plain picture " << plain;
    }
}

// Woods made of large pictures are decoded beside the window when a project is shown; the small
// sponsor picture of the project opened next is decoded on the window's thread meanwhile, and
// waits for none of them: with a wood's decode held still halfway through its picture, the
// sponsor picture is read and the window answers. A window that waited for that decode would
// wait for ever, however fast or busy the machine.
TEST(PictureOpenProcess, ASmallSponsorPictureDoesNotWaitForSlowWoods) {
    Program program;
    const std::string slow = SlowPng();
    const std::vector<std::string> woods = {"Burl One", "Burl Two", "Burl Three", "Burl Four"};
    COstrandDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(TORNIVO_SAMPLE_PROJECT));
    for (std::size_t i = 0; i < woods.size(); ++i) {
        const std::string picture = program.WorkPath("burl" + std::to_string(i) + ".png");
        WriteBytes(picture, slow);
        g_species.AddSpecies(cSpecies::CSPECIESNODE(woods[i].c_str(), RGB(120, 80, 40),
                                                    cSpecies::SPECIES_PROJECT, picture.c_str(), 1.0,
                                                    1.0));
    }
    std::size_t r = 0;
    for (CRowCollection* row = doc.GetFirstRow(); row != nullptr; row = row->GetNext(), ++r) {
        row->m_pSegment->SetSpecies(woods[r % woods.size()].c_str());
    }
    const std::string woodsProject = program.WorkPath("woods.tvo");
    ASSERT_TRUE(doc.OnSaveDocument(woodsProject));
    g_species.PurgeProjectSpecies();

    COstrandDoc sponsored;
    ASSERT_TRUE(sponsored.OnOpenDocument(TORNIVO_SAMPLE_PROJECT));
    const std::string sponsor = program.WorkPath("sponsor.png");
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::darkRed);
    ASSERT_TRUE(small.save(QString::fromStdString(sponsor)));
    sponsored.m_strSponsorName = "Sponsor";
    sponsored.m_strSponsorUrl = "https://example.com/";
    sponsored.m_strSponsorPictureName = "sponsor.png";
    sponsored.m_strSponsorPicturePath = sponsor;
    const std::string sponsoredProject = program.WorkPath("sponsored.tvo");
    ASSERT_TRUE(sponsored.OnSaveDocument(sponsoredProject));

    ASSERT_TRUE(program.Start());
    ReadWatch watch;
    ASSERT_TRUE(program.Watch(watch));
    ASSERT_TRUE(program.Open(woodsProject));
    // A wood being decoded, held at its next read: past the first reads, which are all that
    // finding its size takes, and short of the end of its picture.
    const auto slowBytes = static_cast<long>(slow.size());
    const qint64 pid = program.Pid();
    HeldAtRead held;
    std::string fd;
    OpenFile decoding;
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            if (!fd.empty()) {
                return true;
            }
            for (const auto& [descriptor, file] : FilesHeld(pid, "BMP")) {
                if (file.at <= 65536 || file.at >= slowBytes) {
                    continue;
                }
                for (const pid_t thread : Threads(pid)) {
                    if (thread != pid && held.Hold(thread, std::stoi(descriptor))) {
                        fd = descriptor;
                        decoding = FilesHeld(pid, "BMP")[fd];
                        return true;
                    }
                }
            }
            return false;
        },
        testsupport::kPatienceMs))
        << "no wood was seen being decoded";

    const int sponsorReads = watch.Closed("SPO");
    ASSERT_TRUE(program.Open(sponsoredProject));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return watch.Closed("SPO") > sponsorReads; },
                                       testsupport::kPatienceMs))
        << "the sponsor picture was never read";
    EXPECT_TRUE(program.Ping());
    // The wood's decode was still where it was held.
    std::map<std::string, OpenFile> still = FilesHeld(pid, "BMP");
    ASSERT_EQ(still.count(fd), 1u);
    EXPECT_EQ(still[fd].name, decoding.name);
    EXPECT_EQ(still[fd].at, decoding.at);
}

// Eight woods, each the largest picture the checks let in (a colour JPEG of 8192 x 8192 pixels in
// 64 scans, 660 KB), were decoded beside the window all at once, one a processor: the program
// held 2.7 GB. The decodes now take turns within one budget of memory: the program stays under
// a gigabyte, and the window answers every record meanwhile.
TEST(PictureOpenProcess, EightOfTheLargestPicturesStayUnderAGigabyteWhileTheWindowAnswers) {
    constexpr std::size_t kWoods = 8;
    constexpr long kGigabyteKb = 1024L * 1024;
    Program program;
    program.CountMemoryAsUsed();
    const std::string largest = testsupport::LargestJpeg();
    COstrandDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(TORNIVO_SAMPLE_PROJECT));
    std::vector<std::string> woods;
    for (std::size_t i = 0; i < kWoods; ++i) {
        woods.push_back("Largest " + std::to_string(i + 1));
        const std::string picture = program.WorkPath("largest" + std::to_string(i) + ".jpg");
        WriteBytes(picture, largest);
        g_species.AddSpecies(cSpecies::CSPECIESNODE(woods[i].c_str(), RGB(120, 80, 40),
                                                    cSpecies::SPECIES_PROJECT, picture.c_str(), 1.0,
                                                    1.0));
    }
    // Each ring in one wood and its segments in turn in the others: every wood is shown.
    std::size_t r = 0;
    for (CRowCollection* row = doc.GetFirstRow(); row != nullptr; row = row->GetNext(), ++r) {
        CSegment* segment = row->m_pSegment.get();
        segment->SetSpecies(woods[r % kWoods].c_str());
        for (int n = 1; n <= segment->GetSegmentCount(); ++n) {
            segment->SetSegmentSpecies(n,
                                       woods[(r + static_cast<std::size_t>(n)) % kWoods].c_str());
        }
    }
    const std::string project = program.WorkPath("largest.tvo");
    ASSERT_TRUE(doc.OnSaveDocument(project));
    g_species.PurgeProjectSpecies();

    ASSERT_TRUE(program.Start());
    // Every picture was seen decoding across an answer, so the window answered beside every
    // decode; how long the slowest answer took follows the machine's load and is only reported.
    const double slowest = program.SlowestAnswerWhileDecoding(project, "BMP", kWoods);
    RecordProperty("slowest_answer_ms", static_cast<int>(slowest));
    std::printf("slowest answer while decoding: %.0f ms\n", slowest);
    const long peak = program.PeakKb();
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, kGigabyteKb) << "peak " << peak / 1024 << " MB";
}

}  // namespace
