#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/frame/recent_file_list.h"
#include "app/startup/command_line.h"

class CMainFrame;
class CSplashScreen;
class COstrandDoc;
class QLocale;

namespace platform {
class Registry;
}

// The decimal separator by which typed numbers are read where the user writes numbers as locale
// does: ',' or '.', and '.' for a locale whose decimal is neither.
char TypedDecimalSeparatorOf(const QLocale& locale);

// The application: brings the program up (settings store, recent files, the document with its
// frame and view, the command line), and carries out the commands that belong to no window:
// New, Open, the recent files, About, Exit, and asking to save before a project is dropped.
class COstrandApp : public QObject {
    Q_OBJECT
public:
    // The program's name: captions, window title, settings key.
    static constexpr const char* kAppName = "Tornivo";
    static constexpr const char* kFileFilter = "Tornivo Files (*.tvo)";
    static constexpr const char* kDefaultExtension = ".tvo";

    explicit COstrandApp(platform::Registry& store);
    ~COstrandApp() override;

    COstrandApp(const COstrandApp&) = delete;
    COstrandApp& operator=(const COstrandApp&) = delete;

    // The start-up sequence; false ends the program with ExitCode(). Typed numbers are read by
    // the system locale's decimal separator from here on. The window is shown
    // maximised unless show is false (tests). A start that shows its window and is to open a
    // project hands the file to a program already running, if there is one, and ends.
    bool InitInstance(const QStringList& arguments, bool show = true);
    int ExitCode() const { return m_nExitCode; }

    // What the command line asks, after the first New. False ends the program (the file could
    // not be opened, or it was to be printed).
    bool ProcessShellCommand(const CCommandLineInfo& info);

    CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
    COstrandDoc* GetDocument() const { return m_pDocument.get(); }
    CRecentFileList& RecentFiles() { return m_recentFiles; }
    // The start-up picture while it shows; nullptr once it has closed.
    CSplashScreen* Splash() const;

    // ---- Commands ----
    void OnFileNew();
    void OnFileOpen();
    // Opens a project into the document after asking to save the open one. False when it was
    // not opened (the user cancelled or was told why).
    bool OpenDocumentFile(const std::string& path);
    void OnOpenRecentFile(int index);
    void OnAppAbout();
    // Print Setup: the printer and page that printing and preview use for the rest of the
    // session.
    void OnFilePrintSetup();
    // Saves to the document's file, or asks for a name when it has none. False when not saved.
    bool DoFileSave();
    // Asks for a name (suggesting the current one) and saves there. False when not saved.
    bool DoSave();

    // Before the open project is dropped: when it has changes, asks whether to save them.
    // False when the user cancels or the save fails: the project must then stay.
    bool SaveModified();

    // Ends the program's life with the frame: the document's temporary folder goes, the
    // recent-file list and the user's species are written.
    void OnFrameClosing();

    // Ends the program as closing its window does, but asks nothing (a logout or `kill` has no
    // one to answer): open dialogs are closed, unsaved changes of the project are dropped.
    void EndWithoutQuestions();

    // Where Open and Save As get a file name; tests replace it. forSave picks the dialog; the
    // result is empty when the user cancelled.
    using FilePrompt =
        std::function<std::optional<std::string>(bool forSave, const std::string& suggested)>;
    void SetFilePrompt(FilePrompt prompt) { m_filePrompt = std::move(prompt); }

signals:
    // The document was replaced, loaded or saved: titles and menus follow.
    void documentChanged();

private:
    void CreateDocumentAndFrame();
    // Prints the command line's project on its printer, or on the default one, without a
    // dialog. False, after saying why, when nothing was printed.
    bool PrintFromCommandLine(const CCommandLineInfo& info);
    std::optional<std::string> PromptFileName(bool forSave, const std::string& suggested);
    void AddToRecentFileList(const std::string& path);
    void UpdateFrameTitle();

    platform::Registry& m_store;
    CRecentFileList m_recentFiles;
    std::unique_ptr<COstrandDoc> m_pDocument;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    FilePrompt m_filePrompt;
    QPointer<CSplashScreen> m_pSplash;
    int m_nExitCode = 0;
    bool m_bStarted = false;        // InitInstance has finished: the main loop may run
    bool m_bEndingQuietly = false;  // EndWithoutQuestions is under way
    int m_nEndingRounds = 0;
};
