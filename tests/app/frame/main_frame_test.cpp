// The main window as the program starts it: its parts, its command vocabulary with each
// command's route and update rule, the status panes and closing with unsaved changes.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "app/frame/command_table.h"
#include "app/frame/zoom_bar.h"
#include "app/panels/dimensions_panel.h"
#include "app/panels/help_pane.h"
#include "app/panels/project_panel.h"
#include "model/dimension.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "tests/app/app_fixture.h"
#include "tests/support/command_lookup.h"
#include "tests/support/patience.h"

using namespace res;
using Route = CMainFrame::Route;

namespace {

// The text of the menu item that carries the command, or nothing when no menu has it.
std::optional<QString> MenuTextOf(CMainFrame& frame, unsigned id) {
    // The search goes one level deep: the items directly under each top-level menu, not items of
    // nested submenus. The first match wins. Each entry of the menu bar must own a menu, because
    // top->menu() is used without a null check.
    for (QAction* top : frame.menuBar()->actions()) {
        for (QAction* item : top->menu()->actions()) {
            // Data that holds no number reads as 0 through toUInt(), so separators are skipped
            // before the ids are compared.
            if (!item->isSeparator() && item->data().toUInt() == id) {
                return item->text();
            }
        }
    }
    return std::nullopt;
}

}  // namespace

// Adds nothing to the fixture but gives these tests their suite name. GoogleTest builds a new
// fixture object for each test, so every one calls Start() for itself and may leave the document
// in any state.
class MainFrame : public AppFixture {};

TEST_F(MainFrame, StartsWithOneUntitledPlanOfOneDiskRow) {
    // ASSERT ends the test here if the start fails, since the lines below use the document and the
    // frame it sets up.
    ASSERT_TRUE(Start());
    const CPlan* plan = Doc().GetFirstPlan();
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->m_strName, "My Plan");
    // A first plan with no successor means that the project holds exactly one plan.
    EXPECT_EQ(plan->GetNext(), nullptr);
    ASSERT_EQ(plan->GetRowCount(), 1);
    EXPECT_EQ(plan->GetFirstRow()->m_nType, IDS_RING_DISK);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Untitled - Tornivo"));
    // Frame, view and document must refer to one another: the central widget is the active view,
    // the view names this document, and the document names this frame.
    EXPECT_EQ(Frame().centralWidget(), Frame().GetActiveView());
    EXPECT_EQ(Frame().GetActiveView()->GetDocument(), &Doc());
    EXPECT_EQ(Doc().GetFrame(), &Frame());
    // Starting must not have raised a message box either.
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(MainFrame, DocksThePanelsWhereTheyBelong) {
    ASSERT_TRUE(Start());
    // isVisible() is true for a child only while its window is shown, so the frame has to be shown
    // before the docks are asked. dockWidgetArea() would answer without it.
    Frame().show();
    EXPECT_EQ(Frame().dockWidgetArea(Frame().DimensionsDock()), Qt::LeftDockWidgetArea);
    EXPECT_EQ(Frame().dockWidgetArea(Frame().HelpDock()), Qt::RightDockWidgetArea);
    EXPECT_TRUE(Frame().DimensionsDock()->isVisible());
    EXPECT_TRUE(Frame().HelpDock()->isVisible());
    EXPECT_EQ(Frame().DimensionsDock()->windowTitle(), QStringLiteral("Dimensions"));
    EXPECT_EQ(Frame().DimensionsDock()->widget(), Frame().DimensionsBar());
    // The project panel sits below the keyboard shortcuts.
    EXPECT_EQ(Frame().dockWidgetArea(Frame().ProjectDock()), Qt::RightDockWidgetArea);
    EXPECT_TRUE(Frame().ProjectDock()->isVisible());
    EXPECT_EQ(Frame().ProjectDock()->widget(), Frame().ProjectBar());
    EXPECT_EQ(Frame().ProjectDock()->windowTitle(), QStringLiteral("Project Properties"));
    // Both docks are in the right area and y grows downwards, so the larger y is the lower dock.
    EXPECT_GT(Frame().ProjectDock()->y(), Frame().HelpDock()->y());
    // The zoom bar shares the toolbar's row.
    EXPECT_EQ(Frame().toolBarArea(Frame().ToolBar()), Qt::TopToolBarArea);
    EXPECT_EQ(Frame().ZoomBar()->ZoomText(), QStringLiteral("100%"));
    // The first row is shown: its type's hints and its number.
    EXPECT_TRUE(Frame().HelpPane()->Hints().contains(QStringLiteral("Outside Diameter")));
    EXPECT_EQ(Frame().DimensionsBar()->RowNumberEdit()->text(), QStringLiteral("1"));
    Frame().hide();
}

