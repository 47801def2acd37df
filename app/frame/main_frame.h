#pragma once

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/panels/panel_host.h"
#include "app/panels/project_panel_host.h"
#include "app/panels/resize_mode.h"
#include "app/sibling/sibling_host.h"
#include "document/document_frame.h"
#include "view/ostrand_view.h"
#include "view/view_frame.h"

class COstrandApp;
class COstrandDoc;
class ContextHelp;
class CDlgProject;
class CosDialogBar;
class DimensionsController;
class ProjectCommands;
class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class SiblingMessages;
class dlgHelpPane;
class dlgZoomBar;
namespace sibling {
struct CopyData;
}

// The program's one main window: menus, toolbar and zoom bar, the status bar with its four
// panes, the docked Dimensions panel, keyboard-shortcuts pane and project panel, and the design
// view in the middle.
//
// Every menu, toolbar and accelerator command is a QAction whose data is its command id and
// whose object name is the id's name. A command goes to the first of view, document, frame and
// application that handles it; its enabled and checked state comes from the first of them that
// has an update rule for it (enabled when only a handler exists). A command nobody handles yet
// is disabled. The states are refreshed before a menu opens, after every command, when the
// document asks the frame to refresh, and on a short idle timer.
class CMainFrame : public QMainWindow,
                   public DocumentFrame,
                   public PanelHost,
                   public ProjectPanelHost,
                   public SiblingHost,
                   public ViewFrame {
    Q_OBJECT
public:
    // Where a command is carried out.
    enum class Route { None, View, Document, Frame, Application };

    CMainFrame(COstrandApp& app, COstrandDoc& doc, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // ---- Parts of the window ----
    COstrandView* GetActiveView() const override { return m_pView; }
    CosDialogBar* DimensionsBar() const { return m_pDimensionsBar; }
    DimensionsController* Dimensions() const { return m_pDimensions.get(); }
    dlgZoomBar* ZoomBar() const { return m_pZoomBar; }
    dlgHelpPane* HelpPane() const { return m_pHelpPane; }
    QToolBar* ToolBar() const { return m_pToolBar; }
    QDockWidget* DimensionsDock() const { return m_pDimensionsDock; }
    QDockWidget* HelpDock() const { return m_pHelpDock; }
    QDockWidget* ProjectDock() const { return m_pProjectDock; }
    CDlgProject* ProjectBar() const { return m_pProjectBar; }
    ProjectCommands* ProjectItemCommands() const { return m_pProjectCommands.get(); }
    // The action of a command id; nullptr for none.
    QAction* Action(unsigned id) const;
    // The status-bar pane of an indicator id.
    QLabel* Indicator(unsigned id) const;

    // ---- Commands ----
    // Carries out a command along the route; false when it is disabled or nobody handles it.
    bool OnCmdMsg(unsigned id);
    // The command's state by its update rule along the route.
    CommandState OnUpdateCmdUI(unsigned id) const;
    Route RouteOf(unsigned id) const;
    // Brings every action, the zoom box and the status panes up to date.
    void UpdateCommandUI();
    // The File menu's recent files follow the application's list.
    void UpdateRecentFileMenu();
    // The document was replaced, read or saved: title, view and commands follow.
    void OnDocumentChanged();

    // Display modes and toggles.
    void OnViewVessel();
    void OnViewCutaway();
    void OnViewSegment();
    void OnViewRing();
    void OnViewCuttingSummary();
    void OnViewShowGrid();
    void OnViewShowGlueLine();
    void OnViewShowWallProfile();
    void OnSelectionRowMode();
    void OnSelectionSegmentMode();
    void OnViewDimensions();
    void OnViewKeyboardHelp();
    void OnViewProjectProperties();
    void OnHelpKeyboard();
    void OnDownloadProjects();
    // Options: the settings through the Options dialog; the user's species are saved and the
    // species box refilled whichever way it closes.
    void OnOptions();

    CommandState OnUpdateViewVessel() const;
    CommandState OnUpdateViewCutaway() const;
    CommandState OnUpdateViewSegment() const;
    CommandState OnUpdateViewRing() const;
    CommandState OnUpdateViewCuttingSummary() const;
    CommandState OnUpdateViewShowGrid() const;
    CommandState OnUpdateViewShowGlueLine() const;
    CommandState OnUpdateViewShowWallProfile() const;
    CommandState OnUpdateSelectionRowMode() const;
    CommandState OnUpdateSelectionSegmentMode() const;
    void OnExportCsv();
    CommandState OnUpdateFileExportCsv() const;
    CommandState OnUpdateDeleteRow() const;

    // The status panes: text and whether the pane is enabled (a disabled pane shows nothing).
    struct PaneState {
        bool enabled = false;
        std::string text;
    };
    PaneState OnUpdateIndicatorArrowKeys() const;
    PaneState OnUpdateIndicatorAngle() const;
    PaneState OnUpdateIndicatorBowlHeight() const;
    PaneState OnUpdateIndicatorBowlWidth() const;

    // ---- DocumentFrame ----
    void FillRowPanel() override;
    void UpdateRowSpin() override;
    void RebuildProjectTree() override;
    void InvalidateFrame() override;
    void RefreshProjectProperties() override;
    void FillSpeciesCombo() override;
    void UpdateActiveView() override;
    void ShowCutawayView() override;

    // ---- PanelHost ----
    COstrandDoc* GetActiveDocument() override;
    bool ForwardKeyToView(const QKeyEvent& event) override;
    void FocusActiveView() override;
    ResizeMode GetResizeMode() const override { return m_nResizeMode; }
    void ShowRingTypeHints(unsigned typeId) override;
    void ApplyAutoOpenSegments() override;
    void RouteCommandToView(int commandId) override;
    void ShowStatusMessage(const std::string& text) override;
    void ClearStatusMessage(const std::string& text) override;

    // ---- Project items ----
    void OnAddPlan();
    void OnAddSupportingFile();
    void OnAddPhoto();
    void AddSupportingFileEntry(const std::string& name, const std::string& path,
                                COstrandDoc* doc) override;
    bool RemoveAttachment(const std::string& name, COstrandDoc* doc) override;

    // ---- Records from the sibling programs ----
    // Starts receiving them at that socket name; false when another instance receives there.
    bool ListenForSiblings(const std::string& name);
    SiblingMessages* Siblings() const { return m_pSiblingMessages.get(); }
    COstrandApp& App() const { return m_app; }
    bool OnCopyData(const sibling::CopyData& record);
    void OnLaminationInstructions();
    // ---- SiblingHost ----
    QWidget& Window() override { return *this; }
    bool OpenDocumentFile(const std::string& path) override;

    // ---- ProjectPanelHost ----
    bool LoadPhoto(const std::string& path) override;
    void SendCommand(unsigned id) override;
    void SetSponsor() override;
    void SetResizeMode(ResizeMode mode) override;

    // ---- ViewFrame ----
    std::string ZoomText() const override;
    void ShowSponsorDialog(const std::string& picturePath, const std::string& url,
                           const std::string& name) override;
    bool EditProjectProperties(ProjectProperties& values) override;
    bool AdjustDimension(int labelId, double delta) override;
    void SelectRingType(unsigned typeId) override;
    std::string RowNumberText() const override;
    void SetRowNumberText(const std::string& text) override;
    void OnEnChangeRowNumber() override;
    void ShowRowInPanel(CRowCollection* row) override;
    std::vector<std::string> SpeciesBoxEntries() const override;
    void CommitPanelEdits() override;
    bool TranslateAccelerator(QKeyCombination key) override;

    // ---- Help ----
    // The help requests: HELP_CONTEXT shows the popup of the help id in data, HELP_FINDER
    // opens the help pages; any other does nothing.
    void WinHelp(std::uint32_t data, unsigned command);
    void OnHelpTopics();
    void OnHelpFinder();
    // F1: help on the main window.
    void OnHelp();
    // The next click asks for help on what it lands on.
    void OnContextHelp();
    ContextHelp* ContextHelpMode() const { return m_pContextHelp; }

    // The project download page of the File menu.
    static constexpr const char* kDownloadPage = "https://www.tornivo.com/projects/";

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Handler {
        std::function<void()> run;
        std::function<CommandState()> update;
    };
    using RouteTable = std::map<unsigned, Handler>;

    void OnCreate();
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateStatusBar();
    void CreateDockPanels();
    void RegisterCommands();
    void CreateHelp();
    const COstrandDoc* Doc() const { return &m_doc; }
    // Sets the display mode and the selection mode; the true-size modes scroll back to the
    // start, and all but the summary hide the view's scroll bars.
    void SetViewMode(int viewMode, int selectionMode, bool hideScrollBars);
    CommandState ViewModeState(int viewMode) const;
    void ToggleDock(QDockWidget* dock);
    void UpdateTitle();
    void UpdateIndicators();

    COstrandApp& m_app;
    COstrandDoc& m_doc;

    COstrandView* m_pView = nullptr;
    CosDialogBar* m_pDimensionsBar = nullptr;
    std::unique_ptr<DimensionsController> m_pDimensions;
    dlgHelpPane* m_pHelpPane = nullptr;
    dlgZoomBar* m_pZoomBar = nullptr;
    QToolBar* m_pToolBar = nullptr;
    QToolBar* m_pZoomToolBar = nullptr;
    QDockWidget* m_pDimensionsDock = nullptr;
    QDockWidget* m_pHelpDock = nullptr;
    QDockWidget* m_pProjectDock = nullptr;
    CDlgProject* m_pProjectBar = nullptr;
    std::unique_ptr<ProjectCommands> m_pProjectCommands;
    std::unique_ptr<SiblingMessages> m_pSiblingMessages;
    std::map<unsigned, QLabel*> m_indicators;
    std::map<unsigned, QAction*> m_actions;
    std::vector<QAction*> m_recentFileActions;
    std::vector<QMenu*> m_menus;
    QTimer* m_pIdleTimer = nullptr;
    ContextHelp* m_pContextHelp = nullptr;

    // Routes in the order a command travels.
    RouteTable m_viewCommands;
    RouteTable m_documentCommands;
    RouteTable m_frameCommands;
    RouteTable m_appCommands;

    ResizeMode m_nResizeMode = RESIZE_PROPORTIONAL;
    bool m_bClosing = false;
};
