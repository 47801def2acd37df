/*
 * Builds the main window and decides who carries out each command and when it is available.
 * OnCreate makes the actions, bars, view and panels and fills four handler tables: view, document,
 * frame and application. Menus, buttons, keys and panels all lead to OnCmdMsg, which asks
 * OnUpdateCmdUI for permission, commits what is typed in the panel and runs the first handler in
 * that table order. UpdateCommandUI copies the same rules to the actions, after commands and on a
 * timer. Display mode, selection mode and the grid, glue line and wall profile flags live in the
 * document, so handlers change them there and then call InvalidateFrame. Many remaining methods
 * pass requests between the panels, the view and their helper objects.
 */
#include "app/frame/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <set>

#include "app/commands/overlay_size_command.h"
#include "app/commands/project_commands.h"
#include "app/dialogs/key_help_dialog.h"
#include "app/dialogs/options_dialog.h"
#include "app/dialogs/project_properties_dialog.h"
#include "app/dialogs/sponsor_dialog.h"
#include "app/frame/command_table.h"
#include "app/frame/zoom_bar.h"
#include "app/panels/dimensions_controller.h"
#include "app/panels/dimensions_panel.h"
#include "app/panels/help_pane.h"
#include "app/panels/project_panel.h"
#include "app/shared/toolbar_icons.h"
#include "app/sibling/sibling_messages.h"
#include "app/startup/ostrand_app.h"
#include "document/ostrand_doc.h"
#include "model/dimension.h"
#include "model/settings.h"
#include "model/species.h"
#include "platform/shell.h"
#include "platform/ui.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "view/csv_export.h"
#include "view/project_properties.h"

using namespace res;

namespace {

// The commands whose state is a check mark.
const std::set<unsigned> kCheckableCommands = {
    ID_VIEW_VESSEL,
    ID_VIEW_CUTAWAY,
    ID_VIEW_SEGMENT,
    ID_VIEW_RING,
    ID_VIEW_CUTTING_SUMMARY,
    ID_VIEW_SHOW_GRID,
    ID_VIEW_SHOW_GLUE_LINE,
    ID_VIEW_SHOW_WALL_PROFILE,
    ID_VIEW_SHOW_3D_OVERLAY,
    ID_VIEW_SHOW_GOLDEN_RATIO,
    ID_VIEW_TOOLBAR,
    ID_VIEW_STATUS_BAR,
    ID_VIEW_DIMENSIONS,
    ID_VIEW_PROJECT_PROPERTIES,
    ID_VIEW_KEYBOARD_HELP,
    ID_SELECTION_ROW_MODE,
    ID_SELECTION_SEGMENT_MODE,
    ID_ROTATE_CONTINUOUS,
};

// Changes that no handler reports, such as a focus change or a dock closed by its own button,
// reach the actions and status panes within about this time.
constexpr int kIdleRefreshMs = 250;

// The length is passed along because the views from StatusPrompt can end in the middle of a
// literal, where no terminating null stands.
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsOneOf(int mode, std::initializer_list<int> modes) {
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

}  // namespace

// Keeps references to the application and the document and deletes neither. Both must outlive the
// frame, whose destructor still calls the document.
CMainFrame::CMainFrame(COstrandApp& app, COstrandDoc& doc, QWidget* parent)
    : QMainWindow(parent), m_app(app), m_doc(doc) {
    setObjectName(QStringLiteral("IDR_MAINFRAME"));
    setWindowIcon(ProgramIcon());
    setAcceptDrops(true);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    OnCreate();
    UpdateTitle();
}

CMainFrame::~CMainFrame() {
    // The children outlive this part of the frame: none may call back into it.
    m_pSiblingMessages.reset();
    m_pIdleTimer->stop();
    // The zoomSelected handler reads m_pView, so it must not fire while the child widgets are
    // being destroyed.
    m_pZoomBar->disconnect(this);
    m_pProjectBar->SetFrame(nullptr);
    // The document is detached only if it still points here; a frame that has since taken this
    // one's place keeps its link.
    if (m_doc.GetFrame() == this) {
        m_doc.SetFrame(nullptr);
    }
    if (m_pView != nullptr) {
        m_pView->SetFrame(nullptr);
    }
}

// ---- Creation

void CMainFrame::OnCreate() {
    // The actions come first, because the menus and toolbars look them up by id and silently leave
    // out what they do not find. The zoom bar made in CreateToolBars must also exist before its
    // signal is connected below.
    CreateActions();
    CreateMenus();
    CreateToolBars();
    CreateStatusBar();

    // The view fills the middle; it talks to the frame for the zoom box and the sponsor.
    m_pView = new COstrandView(this);
    m_pView->setObjectName(QStringLiteral("AFX_IDW_PANE_FIRST"));
    m_pView->SetDocument(&m_doc);
    m_pView->SetFrame(this);
    setCentralWidget(m_pView);

    CreateDockPanels();
    RegisterCommands();
    m_pSiblingMessages = std::make_unique<SiblingMessages>(*this);
    CreateHelp();

    // The zoom box and the view's zoom go together, also when the bar resets the box.
    connect(m_pZoomBar, &dlgZoomBar::zoomSelected, this, [this] {
        if (m_pView != nullptr) {
            m_pView->OnCbnSelchangeZoom();
        }
    });

    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setInterval(kIdleRefreshMs);
    connect(m_pIdleTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);
    m_pIdleTimer->start();
}

// Makes one action per command and files it in m_actions by id. Menu, toolbar and shortcuts all
// use that same object, so a single change of its state shows everywhere.
void CMainFrame::CreateActions() {
    for (const CommandInfo& command : Commands()) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(command.name));
        action->setData(command.id);
        const QString tip = FromUtf8(ToolTipText(command));
        // Without a tooltip, as for ID_FILE_EXPORT_CSV, the text is the command's name until
        // CreateMenus replaces it.
        action->setText(tip.isEmpty() ? QString::fromLatin1(command.name) : tip);
        action->setStatusTip(FromUtf8(StatusPrompt(command)));
        if (!tip.isEmpty()) {
            action->setToolTip(tip);
        }
        action->setCheckable(kCheckableCommands.contains(command.id));
        action->setIcon(ToolbarIcon(command.id));
        action->setIconVisibleInMenu(false);
        // Stays disabled until UpdateCommandUI applies the command's rule.
        action->setEnabled(false);
        // Copied so that the lambda holds the value and not a reference into the loop.
        const unsigned id = command.id;
        // Qt flips a checkable action's mark before it emits triggered. The update after the
        // command sets the mark back to what the state really is, also when the command was
        // refused.
        connect(action, &QAction::triggered, this, [this, id] {
            OnCmdMsg(id);
            UpdateCommandUI();
        });
        m_actions[id] = action;
        // Accelerators work wherever the action lives, menu or not.
        addAction(action);
    }
    for (const AcceleratorInfo& accelerator : Accelerators()) {
        if (QAction* action = Action(accelerator.id)) {
            // The new key is added to those already set; setting it alone would drop the first key
            // of commands that have two, such as Ctrl+Z when Alt+Backspace follows.
            QList<QKeySequence> keys = action->shortcuts();
            keys.append(QKeySequence(QString::fromLatin1(accelerator.keys)));
            action->setShortcuts(keys);
        }
    }
    // The recent files beyond the first, which the command table names once for the list.
    m_recentFileActions.push_back(Action(ID_FILE_MRU_FILE1));
    // Index i in m_recentFileActions stands for file i of the recent list, and the ids run on from
    // ID_FILE_MRU_FILE1. Names count from one: i = 1 gets the id ID_FILE_MRU_FILE1 + 1 and the
    // name "ID_FILE_MRU_FILE2".
    for (int i = 1; i < kRecentFileCount; ++i) {
        auto* action = new QAction(this);
        const unsigned id = ID_FILE_MRU_FILE1 + i;
        action->setObjectName(QStringLiteral("ID_FILE_MRU_FILE%1").arg(i + 1));
        action->setData(id);
        // Relies on the command table having an entry for ID_FILE_MRU_FILE1; the lookup is not
        // tested for null.
        action->setStatusTip(Action(ID_FILE_MRU_FILE1)->statusTip());
        // Hidden until UpdateRecentFileMenu finds a file for this place.
        action->setVisible(false);
        connect(action, &QAction::triggered, this, [this, id] {
            OnCmdMsg(id);
            UpdateCommandUI();
        });
        m_actions[id] = action;
        m_recentFileActions.push_back(action);
    }
}

