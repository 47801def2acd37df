// Ending the program from outside (logout, `kill`): the signal reaches the event loop, and the
// program then ends as closing its window does, without asking anything. The whole road, with a
// real process, is in program_process_test.cpp.
#include "app/startup/termination_signals.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <filesystem>

#include "tests/app/app_fixture.h"

namespace {

TEST(TerminationSignals, EachSignalIsHandedToTheEventLoop) {
    TerminationSignals handler;
    ASSERT_TRUE(handler.IsInstalled());
    QSignalSpy received(&handler, &TerminationSignals::received);
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        received.clear();
        ASSERT_EQ(std::raise(signalNumber), 0);
        // Nothing happens inside the handler: only the loop delivers it.
        EXPECT_EQ(received.count(), 0);
        ASSERT_TRUE(received.wait(5000)) << signalNumber;
        EXPECT_EQ(received.takeFirst().at(0).toInt(), signalNumber);
    }
}

class EndingWithoutQuestions : public AppFixture {};

// A modified project would make closing ask whether to save it; ended from outside, nobody is
// there to answer: the changes are dropped, nothing is saved, the temporary folder goes.
TEST_F(EndingWithoutQuestions, DropsUnsavedChangesAndRemovesTheTemporaryFolder) {
    ASSERT_TRUE(Start());
    Doc().SetModifiedFlag(true);
    const std::string folder = Doc().m_szTempDir;
    ASSERT_TRUE(std::filesystem::is_directory(folder));

    m_app->EndWithoutQuestions();

    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_EQ(m_prompts, 0);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(Doc().HasTempDirectory());
}

}  // namespace
