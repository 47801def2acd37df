// The built programs as the user runs them: a child process with its own config folder holding
// a settings file in the program's format, its own temporary folder and sibling socket.
//
// Guards faults the in-memory store hid: the settings and the user's species were read before the
// store's own constants were made, so every start ignored them and the next save erased the
// user's species; a species whose image was not at hand was dropped; and a program ended by a
// signal left its temporary folder and socket behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/species.h"
#include "tests/app/program_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stave_cases.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRunMs = 60000;  // sanitizer builds start slowly on a busy machine
// A render of a small project with a 16 MB comment: the program, the comment read and its copies.
constexpr long kHugeCommentPeakMiB = 200;

// A user species whose image is on a drive that is not there, stored with numbers written as a
// hand edit might (not as the program formats them), and a plain one. COLORREF is 0x00BBGGRR.
const std::string kGone = "Gone\tD255\t/no/such/drive/burl.png\t2\t1.5";
const std::string kMine = "Mine\t16711680";

// Two rows of the same ring in the two user species, over a disk of a built-in one.
constexpr const char* kProject = R"(<?xml version="1.0"?>
<TornivoProject>
<Plan name="My Plan" number="10">
	<Row number="1">
		<Disk>
			<Thickness>0.500000</Thickness>
			<OutsideDiameter>6.000000</OutsideDiameter>
			<Species>Ash</Species>
		</Disk>
	</Row>
	<Row number="2">
		<Flat>
			<Segments>12.000000</Segments>
			<Thickness>1.000000</Thickness>
			<OutsideDiameter>6.000000</OutsideDiameter>
			<InsideDiameter>4.000000</InsideDiameter>
			<VerticalSpacers>0.000000</VerticalSpacers>
			<Species>Gone</Species>
		</Flat>
	</Row>
	<Row number="3">
		<Flat>
			<Segments>12.000000</Segments>
			<Thickness>1.000000</Thickness>
			<OutsideDiameter>6.000000</OutsideDiameter>
			<InsideDiameter>4.000000</InsideDiameter>
			<VerticalSpacers>0.000000</VerticalSpacers>
			<Species>Mine</Species>
		</Flat>
	</Row>
</Plan>
</TornivoProject>
)";

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

int CountPixels(const QImage& image, QRgb color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += (image.pixel(x, y) & 0xFFFFFFu) == (color & 0xFFFFFFu) ? 1 : 0;
        }
    }
    return count;
}

class ProgramProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_scratch.Path().empty());
        m_environment = testsupport::SandboxEnvironment(QString::fromStdString(m_scratch.Path()));
        for (const char* folder : {"config/Tornivo, LLC", "data"}) {
            fs::create_directories(m_scratch / folder);
        }
        std::ofstream(m_scratch / "bowl.tvo") << kProject;
    }

    std::string SettingsFile() const { return m_scratch / "config/Tornivo, LLC/Tornivo.conf"; }
    std::string Socket() const { return m_scratch / "sibling.sock"; }
    // Where the program keeps its documents' temporary folders: its folder of the user's cache.
    std::string TempArea() const { return m_scratch / "home/.cache/Tornivo"; }

    // The settings file as the program writes it: INI, each value with its type first.
    void WriteSettings(const std::string& values) const {
        std::ofstream(SettingsFile()) << "[General]\n" << values;
    }

    // The stored value's items, its type first.
    std::vector<std::string> StoredSpecies() const {
        QSettings settings(QString::fromStdString(SettingsFile()), QSettings::IniFormat);
        std::vector<std::string> items;
        for (const QString& item : settings.value(QStringLiteral("CustomSpecies")).toStringList()) {
            items.push_back(item.toStdString());
        }
        return items;
    }

    QProcessEnvironment Environment() const {
        QProcessEnvironment env = m_environment;
        auto set = [&env](const char* name, const std::string& value) {
            env.insert(QString::fromLatin1(name), QString::fromStdString(value));
        };
        set("XDG_DATA_HOME", m_scratch / "data");
        set("XDG_CACHE_HOME", m_scratch / "home/.cache");
        // Millimetres unless the settings say otherwise.
        set("TZ", "UTC");
        // In a sanitizer build, any global read before it is made stops the program. Leaks are
        // the in-process tests' business: a signal that lands mid-start can leave one of Qt's
        // own allocations behind at exit, and the leak report would turn the exit code these
        // tests read into 1.
        std::string asan = env.value(QStringLiteral("ASAN_OPTIONS")).toStdString();
        set("ASAN_OPTIONS", (asan.empty() ? "" : asan + ":") +
                                "check_initialization_order=1:strict_init_order=1:detect_leaks=0");
        return env;
    }

    // tornivo_render with these arguments; its exit code, -1 when it did not end normally.
    int Render(const QStringList& arguments) {
        QProcess render;
        render.setProcessEnvironment(Environment());
        render.start(QStringLiteral(TORNIVO_RENDER_PATH), arguments);
        if (!render.waitForFinished(kRunMs) || render.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "tornivo_render did not end: "
                          << render.readAllStandardError().toStdString();
            render.kill();
            render.waitForFinished();
            return -1;
        }
        m_stderr = render.readAllStandardError().toStdString();
        return render.exitCode();
    }

    // The program's document makes its temporary folder in the temporary area.
    bool HasDocumentFolder() const {
        for (const std::string& name : Entries(TempArea())) {
            if (name.rfind("TVO", 0) == 0) {
                return true;
            }
        }
        return false;
    }

    std::string DocumentFolder() const {
        for (const std::string& name : Entries(TempArea())) {
            if (name.rfind("TVO", 0) == 0) {
                return TempArea() + "/" + name;
            }
        }
        return {};
    }

    // Starts tornivo and waits until its document exists (its signal handling is in place by
    // then); ready also waits until it listens on its socket, i.e. it has started.
    void Start(QProcess& program, const QStringList& arguments, bool ready) {
        program.setProcessEnvironment(Environment());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(TORNIVO_PROGRAM_PATH), arguments);
        ASSERT_TRUE(program.waitForStarted(kRunMs));
        ASSERT_TRUE(WaitFor([this] { return HasDocumentFolder(); }, kRunMs));
        if (ready) {
            ASSERT_TRUE(
                WaitFor([this] { return fs::exists(fs::symlink_status(Socket())); }, kRunMs));
        }
    }

    // Ends the program with the signal; it must end by itself, normally, and take its
    // temporary folder and socket with it.
    void EndWith(QProcess& program, int signalNumber) {
        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signalNumber), 0);
        const bool ended = program.waitForFinished(kRunMs);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        ASSERT_TRUE(ended) << "signal " << signalNumber << " did not end the program";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(Entries(TempArea()).empty()) << Entries(TempArea()).front();
        EXPECT_FALSE(fs::exists(fs::symlink_status(Socket())));
    }

    ScratchFolder m_scratch;
    QProcessEnvironment m_environment;
    std::string m_stderr;
};

// The cells of the cutting summary's line for a ring (its "Type" cell), read as numbers (empty
// cells as NaN); empty when there is no such line.
std::vector<double> SummaryLine(const std::string& csv, const std::string& type) {
    std::istringstream lines(csv);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string cell; std::getline(split, cell, ',');) {
            cells.push_back(cell);
        }
        if (cells.size() > 1 && cells[1] == "\"" + type + "\"") {
            std::vector<double> numbers;
            for (const std::string& cell : cells) {
                char* end = nullptr;
                const double value = std::strtod(cell.c_str(), &end);
                numbers.push_back(end != cell.c_str() ? value : std::nan(""));
            }
            return numbers;
        }
    }
    return {};
}

// Columns of the summary.
constexpr int kOutside = 4;
constexpr int kInside = 5;
constexpr int kEconomyLength = 9;
constexpr int kMiter = 10;

