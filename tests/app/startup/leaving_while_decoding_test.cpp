// The program ended while a species' picture that is slow to decode is being decoded
// beside its window: the decode nobody waits for any more is given up at its next read, and the
// program ends at once. Fault guarded here: SIGTERM left the process alive 66 s, holding 420 MB,
// until the decode ended by itself. What the program does after the signal is judged by the
// processor time its workers spend, against what the whole decode costs on the same machine: a
// wall clock would judge the machine's load. File > Exit, the other road, is in
// background_decode_test.cpp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "tests/app/program_process.h"
#include "tests/support/proc_file.h"
#include "tests/support/slow_pictures.h"

namespace {

constexpr int kStartMs = 60000;  // sanitizer builds start slowly on a busy machine

// Two rings in the user's species made of the slow picture.
constexpr const char* kProject = R"(<?xml version="1.0"?>
<TornivoProject>
<Plan name="Slow Plan" number="10">
	<Row number="1">
		<Flat>
			<Segments>12.000000</Segments>
			<Thickness>1.000000</Thickness>
			<OutsideDiameter>6.000000</OutsideDiameter>
			<InsideDiameter>4.000000</InsideDiameter>
			<VerticalSpacers>0.000000</VerticalSpacers>
			<Species>Slow</Species>
		</Flat>
	</Row>
	<Row number="2">
		<Flat>
			<Segments>12.000000</Segments>
			<Thickness>1.000000</Thickness>
			<OutsideDiameter>6.000000</OutsideDiameter>
			<InsideDiameter>4.000000</InsideDiameter>
			<VerticalSpacers>0.000000</VerticalSpacers>
			<Species>Slow</Species>
		</Flat>
	</Row>
</Plan>
</TornivoProject>
)";

// The processor time, in clock ticks, that each thread of the process but its main thread has
// used so far, by thread id.
std::map<std::string, long> WorkerTicks(qint64 pid) {
    std::map<std::string, long> ticks;
    std::error_code ec;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& entry : std::filesystem::directory_iterator(tasks, ec)) {
        const std::string id = entry.path().filename();
        if (id == std::to_string(pid)) {
            continue;
        }
        const long used = testsupport::StatTicks(testsupport::ReadProcFile(entry.path() / "stat"));
        if (used >= 0) {
            ticks[id] = used;
        }
    }
    return ticks;
}

// Where the process has got to in reading path: the offset of a descriptor it holds open on it.
std::optional<long> ReadingAt(qint64 pid, const std::string& path) {
    std::error_code ec;
    const std::string process = "/proc/" + std::to_string(pid);
    for (const auto& entry : std::filesystem::directory_iterator(process + "/fd", ec)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(entry.path(), linkError) != path || linkError) {
            continue;
        }
        std::istringstream info(
            testsupport::ReadProcFile(process + "/fdinfo/" + entry.path().filename().string()));
        std::string key;
        long offset = 0;
        if (info >> key >> offset && key == "pos:") {
            return offset;
        }
    }
    return std::nullopt;
}

// The state letter of the process's main thread: S while it waits for events, T while held still.
char MainThreadState(qint64 pid) {
    const std::string stat = testsupport::ReadProcFile("/proc/" + std::to_string(pid) + "/task/" +
                                                       std::to_string(pid) + "/stat");
    const std::size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() ? stat[end + 2] : '?';
}

// Holds the program still at a moment when its decoder reads among the picture's scans and its
// window waits for events, so that the signal is answered at once and the decode has most of its
// work ahead; true when so held, false (and let go) when that moment is not this one.
bool HeldAmidScans(qint64 pid, const std::string& picture, long pictureBytes) {
    const auto amidScans = [&] {
        // Past where reading the picture's size takes anyone, and before the last scans.
        const std::optional<long> at = ReadingAt(pid, picture);
        return at && *at > 65536 && *at < pictureBytes - 16384;
    };
    if (MainThreadState(pid) != 'S' || !amidScans()) {
        return false;
    }
    ::kill(static_cast<pid_t>(pid), SIGSTOP);
    if (!testsupport::WaitUntil([pid] { return MainThreadState(pid) == 'T'; }, kStartMs)) {
        return false;
    }
    if (amidScans()) {
        return true;
    }
    ::kill(static_cast<pid_t>(pid), SIGCONT);
    return false;
}