// The boxes are sized without Qt's size policies, which build each box's popup list at once;
// they keep the sizes those policies gave them.
TEST_F(MainFrame, TheSpeciesAndZoomBoxesKeepTheirSizes) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(ShowFrame());
    // Builds a plain box with the same entries, lets Qt size it by the given policy, and compares
    // both hints with those of the real box. The expected sizes thus follow the font and style of
    // the machine and are not fixed pixel numbers.
    const auto expectSized = [](QComboBox* box, QComboBox::SizeAdjustPolicy policy) {
        // Sharing the parent gives the reference the font and style that the real box inherits. It
        // is a local object, so it leaves the parent again when the lambda returns.
        QComboBox reference(box->parentWidget());
        for (int i = 0; i < box->count(); ++i) {
            reference.addItem(box->itemText(i));
        }
        reference.setSizeAdjustPolicy(policy);
        // This policy takes the width from the minimum contents length and not from the entries,
        // so the reference needs the length of 12 characters as well. AdjustToContents measures
        // the entries copied above.
        if (policy == QComboBox::AdjustToMinimumContentsLengthWithIcon) {
            reference.setMinimumContentsLength(12);
        }
        // The object name in the failure text tells which of the three boxes differs, as all of
        // them pass through this line.
        EXPECT_EQ(box->sizeHint(), reference.sizeHint()) << box->objectName().toStdString();
        EXPECT_EQ(box->minimumSizeHint(), reference.minimumSizeHint())
            << box->objectName().toStdString();
    };
    expectSized(Frame().DimensionsBar()->SpeciesCombo(),
                QComboBox::AdjustToMinimumContentsLengthWithIcon);
    expectSized(Frame().ProjectBar()->VertSpeciesCombo(),
                QComboBox::AdjustToMinimumContentsLengthWithIcon);
    expectSized(Frame().ZoomBar()->ZoomCombo(), QComboBox::AdjustToContents);
    HideFrameQuietly();
}

// Every command of the menus: id as data, id name as object name, menu text, route, and its
// state in a new project in the vessel view.
struct CommandCase {
    // Looks up the action and must also come back as its data.
    unsigned id;
    // Serves as the expected object name and as the last part of the test's name. GoogleTest
    // accepts only letters, digits and underscores there, and no name twice in the suite.
    const char* name;
    // Compared with the whole item text, so the ampersand of the mnemonic and the tab with the
    // shortcut belong to it, as in "&New\tCtrl+N".
    const char* menuText;  // nullptr: in no menu
    Route route;
    // Enabled and checked are independent: the command of the view in force is checked and
    // disabled, so ID_VIEW_VESSEL has false, true.
    bool enabled;
    bool checked;

    // The test list shows the case's name, not its bytes.
    friend void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }
};

// The fixture already brings GoogleTest's Test base, so only the parameter interface is added.
// TestWithParam would bring that base in a second time.
class MainFrameCommands : public AppFixture, public ::testing::WithParamInterface<CommandCase> {};

// Runs once for each CommandCase below, each time with a newly started program. This test does not
// show the window, and the rows for the bars expect unchecked; BarCommandsShowAndHideTheirBars
// shows it first and expects ID_VIEW_DIMENSIONS to be checked.
TEST_P(MainFrameCommands, ExistWithTheirIdRouteAndState) {
    const CommandCase& c = GetParam();
    ASSERT_TRUE(Start());
    // The state is read from the action further down, so the update rules have to be applied to
    // the actions first.
    Frame().UpdateCommandUI();
    QAction* action = Frame().Action(c.id);
    // ASSERT, because the pointer is used from here on.
    ASSERT_NE(action, nullptr) << c.name;
    EXPECT_EQ(action->data().toUInt(), c.id);
    EXPECT_EQ(action->objectName(), QString::fromLatin1(c.name));
    // Searching the frame by object name must lead to the same action. A different action with
    // that name, found first, would fail here.
    EXPECT_EQ(Frame().findChild<QAction*>(QString::fromLatin1(c.name)), action);
    if (c.menuText != nullptr) {
        // MenuTextOf gives an optional, and an empty one equals no text, so a command missing from
        // the menus fails here and does not crash.
        EXPECT_EQ(MenuTextOf(Frame(), c.id), QString::fromLatin1(c.menuText));
    } else {
        // The opposite is checked too: a command listed with nullptr fails as soon as some menu
        // carries it.
        EXPECT_EQ(MenuTextOf(Frame(), c.id), std::nullopt);
    }
    EXPECT_EQ(Frame().RouteOf(c.id), c.route);
    EXPECT_EQ(action->isEnabled(), c.enabled);
    EXPECT_EQ(action->isChecked(), c.checked);
}

