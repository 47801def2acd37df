#include "app/startup/ostrand_app.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QPrinter>
#include <QPrinterInfo>
#include <QThread>
#include <QTimer>

#include "app/commands/print_setup.h"
#include "app/dialogs/about_dialog.h"
#include "app/frame/command_table.h"
#include "app/frame/main_frame.h"
#include "app/sibling/sibling_link.h"
#include "app/startup/second_start.h"
#include "app/startup/splash_window.h"
#include "document/ostrand_doc.h"
#include "model/dimension.h"
#include "model/species.h"
#include "platform/background.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "view/file_dialog.h"
#include "view/ostrand_view.h"

char TypedDecimalSeparatorOf(const QLocale& locale) {
    return locale.decimalPoint() == QStringLiteral(",") ? ',' : '.';
}

COstrandApp::COstrandApp(platform::Registry& store)
    : m_store(store), m_recentFiles(store, kRecentFileCount) {}

COstrandApp::~COstrandApp() {
    // The program is ending: a start-up picture still showing goes with it.
    delete m_pSplash.data();
    m_pMainWnd.reset();
    if (m_pDocument) {
        m_pDocument->SetFrame(nullptr);
    }
}

CSplashScreen* COstrandApp::Splash() const {
    return m_pSplash.data();
}

bool COstrandApp::InitInstance(const QStringList& arguments, bool show) {
    std::vector<std::string> args;
    for (const QString& argument : arguments) {
        args.push_back(argument.toStdString());
    }
    const CCommandLineInfo info = ParseCommandLine(args);
    // A project opened while the program runs goes to that program's window; this process ends.
    if (show && HandOffToRunningProgram(info, sibling::DefaultServerName())) {
        return false;
    }
    // Qt's locale data is asked, not the C library's: main() gives the C library's numbers back
    // to "C" for the file formats, and a system without the user's locale generated would have
    // a German's "2,125" read by the point.
    SetTypedDecimalSeparator(TypedDecimalSeparatorOf(QLocale::system()));
    // What a killed program left in the temporary area would otherwise stay for ever.
    COstrandDoc::RemoveAbandonedTempFolders();

    // The picture shows while start-up goes on; it closes itself.
    if (show) {
        auto* splash =
            new CSplashScreen(CSplashScreen::kSplashBitmapId, CSplashScreen::kStartupDuration);
        if (splash->Create()) {
            m_pSplash = splash;
        } else {
            delete splash;
        }
    }
    // The settings and the species catalogue are read before anything else runs; the recent
    // files follow from the same store.
    m_store.CreateKey(platform::kProgramKey);
    m_recentFiles.ReadList();

    // The first New makes the frame with its bars and panels, the view and the document.
    CreateDocumentAndFrame();
    // A project named on the command line replaces the new one before the window shows: the
    // frame is not filled for the new one first.
    const bool projectFollows = info.m_nShellCommand != CCommandLineInfo::FileNew;
    if (projectFollows) {
        m_pDocument->SetFrame(nullptr);
    }
    OnFileNew();
    if (projectFollows) {
        m_pDocument->SetFrame(m_pMainWnd.get());
    }

    // A New asked for on the command line is the one just made.
    if (projectFollows && !ProcessShellCommand(info)) {
        if (m_nExitCode != 0) {
            // The project did not replace the new one: the frame shows what the document holds,
            // as it showed the new project before.
            m_pMainWnd->RefreshProjectProperties();
            m_pDocument->RefreshFrame(true);
        }
        return false;
    }
    // A second instance leaves the records to the first.
    m_pMainWnd->ListenForSiblings(sibling::DefaultServerName());
    if (show) {
        m_pMainWnd->showMaximized();
    }
    m_bStarted = true;
    return true;
}

bool COstrandApp::ProcessShellCommand(const CCommandLineInfo& info) {
    switch (info.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            OnFileNew();
            return true;
        case CCommandLineInfo::FileOpen:
            if (!OpenDocumentFile(info.m_strFileName)) {
                // The document has said why.
                m_nExitCode = 1;
                return false;
            }
            return true;
        case CCommandLineInfo::FilePrint:
            m_nExitCode = PrintFromCommandLine(info) ? 0 : 1;
            return false;
    }
    return true;
}