// The settings file decides units, kerf, angles and display quality, and the user's species are
// in the catalogue (drawn in their colours) from the first paint on. Values the program never
// writes leave the defaults.
TEST_F(ProgramProcess, StoredSettingsAndSpeciesTakeEffectAtStart) {
    const std::string csvPath = m_scratch / "summary.csv";
    const std::string pngPath = m_scratch / "vessel.png";
    const QStringList arguments = {QStringLiteral("--csv"), QString::fromStdString(csvPath),
                                   QString::fromStdString(m_scratch / "bowl.tvo"),
                                   QString::fromStdString(pngPath)};
    const std::string species =
        "CustomSpecies=multi_sz, \"Gone\\tD255\\t/no/such/drive/burl.png\\t2\\t1.5\", "
        "\"Mine\\t16711680\"\n";
    const QRgb red = qRgb(255, 0, 0);   // Gone
    const QRgb blue = qRgb(0, 0, 255);  // Mine
    const QRgb ash = qRgb(244, 210, 130);

    struct Run {
        std::string csv;
        std::vector<double> mine;
        int red = 0;
        int blue = 0;
        int ash = 0;
    };
    auto run = [&](const std::string& settings) {
        if (settings.empty()) {
            fs::remove(SettingsFile());
        } else {
            WriteSettings(settings);
        }
        Run result;
        EXPECT_EQ(Render(arguments), 0) << m_stderr;
        result.csv = ReadFile(csvPath);
        result.mine = SummaryLine(result.csv, "Flat Mine");
        EXPECT_EQ(result.mine.size(), 13u) << result.csv;
        result.mine.resize(13, std::nan(""));
        const QImage image(QString::fromStdString(pngPath));
        result.red = CountPixels(image, red);
        result.blue = CountPixels(image, blue);
        result.ash = CountPixels(image, ash);
        return result;
    };

    // Nothing stored: millimetres in this time zone, and no user species (drawn black).
    const Run none = run("");
    EXPECT_NEAR(none.mine[kOutside], 152.4, 1e-9);
    EXPECT_NEAR(none.mine[kInside], 101.6, 1e-9);
    EXPECT_NEAR(none.mine[kMiter], 15.0, 1e-9);
    EXPECT_EQ(none.red, 0);
    EXPECT_EQ(none.blue, 0);

    // Decimal inches, a kerf of 1/4", the miter shown as 90 minus it, solid colours only.
    const Run stored =
        run("Display=dword, 0\nDisplayQuality=dword, 0\nSaw%20Kerf=sz, 0.250000\n"
            "MiterAngleFlags=dword, 1\n" +
            species);
    EXPECT_NEAR(stored.mine[kOutside], 6.0, 1e-9) << stored.csv;
    EXPECT_NEAR(stored.mine[kInside], 4.0, 1e-9);
    EXPECT_NEAR(stored.mine[kMiter], 75.0, 1e-9);
    // The species whose image is missing is drawn in its colour, the plain one in its own.
    EXPECT_GT(stored.red, 10000);
    EXPECT_GT(stored.blue, 10000);
    EXPECT_GT(stored.ash, 10000);  // a solid disk at display quality 0
    // Reading changed nothing in the file.
    EXPECT_EQ(StoredSpecies(), (std::vector<std::string>{"multi_sz", kGone, kMine}));

    // The same in inches with the default kerf and angles, at display quality 1 (the disk's
    // wood pattern): twelve segments each cut 1/8" less.
    const Run inches = run("Display=dword, 0\n" + species);
    EXPECT_NEAR(inches.mine[kOutside], 6.0, 1e-9);
    EXPECT_NEAR(inches.mine[kMiter], 15.0, 1e-9);
    EXPECT_NEAR(stored.mine[kEconomyLength] - inches.mine[kEconomyLength], 12 * 0.125, 0.011);
    EXPECT_LT(inches.ash, stored.ash / 2);
    EXPECT_GT(inches.red, 10000);

    // Out of range: the defaults, as with nothing stored.
    const Run outOfRange = run("Display=dword, 9\nDisplayQuality=dword, 7\n");
    EXPECT_EQ(outOfRange.csv, none.csv);
    EXPECT_EQ(outOfRange.ash, none.ash);
}

// The CSV that tornivo_render writes gives each Stave ring a board of n staves at their slant
// length with a kerf between two of them: a tapered ring's board once took n times the height.
TEST_F(ProgramProcess, TheCsvGivesAStaveBoardOfItsSlantLengths) {
    const char* const species[] = {"Ash", "Maple", "Walnut", "Cherry"};
    static_assert(std::size(species) == testsupport::kStaveCases.size());
    std::ostringstream project;
    project << "<?xml version=\"1.0\"?>\n<TornivoProject>\n<Plan name=\"Staves\" number=\"10\">\n";
    for (std::size_t i = 0; i < std::size(species); ++i) {
        const testsupport::StaveCase& c = testsupport::kStaveCases[i];
        project << "<Row number=\"" << i + 1 << "\"><Stave><Segments>" << c.n
                << "</Segments><Length>" << c.height << "</Length><Thickness>0.75</Thickness>"
                << "<UpperOutsideDiameter>" << c.upper << "</UpperOutsideDiameter>"
                << "<LowerOutsideDiameter>" << c.lower << "</LowerOutsideDiameter>"
                << "<VerticalSpacers>0</VerticalSpacers><Species>" << species[i]
                << "</Species></Stave></Row>\n";
    }
    project << "</Plan>\n</TornivoProject>\n";
    std::ofstream(m_scratch / "staves.tvo") << project.str();
    WriteSettings("Display=dword, 0\n");
    const std::string csvPath = m_scratch / "staves.csv";
    ASSERT_EQ(Render({QStringLiteral("--csv"), QString::fromStdString(csvPath),
                      QString::fromStdString(m_scratch / "staves.tvo"),
                      QString::fromStdString(m_scratch / "staves.png")}),
              0)
        << m_stderr;
    const std::string csv = ReadFile(csvPath);
    for (std::size_t i = 0; i < std::size(species); ++i) {
        const testsupport::StaveCase& c = testsupport::kStaveCases[i];
        const std::vector<double> line = SummaryLine(csv, std::string("Stave ") + species[i]);
        ASSERT_EQ(line.size(), 13u) << c.name << "\n" << csv;
        // Two decimals in the file.
        EXPECT_NEAR(line[kEconomyLength], c.Board(0.125), 0.006) << c.name;
    }
}