void CMainFrame::CreateMenus() {
    for (const MenuInfo& info : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(info.title));
        // "&File" gives the object name "FileMenu".
        menu->setObjectName(QString::fromLatin1(info.title).remove(QLatin1Char('&')) +
                            QStringLiteral("Menu"));
        for (const MenuItem& item : info.items) {
            if (item.id == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = Action(item.id);
            if (action == nullptr) {
                continue;
            }
            // Replaces the text CreateActions took from the tooltip. A tooltip that was set
            // explicitly stays as it is.
            action->setText(QString::fromLatin1(item.text));
            menu->addAction(action);
            // The table names the list once; the other recent-file actions go in right here so
            // that the list stays together.
            if (item.id == ID_FILE_MRU_FILE1) {
                for (std::size_t i = 1; i < m_recentFileActions.size(); ++i) {
                    menu->addAction(m_recentFileActions[i]);
                }
            }
        }
        // Brings the states up to date at the moment the menu opens, rather than at the last timer
        // tick.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
        m_menus.push_back(menu);
    }
}

void CMainFrame::CreateToolBars() {
    m_pToolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    m_pToolBar->setObjectName(QStringLiteral("AFX_IDW_TOOLBAR"));
    m_pToolBar->setAllowedAreas(Qt::TopToolBarArea);
    // Neither toolbar can be moved or floated, which keeps the zoom bar in its place beside this
    // one.
    m_pToolBar->setMovable(false);
    m_pToolBar->setFloatable(false);
    m_pToolBar->setIconSize(QSize(16, 16));
    for (unsigned id : ToolbarButtons()) {
        if (id == 0) {
            m_pToolBar->addSeparator();
        } else if (QAction* action = Action(id)) {
            m_pToolBar->addAction(action);
        }
    }
    addToolBar(Qt::TopToolBarArea, m_pToolBar);

    // The zoom bar sits on the toolbar's row, just right of it.
    m_pZoomBar = new dlgZoomBar(this);
    m_pZoomToolBar = new QToolBar(QStringLiteral("Zoom"), this);
    m_pZoomToolBar->setObjectName(QStringLiteral("ZoomBar"));
    m_pZoomToolBar->setAllowedAreas(Qt::TopToolBarArea);
    m_pZoomToolBar->setMovable(false);
    m_pZoomToolBar->setFloatable(false);
    m_pZoomToolBar->addWidget(m_pZoomBar);
    addToolBar(Qt::TopToolBarArea, m_pZoomToolBar);
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("AFX_IDW_STATUS_BAR"));
    struct Pane {
        unsigned id;
        const char* name;
        std::string_view caption;
    };
    // The captions are used only to measure the panes. The labels start empty, and
    // UpdateIndicators writes their text.
    const Pane panes[] = {
        {ID_INDICATOR_ARROW_KEYS, "ID_INDICATOR_ARROW_KEYS", kArrowKeysIndicator},
        {ID_INDICATOR_ANGLE, "ID_INDICATOR_ANGLE", kAngleIndicator},
        {ID_INDICATOR_BOWL_HEIGHT, "ID_INDICATOR_BOWL_HEIGHT", kBowlHeightIndicator},
        {ID_INDICATOR_BOWL_WIDTH, "ID_INDICATOR_BOWL_WIDTH", kBowlWidthIndicator},
    };
    for (const auto& [id, name, text] : panes) {
        auto* pane = new QLabel(bar);
        pane->setObjectName(QString::fromLatin1(name));
        pane->setProperty("commandId", id);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        // Each pane is as wide as its own caption.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(FromUtf8(text)) + 12);
        // Permanent widgets stay visible while showMessage displays a temporary text such as a
        // status prompt.
        bar->addPermanentWidget(pane);
        // UpdateIndicators finds the pane again under this id.
        m_indicators[id] = pane;
    }
}