// Sends SIGTERM to the held program, lets it go on and follows it to its end: the ticks its
// workers spent from the signal on, or -1 when it did not end within the tests' patience. A
// worker that ends before the program counts with what it had used when last seen.
long WorkerTicksAfterSignal(QProcess& program) {
    const qint64 pid = program.processId();
    const std::map<std::string, long> atSignal = WorkerTicks(pid);
    std::map<std::string, long> last = atSignal;
    if (::kill(static_cast<pid_t>(pid), SIGTERM) != 0 ||
        ::kill(static_cast<pid_t>(pid), SIGCONT) != 0) {
        return -1;
    }
    const QDeadlineTimer deadline(kStartMs);
    while (!program.waitForFinished(5)) {
        if (deadline.hasExpired()) {
            return -1;
        }
        for (const auto& [id, used] : WorkerTicks(pid)) {
            last[id] = std::max(last[id], used);
        }
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    long spent = 0;
    for (const auto& [id, used] : last) {
        const auto before = atSignal.find(id);
        spent += used - (before != atSignal.end() ? before->second : 0);
    }
    return spent;
}

TEST(LeavingWhileDecoding, ASignalEndsTheProgramAtOnceWhileASpeciesPictureDecodes) {
    testsupport::ProgramSandbox sandbox;
    const QString picture = sandbox.Path("slow.jpg");
    const std::string bytes = testsupport::SlowestJpeg();
    std::ofstream(picture.toStdString(), std::ios::binary) << bytes;
    QDir().mkpath(QFileInfo(sandbox.SettingsFile()).path());
    const auto writeSpecies = [&sandbox](const std::string& species) {
        std::ofstream(sandbox.SettingsFile().toStdString())
            << "[General]\nCustomSpecies=multi_sz, \"" << species << "\"\n";
    };
    const QString project = sandbox.Path("slow.tvo");
    std::ofstream(project.toStdString()) << kProject;
    QProcessEnvironment& env = sandbox.Environment();
    env.insert(QStringLiteral("TORNIVO_UNATTENDED"), QStringLiteral("1"));
    // The exit code read below must be the program's own, not a leak report's.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));

    // What the whole decode costs on this machine: the render tool drawing the rings in the
    // species made of the picture, less drawing them in the species as a plain colour.
    const auto render = [&sandbox, &project, &env] {
        return testsupport::RunMeasured(
            TORNIVO_RENDER_PATH,
            {"--size", "1000x700", project.toStdString(), sandbox.Path("rings.png").toStdString()},
            env);
    };
    writeSpecies("Slow\\t255");
    const testsupport::MeasuredRun plain = render();
    ASSERT_EQ(plain.exitCode, 0);
    writeSpecies("Slow\\tD255\\t" + picture.toStdString() + "\\t1\\t1");
    const testsupport::MeasuredRun decoded = render();
    ASSERT_EQ(decoded.exitCode, 0);
    const long tick = sysconf(_SC_CLK_TCK);
    const auto decodeTicks = static_cast<long>((decoded.cpuSeconds - plain.cpuSeconds) * tick);
    ASSERT_GE(decodeTicks, tick / 5) << "the picture decodes too fast to tell anything";

    // The program starts without a project; once it is up, the project is handed to it by a
    // second start, as the file manager does, and the decode begins beside its window.
    QProcess& program = sandbox.Start(QStringLiteral(TORNIVO_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForStarted(kStartMs));
    ASSERT_TRUE(testsupport::WaitUntil(
        [&sandbox] { return QFileInfo::exists(sandbox.SocketPath()); }, kStartMs));
    QProcess& second = sandbox.Start(QStringLiteral(TORNIVO_PROGRAM_PATH), {project});
    const qint64 pid = program.processId();
    bool held = false;
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            held = held ||
                   (program.state() == QProcess::Running &&
                    HeldAmidScans(pid, picture.toStdString(), static_cast<long>(bytes.size())));
            return held;
        },
        kStartMs))
        << "the decoder was never seen among the scans with the window waiting";
    const long spent = WorkerTicksAfterSignal(program);
    ASSERT_GE(spent, 0) << "still running after SIGTERM";
    EXPECT_LT(spent, decodeTicks / 4)
        << "ticks the workers spent after SIGTERM; the whole decode takes " << decodeTicks;
    EXPECT_TRUE(second.state() == QProcess::NotRunning || second.waitForFinished(kStartMs));
    EXPECT_EQ(second.exitCode(), 0);
}

}  // namespace