// Fault guarded here: a project comment of 16 MB without a blank, one line, was laid out whole for
// every paint of the vessel: 663 MB and 12 s each time. Only its shown part is laid out now; the
// peak memory of the whole render (reading the file included) tells, not the clock.
TEST_F(ProgramProcess, AHugeCommentPaintsWithoutLayingItAllOut) {
    std::string project = kProject;
    project.insert(project.find("<Plan"), "<ProjectProperties>\n\t<Comment>" +
                                              std::string(16 << 20, 'w') +
                                              "</Comment>\n</ProjectProperties>\n");
    std::ofstream(m_scratch / "comment.tvo") << project;
    const std::string png = m_scratch / "comment.png";
    const testsupport::MeasuredRun run =
        testsupport::RunMeasured(TORNIVO_RENDER_PATH, {m_scratch / "comment.tvo", png},
                                 Environment(), kRunMs);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_LT(run.peakKb / 1024, kHugeCommentPeakMiB) << "MiB at the render's peak";
    EXPECT_FALSE(QImage(QString::fromStdString(png)).isNull());
}

// A user species whose image cannot be read at start stays, with a plain one, through a start
// that saves the species (the project brings in a new one) and a start that does not; the
// stored string of each comes back as it was written. Both starts end by SIGTERM, the first
// while the program still asks something at start-up.
TEST_F(ProgramProcess, UserSpeciesSurviveTwoStartsAndASave) {
    WriteSettings(
        "CustomSpecies=multi_sz, \"Gone\\tD255\\t/no/such/drive/burl.png\\t2\\t1.5\", "
        "\"Mine\\t16711680\"\n");
    ASSERT_EQ(StoredSpecies(), (std::vector<std::string>{"multi_sz", kGone, kMine}));
    std::string project = kProject;
    project.replace(project.find("<Species>Ash"), 12, "<Species RGB=\"65280\">Fresh");
    std::ofstream(m_scratch / "fresh.tvo") << project;

    {
        // Opening tells the user of the new species and waits for an answer; the signal comes
        // once the box is up (each box shown is logged when the rule turns the log on).
        QProcess program;
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tornivo.messages.info=true"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TORNIVO_PROGRAM_PATH),
                      {QString::fromStdString(m_scratch / "fresh.tvo")});
        ASSERT_TRUE(program.waitForStarted(kRunMs));
        QByteArray said;
        ASSERT_TRUE(WaitFor(
            [&] {
                program.waitForReadyRead(50);
                said += program.readAllStandardError();
                return said.contains("message box:") && said.contains("Fresh");
            },
            kRunMs))
            << said.toStdString();
        EndWith(program, SIGTERM);
    }
    const std::vector<std::string> saved = {"multi_sz", kGone, kMine, "Fresh\t65280"};
    EXPECT_EQ(StoredSpecies(), saved);
    {
        QProcess program;
        Start(program, {}, true);
        EndWith(program, SIGTERM);
    }
    EXPECT_EQ(StoredSpecies(), saved);
}

