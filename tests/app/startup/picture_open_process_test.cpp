// The program as the user runs it, opening a project whose pictures cost something to decode,
// while a sibling program keeps sending it records. A progressive JPEG of 150 bytes as the first
// photo or as the sponsor picture held the window for a minute at the open; and since one lock
// kept every decode in turn, a small sponsor picture waited for a slow species picture decoded
// in the background, so the window first answered after 7.7 s. Every record is answered within
// a second, from before the open until every picture of the project has been read.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/sibling/sibling_link.h"
#include "document/ostrand_doc.h"
#include "model/row_collection.h"
#include "model/segment.h"
#include "model/species.h"
#include "tests/app/program_process.h"
#include "tests/support/patience.h"
#include "tests/support/slow_pictures.h"
#include "tests/support/tiny_pictures.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kAnswerMs = 1000;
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
        return testsupport::WaitUntil([this] { return Ping() >= 0; }, testsupport::kPatienceMs);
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

    // A record answered, and how long the answer took; -1 when none came.
    double Ping() {
        const Clock::time_point sent = Clock::now();
        if (!sibling::SendCopyData(Socket(), kNothingCode, {}, testsupport::kPatienceMs)) {
            return -1;
        }
        return std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
    }

    // One project handed to the program as a second start does, and the pictures it must have
    // read (by the prefix of their copies' names, each as often as given) before the next.
    struct Open {
        std::string project;
        std::vector<std::pair<std::string, int>> reads;
    };

    // Opens each project in turn, sending records all along until the last one's pictures are
    // read, and a few more; the slowest answer, in milliseconds.
    double SlowestAnswerWhileOpening(const std::vector<Open>& opens) {
        ReadWatch watch;
        EXPECT_TRUE(watch.WatchFoldersIn(m_sandbox.Path("home/.cache/Tornivo")));
        double slowest = 0;
        const Clock::time_point deadline = Clock::now() + std::chrono::minutes(3);
        for (const Open& open : opens) {
            const std::vector<std::uint8_t> block = sibling::JoinStrings({open.project});
            EXPECT_EQ(sibling::SendCopyData(Socket(), sibling::kOpenFileCode, block, 30000), 1);
            const auto allRead = [&] {
                return std::all_of(
                    open.reads.begin(), open.reads.end(),
                    [&watch](const auto& read) { return watch.Closed(read.first) >= read.second; });
            };
            // A few records more once everything is read: the last decode is over by then.
            for (int afterwards = 0; afterwards < 5 && Clock::now() < deadline;) {
                const double ms = Ping();
                EXPECT_GE(ms, 0) << "no answer";
                slowest = std::max(slowest, ms);
                afterwards += allRead() ? 1 : 0;
            }
            EXPECT_TRUE(allRead()) << "the program never read the pictures of " << open.project;
        }
        return slowest;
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
            const double ms = Ping();
            EXPECT_GE(ms, 0) << "no answer";
            slowest = std::max(slowest, ms);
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

// The hollow JPEG and its twin of empty scans, each as the first photo and as the sponsor
// picture of one project: the photo is read when the project opens, the sponsor picture when its
// window shows.
TEST(PictureOpenProcess, HostileFirstPhotoAndSponsorPictureHoldTheWindowNoSecond) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"hollow.jpg", testsupport::HollowProgressiveJpeg(8000, 8000, 1)},
        {"scans.jpg", testsupport::HollowProgressiveJpeg(8000, 8000, 10226)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Program program;
        ASSERT_TRUE(program.Start());
        const std::string picture = program.WorkPath(c.name);
        WriteBytes(picture, c.bytes);
        COstrandDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(TORNIVO_SAMPLE_PROJECT));
        doc.m_photos.push_back({"Finished bowl", picture});
        doc.m_strSponsorName = "Sponsor";
        doc.m_strSponsorUrl = "https://example.com/";
        doc.m_strSponsorPictureName = c.name;
        doc.m_strSponsorPicturePath = picture;
        const std::string project = program.WorkPath(std::string(c.name) + ".tvo");
        ASSERT_TRUE(doc.OnSaveDocument(project));

        EXPECT_LT(program.SlowestAnswerWhileOpening({{project, {{"PHO", 2}, {"SPO", 1}}}}),
                  kAnswerMs);
    }
}

// Woods made of large pictures are decoded beside the window when a project is shown; the small
// sponsor picture of the project opened next is decoded on the window's thread meanwhile, and
// waits for none of them.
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
    // Each wood is read as the paint asks for its size, and again as it is decoded: the next
    // project opens once some of them are under way.
    const int sized = static_cast<int>(woods.size());
    EXPECT_LT(program.SlowestAnswerWhileOpening(
                  {{woodsProject, {{"BMP", 2 * sized}}}, {sponsoredProject, {{"SPO", 1}}}}),
              kAnswerMs);
}

// Eight woods, each the largest picture the checks let in (a colour JPEG of 8192 x 8192 pixels in
// 64 scans, 660 KB), were decoded beside the window all at once, one a processor: the program
// held 2.7 GB. The decodes now take turns within one budget of memory: the program stays under
// a gigabyte, and the window answers every record within a second meanwhile.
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
    EXPECT_LT(program.SlowestAnswerWhileDecoding(project, "BMP", kWoods), kAnswerMs);
    const long peak = program.PeakKb();
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, kGigabyteKb) << "peak " << peak / 1024 << " MB";
}

}  // namespace