// The generator at the end names each test after its command, so a failure reads like
// AllMenuCommands/MainFrameCommands.ExistWithTheirIdRouteAndState/ID_FILE_NEW. The name is a
// string of its own and need not match the constant: kNewRowCommand is listed as "IDC_NEW_ROW". A
// new command needs one row with all six values.
INSTANTIATE_TEST_SUITE_P(
    AllMenuCommands, MainFrameCommands,
    ::testing::Values(
        CommandCase{ID_FILE_NEW, "ID_FILE_NEW", "&New\tCtrl+N", Route::Application, true, false},
        CommandCase{ID_FILE_OPEN, "ID_FILE_OPEN", "&Open...\tCtrl+O", Route::Application, true,
                    false},
        CommandCase{ID_FILE_SAVE, "ID_FILE_SAVE", "&Save\tCtrl+S", Route::Document, true, false},
        CommandCase{ID_FILE_SAVE_AS, "ID_FILE_SAVE_AS", "Save &As...", Route::Document, true,
                    false},
        CommandCase{ID_FILE_EXPORT_VOLUTEFORM, "ID_FILE_EXPORT_VOLUTEFORM",
                    "export to &Voluteform...", Route::View, true, false},
        CommandCase{ID_FILE_EXPORT_CSV, "ID_FILE_EXPORT_CSV", "export to Excel (CSV)...",
                    Route::View, false, false},
        CommandCase{ID_FILE_PRINT, "ID_FILE_PRINT", "&Print...\tCtrl+P", Route::View, true, false},
        CommandCase{ID_FILE_PRINT_PREVIEW, "ID_FILE_PRINT_PREVIEW", "Print Pre&view", Route::View,
                    true, false},
        CommandCase{ID_FILE_PRINT_SETUP, "ID_FILE_PRINT_SETUP", "P&rint Setup...",
                    Route::Application, true, false},
        CommandCase{ID_FILE_OPTIONS, "ID_FILE_OPTIONS", "Op&tions...", Route::Frame, true, false},
        CommandCase{ID_FILE_DOWNLOAD_PROJECTS, "ID_FILE_DOWNLOAD_PROJECTS", "&Download Projects...",
                    Route::Frame, true, false},
        CommandCase{ID_FILE_MRU_FILE1, "ID_FILE_MRU_FILE1", "Recent File", Route::Application,
                    false, false},
        CommandCase{ID_APP_EXIT, "ID_APP_EXIT", "E&xit", Route::Application, true, false},
        CommandCase{ID_EDIT_UNDO, "ID_EDIT_UNDO", "&Undo\tCtrl+Z", Route::View, false, false},
        CommandCase{ID_EDIT_CUT, "ID_EDIT_CUT", "Cu&t\tCtrl+X", Route::View, true, false},
        CommandCase{ID_EDIT_COPY, "ID_EDIT_COPY", "&Copy\tCtrl+C", Route::View, true, false},
        CommandCase{ID_EDIT_PASTE, "ID_EDIT_PASTE", "&Paste\tCtrl+V", Route::View, false, false},
        CommandCase{ID_VIEW_VESSEL, "ID_VIEW_VESSEL", "Vesse&l view", Route::Frame, false, true},
        CommandCase{ID_VIEW_CUTAWAY, "ID_VIEW_CUTAWAY", "&Cutaway view", Route::Frame, true, false},
        CommandCase{ID_VIEW_SEGMENT, "ID_VIEW_SEGMENT", "S&egment view", Route::Frame, true, false},
        CommandCase{ID_VIEW_CUTTING_SUMMARY, "ID_VIEW_CUTTING_SUMMARY", "Cutting Su&mmary view",
                    Route::Frame, true, false},
        CommandCase{ID_VIEW_RING, "ID_VIEW_RING", "&Ring view", Route::Frame, true, false},
        CommandCase{ID_VIEW_SHOW_GRID, "ID_VIEW_SHOW_GRID", "Show &grid", Route::Frame, true,
                    false},
        CommandCase{ID_VIEW_SHOW_GLUE_LINE, "ID_VIEW_SHOW_GLUE_LINE", "S&how glue line",
                    Route::Frame, true, false},
        CommandCase{ID_VIEW_SHOW_WALL_PROFILE, "ID_VIEW_SHOW_WALL_PROFILE", "Show &wall profile",
                    Route::Frame, true, false},
        CommandCase{ID_VIEW_SHOW_3D_OVERLAY, "ID_VIEW_SHOW_3D_OVERLAY", "Show &3D Overlay",
                    Route::View, false, true},
        CommandCase{ID_VIEW_SHOW_GOLDEN_RATIO, "ID_VIEW_SHOW_GOLDEN_RATIO", "Show &golden ratio",
                    Route::View, true, false},
        CommandCase{ID_VIEW_TOOLBAR, "ID_VIEW_TOOLBAR", "&Toolbar", Route::Frame, true, false},
        CommandCase{ID_VIEW_STATUS_BAR, "ID_VIEW_STATUS_BAR", "&Status Bar", Route::Frame, true,
                    false},
        CommandCase{ID_VIEW_DIMENSIONS, "ID_VIEW_DIMENSIONS", "&Dimensions", Route::Frame, true,
                    false},
        CommandCase{ID_VIEW_PROJECT_PROPERTIES, "ID_VIEW_PROJECT_PROPERTIES",
                    "&Project  Properties", Route::Frame, true, false},
        CommandCase{ID_VIEW_KEYBOARD_HELP, "ID_VIEW_KEYBOARD_HELP", "&Keyboard Help", Route::Frame,
                    true, false},
        CommandCase{ID_PROJECT_ADD_PLAN, "ID_PROJECT_ADD_PLAN", "Add &Plan", Route::Frame, true,
                    false},
        CommandCase{ID_PROJECT_ADD_SUPPORTING_FILE, "ID_PROJECT_ADD_SUPPORTING_FILE",
                    "Add &Supporting File", Route::Frame, true, false},
        CommandCase{ID_PROJECT_ADD_PHOTO, "ID_PROJECT_ADD_PHOTO", "Add P&hoto", Route::Frame, true,
                    false},
        CommandCase{ID_PROJECT_VOLUTEFORM_PROPERTIES, "ID_PROJECT_VOLUTEFORM_PROPERTIES",
                    "&Voluteform Properties", Route::Document, false, false},
        CommandCase{ID_HELP_TOPICS, "ID_HELP_TOPICS", "Tornivo Help", Route::Frame, true, false},
        CommandCase{ID_HELP_KEYBOARD, "ID_HELP_KEYBOARD", "&Keyboard Help...", Route::Frame, true,
                    false},
        CommandCase{ID_APP_ABOUT, "ID_APP_ABOUT", "&About Tornivo...", Route::Application, true,
                    false},
        CommandCase{ID_SELECTION_ROW_MODE, "ID_SELECTION_ROW_MODE", nullptr, Route::Frame, true,
                    true},
        CommandCase{ID_SELECTION_SEGMENT_MODE, "ID_SELECTION_SEGMENT_MODE", nullptr, Route::Frame,
                    true, false},
        CommandCase{ID_PROJECT_PROPERTIES, "ID_PROJECT_PROPERTIES", nullptr, Route::View, true,
                    false},
        CommandCase{ID_ROTATE_LEFT, "ID_ROTATE_LEFT", nullptr, Route::View, true, false},
        CommandCase{ID_ROTATE_RIGHT, "ID_ROTATE_RIGHT", nullptr, Route::View, true, false},
        CommandCase{ID_ROTATE_CONTINUOUS, "ID_ROTATE_CONTINUOUS", nullptr, Route::View, true,
                    false},
        CommandCase{ID_HELP, "ID_HELP", nullptr, Route::Frame, true, false},
        CommandCase{ID_CONTEXT_HELP, "ID_CONTEXT_HELP", nullptr, Route::Frame, true, false},
        CommandCase{ID_HELP_FINDER, "ID_HELP_FINDER", nullptr, Route::Frame, true, false},
        CommandCase{ID_DEFAULT_HELP, "ID_DEFAULT_HELP", nullptr, Route::Frame, true, false},
        CommandCase{kNewRowCommand, "IDC_NEW_ROW", nullptr, Route::View, true, false},
        CommandCase{kDeleteRowCommand, "IDC_DELETE_ROW", nullptr, Route::View, false, false},
        CommandCase{ID_LAMINATION_INSTRUCTIONS, "ID_LAMINATION_INSTRUCTIONS", nullptr, Route::Frame,
                    true, false}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// The toolbar keeps the program's order of buttons and gaps.
TEST_F(MainFrame, ToolbarHoldsTheButtonsInOrder) {
    ASSERT_TRUE(Start());
    std::vector<unsigned> ids;
    for (QAction* action : Frame().ToolBar()->actions()) {
        // A separator is recorded as 0, so the gaps take part in the comparison. This relies on no
        // button having the id 0.
        ids.push_back(action->isSeparator() ? 0u : action->data().toUInt());
    }
    // The vectors must match in length and order. The 0 at index 4, for example, is the gap
    // between ID_FILE_OPTIONS and ID_FILE_PRINT, so moving a button across a gap fails as well.
    const std::vector<unsigned> expected = {ID_FILE_NEW,
                                            ID_FILE_OPEN,
                                            ID_FILE_SAVE,
                                            ID_FILE_OPTIONS,
                                            0,
                                            ID_FILE_PRINT,
                                            ID_FILE_PRINT_PREVIEW,
                                            0,
                                            ID_VIEW_VESSEL,
                                            ID_VIEW_CUTAWAY,
                                            ID_VIEW_RING,
                                            ID_VIEW_SEGMENT,
                                            ID_VIEW_CUTTING_SUMMARY,
                                            0,
                                            ID_VIEW_SHOW_GOLDEN_RATIO,
                                            ID_VIEW_SHOW_GLUE_LINE,
                                            ID_VIEW_SHOW_WALL_PROFILE,
                                            ID_VIEW_SHOW_3D_OVERLAY,
                                            ID_SELECTION_SEGMENT_MODE,
                                            ID_SELECTION_ROW_MODE,
                                            0,
                                            ID_ROTATE_LEFT,
                                            ID_ROTATE_CONTINUOUS,
                                            ID_ROTATE_RIGHT,
                                            0,
                                            ID_APP_ABOUT};
    EXPECT_EQ(ids, expected);
    // A second pass checks the icons. EXPECT lets it go on after a failure, so one run names every
    // button without an icon.
    for (QAction* action : Frame().ToolBar()->actions()) {
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
        }
    }
}

TEST_F(MainFrame, AcceleratorsAreOnTheirCommands) {
    ASSERT_TRUE(Start());
    // contains() allows further shortcuts on the same action. Undo shows why this matters: its
    // menu text names Ctrl+Z, while Alt+Backspace must work too.
    EXPECT_TRUE(Frame().Action(ID_FILE_NEW)->shortcuts().contains(QKeySequence("Ctrl+N")));
    EXPECT_TRUE(Frame().Action(ID_EDIT_UNDO)->shortcuts().contains(QKeySequence("Alt+Backspace")));
    EXPECT_TRUE(Frame().Action(ID_EDIT_PASTE)->shortcuts().contains(QKeySequence("Shift+Ins")));
    EXPECT_TRUE(Frame().Action(kNewRowCommand)->shortcuts().contains(QKeySequence("Ins")));
    EXPECT_EQ(Frame().Action(ID_VIEW_VESSEL)->statusTip(),
              QStringLiteral("Show vessel view for current plan."));
    EXPECT_EQ(Frame().Action(ID_VIEW_VESSEL)->toolTip(), QStringLiteral("Vessel View"));
}

// The update rules of the display commands, by display mode.
struct ModeCase {
    // One of the VIEW_ constants. It is also the index into kModes in ModeCaseName.
    int viewMode;
    unsigned id;
    bool enabled;
    bool checked;

    // The test list shows the state expected, not the case's bytes.
    friend void PrintTo(const ModeCase& c, std::ostream* out) {
        *out << (c.enabled ? "enabled" : "disabled") << (c.checked ? ", checked" : "");
    }
};

// Builds the test name from the mode's word, an underscore and the command's name. Mode and
// command together must be unique among the cases, since GoogleTest refuses duplicate names.
std::string ModeCaseName(const ::testing::TestParamInfo<ModeCase>& info) {
    // The words must stand in the numeric order of the VIEW_ constants, from 0 to 5. A further
    // mode needs its word here before a case may use it, because the index is not checked.
    static const char* const kModes[] = {"Vessel",  "Cutaway", "Segment",
                                         "Summary", "Photo",   "Ring"};
    // The result of FindCommand is used at once, so each id in the cases has to be one that the
    // lookup knows.
    return std::string(kModes[info.param.viewMode]) + "_" +
           testsupport::FindCommand(info.param.id)->name;
}

class MainFrameModeRules : public AppFixture, public ::testing::WithParamInterface<ModeCase> {};

// Asks the frame's update rule directly for one command in one mode. The mode is written into the
// document and not chosen by a command, so the side effects of switching views do not blur the
// result.
TEST_P(MainFrameModeRules, FollowTheDisplayMode) {
    const ModeCase& c = GetParam();
    ASSERT_TRUE(Start());
    Doc().m_nViewMode = c.viewMode;
    // The three display flags are set so that the expected check marks do not depend on their
    // starting values. Showing the grid in the cutaway view then gives disabled but checked: the
    // mode decides the first, the flag the second.
    Doc().m_bShowGrid = true;
    Doc().m_bShowGlueLine = true;
    Doc().m_bShowWallProfile = true;
    // With rows selected, the row mode command is checked even in the ring view, where it is
    // disabled, and the segment mode command is unchecked even where it is enabled.
    Doc().m_nSelectionMode = SEL_ROWS;
    const CommandState state = Frame().OnUpdateCmdUI(c.id);
    EXPECT_EQ(state.enabled, c.enabled);
    EXPECT_EQ(state.checked, c.checked);
}

// The first five cases cover the view commands: the one for the mode in force is disabled and
// checked, another one is enabled and unchecked. The rest cover the display flags, the selection
// modes and the rotation, which is off in the summary but on in the photo view.
INSTANTIATE_TEST_SUITE_P(
    DisplayCommands, MainFrameModeRules,
    ::testing::Values(ModeCase{VIEW_SEGMENT, ID_VIEW_SEGMENT, false, true},
                      ModeCase{VIEW_SEGMENT, ID_VIEW_VESSEL, true, false},
                      ModeCase{VIEW_RING, ID_VIEW_RING, false, true},
                      ModeCase{VIEW_SUMMARY, ID_VIEW_CUTTING_SUMMARY, false, true},
                      ModeCase{VIEW_CUTAWAY, ID_VIEW_CUTAWAY, false, true},
                      ModeCase{VIEW_VESSEL, ID_VIEW_SHOW_GRID, true, true},
                      ModeCase{VIEW_CUTAWAY, ID_VIEW_SHOW_GRID, false, true},
                      ModeCase{VIEW_RING, ID_VIEW_SHOW_GRID, true, true},
                      ModeCase{VIEW_SEGMENT, ID_VIEW_SHOW_GLUE_LINE, false, true},
                      ModeCase{VIEW_CUTAWAY, ID_VIEW_SHOW_WALL_PROFILE, true, true},
                      ModeCase{VIEW_RING, ID_SELECTION_ROW_MODE, false, true},
                      ModeCase{VIEW_CUTAWAY, ID_SELECTION_ROW_MODE, true, true},
                      ModeCase{VIEW_RING, ID_SELECTION_SEGMENT_MODE, true, false},
                      ModeCase{VIEW_CUTAWAY, ID_SELECTION_SEGMENT_MODE, false, false},
                      ModeCase{VIEW_SUMMARY, ID_ROTATE_LEFT, false, false},
                      ModeCase{VIEW_PHOTO, ID_ROTATE_RIGHT, true, false}),
    ModeCaseName);

TEST_F(MainFrame, RingViewNeedsACurrentRowInEveryMode) {
    ASSERT_TRUE(Start());
    // Any mode but the ring view will do here. In the ring view the command is disabled anyway,
    // and the missing row would make no difference.
    Doc().m_nViewMode = VIEW_SEGMENT;
    EXPECT_TRUE(Frame().OnUpdateCmdUI(ID_VIEW_RING).enabled);
    // Only the pointer to the current row is cleared. The plan keeps its disk row, so the rule
    // must look at the current row and not at the number of rows.
    Doc().GetCurrentPlan()->m_pCurrentRow = nullptr;
    EXPECT_FALSE(Frame().OnUpdateCmdUI(ID_VIEW_RING).enabled);
}

TEST_F(MainFrame, DisplayCommandsSetModeAndSelection) {
    ASSERT_TRUE(Start());
    // The vessel view comes last because the program starts in it; by then the mode has moved away
    // and the command has something to change.
    struct {
        unsigned id;
        int mode;
        int selection;
    } const cases[] = {{ID_VIEW_CUTAWAY, VIEW_CUTAWAY, SEL_ROWS},
                       {ID_VIEW_SEGMENT, VIEW_SEGMENT, SEL_NONE},
                       {ID_VIEW_RING, VIEW_RING, SEL_SEGMENTS},
                       {ID_VIEW_CUTTING_SUMMARY, VIEW_SUMMARY, SEL_NONE},
                       {ID_VIEW_VESSEL, VIEW_VESSEL, SEL_SEGMENTS}};
    for (const auto& c : cases) {
        Frame().Action(c.id)->trigger();
        EXPECT_EQ(Doc().m_nViewMode, c.mode) << c.id;
        // Switching the view also sets the selection mode: rows for the cutaway, segments for ring
        // and vessel, none for segment and summary.
        EXPECT_EQ(Doc().m_nSelectionMode, c.selection) << c.id;
        // Choosing the mode in force again is impossible: checked and disabled.
        EXPECT_TRUE(Frame().Action(c.id)->isChecked());
        // No UpdateCommandUI call comes before these two checks, so triggering the command must
        // itself leave the actions up to date.
        EXPECT_FALSE(Frame().Action(c.id)->isEnabled());
    }
    // The loop ended in the vessel view, so this command is disabled, and OnCmdMsg answers false
    // for it.
    EXPECT_FALSE(Frame().OnCmdMsg(ID_VIEW_VESSEL));
}

TEST_F(MainFrame, TogglesFlipTheDocumentsFlags) {
    ASSERT_TRUE(Start());
    // The starting values are read and not assumed; the test only requires that each flag ends up
    // as the opposite.
    const bool grid = Doc().m_bShowGrid;
    const bool glue = Doc().m_bShowGlueLine;
    const bool wall = Doc().m_bShowWallProfile;
    Frame().Action(ID_VIEW_SHOW_GRID)->trigger();
    Frame().Action(ID_VIEW_SHOW_GLUE_LINE)->trigger();
    Frame().Action(ID_VIEW_SHOW_WALL_PROFILE)->trigger();
    EXPECT_NE(Doc().m_bShowGrid, grid);
    EXPECT_NE(Doc().m_bShowGlueLine, glue);
    EXPECT_NE(Doc().m_bShowWallProfile, wall);
    // The check mark must agree with the document's flag after the trigger, whichever way the flag
    // went.
    EXPECT_EQ(Frame().Action(ID_VIEW_SHOW_GRID)->isChecked(), Doc().m_bShowGrid);
    // Segments first, since rows are selected at the start. Both commands write the same field, so
    // choosing one ends the other.
    Frame().Action(ID_SELECTION_SEGMENT_MODE)->trigger();
    EXPECT_EQ(Doc().m_nSelectionMode, SEL_SEGMENTS);
    Frame().Action(ID_SELECTION_ROW_MODE)->trigger();
    EXPECT_EQ(Doc().m_nSelectionMode, SEL_ROWS);
}

TEST_F(MainFrame, ViewCommandsReachTheView) {
    ASSERT_TRUE(Start());
    Frame().Action(ID_ROTATE_LEFT)->trigger();
    // One step to the left gives 45 degrees. The two steps to the right below lead through 0 to
    // -45, which shows that the angle keeps its sign and does not turn into 315.
    EXPECT_EQ(Doc().m_nRotation, 45);
    Frame().Action(ID_ROTATE_RIGHT)->trigger();
    Frame().Action(ID_ROTATE_RIGHT)->trigger();
    EXPECT_EQ(Doc().m_nRotation, -45);
    Frame().Action(ID_ROTATE_CONTINUOUS)->trigger();
    // Continuous rotation is a state of the view, unlike the angle, which is kept in the document.
    EXPECT_TRUE(Frame().GetActiveView()->m_bRotating);
    EXPECT_TRUE(Frame().Action(ID_ROTATE_CONTINUOUS)->isChecked());
}

TEST_F(MainFrame, DocumentCommandsReachTheDocument) {
    ASSERT_TRUE(Start());
    // The name is given without an extension, and the checks below expect ".tvo" to be added to
    // it. The file prompt takes its answer from this member, so it has to be set before the
    // command runs.
    m_nextFileName = TempPath("saved");
    Frame().Action(ID_FILE_SAVE)->trigger();
    EXPECT_EQ(m_prompts, 1);
    EXPECT_TRUE(m_lastPromptWasSave);
    EXPECT_EQ(Doc().GetPathName(), TempPath("saved.tvo"));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(TempPath("saved.tvo"))));
    // The title shows the file name alone, without its folder.
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("saved.tvo - Tornivo"));

    // Saving again goes to the same file without asking.
    Doc().SetModifiedFlag(true);
    Frame().Action(ID_FILE_SAVE)->trigger();
    // The count staying at 1 shows that no second prompt came. The cleared flag on the next line
    // shows that the save did run.
    EXPECT_EQ(m_prompts, 1);
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(MainFrame, OverlaySizeIsEnabledOnlyWithAProfile) {
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Frame().OnUpdateCmdUI(ID_PROJECT_VOLUTEFORM_PROPERTIES).enabled);
    // The command is refused while disabled, so no dialog opens that would wait for an answer.
    EXPECT_FALSE(Frame().OnCmdMsg(ID_PROJECT_VOLUTEFORM_PROPERTIES));
    // Two nodes are enough for the document to have a profile and for the command to be enabled.
    Doc().AddProfileNode(400, 0, 0, 1);
    Doc().AddProfileNode(300, 144, 0, 0);
    EXPECT_TRUE(Frame().OnUpdateCmdUI(ID_PROJECT_VOLUTEFORM_PROPERTIES).enabled);

    // Through the route: the dialog opens, is closed as it stands, and the cutaway view shows
    // the sized overlay.
    QTimer::singleShot(0, [] {
        // OnCmdMsg does not return until the modal dialog is closed. The timer is therefore queued
        // beforehand and fires inside the dialog's own event loop; without it the test would wait
        // there for ever.
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->close();
        }
    });
    EXPECT_TRUE(Frame().OnCmdMsg(ID_PROJECT_VOLUTEFORM_PROPERTIES));
    EXPECT_EQ(Doc().m_nViewMode, VIEW_CUTAWAY);
    EXPECT_EQ(Doc().m_nSelectionMode, SEL_ROWS);
    // Closing the dialog untouched still sets a scale, but the project does not count as changed
    // by it.
    EXPECT_GT(Doc().m_dProfileScale, 0.0);
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(MainFrame, ZoomBoxAndViewZoomStayTogether) {
    ASSERT_TRUE(Start());
    Frame().show();
    Doc().m_nViewMode = VIEW_SEGMENT;
    // Writing the mode into the document does not reach the zoom box by itself. This call brings
    // its enabled state in line with the segment view.
    Frame().UpdateCommandUI();
    QComboBox* combo = Frame().ZoomBar()->ZoomCombo();
    EXPECT_TRUE(combo->isEnabled());
    combo->setCurrentIndex(combo->findText(QStringLiteral("400%")));
    // setCurrentIndex changes the box without emitting activated, which Qt keeps for a choice by
    // the user. The signal is sent by hand so that the view hears of the 400% and takes a zoom of
    // 4.0.
    emit combo->activated(combo->currentIndex());
    EXPECT_DOUBLE_EQ(Frame().GetActiveView()->GetZoom(), 4.0);

    // Hiding and showing the bar puts the box back to 100%, and the view follows.
    Frame().ZoomBar()->hide();
    EXPECT_EQ(combo->currentText(), QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(Frame().GetActiveView()->GetZoom(), 1.0);
    // Chosen while the bar is hidden, so that showing it has something to reset. Hiding was tested
    // from 400% and showing is tested from 25%, each on its own.
    combo->setCurrentIndex(combo->findText(QStringLiteral("25%")));
    emit combo->activated(combo->currentIndex());
    Frame().ZoomBar()->show();
    EXPECT_EQ(combo->currentText(), QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(Frame().GetActiveView()->GetZoom(), 1.0);

    Doc().m_nViewMode = VIEW_VESSEL;
    Frame().UpdateCommandUI();
    // The vessel view does not offer the zoom, so the box is disabled there.
    EXPECT_FALSE(combo->isEnabled());
    Frame().hide();
}

TEST_F(MainFrame, BarCommandsShowAndHideTheirBars) {
    ASSERT_TRUE(Start());
    // A bar counts as visible only in a shown window, so the checks below need the frame on
    // screen.
    Frame().show();
    Frame().UpdateCommandUI();
    EXPECT_TRUE(Frame().Action(ID_VIEW_DIMENSIONS)->isChecked());
    Frame().Action(ID_VIEW_DIMENSIONS)->trigger();
    EXPECT_FALSE(Frame().DimensionsDock()->isVisible());
    EXPECT_FALSE(Frame().Action(ID_VIEW_DIMENSIONS)->isChecked());
    Frame().Action(ID_VIEW_KEYBOARD_HELP)->trigger();
    EXPECT_FALSE(Frame().HelpDock()->isVisible());
    // The second trigger brings the help dock back, so the command works as a switch in both
    // directions.
    Frame().Action(ID_VIEW_KEYBOARD_HELP)->trigger();
    EXPECT_TRUE(Frame().HelpDock()->isVisible());
    Frame().Action(ID_VIEW_TOOLBAR)->trigger();
    EXPECT_FALSE(Frame().ToolBar()->isVisible());
    EXPECT_FALSE(Frame().Action(ID_VIEW_TOOLBAR)->isChecked());
    Frame().Action(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_FALSE(Frame().statusBar()->isVisible());
    Frame().hide();
}

TEST_F(MainFrame, StatusPanesShowAngleAndBowlSize) {
    ASSERT_TRUE(Start());
    g_settings.m_nDisplayUnits = 0;
    Doc().m_nRotation = -45;
    Frame().UpdateCommandUI();
    EXPECT_EQ(Frame().Indicator(ID_INDICATOR_ANGLE)->text(), QStringLiteral("-45\u00B0"));
    // Height and width are formatted as different kinds of dimension, the height as a board
    // thickness and the width as an outside diameter, so the two calls are not interchangeable.
    EXPECT_EQ(Frame().Indicator(ID_INDICATOR_BOWL_HEIGHT)->text(),
              QString::fromStdString(
                  "h: " + CDimension(Doc().GetBowlHeight()).Format(IDS_BOARD_THICKNESS)));
    EXPECT_EQ(Frame().Indicator(ID_INDICATOR_BOWL_WIDTH)->text(),
              QString::fromStdString(
                  "w: " + CDimension(Doc().GetBowlWidth()).Format(IDS_OUTSIDE_DIAMETER)));

    // Only the vessel view has an angle.
    Doc().m_nViewMode = VIEW_CUTAWAY;
    Frame().UpdateCommandUI();
    EXPECT_FALSE(Frame().Indicator(ID_INDICATOR_ANGLE)->isEnabled());
    // The pane is emptied as well as disabled, so the -45 from before must not remain in it.
    EXPECT_TRUE(Frame().Indicator(ID_INDICATOR_ANGLE)->text().isEmpty());
}

TEST_F(MainFrame, ArrowKeysPaneFollowsTheFocusAndTheRingType) {
    ASSERT_TRUE(Start());
    Frame().show();
    QApplication::setActiveWindow(&Frame());
    // A widget gets the keyboard focus only when its window is active. ASSERT stops the test if
    // that does not happen in time, as every focus check below would be meaningless.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame(), testsupport::kPatienceMs));

    Frame().GetActiveView()->setFocus();
    // Lets pending events be handled before the pane's text is asked for.
    QApplication::processEvents();
    EXPECT_EQ(Frame().OnUpdateIndicatorArrowKeys().text, "Arrow keys: left/right adjusts diameter");

    Frame().DimensionsBar()->DimensionEdit(0)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Frame().OnUpdateIndicatorArrowKeys().text,
              "Click inside view window to activate arrow keys.");

    // The focus has to return to the view first; with it in an edit box the pane shows the click
    // hint and not the text for the ring type.
    Frame().GetActiveView()->setFocus();
    QApplication::processEvents();
    // A stave ring gets two key pairs, for its lower and upper ends, where the disk above had one
    // for its diameter. The flat ring below uses the same pairs for outside and inside.
    Doc().GetCurrentRow()->SetType(IDS_RING_STAVE, false);
    EXPECT_EQ(Frame().OnUpdateIndicatorArrowKeys().text,
              "left/right: lower         ctrl+left/right: upper");
    Doc().GetCurrentRow()->SetType(IDS_RING_FLAT, false);
    EXPECT_EQ(Frame().OnUpdateIndicatorArrowKeys().text,
              "left/right: outside      ctrl+left/right: inside");

    Doc().m_nViewMode = VIEW_PHOTO;
    EXPECT_FALSE(Frame().OnUpdateIndicatorArrowKeys().enabled);
    Frame().hide();
}

TEST_F(MainFrame, ClosingWithChangesAsksAndCancelKeepsTheWindow) {
    ASSERT_TRUE(Start());
    Doc().SetModifiedFlag(true);
    // The answer must be queued before close(), because the question is asked and answered within
    // that call.
    m_ui.QueueAnswer(platform::IDCANCEL);
    // close() returns false when the window refuses to close.
    EXPECT_FALSE(Frame().close());
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(m_ui.Messages()[0].text, "Save changes to Untitled?");
    // The low four bits of a message box style hold the set of buttons. The mask drops the icon
    // and other bits, so only the choice of buttons is compared.
    EXPECT_EQ(m_ui.Messages()[0].style & 0xF, platform::MB_YESNOCANCEL);
    EXPECT_NE(Doc().GetFirstPlan(), nullptr);
}

TEST_F(MainFrame, ClosingWithoutSavingDropsTheProjectAndItsTemporaryFolder) {
    ASSERT_TRUE(Start());
    // The path is copied now, because closing drops the project it is read from.
    const QString temp = QString::fromStdString(Doc().m_szTempDir);
    ASSERT_FALSE(temp.isEmpty());
    // The folder must exist beforehand, or finding it gone at the end would prove nothing.
    ASSERT_TRUE(QFileInfo::exists(temp));
    Doc().SetModifiedFlag(true);
    m_ui.QueueAnswer(platform::IDNO);
    EXPECT_TRUE(Frame().close());
    // Answering No must not lead to a file prompt.
    EXPECT_EQ(m_prompts, 0);
    EXPECT_FALSE(QFileInfo::exists(temp));
}

TEST_F(MainFrame, AFailedSaveCancelsTheClose) {
    ASSERT_TRUE(Start());
    Doc().SetModifiedFlag(true);
    m_ui.QueueAnswer(platform::IDYES);
    // A folder that does not exist cannot take the file.
    m_nextFileName = TempPath("missing/folder/plan.tvo");
    EXPECT_FALSE(Frame().close());
    // The prompt was shown and gave a name, so it is the writing that fails and not a cancelled
    // choice.
    EXPECT_EQ(m_prompts, 1);
    // The project stays marked as changed, so closing again would ask again.
    EXPECT_TRUE(Doc().IsModified());
    // The question comes first and the error second. ASSERT protects the access to index 1 below.
    ASSERT_EQ(m_ui.Messages().size(), 2u);
    EXPECT_NE(m_ui.Messages()[1].text.find("Cannot save"), std::string::npos);
}

TEST_F(MainFrame, ASuccessfulSaveLetsTheWindowClose) {
    ASSERT_TRUE(Start());
    Doc().SetModifiedFlag(true);
    m_ui.QueueAnswer(platform::IDYES);
    // This name already has its extension, and the file is expected under exactly this name, so
    // ".tvo" must not be added twice.
    m_nextFileName = TempPath("kept.tvo");
    EXPECT_TRUE(Frame().close());
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(TempPath("kept.tvo"))));
}

TEST_F(MainFrame, NewAsksBeforeDroppingChangesToo) {
    ASSERT_TRUE(Start());
    // A name other than the default makes both outcomes visible: "Changed" means the old project
    // is still there, "My Plan" means a new one took its place.
    Doc().GetCurrentPlan()->m_strName = "Changed";
    Doc().SetModifiedFlag(true);
    m_ui.QueueAnswer(platform::IDCANCEL);
    Frame().Action(ID_FILE_NEW)->trigger();
    EXPECT_EQ(Doc().GetCurrentPlan()->m_strName, "Changed");
    // Cancel left the project marked as changed, so the second try asks again and needs an answer
    // of its own.
    m_ui.QueueAnswer(platform::IDNO);
    Frame().Action(ID_FILE_NEW)->trigger();
    EXPECT_EQ(Doc().GetCurrentPlan()->m_strName, "My Plan");
    EXPECT_FALSE(Doc().IsModified());
}
