// The program's entry point: the Qt application, the services the program's layers use, and
// the application object's start-up.
#include <QApplication>
#include <clocale>

#include "app/shared/version_text.h"
#include "app/startup/desktop_integration.h"
#include "app/startup/ostrand_app.h"
#include "app/startup/termination_signals.h"
#include "model/species.h"
#include "platform/qt/background_qt.h"
#include "platform/qt/desktop_shell.h"
#include "platform/qt/image_file_qt.h"
#include "platform/qt/qpainter_dc.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/settings_registry.h"
#include "platform/registry.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // A logout or `kill` ends the program as closing its window would, without questions.
    TerminationSignals endSignals;
    // Qt has set the C library's locale to the user's; numbers in files and in the texts of
    // the libraries below must keep their decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QString::fromLatin1(COstrandApp::kAppName));
    QApplication::setOrganizationName(QStringLiteral("Tornivo, LLC"));
    QApplication::setApplicationVersion(QString::fromStdString(ProgramVersionText()));

    platform::QtUi ui;
    platform::SetCurrentUi(&ui);
    // The settings were read before main(); a file that had to be set aside is told of once the
    // window is up.
    if (const std::string notice = platform::TakeProgramStoreNotice(); !notice.empty()) {
        ui.PostMessageBox(notice, platform::MB_OK | platform::MB_ICONWARNING);
    }
    platform::DesktopShell shell;
    platform::SetCurrentShell(&shell);
    platform::InstallQtImageFileLoader();
    platform::InstallScreenDevice();
    // Species' pictures are decoded beside the paints on screen, not in them.
    platform::InstallQtBackgroundRunner();

    // In place of registering the file type with the shell: the desktop learns of "*.tvo" and
    // of this program, once, in the background.
    desktop::RegisterForUser();

    int status = 0;
    {
        COstrandApp app(platform::ProgramRegistry());
        QObject::connect(&endSignals, &TerminationSignals::received, &app,
                         &COstrandApp::EndWithoutQuestions);
        if (app.InitInstance(QApplication::arguments().mid(1))) {
            status = QApplication::exec();
        } else {
            // A print from the command line paints without the event loop.
            ui.ShowPostedMessages();
            status = app.ExitCode();
        }
    }
    platform::SetCurrentShell(nullptr);
    platform::SetCurrentUi(nullptr);
    return status;
}
