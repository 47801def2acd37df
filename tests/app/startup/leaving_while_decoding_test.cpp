// The program ended while a species' picture that is slow to decode is being decoded
// beside its window: the decode nobody waits for any more is given up, and the program ends at
// once. Fault guarded here: SIGTERM left the process alive 66 s, holding 420 MB, until the
// decode ended by itself. File > Exit, the other road, is in background_decode_test.cpp.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/app/program_process.h"
#include "tests/support/slow_pictures.h"

namespace {

constexpr int kStartMs = 60000;  // sanitizer builds start slowly on a busy machine
constexpr int kEndMs = 5000;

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

// The most processor time, in clock ticks, that a thread of the process other than its main
// thread has used.
long BusiestWorkerTicks(qint64 pid) {
    long most = 0;
    std::error_code ec;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& entry : std::filesystem::directory_iterator(tasks, ec)) {
        if (entry.path().filename() == std::to_string(pid)) {
            continue;
        }
        std::ifstream in(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        // The thread's name, in brackets, may hold spaces: the fields follow its last bracket.
        const std::size_t end = stat.rfind(')');
        if (end == std::string::npos) {
            continue;
        }
        std::istringstream fields(stat.substr(end + 1));
        std::string field;
        long user = 0;
        long system = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) {
                user = std::stol(field);
            } else if (i == 15) {
                system = std::stol(field);
            }
        }
        most = std::max(most, user + system);
    }
    return most;
}

// Milliseconds from SIGTERM until program ends; -1 when it did not end.
qint64 EndBySignal(QProcess& program) {
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    if (::kill(static_cast<pid_t>(program.processId()), SIGTERM) != 0 ||
        !program.waitForFinished(kStartMs)) {
        return -1;
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    return sinceSignal.elapsed();
}

TEST(LeavingWhileDecoding, ASignalEndsTheProgramAtOnceWhileASpeciesPictureDecodes) {
    testsupport::ProgramSandbox sandbox;
    const QString picture = sandbox.Path("slow.jpg");
    {
        std::ofstream out(picture.toStdString(), std::ios::binary);
        out << testsupport::SlowestJpeg();
    }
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

    // What ending takes on this machine with the species in a plain colour: the measure below
    // is judged against it, not against the machine's speed.
    writeSpecies("Slow\\t255");
    QProcess& plain = sandbox.Start(QStringLiteral(TORNIVO_PROGRAM_PATH), {project});
    ASSERT_TRUE(plain.waitForStarted(kStartMs));
    ASSERT_TRUE(testsupport::WaitUntil(
        [&sandbox] { return QFileInfo::exists(sandbox.SocketPath()); }, kStartMs));
    const qint64 plainEnd = EndBySignal(plain);
    ASSERT_GE(plainEnd, 0);

    writeSpecies("Slow\\tD255\\t" + picture.toStdString() + "\\t1\\t1");
    QProcess& program = sandbox.Start(QStringLiteral(TORNIVO_PROGRAM_PATH), {project});
    ASSERT_TRUE(program.waitForStarted(kStartMs));
    const long tick = sysconf(_SC_CLK_TCK);
    // A quarter of a second of a worker's time: the first paint has handed the picture to the
    // decoder, which is still at it.
    ASSERT_TRUE(testsupport::WaitUntil(
        [&program, tick] {
            return program.state() == QProcess::Running &&
                   BusiestWorkerTicks(program.processId()) >= tick / 4;
        },
        kStartMs))
        << "no decode under way";
    const qint64 took = EndBySignal(program);
    ASSERT_GE(took, 0) << "still running after SIGTERM";
    EXPECT_LT(took, kEndMs + plainEnd)
        << "ms from SIGTERM to the end; " << plainEnd << " ms without a decode";
}

}  // namespace
