// An exchange file sent by the shape designer costs what it holds, not what its header says.
//
// Fault guarded here: a 25-byte header announcing 2^31-1 nodes, the file made long with a hole,
// kept the running program reading four bytes a call for hours, its memory growing by 7 MB a
// second, deaf to SIGTERM, while the sender waited for an answer that never came.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <climits>
#include <cstdint>
#include <fstream>
#include <string>

#include "app/sibling/sibling_link.h"
#include "platform/archive.h"
#include "tests/app/program_process.h"

namespace {

// The peak resident memory of a process, in kB; 0 when it cannot be read.
long PeakKilobytes(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

TEST(ExchangeFileProgramTest, AHeaderAnnouncingBillionsOfNodesIsRefusedAtOnce) {
    testsupport::ProgramSandbox sandbox;
    QProcess& program = sandbox.Start(QStringLiteral(TORNIVO_PROGRAM_PATH), {});
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return QFileInfo::exists(sandbox.SocketPath()); }, 60000))
        << program.readAllStandardError().toStdString();

    const std::string path = sandbox.Path("work/hostile.vlf").toStdString();
    {
        platform::MemoryArchive header;
        header.WriteString("TVOVLFRM");
        header.WriteInt32(1);
        header.WriteInt32(INT32_MAX);
        header.WriteInt32(12);
        header.WriteInt32(1);
        ASSERT_EQ(header.Data().size(), 25u);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(header.Data().data()), 25);
    }
    // As long as the nodes it announces: only a hole.
    ASSERT_EQ(::truncate(path.c_str(), 25 + 16 * off_t{INT32_MAX}), 0);

    const std::string socket = sandbox.SocketPath().toStdString();
    // A plain request first: the program is at its desk, and its memory measured there.
    const auto warm = sibling::SendCopyData(socket, sibling::kOpenFileCode,
                                            sibling::JoinStrings({"relative.tvo"}), 30000);
    ASSERT_TRUE(warm.has_value());
    const long before = PeakKilobytes(program.processId());

    const auto answer = sibling::SendCopyData(socket, sibling::kProfileFileCode,
                                              sibling::JoinStrings({path}), 10000);
    ASSERT_TRUE(answer.has_value()) << "no answer from the program";
    // Taken: the answer leaves before the file is read, and the refusal is the user's to see.
    EXPECT_EQ(*answer, 1);
    // Still at its desk once the file has been looked at.
    EXPECT_TRUE(sibling::SendCopyData(socket, sibling::kOpenFileCode,
                                      sibling::JoinStrings({"relative.tvo"}), 10000)
                    .has_value());
    const long after = PeakKilobytes(program.processId());
    EXPECT_LT(after - before, 32 * 1024) << before << " kB before, " << after << " kB after";

    program.terminate();  // SIGTERM
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
}

}  // namespace