void CMainFrame::CreateDockPanels() {
    m_pDimensionsDock = new QDockWidget(QStringLiteral("Dimensions"), this);
    m_pDimensionsDock->setObjectName(QStringLiteral("DimensionsBar"));
    m_pDimensionsDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_pDimensionsBar = new CosDialogBar(m_pDimensionsDock);
    m_pDimensionsDock->setWidget(m_pDimensionsBar);
    addDockWidget(Qt::LeftDockWidgetArea, m_pDimensionsDock);
    // The controller takes the panel by reference, so the panel has to exist before it.
    m_pDimensions = std::make_unique<DimensionsController>(*this, *m_pDimensionsBar);

    m_pHelpPane = new dlgHelpPane(this);
    m_pHelpDock = new QDockWidget(QStringLiteral("Keyboard Help"), this);
    m_pHelpDock->setObjectName(QStringLiteral("KeyboardShortcutsBar"));
    m_pHelpDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_pHelpDock->setWidget(m_pHelpPane);
    addDockWidget(Qt::RightDockWidgetArea, m_pHelpDock);

    // The project panel, below the shortcuts.
    m_pProjectDock = new QDockWidget(QStringLiteral("Project Properties"), this);
    m_pProjectDock->setObjectName(QStringLiteral("ProjectBar"));
    m_pProjectDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_pProjectBar = new CDlgProject(m_pProjectDock);
    // The panel is given its document and its host before Create() runs.
    m_pProjectBar->SetDocument(&m_doc);
    m_pProjectBar->SetFrame(this);
    m_pProjectBar->Create();
    m_pProjectDock->setWidget(m_pProjectBar);
    addDockWidget(Qt::RightDockWidgetArea, m_pProjectDock);
    // Splits the area of the help dock, which must therefore have been added already, and puts the
    // project dock beneath it.
    splitDockWidget(m_pHelpDock, m_pProjectDock, Qt::Vertical);
    m_pProjectCommands = std::make_unique<ProjectCommands>(*this, *m_pProjectBar, this);

    // Ring types, species and row number "0".
    m_pDimensions->Initialize();
}