// Fault guarded here: a project's row species with a colour joined the user's species under
// its whole name; a 1 MB name made a 1 MB settings file, and twenty such projects made every
// later start slow. A name longer than the settings keep lives for the run only, the message
// shows it up to a bound, and a settings file that an older version let grow is written small
// again.
TEST_F(ProgramProcess, ALongSpeciesNameFromAProjectLeavesTheSettingsFileSmall) {
    const std::string huge(1 << 20, 'L');
    WriteSettings("CustomSpecies=multi_sz, \"" + std::string(1 << 20, 'S') + "\\t255\", \"" +
                  kMine.substr(0, 4) + "\\t16711680\"\n");
    std::string project = kProject;
    project.replace(project.find("<Species>Ash"), 12, "<Species RGB=\"65280\">" + huge);
    std::ofstream(m_scratch / "long.tvo") << project;

    QProcess program;
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("TORNIVO_UNATTENDED"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TORNIVO_PROGRAM_PATH),
                  {QString::fromStdString(m_scratch / "long.tvo")});
    ASSERT_TRUE(program.waitForStarted(kRunMs));
    // Listening: the project has been opened and its message answered.
    ASSERT_TRUE(WaitFor([this] { return fs::exists(fs::symlink_status(Socket())); }, kRunMs));
    EndWith(program, SIGTERM);
    const std::string told = program.readAllStandardError().toStdString();
    EXPECT_NE(told.find("Adding new species \"" + std::string(cSpecies::kMaxShownNameLength, 'L') +
                        "\xE2\x80\xA6\" to custom"),
              std::string::npos);
    EXPECT_LT(told.size(), 64u * 1024u);

    EXPECT_LT(fs::file_size(SettingsFile()), 64u * 1024u);
    EXPECT_EQ(StoredSpecies(), (std::vector<std::string>{"multi_sz", kMine}));
}

// Fault guarded here: species names from a file were cut to 40 characters, so two species
// alike up to there became one: a red and a blue one were drawn all red. Each keeps its own
// colour in the drawing and its own line in the CSV.
TEST_F(ProgramProcess, SpeciesAlikeInTheirFirstFortyCharactersAreDrawnAndListedApart) {
    const std::string alike = "Quartersawn sycamore from the mill yards";
    ASSERT_EQ(alike.size(), 40u);
    std::string project = kProject;
    project.replace(project.find("<Species>Gone"), 13, "<Species RGB=\"255\">" + alike + " red");
    project.replace(project.find("<Species>Mine"), 13,
                    "<Species RGB=\"16711680\">" + alike + " blue");
    std::ofstream(m_scratch / "alike.tvo") << project;
    WriteSettings("Display=dword, 0\nDisplayQuality=dword, 0\n");
    const std::string csvPath = m_scratch / "alike.csv";
    const std::string pngPath = m_scratch / "alike.png";
    ASSERT_EQ(
        Render({QStringLiteral("--csv"), QString::fromStdString(csvPath),
                QString::fromStdString(m_scratch / "alike.tvo"), QString::fromStdString(pngPath)}),
        0)
        << m_stderr;

    const QImage image(QString::fromStdString(pngPath));
    EXPECT_GT(CountPixels(image, qRgb(255, 0, 0)), 10000);
    EXPECT_GT(CountPixels(image, qRgb(0, 0, 255)), 10000);
    const std::string csv = ReadFile(csvPath);
    EXPECT_EQ(SummaryLine(csv, "Flat " + alike + " red").size(), 13u) << csv;
    EXPECT_EQ(SummaryLine(csv, "Flat " + alike + " blue").size(), 13u) << csv;
    EXPECT_EQ(StoredSpecies(), (std::vector<std::string>{"multi_sz", alike + " red\t255",
                                                         alike + " blue\t16711680"}));
}

// Ended by the session or `kill`, the program quits as closing its window would, asks nothing,
// and leaves no temporary folder (whatever was put in it) and no socket; it writes nothing
// else: the settings file keeps its values.
TEST_F(ProgramProcess, ASignalEndsTheProgramAndRemovesItsTemporaryFiles) {
    WriteSettings("Display=dword, 0\n");
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        QProcess program;
        Start(program, {QString::fromStdString(m_scratch / "bowl.tvo")}, true);
        const std::string folder = DocumentFolder();
        ASSERT_FALSE(folder.empty());
        ASSERT_EQ(::symlink((m_scratch / "bowl.tvo").c_str(), (folder + "/link").c_str()), 0);
        ASSERT_EQ(::symlink("/no/such/file", (folder + "/dangling").c_str()), 0);
        ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
        ASSERT_EQ(::mknod((folder + "/socket").c_str(), S_IFSOCK | 0600, 0), 0);

        EndWith(program, signalNumber);
        EXPECT_TRUE(fs::exists(m_scratch / "bowl.tvo"));
        QSettings settings(QString::fromStdString(SettingsFile()), QSettings::IniFormat);
        EXPECT_EQ(settings.value(QStringLiteral("Display")).toStringList(),
                  (QStringList{QStringLiteral("dword"), QStringLiteral("0")}));
        EXPECT_FALSE(settings.contains(QStringLiteral("CustomSpecies")));
    }
    // Nothing but the project in the scratch folder's top: no saved copy, no stray files.
    std::vector<std::string> top = Entries(m_scratch.Path());
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top,
              (std::vector<std::string>{"bowl.tvo", "config", "data", "home", "runtime", "tmp"}));
}

}  // namespace