bool COstrandApp::PrintFromCommandLine(const CCommandLineInfo& info) {
    const auto fail = [](const std::string& text) {
        platform::CurrentUi().MessageBox(text, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    };
    if (info.m_strFileName.empty()) {
        return fail("There is no project to print.");
    }
    COstrandView* view = m_pMainWnd->GetActiveView();
    QPrinter& printer = view->GetPrinter();
    if (!info.m_strPrinterName.empty()) {
        if (!SelectPrinter(printer, info.m_strPrinterName)) {
            return fail(
                platform::FormatMessage("%s cannot be printed: there is no printer named %s.",
                                        {info.m_strFileName, info.m_strPrinterName}));
        }
    } else if (!PrintsOnAPrinter(printer)) {
        // Without a printer the pages would go to a PDF file nobody named: nothing printed.
        return fail(platform::FormatMessage("%s cannot be printed: no printer is set up.",
                                            {info.m_strFileName}));
    }
    if (!OpenDocumentFile(info.m_strFileName)) {
        // The document has said why.
        return false;
    }
    // Printed without a dialog; the program then ends.
    if (!view->OnFilePrintDirect()) {
        return fail(platform::FormatMessage("%s could not be printed.", {info.m_strFileName}));
    }
    return true;
}

void COstrandApp::OnFilePrintSetup() {
    if (m_pMainWnd != nullptr && m_pMainWnd->GetActiveView() != nullptr) {
        RunPrintSetup(m_pMainWnd->GetActiveView()->GetPrinter(), m_pMainWnd.get());
    }
}

void COstrandApp::CreateDocumentAndFrame() {
    if (m_pMainWnd) {
        return;
    }
    m_pDocument = std::make_unique<COstrandDoc>();
    m_pMainWnd = std::make_unique<CMainFrame>(*this, *m_pDocument);
    m_pDocument->SetFrame(m_pMainWnd.get());
    m_pMainWnd->UpdateRecentFileMenu();
    connect(this, &COstrandApp::documentChanged, m_pMainWnd.get(), [this] { UpdateFrameTitle(); });
}

void COstrandApp::OnFileNew() {
    if (!m_pDocument || !SaveModified()) {
        return;
    }
    if (!m_pDocument->OnNewDocument()) {
        return;
    }
    emit documentChanged();
}

void COstrandApp::OnFileOpen() {
    const std::optional<std::string> path = PromptFileName(false, {});
    if (path) {
        OpenDocumentFile(*path);
    }
}

bool COstrandApp::OpenDocumentFile(const std::string& path) {
    if (!m_pDocument) {
        return false;
    }
    const QFileInfo file(QString::fromStdString(path));
    const std::string fullPath =
        file.exists() ? file.absoluteFilePath().toStdString() : std::string(path);
    // The open project again: nothing to read.
    if (!m_pDocument->GetPathName().empty() && m_pDocument->GetPathName() == fullPath) {
        return true;
    }
    if (!SaveModified()) {
        return false;
    }
    bool opened = m_pDocument->OnOpenDocument(fullPath);
    // A file that could not be opened leaves the project as it was; one whose reading ended at
    // a fault keeps what came before it. One that gave nothing (not a project, or a failure
    // that emptied the document) has nothing to show: the window shows a new project instead.
    if (m_pDocument->GetFirstPlan() == nullptr) {
        m_pDocument->OnNewDocument();
        opened = false;
    }
    if (!opened) {
        emit documentChanged();
        return false;
    }
    AddToRecentFileList(fullPath);
    emit documentChanged();
    return true;
}

void COstrandApp::OnOpenRecentFile(int index) {
    if (index < 0 || index >= m_recentFiles.GetCount()) {
        return;
    }
    const std::string path = m_recentFiles[index];
    if (!OpenDocumentFile(path) && !QFileInfo::exists(QString::fromStdString(path))) {
        // A file that is gone leaves the list.
        m_recentFiles.Remove(index);
        m_recentFiles.WriteList();
        if (m_pMainWnd) {
            m_pMainWnd->UpdateRecentFileMenu();
        }
    }
}

void COstrandApp::OnAppAbout() {
    CAboutDlg about(m_pMainWnd.get());
    about.DoModal();
}

bool COstrandApp::DoFileSave() {
    if (!m_pDocument) {
        return false;
    }
    const std::string& path = m_pDocument->GetPathName();
    if (path.empty() || (QFileInfo::exists(QString::fromStdString(path)) &&
                         !QFileInfo(QString::fromStdString(path)).isWritable())) {
        return DoSave();
    }
    if (!m_pDocument->OnSaveDocument(path)) {
        return false;
    }
    emit documentChanged();
    return true;
}

bool COstrandApp::DoSave() {
    if (!m_pDocument) {
        return false;
    }
    std::string suggested = m_pDocument->GetPathName();
    if (suggested.empty()) {
        // A project never saved is proposed under its plan's name.
        suggested = PlanFileName(*m_pDocument);
        if (suggested.empty()) {
            suggested = kAppName;
        }
        suggested += kDefaultExtension;
    }
    std::optional<std::string> path = PromptFileName(true, suggested);
    if (!path || path->empty()) {
        return false;
    }
    // A name typed without the extension gets it, as the dialog's filter promises.
    if (QFileInfo(QString::fromStdString(*path)).suffix().isEmpty()) {
        *path += kDefaultExtension;
    }
    if (!m_pDocument->OnSaveDocument(*path)) {
        return false;
    }
    AddToRecentFileList(*path);
    emit documentChanged();
    return true;
}

bool COstrandApp::SaveModified() {
    if (!m_pDocument || !m_pDocument->IsModified() || m_bEndingQuietly) {
        return true;
    }
    const std::string& path = m_pDocument->GetPathName();
    const std::string name = path.empty() ? m_pDocument->GetTitle() : path;
    const int answer =
        platform::CurrentUi().MessageBox(platform::FormatMessage("Save changes to %s?", {name}),
                                         platform::MB_YESNOCANCEL | platform::MB_ICONWARNING);
    switch (answer) {
        case platform::IDCANCEL:
            return false;
        case platform::IDYES:
            // A save that fails keeps the project; the user has been told why.
            return DoFileSave();
        default:
            return true;
    }
}

void COstrandApp::OnFrameClosing() {
    // No paint will wait for a picture any more: a decode under way ends at its next read while
    // the rest is put away, rather than holding up the end.
    platform::StopBackgroundWork();
    if (m_pDocument) {
        m_pDocument->DeleteContents();
        m_pDocument->ClearTempDirectory(true);
    }
    m_recentFiles.WriteList();
    g_species.SaveCustomSpecies();
}

void COstrandApp::EndWithoutQuestions() {
    m_bEndingQuietly = true;
    // A dialog's own event loop may be running (the frame is then in use further up the stack):
    // close the dialog and come back once only the program's loop runs.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }
    // Start-up still under way (a message it shows has just been closed): wait for the main loop.
    if (!m_bStarted) {
        QTimer::singleShot(10, this, &COstrandApp::EndWithoutQuestions);
        return;
    }
    if (QThread::currentThread()->loopLevel() > 1) {
        constexpr int kMostRounds = 200;
        if (++m_nEndingRounds > kMostRounds) {
            // Something will not let go: leave every loop; the document and the frame still
            // remove the temporary folder and the socket as they go.
            QCoreApplication::exit(0);
            return;
        }
        QTimer::singleShot(10, this, &COstrandApp::EndWithoutQuestions);
        return;
    }
    if (m_pMainWnd) {
        m_pMainWnd->close();
    }
    // Not when called outside any loop (tests): a quit then would end the next loop at once.
    if (QThread::currentThread()->loopLevel() == 1) {
        QCoreApplication::quit();
    }
}

std::optional<std::string> COstrandApp::PromptFileName(bool forSave, const std::string& suggested) {
    if (m_filePrompt) {
        return m_filePrompt(forSave, suggested);
    }
    QFileDialog dialog(m_pMainWnd.get(),
                       forSave ? QStringLiteral("Save As") : QStringLiteral("Open"));
    dialog.setAcceptMode(forSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(forSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromLatin1(kFileFilter) + QStringLiteral(";;All Files (*)"));
    return RunFileDialog(dialog, suggested);
}

void COstrandApp::AddToRecentFileList(const std::string& path) {
    const QFileInfo file(QString::fromStdString(path));
    m_recentFiles.Add(file.absoluteFilePath().toStdString());
    m_recentFiles.WriteList();
    if (m_pMainWnd) {
        m_pMainWnd->UpdateRecentFileMenu();
    }
}

void COstrandApp::UpdateFrameTitle() {
    if (m_pMainWnd) {
        m_pMainWnd->OnDocumentChanged();
    }
}
