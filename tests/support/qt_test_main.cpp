// Entry point of the test programs that paint (images, printers, widgets): one QApplication,
// made only when tests run, so listing them needs no display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <memory>

#include "modal_closer.h"

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "tornivo_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        // The program under test must not take the user's own socket for the sibling programs.
        if (qEnvironmentVariableIsEmpty("TORNIVO_SIBLING_SOCKET")) {
            qputenv("TORNIVO_SIBLING_SOCKET", QFile::encodeName(QDir::temp().filePath(
                                                  QStringLiteral("tornivo-test-%1.sock")
                                                      .arg(QCoreApplication::applicationPid()))));
        }
        // A dialog left open by mistake fails its test instead of hanging the run.
        m_watchdog = std::make_unique<testsupport::ModalCloser>(10000, [](const std::string& name) {
            ADD_FAILURE() << "a modal dialog was left open: " << name;
        });
    }
    void TearDown() override {
        m_watchdog.reset();
        m_app.reset();
    }

private:
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<testsupport::ModalCloser> m_watchdog;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);
    return RUN_ALL_TESTS();
}
