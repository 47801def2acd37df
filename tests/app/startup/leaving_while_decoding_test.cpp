// The program ended while a species' picture that takes minutes to decode is being decoded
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

TEST(LeavingWhileDecoding, ASignalEndsTheProgramAtOnceWhileASpeciesPictureDecodes) {
    testsupport::ProgramSandbox sandbox;
    const QString picture = sandbox.Path("slow.jpg");
    {
        std::ofstream out(picture.toStdString(), std::ios::binary);
        out << testsupport::ManyScanJpeg(8000, 8000, 10000);
    }
    QDir().mkpath(QFileInfo(sandbox.SettingsFile()).path());
    {
        std::ofstream settings(sandbox.SettingsFile().toStdString());
        settings << "[General]\nCustomSpecies=multi_sz, \"Slow\\tD255\\t" << picture.toStdString()
                 << "\\t1\\t1\"\n";
    }
    const QString project = sandbox.Path("slow.tvo");
    std::ofstream(project.toStdString()) << kProject;
    QProcessEnvironment& env = sandbox.Environment();
    env.insert(QStringLiteral("TORNIVO_UNATTENDED"), QStringLiteral("1"));
    // The exit code read below must be the program's own, not a leak report's.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));

    QProcess& program = sandbox.Start(QStringLiteral(TORNIVO_PROGRAM_PATH), {project});
    ASSERT_TRUE(program.waitForStarted(kStartMs));
    const long tick = sysconf(_SC_CLK_TCK);
    // A second of a worker's time: the first paint has handed the picture to the decoder.
    ASSERT_TRUE(testsupport::WaitUntil(
        [&program, tick] {
            return program.state() == QProcess::Running &&
                   BusiestWorkerTicks(program.processId()) >= tick;
        },
        kStartMs))
        << "no decode under way";

    QElapsedTimer sinceSignal;
    sinceSignal.start();
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    const bool ended = program.waitForFinished(kStartMs);
    const qint64 took = sinceSignal.elapsed();
    ASSERT_TRUE(ended) << "still running " << took << " ms after SIGTERM";
    EXPECT_LT(took, kEndMs) << "ms from SIGTERM to the end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