void CMainFrame::RegisterCommands() {
    // The view's own commands.
    auto view = [this] { return m_pView; };
    // The handlers read m_pView when they run and do not store the pointer it has now. A handler
    // pairs run, which carries the command out, with update, which gives its state. Either may be
    // empty, and the two halves for one id may sit in different tables.
    m_viewCommands[ID_ROTATE_LEFT] = {[view] { view()->OnRotateLeft(); },
                                      [view] { return view()->OnUpdateRotate(); }};
    m_viewCommands[ID_ROTATE_RIGHT] = {[view] { view()->OnRotateRight(); },
                                       [view] { return view()->OnUpdateRotate(); }};
    m_viewCommands[ID_ROTATE_CONTINUOUS] = {[view] { view()->OnRotateContinuous(); },
                                            [view] { return view()->OnUpdateRotateContinuous(); }};
    // The empty update leaves the rule to another table: the printing commands find theirs among
    // the frame's update rules below.
    m_viewCommands[ID_FILE_PRINT] = {[view] { view()->OnFilePrint(); }, {}};
    m_viewCommands[ID_FILE_PRINT_DIRECT] = {[view] { view()->OnFilePrintDirect(); }, {}};
    m_viewCommands[ID_FILE_PRINT_PREVIEW] = {[view] { view()->OnFilePrintPreview(); }, {}};
    // Carried out by the frame but listed with the view's commands, so RouteCommandToView accepts
    // it too.
    m_viewCommands[ID_FILE_EXPORT_CSV] = {[this] { OnExportCsv(); },
                                          [this] { return OnUpdateFileExportCsv(); }};
    m_viewCommands[ID_PROJECT_PROPERTIES] = {[view] { view()->OnProjectProperties(); }, {}};
    m_viewCommands[kNewRowCommand] = {[view] { view()->OnNewRow(); }, {}};
    // Enabled by the frame's rule: while the plan has a second row.
    m_viewCommands[kDeleteRowCommand] = {[view] { view()->OnDeleteRow(); }, {}};
    m_viewCommands[ID_EDIT_COPY] = {[view] { view()->OnEditCopy(); }, {}};
    m_viewCommands[ID_EDIT_CUT] = {[view] { view()->OnEditCut(); }, {}};
    m_viewCommands[ID_EDIT_PASTE] = {[view] { view()->OnEditPaste(); },
                                     [view] { return view()->OnUpdateEditPaste(); }};
    m_viewCommands[ID_EDIT_UNDO] = {[view] { view()->OnEditUndo(); },
                                    [view] { return view()->OnUpdateEditUndo(); }};
    m_viewCommands[ID_VIEW_SHOW_GOLDEN_RATIO] = {
        [view] { view()->OnViewShowGoldenRatio(); },
        [view] { return view()->OnUpdateViewShowGoldenRatio(); }};
    m_viewCommands[ID_VIEW_SHOW_3D_OVERLAY] = {
        [view] { view()->OnViewShow3dOverlay(); },
        [view] { return view()->OnUpdateViewShow3dOverlay(); }};
    m_viewCommands[ID_FILE_EXPORT_VOLUTEFORM] = {[view] { view()->OnExportVoluteform(); }, {}};
    // This id has no entry in the command table and so no action; it can only arrive through a
    // call such as RouteCommandToView or SendCommand.
    m_viewCommands[kFitToOverlayCommand] = {[view] { view()->OnFitToOverlay(); }, {}};

    // The document's: saving and the overlay size. The overlay-size dialog is a window, so it
    // runs here on the document's behalf.
    m_documentCommands[ID_FILE_SAVE] = {[this] { m_app.DoFileSave(); }, {}};
    m_documentCommands[ID_FILE_SAVE_AS] = {[this] { m_app.DoSave(); }, {}};
    // Available only while the document has a profile.
    m_documentCommands[ID_PROJECT_VOLUTEFORM_PROPERTIES] = {
        [this] { OnVoluteformProperties(m_doc, this); },
        [this] {
            return CommandState{m_doc.HasProfile(), false};
        }};

    // The frame's.
    auto frame = [this](void (CMainFrame::*run)(), CommandState (CMainFrame::*update)() const) {
        // Turns member functions into a handler. A null pointer must leave its half empty, because
        // the routing code tests run and update for content: a wrapped null would pass for a real
        // handler and crash when called.
        Handler handler;
        if (run != nullptr) {
            handler.run = [this, run] { (this->*run)(); };
        }
        if (update != nullptr) {
            handler.update = [this, update] { return (this->*update)(); };
        }
        return handler;
    };
    m_frameCommands[ID_VIEW_VESSEL] =
        frame(&CMainFrame::OnViewVessel, &CMainFrame::OnUpdateViewVessel);
    m_frameCommands[ID_VIEW_CUTAWAY] =
        frame(&CMainFrame::OnViewCutaway, &CMainFrame::OnUpdateViewCutaway);
    m_frameCommands[ID_VIEW_SEGMENT] =
        frame(&CMainFrame::OnViewSegment, &CMainFrame::OnUpdateViewSegment);
    m_frameCommands[ID_VIEW_RING] = frame(&CMainFrame::OnViewRing, &CMainFrame::OnUpdateViewRing);
    m_frameCommands[ID_VIEW_CUTTING_SUMMARY] =
        frame(&CMainFrame::OnViewCuttingSummary, &CMainFrame::OnUpdateViewCuttingSummary);
    m_frameCommands[ID_VIEW_SHOW_GRID] =
        frame(&CMainFrame::OnViewShowGrid, &CMainFrame::OnUpdateViewShowGrid);
    m_frameCommands[ID_VIEW_SHOW_GLUE_LINE] =
        frame(&CMainFrame::OnViewShowGlueLine, &CMainFrame::OnUpdateViewShowGlueLine);
    m_frameCommands[ID_VIEW_SHOW_WALL_PROFILE] =
        frame(&CMainFrame::OnViewShowWallProfile, &CMainFrame::OnUpdateViewShowWallProfile);
    m_frameCommands[ID_SELECTION_ROW_MODE] =
        frame(&CMainFrame::OnSelectionRowMode, &CMainFrame::OnUpdateSelectionRowMode);
    m_frameCommands[ID_SELECTION_SEGMENT_MODE] =
        frame(&CMainFrame::OnSelectionSegmentMode, &CMainFrame::OnUpdateSelectionSegmentMode);
    // The check marks of docks and bars are read from the widgets themselves, so they are also
    // right when the user closes a dock with its own button.
    m_frameCommands[ID_VIEW_DIMENSIONS] = {
        [this] { OnViewDimensions(); },
        [this] {
            return CommandState{true, m_pDimensionsDock->isVisible()};
        }};
    m_frameCommands[ID_VIEW_KEYBOARD_HELP] = {
        [this] { OnViewKeyboardHelp(); },
        [this] {
            return CommandState{true, m_pHelpDock->isVisible()};
        }};
    m_frameCommands[ID_VIEW_TOOLBAR] = {
        [this] { m_pToolBar->setVisible(!m_pToolBar->isVisible()); },
        [this] {
            return CommandState{true, m_pToolBar->isVisible()};
        }};
    m_frameCommands[ID_VIEW_STATUS_BAR] = {
        [this] { statusBar()->setVisible(!statusBar()->isVisible()); },
        [this] {
            return CommandState{true, statusBar()->isVisible()};
        }};
    m_frameCommands[ID_VIEW_PROJECT_PROPERTIES] = {
        [this] { OnViewProjectProperties(); },
        [this] {
            return CommandState{true, m_pProjectDock->isVisible()};
        }};
    m_frameCommands[ID_PROJECT_ADD_PLAN] = frame(&CMainFrame::OnAddPlan, nullptr);
    m_frameCommands[ID_PROJECT_ADD_SUPPORTING_FILE] =
        frame(&CMainFrame::OnAddSupportingFile, nullptr);
    m_frameCommands[ID_PROJECT_ADD_PHOTO] = frame(&CMainFrame::OnAddPhoto, nullptr);
    m_frameCommands[ID_HELP_KEYBOARD] = frame(&CMainFrame::OnHelpKeyboard, nullptr);
    m_frameCommands[ID_FILE_DOWNLOAD_PROJECTS] = frame(&CMainFrame::OnDownloadProjects, nullptr);
    m_frameCommands[ID_FILE_OPTIONS] = frame(&CMainFrame::OnOptions, nullptr);
    m_frameCommands[ID_LAMINATION_INSTRUCTIONS] =
        frame(&CMainFrame::OnLaminationInstructions, nullptr);
    m_frameCommands[ID_HELP_TOPICS] = frame(&CMainFrame::OnHelpTopics, nullptr);
    m_frameCommands[ID_HELP_FINDER] = frame(&CMainFrame::OnHelpFinder, nullptr);
    m_frameCommands[ID_DEFAULT_HELP] = frame(&CMainFrame::OnHelpFinder, nullptr);
    m_frameCommands[ID_HELP] = frame(&CMainFrame::OnHelp, nullptr);
    m_frameCommands[ID_CONTEXT_HELP] = frame(&CMainFrame::OnContextHelp, nullptr);
    // Update rules of commands that others carry out.
    const CommandState always{true, false};
    // Only update is set here and run stays empty, so these entries never take a command over.
    // ID_FILE_SAVE, for example, still goes to the document's handler, because RouteOf passes over
    // entries that cannot run.
    for (unsigned id : {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT_SETUP, ID_FILE_PRINT,
                        ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW}) {
        m_frameCommands[id].update = [always] { return always; };
    }
    // Deleting a row is split the same way: the view carries it out and this rule decides whether
    // it may.
    m_frameCommands[kDeleteRowCommand].update = [this] { return OnUpdateDeleteRow(); };

    // The application's.
    m_appCommands[ID_FILE_NEW] = {[this] { m_app.OnFileNew(); }, {}};
    m_appCommands[ID_FILE_OPEN] = {[this] { m_app.OnFileOpen(); }, {}};
    m_appCommands[ID_APP_ABOUT] = {[this] { m_app.OnAppAbout(); }, {}};
    m_appCommands[ID_FILE_PRINT_SETUP] = {[this] { m_app.OnFilePrintSetup(); }, {}};
    // Goes through close() so that closeEvent commits pending edits and offers to save.
    m_appCommands[ID_APP_EXIT] = {[this] { close(); }, {}};
    // The index is captured by value, one per entry. With two recent files, entries 0 and 1 are
    // enabled and entry 2 and those after it are not.
    for (int i = 0; i < kRecentFileCount; ++i) {
        m_appCommands[ID_FILE_MRU_FILE1 + i] = {
            [this, i] { m_app.OnOpenRecentFile(i); },
            [this, i] {
                return CommandState{i < m_app.RecentFiles().GetCount(), false};
            }};
    }
}

// ---- Routing

QAction* CMainFrame::Action(unsigned id) const {
    // Uses find() because operator[] would add an empty entry for an unknown id. Callers get null
    // instead and are expected to test for it.
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QLabel* CMainFrame::Indicator(unsigned id) const {
    const auto it = m_indicators.find(id);
    return it == m_indicators.end() ? nullptr : it->second;
}

// Gives the first table, in routing order, whose entry can actually run the command. ID_FILE_PRINT
// is in both the view's and the frame's tables, but the frame's entry holds only a rule, so the
// answer is View.
CMainFrame::Route CMainFrame::RouteOf(unsigned id) const {
    const std::pair<const RouteTable*, Route> routes[] = {
        {&m_viewCommands, Route::View},
        {&m_documentCommands, Route::Document},
        {&m_frameCommands, Route::Frame},
        {&m_appCommands, Route::Application},
    };
    for (const auto& [table, route] : routes) {
        const auto it = table->find(id);
        if (it != table->end() && it->second.run) {
            return route;
        }
    }
    return Route::None;
}

// Asks two separate questions: whether anyone can run the command, and which rule governs it. The
// rule is the first update found in routing order and need not come from the table that runs the
// command. For kDeleteRowCommand the view runs it while the frame's OnUpdateDeleteRow decides. A
// command that can run but has no rule is enabled and unchecked.
CommandState CMainFrame::OnUpdateCmdUI(unsigned id) const {
    if (RouteOf(id) == Route::None) {
        return {};
    }
    for (const RouteTable* table :
         {&m_viewCommands, &m_documentCommands, &m_frameCommands, &m_appCommands}) {
        const auto it = table->find(id);
        if (it != table->end() && it->second.update) {
            return it->second.update();
        }
    }
    return {true, false};
}

// Returns true only if a handler ran. Callers refresh the command states themselves afterwards.
bool CMainFrame::OnCmdMsg(unsigned id) {
    // A disabled command is never carried out, also when it comes from a key or is posted.
    if (!OnUpdateCmdUI(id).enabled) {
        return false;
    }
    // Menus and toolbar buttons take no focus: what is typed in the panel is committed first,
    // so that no command saves, prints or replaces the document without it.
    CommitPanelEdits();
    // Searches in the same order as RouteOf and returns after the first handler, so a command runs
    // once even if several tables list it. Both loops, and the one in OnUpdateCmdUI, must keep the
    // same order.
    for (RouteTable* table :
         {&m_viewCommands, &m_documentCommands, &m_frameCommands, &m_appCommands}) {
        const auto it = table->find(id);
        if (it != table->end() && it->second.run) {
            it->second.run();
            return true;
        }
    }
    return false;
}

// Runs on every timer tick, so it writes only what differs. Setting a check mark from here cannot
// start the command, because the actions are connected through triggered, which setChecked does
// not emit.
void CMainFrame::UpdateCommandUI() {
    // Set by closeEvent; from then on the application is shutting the frame down and the rules are
    // no longer asked.
    if (m_bClosing) {
        return;
    }
    for (const auto& [id, action] : m_actions) {
        const CommandState state = OnUpdateCmdUI(id);
        if (action->isEnabled() != state.enabled) {
            action->setEnabled(state.enabled);
        }
        if (action->isCheckable() && action->isChecked() != state.checked) {
            action->setChecked(state.checked);
        }
    }
    // With no recent file the list's first place reads "Recent File", disabled.
    if (m_app.RecentFiles().GetCount() == 0) {
        Action(ID_FILE_MRU_FILE1)->setEnabled(false);
    }
    // The zoom box is not an action, so the loop above does not reach it.
    if (m_pView != nullptr) {
        const bool zoom = m_pView->OnUpdateZoom().enabled;
        if (m_pZoomBar->ZoomCombo()->isEnabled() != zoom) {
            m_pZoomBar->ZoomCombo()->setEnabled(zoom);
        }
    }
    UpdateIndicators();
}

// Matches the menu places to the recent files by index. With two files, places 0 and 1 show their
// names and the rest are hidden. The first place is never hidden: with no file it shows the
// placeholder text instead.
void CMainFrame::UpdateRecentFileMenu() {
    const CRecentFileList& list = m_app.RecentFiles();
    for (int i = 0; i < static_cast<int>(m_recentFileActions.size()); ++i) {
        QAction* action = m_recentFileActions[i];
        if (i < list.GetCount()) {
            action->setText(QString::fromStdString(list.GetDisplayName(i)));
            action->setToolTip(QString::fromStdString(list[i]));
            action->setVisible(true);
        } else if (i == 0) {
            action->setText(QStringLiteral("Recent File"));
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
    // Whether a place is enabled depends on the number of files, which may just have changed.
    UpdateCommandUI();
}

// Title, view and command states all depend on the document, so each is refreshed here.
void CMainFrame::OnDocumentChanged() {
    UpdateTitle();
    if (m_pView != nullptr) {
        m_pView->Invalidate();
    }
    UpdateCommandUI();
}

void CMainFrame::UpdateTitle() {
    const std::string title = m_doc.GetTitle() + " - " + COstrandApp::kAppName;
    setWindowTitle(QString::fromStdString(title));
}

// ---- Display modes and toggles

void CMainFrame::SetViewMode(int viewMode, int selectionMode, bool hideScrollBars) {
    // Mode and selection change together, so that a mode never starts with a selection kind left
    // over from the previous one.
    m_doc.m_nViewMode = viewMode;
    m_doc.m_nSelectionMode = selectionMode;
    if (m_pView != nullptr) {
        // Every mode starts at its beginning rather than at the last mode's scroll offset.
        m_pView->SetScrollPos(SB_HORZ, 0);
        m_pView->SetScrollPos(SB_VERT, 0);
        // The summary is the one mode that passes false, which leaves the scroll bars as they are.
        // Nothing here switches them on.
        if (hideScrollBars) {
            m_pView->EnableScrollBarCtrl(SB_BOTH, false);
        }
    }
    // Also refreshes the command states, which moves the check mark to the new mode.
    InvalidateFrame();
}

void CMainFrame::OnViewVessel() {
    SetViewMode(VIEW_VESSEL, SEL_SEGMENTS, true);
}

void CMainFrame::OnViewCutaway() {
    SetViewMode(VIEW_CUTAWAY, SEL_ROWS, true);
}

void CMainFrame::OnViewSegment() {
    SetViewMode(VIEW_SEGMENT, SEL_NONE, true);
}

void CMainFrame::OnViewRing() {
    SetViewMode(VIEW_RING, SEL_SEGMENTS, true);
}

void CMainFrame::OnViewCuttingSummary() {
    SetViewMode(VIEW_SUMMARY, SEL_NONE, false);
}

// This toggle and the next two flip a flag in the document. InvalidateFrame then repaints and also
// updates the check mark, which is read back from the same flag.
void CMainFrame::OnViewShowGrid() {
    m_doc.m_bShowGrid = !m_doc.m_bShowGrid;
    InvalidateFrame();
}

void CMainFrame::OnViewShowGlueLine() {
    m_doc.m_bShowGlueLine = !m_doc.m_bShowGlueLine;
    InvalidateFrame();
}

void CMainFrame::OnViewShowWallProfile() {
    m_doc.m_bShowWallProfile = !m_doc.m_bShowWallProfile;
    InvalidateFrame();
}

void CMainFrame::OnSelectionRowMode() {
    m_doc.m_nSelectionMode = SEL_ROWS;
    InvalidateFrame();
}

void CMainFrame::OnSelectionSegmentMode() {
    m_doc.m_nSelectionMode = SEL_SEGMENTS;
    InvalidateFrame();
}

void CMainFrame::ToggleDock(QDockWidget* dock) {
    dock->setVisible(!dock->isVisible());
}

void CMainFrame::OnViewDimensions() {
    ToggleDock(m_pDimensionsDock);
}

void CMainFrame::OnViewProjectProperties() {
    ToggleDock(m_pProjectDock);
}

void CMainFrame::OnViewKeyboardHelp() {
    const bool show = !m_pHelpDock->isVisible();
    m_pHelpDock->setVisible(show);
    if (show) {
        InvalidateFrame();
    }
}

void CMainFrame::OnHelpKeyboard() {
    CDlgKeyHelp dialog(this);
    dialog.DoModal();
}

void CMainFrame::OnDownloadProjects() {
    // The wait cursor lasts until the method returns.
    platform::WaitCursor wait;
    platform::OpenWebAddress(kDownloadPage);
}

void CMainFrame::OnOptions() {
    const int result = RunOptionsDialog(g_settings, this);
    // The user's species may have changed either way.
    FillSpeciesCombo();
    g_species.SaveCustomSpecies();
    // After a cancel the row values stay as they are shown, while the species box, the saved
    // species and the repaint are taken care of either way.
    if (result == platform::IDOK) {
        FillRowPanel();
    }
    InvalidateFrame();
}

// The current mode is checked and disabled, the others are the reverse. In ring view the ring
// command gets {false, true} and the vessel command {true, false}. OnCmdMsg therefore refuses to
// choose the same mode twice, which would reset its scroll position.
CommandState CMainFrame::ViewModeState(int viewMode) const {
    const bool current = m_doc.m_nViewMode == viewMode;
    return {!current, current};
}

CommandState CMainFrame::OnUpdateViewVessel() const {
    return ViewModeState(VIEW_VESSEL);
}

CommandState CMainFrame::OnUpdateViewCutaway() const {
    return ViewModeState(VIEW_CUTAWAY);
}

CommandState CMainFrame::OnUpdateViewSegment() const {
    return ViewModeState(VIEW_SEGMENT);
}

CommandState CMainFrame::OnUpdateViewRing() const {
    CommandState state = ViewModeState(VIEW_RING);
    // A ring can be shown only for a current row. The check mark is left alone, so it still tells
    // the mode if the row goes away.
    if (m_doc.GetCurrentRow() == nullptr) {
        state.enabled = false;
    }
    return state;
}

CommandState CMainFrame::OnUpdateViewCuttingSummary() const {
    return ViewModeState(VIEW_SUMMARY);
}

// The flag is reported even in modes where the command is disabled, so the check mark keeps
// showing the setting. The glue line and wall profile rules work the same way.
CommandState CMainFrame::OnUpdateViewShowGrid() const {
    return {IsOneOf(m_doc.m_nViewMode, {VIEW_VESSEL, VIEW_SEGMENT, VIEW_RING}), m_doc.m_bShowGrid};
}

CommandState CMainFrame::OnUpdateViewShowGlueLine() const {
    return {IsOneOf(m_doc.m_nViewMode, {VIEW_VESSEL, VIEW_CUTAWAY}), m_doc.m_bShowGlueLine};
}

CommandState CMainFrame::OnUpdateViewShowWallProfile() const {
    return {IsOneOf(m_doc.m_nViewMode, {VIEW_VESSEL, VIEW_CUTAWAY}), m_doc.m_bShowWallProfile};
}

// Together with the segment rule below, this leaves a free choice only in vessel view. Cutaway
// view allows rows only and ring view segments only, which matches the selection SetViewMode gives
// them.
CommandState CMainFrame::OnUpdateSelectionRowMode() const {
    return {IsOneOf(m_doc.m_nViewMode, {VIEW_VESSEL, VIEW_CUTAWAY}),
            m_doc.m_nSelectionMode == SEL_ROWS};
}

CommandState CMainFrame::OnUpdateSelectionSegmentMode() const {
    return {IsOneOf(m_doc.m_nViewMode, {VIEW_VESSEL, VIEW_RING}),
            m_doc.m_nSelectionMode == SEL_SEGMENTS};
}

void CMainFrame::OnExportCsv() {
    // The text needs no drawing surface; the view repaints the summary afterwards.
    FileDialogExportPrompt prompt(this, kCsvFileType);
    ExportCuttingSummaryCsv(&m_doc, prompt);
    // Needs a view; the command reaches this method from the view's table.
    m_pView->Invalidate();
}

CommandState CMainFrame::OnUpdateFileExportCsv() const {
    return {m_doc.m_nViewMode == VIEW_SUMMARY, false};
}

// Requires a second row, so this command cannot remove the last one. No current plan, or a plan
// without rows, also disables it.
CommandState CMainFrame::OnUpdateDeleteRow() const {
    const CPlan* plan = m_doc.GetCurrentPlan();
    return {plan != nullptr && plan->GetFirstRow() != nullptr &&
                plan->GetFirstRow()->GetNext() != nullptr,
            false};
}

// ---- Status panes

CMainFrame::PaneState CMainFrame::OnUpdateIndicatorArrowKeys() const {
    const CRowCollection* row = m_doc.GetCurrentRow();
    const QWidget* focus = QApplication::focusWidget();
    // No hint applies without a view, in photo mode, without a current row, or while no widget of
    // the program has the focus.
    if (m_pView == nullptr || m_doc.m_nViewMode == VIEW_PHOTO || row == nullptr ||
        focus == nullptr) {
        return {};
    }
    const bool inView = focus == m_pView || m_pView->isAncestorOf(focus);
    // The frame itself and its direct children count as the view here. An edit box deeper inside a
    // dock panel does not, so the pane then asks for a click in the view.
    if (!inView && focus != this && focus->parentWidget() != this) {
        return {true, std::string(kArrowKeysIndicator)};
    }
    switch (row->m_nType) {
        case IDS_RING_DISK:
            return {true, std::string(kArrowKeysDisk)};
        case IDS_RING_STAVE:
        case IDS_RING_COMPOUND:
            return {true, std::string(kArrowKeysStave)};
        case IDS_RING_FLAT:
        case IDS_RING_OPEN_SEGMENT:
        case IDS_RING_VENEER:
        case IDS_RING_WHEEL:
            return {true, std::string(kArrowKeysFlat)};
        // Any other type leaves the pane enabled but blank.
        default:
            return {true, std::string()};
    }
}

CMainFrame::PaneState CMainFrame::OnUpdateIndicatorAngle() const {
    // The rotation is shown only in vessel view, where an angle of 45 appears as "45" followed by
    // the degree sign.
    if (m_doc.m_nViewMode != VIEW_VESSEL) {
        return {};
    }
    return {true, std::to_string(m_doc.m_nRotation) + std::string(kDegreeSignText)};
}

CMainFrame::PaneState CMainFrame::OnUpdateIndicatorBowlHeight() const {
    return {true, "h: " + CDimension(m_doc.GetBowlHeight()).Format(IDS_BOARD_THICKNESS)};
}

CMainFrame::PaneState CMainFrame::OnUpdateIndicatorBowlWidth() const {
    return {true, "w: " + CDimension(m_doc.GetBowlWidth()).Format(IDS_OUTSIDE_DIAMETER)};
}

void CMainFrame::UpdateIndicators() {
    const std::pair<unsigned, PaneState> panes[] = {
        {ID_INDICATOR_ARROW_KEYS, OnUpdateIndicatorArrowKeys()},
        {ID_INDICATOR_ANGLE, OnUpdateIndicatorAngle()},
        {ID_INDICATOR_BOWL_HEIGHT, OnUpdateIndicatorBowlHeight()},
        {ID_INDICATOR_BOWL_WIDTH, OnUpdateIndicatorBowlWidth()},
    };
    for (const auto& [id, state] : panes) {
        // The ids must be the ones CreateStatusBar made panes for, since the result is used
        // without a null test.
        QLabel* pane = Indicator(id);
        // A disabled pane shows no text.
        const QString text = state.enabled ? QString::fromStdString(state.text) : QString();
        // This runs on every timer tick, so an unchanged label is not set again.
        if (pane->text() != text) {
            pane->setText(text);
        }
        pane->setEnabled(state.enabled);
    }
}

// ---- DocumentFrame

void CMainFrame::FillRowPanel() {
    m_pDimensions->FillRowPanel(&m_doc);
}

void CMainFrame::UpdateRowSpin() {
    m_pDimensions->UpdateRowSpin(&m_doc);
}

void CMainFrame::RebuildProjectTree() {
    // Only a frame refresh rebuilds the tree, and it has just shown the current plan.
    m_pProjectBar->RebuildTree(&m_doc, true);
    m_pProjectBar->ExpandAll();
}

// The step that ends most display changes. Qt only queues the repaint that update() asks for, but
// the command states are recalculated before this returns.
void CMainFrame::InvalidateFrame() {
    update();
    if (m_pView != nullptr) {
        m_pView->Invalidate();
    }
    if (m_pDimensionsBar != nullptr) {
        m_pDimensionsBar->update();
    }
    UpdateCommandUI();
}

void CMainFrame::RefreshProjectProperties() {
    m_pProjectBar->RefreshProperties();
}

void CMainFrame::FillSpeciesCombo() {
    m_pDimensions->FillSpeciesCombo();
}

void CMainFrame::UpdateActiveView() {
    if (m_pView != nullptr) {
        // Unlike update(), repaint() draws before it returns, without waiting for the event loop.
        m_pView->viewport()->repaint();
    }
}

void CMainFrame::ShowCutawayView() {
    // Calls the handler directly and so bypasses the rule in OnUpdateCmdUI: it also works when the
    // cutaway is already showing, and then resets the scroll position.
    OnViewCutaway();
}

// ---- PanelHost

COstrandDoc* CMainFrame::GetActiveDocument() {
    return &m_doc;
}

// Returns false when there is no view to take the key.
bool CMainFrame::ForwardKeyToView(const QKeyEvent& event) {
    if (m_pView == nullptr) {
        return false;
    }
    // A posted event is deleted by Qt after delivery, so a new one is made on the heap; the
    // caller's event still belongs to its sender.
    QCoreApplication::postEvent(
        m_pView, new QKeyEvent(event.type(), event.key(), event.modifiers(), event.text(),
                               event.isAutoRepeat(), static_cast<ushort>(event.count())));
    return true;
}

void CMainFrame::FocusActiveView() {
    if (m_pView != nullptr) {
        m_pView->setFocus(Qt::OtherFocusReason);
    }
}

void CMainFrame::ShowRingTypeHints(unsigned typeId) {
    m_pHelpPane->SetHints(typeId);
}

void CMainFrame::ApplyAutoOpenSegments() {
    m_pProjectBar->OnBnClickedAutoOpenSegments();
}

void CMainFrame::RouteCommandToView(int commandId) {
    const unsigned id = static_cast<unsigned>(commandId);
    // Ids outside the view's table are ignored. Those inside still pass through OnCmdMsg, so their
    // rules hold: kDeleteRowCommand does nothing while the plan has a single row.
    if (m_viewCommands.contains(id)) {
        OnCmdMsg(id);
        UpdateCommandUI();
    }
}

void CMainFrame::ShowStatusMessage(const std::string& text) {
    statusBar()->showMessage(QString::fromStdString(text));
}

void CMainFrame::ClearStatusMessage(const std::string& text) {
    // Clears the message only while it is still the one given, so that a newer message is not
    // wiped out.
    if (statusBar()->currentMessage() == QString::fromStdString(text)) {
        statusBar()->clearMessage();
    }
}

// ---- Project items

void CMainFrame::OnAddPlan() {
    m_pProjectCommands->OnAddPlan();
}

void CMainFrame::OnAddSupportingFile() {
    m_pProjectCommands->OnAddSupportingFile();
}

void CMainFrame::OnAddPhoto() {
    m_pProjectCommands->OnAddPhoto();
}

void CMainFrame::AddSupportingFileEntry(const std::string& name, const std::string& path,
                                        COstrandDoc* doc) {
    m_pProjectCommands->AddSupportingFileEntry(name, path, doc);
}

bool CMainFrame::RemoveAttachment(const std::string& name, COstrandDoc* doc) {
    return m_pProjectCommands->RemoveAttachment(name, doc);
}

// ---- Records from the sibling programs

bool CMainFrame::ListenForSiblings(const std::string& name) {
    return m_pSiblingMessages->Listen(name);
}

bool CMainFrame::OnCopyData(const sibling::CopyData& record) {
    // Puts typed values into the document before the record is handled.
    CommitPanelEdits();
    return m_pSiblingMessages->OnCopyData(record);
}

void CMainFrame::OnLaminationInstructions() {
    m_pSiblingMessages->OnLaminationInstructions();
}

bool CMainFrame::OpenDocumentFile(const std::string& path) {
    return m_app.OpenDocumentFile(path);
}

// ---- ProjectPanelHost

bool CMainFrame::LoadPhoto(const std::string& path) {
    return m_pView != nullptr && m_pView->LoadPhoto(path);
}

// Accepts a command from any of the four tables, unlike RouteCommandToView, and refreshes the
// states even if the command was refused.
void CMainFrame::SendCommand(unsigned id) {
    OnCmdMsg(id);
    UpdateCommandUI();
}

void CMainFrame::SetSponsor() {
    m_pProjectCommands->SetSponsor();
}

void CMainFrame::SetResizeMode(ResizeMode mode) {
    m_nResizeMode = mode;
    // The keys pressed next should go to the view, not to the panel where the mode was chosen.
    FocusActiveView();
}

// ---- ViewFrame

std::string CMainFrame::ZoomText() const {
    // Gives an empty text while there is no zoom bar.
    return m_pZoomBar != nullptr ? m_pZoomBar->ZoomText().toStdString() : std::string();
}

void CMainFrame::ShowSponsorDialog(const std::string& picturePath, const std::string& url,
                                   const std::string& name) {
    CdlgSponsor dialog(picturePath, url, name);
    // Returns only after the window is closed. The result is not needed, because the dialog opens
    // the page itself.
    dialog.DoModal();
}

// Copies the values into the dialog and copies them back only after OK, so a cancel leaves the
// caller's values untouched. A new property has to be added to both lists.
bool CMainFrame::EditProjectProperties(ProjectProperties& values) {
    CdlgProjectProperties dialog;
    dialog.m_strSignature = values.strSignature;
    dialog.m_strAuthor = values.strAuthor;
    dialog.m_bCompress = values.bCompress;
    dialog.m_bAutoOpenSegments = values.bAutoOpenSegments;
    dialog.m_nOpenSegPercent = values.nOpenSegPercent;
    dialog.m_nRepeatCount = values.nRepeatCount;
    dialog.m_bAutoRepeat = values.bAutoRepeat;
    dialog.m_strVertSpecies = values.strVertSpecies;
    if (dialog.DoModal() != platform::IDOK) {
        return false;
    }
    values.strSignature = dialog.m_strSignature;
    values.strAuthor = dialog.m_strAuthor;
    values.bCompress = dialog.m_bCompress;
    values.bAutoOpenSegments = dialog.m_bAutoOpenSegments;
    values.nOpenSegPercent = dialog.m_nOpenSegPercent;
    values.nRepeatCount = dialog.m_nRepeatCount;
    values.bAutoRepeat = dialog.m_bAutoRepeat;
    values.strVertSpecies = dialog.m_strVertSpecies;
    return true;
}

bool CMainFrame::AdjustDimension(int labelId, double delta) {
    return m_pDimensions->AdjustDimension(labelId, delta);
}

void CMainFrame::SelectRingType(unsigned typeId) {
    m_pDimensions->SelectRingType(typeId);
}

std::string CMainFrame::RowNumberText() const {
    return m_pDimensionsBar->RowNumberEdit()->text().toStdString();
}

void CMainFrame::SetRowNumberText(const std::string& text) {
    m_pDimensions->SetRowNumberText(text);
}

void CMainFrame::OnEnChangeRowNumber() {
    m_pDimensions->OnEnChangeRowNumber();
}

// The row passed in is used for the calculations only; the row fields and the spin control are
// filled from the document.
void CMainFrame::ShowRowInPanel(CRowCollection* row) {
    m_pDimensions->FillRowPanel(&m_doc);
    m_pDimensions->UpdateRowSpin(&m_doc);
    m_pDimensions->FillCalculations(&m_doc, row);
}

void CMainFrame::CommitPanelEdits() {
    // Null until CreateDockPanels has made the controller, and then there are no edits to commit.
    if (m_pDimensions != nullptr) {
        m_pDimensions->CommitPendingEdits();
    }
}

std::vector<std::string> CMainFrame::SpeciesBoxEntries() const {
    std::vector<std::string> entries;
    const QComboBox* species = m_pDimensionsBar->SpeciesCombo();
    for (int i = 0; i < species->count(); ++i) {
        entries.push_back(species->itemText(i).toStdString());
    }
    return entries;
}

// Returns true when the key belongs to the table, even if the command was refused, so true does
// not mean that something ran. Any other key gives false.
bool CMainFrame::TranslateAccelerator(QKeyCombination key) {
    // Qt passes the key of a disabled action on to the focus widget; the frame's keys are its
    // own either way. The keypad's Insert is the same key.
    const QKeySequence pressed(
        QKeyCombination(key.keyboardModifiers() & ~Qt::KeypadModifier, key.key()));
    for (const AcceleratorInfo& accelerator : Accelerators()) {
        if (QKeySequence(QString::fromLatin1(accelerator.keys)) == pressed) {
            // The command's own rule decides, not the action's state at the last update.
            if (OnCmdMsg(accelerator.id)) {
                UpdateCommandUI();
            }
            return true;
        }
    }
    return false;
}

// ---- Window events

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Comes first so that SaveModified also sees a value that is still being typed.
    CommitPanelEdits();
    // A false result keeps the window open: the event is ignored and nothing has been shut down
    // yet.
    if (!m_app.SaveModified()) {
        event->ignore();
        return;
    }
    // The flag and the stopped timer come before OnFrameClosing, so that no refresh asks for
    // command states during the shutdown.
    m_bClosing = true;
    m_pIdleTimer->stop();
    m_app.OnFrameClosing();
    event->accept();
}

// One local file among the URLs is enough to accept the drag; without acceptance Qt delivers no
// drop. dropEvent sorts out the rest.
void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        for (const QUrl& url : event->mimeData()->urls()) {
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
        }
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // Done before any file is opened, as opening one may replace the document these edits belong
    // to.
    CommitPanelEdits();
    activateWindow();
    // Each file is opened in turn; the last one stays.
    for (const QUrl& url : urls) {
        // A mixed drop can also contain web addresses, which are skipped.
        if (url.isLocalFile()) {
            m_app.OpenDocumentFile(url.toLocalFile().toStdString());
        }
    }
}
