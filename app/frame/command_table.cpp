/*
 * Holds the main window's commands, menus, toolbar and accelerators as constant tables and hands
 * them out as spans. The tables refer to each other by command id alone. The frame first makes one
 * action for each entry of Commands(), then looks those actions up for the menu, toolbar and
 * accelerator entries. StatusPrompt and ToolTipText cut a command's single prompt string into its
 * two parts at the line breaks.
 */
#include "app/frame/command_table.h"

#include <array>

#include "resources/command_ids.h"

using namespace res;

namespace {

// The frame creates actions from this table alone. A menu, toolbar or accelerator entry whose id
// is not listed here is skipped, so a new command needs its row here first. With an empty prompt
// the action shows its name as text until a menu gives it a better one. Some prompts end in a
// second line break, which ToolTipText cuts off.
constexpr CommandInfo kCommands[] = {
    {ID_FILE_NEW, "ID_FILE_NEW", "Create a new document\nNew"},
    {ID_FILE_OPEN, "ID_FILE_OPEN", "Open an existing document\nOpen"},
    {ID_FILE_SAVE, "ID_FILE_SAVE", "Save the active document\nSave"},
    {ID_FILE_SAVE_AS, "ID_FILE_SAVE_AS", "Save the active document with a new name\nSave As"},
    {ID_FILE_EXPORT_VOLUTEFORM, "ID_FILE_EXPORT_VOLUTEFORM",
     "export the active document to a Voluteform file\nexport"},
    {ID_FILE_EXPORT_CSV, "ID_FILE_EXPORT_CSV", ""},
    {ID_FILE_PRINT, "ID_FILE_PRINT", "Print the active document\nPrint"},
    {ID_FILE_PRINT_DIRECT, "ID_FILE_PRINT_DIRECT", "Print the active document\nPrint"},
    {ID_FILE_PRINT_PREVIEW, "ID_FILE_PRINT_PREVIEW", "Display full pages\nPrint Preview"},
    {ID_FILE_PRINT_SETUP, "ID_FILE_PRINT_SETUP", "Change the printing options\nPrint Setup"},
    {ID_FILE_OPTIONS, "ID_FILE_OPTIONS", "Change program settings\nOptions"},
    {ID_FILE_DOWNLOAD_PROJECTS, "ID_FILE_DOWNLOAD_PROJECTS",
     "Download projects from Tornivo website\nDownload"},
    {ID_FILE_MRU_FILE1, "ID_FILE_MRU_FILE1", "Open this document"},
    {ID_APP_EXIT, "ID_APP_EXIT", "Quit the application; prompts to save documents\nExit"},
    {ID_EDIT_UNDO, "ID_EDIT_UNDO", "Undo the last action\nUndo"},
    {ID_EDIT_CUT, "ID_EDIT_CUT", "Cut the selection and put it on the Clipboard\nCut"},
    {ID_EDIT_COPY, "ID_EDIT_COPY", "Copy the selection and put it on the Clipboard\nCopy"},
    {ID_EDIT_PASTE, "ID_EDIT_PASTE", "Insert Clipboard contents\nPaste"},
    {ID_VIEW_VESSEL, "ID_VIEW_VESSEL", "Show vessel view for current plan.\nVessel View"},
    {ID_VIEW_CUTAWAY, "ID_VIEW_CUTAWAY", "Show cutaway view for current plan.\nCutaway View"},
    {ID_VIEW_SEGMENT, "ID_VIEW_SEGMENT", "Show segment view for current row.\nSegment View"},
    {ID_VIEW_CUTTING_SUMMARY, "ID_VIEW_CUTTING_SUMMARY",
     "Show build summary for current plan.\nSummary View"},
    {ID_VIEW_RING, "ID_VIEW_RING", "Show ring view for current row.\nRing View"},
    {ID_VIEW_SHOW_GRID, "ID_VIEW_SHOW_GRID", "Show/Hide grid lines.\nShow/Hide grid lines"},
    {ID_VIEW_SHOW_GLUE_LINE, "ID_VIEW_SHOW_GLUE_LINE",
     "Show/Hide glue line dimensions.\nShow/Hide glue line"},
    {ID_VIEW_SHOW_WALL_PROFILE, "ID_VIEW_SHOW_WALL_PROFILE",
     "Show/Hide wall profile line.\nShow/Hide wall profile"},
    {ID_VIEW_SHOW_3D_OVERLAY, "ID_VIEW_SHOW_3D_OVERLAY",
     "Show/Hide Voluteform overlay.\nShow/Hide Voluteform overlay"},
    {ID_VIEW_SHOW_GOLDEN_RATIO, "ID_VIEW_SHOW_GOLDEN_RATIO",
     "Show/Hide golden ratio (Phi)\nShow/Hide golden ratio (Phi)"},
    {ID_VIEW_TOOLBAR, "ID_VIEW_TOOLBAR", "Show or hide the toolbar\nToggle ToolBar"},
    {ID_VIEW_STATUS_BAR, "ID_VIEW_STATUS_BAR", "Show or hide the status bar\nToggle StatusBar"},
    {ID_VIEW_DIMENSIONS, "ID_VIEW_DIMENSIONS",
     "Show/Hide dimensions dialog bar.\nShow/Hide dimensions\n"},
    {ID_VIEW_PROJECT_PROPERTIES, "ID_VIEW_PROJECT_PROPERTIES",
     "Show/Hide project dialog bar.\nShow/Hide project  properties\n"},
    {ID_VIEW_KEYBOARD_HELP, "ID_VIEW_KEYBOARD_HELP", ""},
    {ID_SELECTION_SEGMENT_MODE, "ID_SELECTION_SEGMENT_MODE",
     "Toggle to Segment selection mode\nSegment mode"},
    {ID_SELECTION_ROW_MODE, "ID_SELECTION_ROW_MODE", "Toggle to Row selection mode\nRow mode"},
    {ID_ROTATE_LEFT, "ID_ROTATE_LEFT", "Rotate left\nRotate left"},
    {ID_ROTATE_RIGHT, "ID_ROTATE_RIGHT", "Rotate right\nRotate right"},
    {ID_ROTATE_CONTINUOUS, "ID_ROTATE_CONTINUOUS",
     "Start/Stop rotating bowl Continuously\nStart/Stop continuous rotation"},
    {ID_PROJECT_ADD_PLAN, "ID_PROJECT_ADD_PLAN", "Add a new plan to the active project.\nAdd Plan"},
    {ID_PROJECT_ADD_SUPPORTING_FILE, "ID_PROJECT_ADD_SUPPORTING_FILE",
     "Add new supporting file to the active project.\nAdd Supporting File"},
    {ID_PROJECT_ADD_PHOTO, "ID_PROJECT_ADD_PHOTO",
     "Add a new photo to the active project.\nAdd Photo"},
    {ID_PROJECT_VOLUTEFORM_PROPERTIES, "ID_PROJECT_VOLUTEFORM_PROPERTIES",
     "Change 3D overlay properties.\n3D Properties"},
    {ID_HELP_TOPICS, "ID_HELP_TOPICS", ""},
    {ID_HELP_KEYBOARD, "ID_HELP_KEYBOARD", "Shows the functions accessible via the keyboard."},
    {ID_APP_ABOUT, "ID_APP_ABOUT",
     "Display program information, version number and copyright\nAbout"},
    {ID_PROJECT_PROPERTIES, "ID_PROJECT_PROPERTIES", ""},
    {ID_LAMINATION_INSTRUCTIONS, "ID_LAMINATION_INSTRUCTIONS", ""},
    {ID_HELP_FINDER, "ID_HELP_FINDER", ""},
    {ID_HELP, "ID_HELP", ""},
    {ID_CONTEXT_HELP, "ID_CONTEXT_HELP", ""},
    {ID_DEFAULT_HELP, "ID_DEFAULT_HELP", ""},
    {kNewRowCommand, "IDC_NEW_ROW", ""},
    {kDeleteRowCommand, "IDC_DELETE_ROW", ""},
    {ID_NEXT_PANE, "ID_NEXT_PANE", "Switch to the next window pane\nNext Pane"},
    {ID_PREV_PANE, "ID_PREV_PANE", "Switch back to the previous window pane\nPrevious Pane"},
};

// The key after a tab is only shown. The shortcut that works comes from kAccelerators, so change
// both together. ID_FILE_MRU_FILE1 also marks a place: the frame inserts the remaining recent-file
// actions directly after it, ahead of the separator that follows.
constexpr MenuItem kFileMenu[] = {
    {ID_FILE_NEW, "&New\tCtrl+N"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {ID_FILE_SAVE, "&Save\tCtrl+S"},
    {ID_FILE_SAVE_AS, "Save &As..."},
    {0, ""},
    {ID_FILE_EXPORT_VOLUTEFORM, "export to &Voluteform..."},
    {ID_FILE_EXPORT_CSV, "export to Excel (CSV)..."},
    {0, ""},
    {ID_FILE_PRINT, "&Print...\tCtrl+P"},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
    {ID_FILE_PRINT_SETUP, "P&rint Setup..."},
    {0, ""},
    {ID_FILE_OPTIONS, "Op&tions..."},
    {ID_FILE_DOWNLOAD_PROJECTS, "&Download Projects..."},
    {0, ""},
    {ID_FILE_MRU_FILE1, "Recent File"},
    {0, ""},
    {ID_APP_EXIT, "E&xit"},
};

// Each command here has two keys in kAccelerators, and the menu text names the first of them, such
// as Ctrl+Z but not Alt+Backspace.
constexpr MenuItem kEditMenu[] = {
    {ID_EDIT_UNDO, "&Undo\tCtrl+Z"},   {0, ""},
    {ID_EDIT_CUT, "Cu&t\tCtrl+X"},     {ID_EDIT_COPY, "&Copy\tCtrl+C"},
    {ID_EDIT_PASTE, "&Paste\tCtrl+V"},
};

// Each command in this menu carries a check mark. That comes from kCheckableCommands in the frame,
// so a new toggle must be added there as well. Qt menus hide a leading separator by default.
constexpr MenuItem kViewMenu[] = {
    {0, ""},
    {ID_VIEW_VESSEL, "Vesse&l view"},
    {ID_VIEW_CUTAWAY, "&Cutaway view"},
    {ID_VIEW_SEGMENT, "S&egment view"},
    {ID_VIEW_CUTTING_SUMMARY, "Cutting Su&mmary view"},
    {ID_VIEW_RING, "&Ring view"},
    {0, ""},
    {ID_VIEW_SHOW_GRID, "Show &grid"},
    {ID_VIEW_SHOW_GLUE_LINE, "S&how glue line"},
    {ID_VIEW_SHOW_WALL_PROFILE, "Show &wall profile"},
    {ID_VIEW_SHOW_3D_OVERLAY, "Show &3D Overlay"},
    {ID_VIEW_SHOW_GOLDEN_RATIO, "Show &golden ratio"},
    {0, ""},
    {ID_VIEW_TOOLBAR, "&Toolbar"},
    {ID_VIEW_STATUS_BAR, "&Status Bar"},
    {ID_VIEW_DIMENSIONS, "&Dimensions"},
    {ID_VIEW_PROJECT_PROPERTIES, "&Project  Properties"},
    {ID_VIEW_KEYBOARD_HELP, "&Keyboard Help"},
};

constexpr MenuItem kProjectMenu[] = {
    {ID_PROJECT_ADD_PLAN, "Add &Plan"},
    {ID_PROJECT_ADD_SUPPORTING_FILE, "Add &Supporting File"},
    {ID_PROJECT_ADD_PHOTO, "Add P&hoto"},
    {0, ""},
    {ID_PROJECT_VOLUTEFORM_PROPERTIES, "&Voluteform Properties"},
};

constexpr MenuItem kHelpMenu[] = {
    {ID_HELP_TOPICS, "Tornivo Help"},
    {0, ""},
    {ID_HELP_KEYBOARD, "&Keyboard Help..."},
    {ID_APP_ABOUT, "&About Tornivo..."},
};

// The menu bar follows this order. Each span points into one of the arrays above, which have
// static storage, so the spans stay valid as long as the program runs. The frame derives a menu's
// object name from the title: "&File" becomes "FileMenu".
constexpr MenuInfo kMenus[] = {
    {"&File", kFileMenu},       {"&Edit", kEditMenu}, {"&View", kViewMenu},
    {"&Project", kProjectMenu}, {"&Help", kHelpMenu},
};

// A button shares its action with the menu entry of the same id, so both are enabled, disabled and
// checked together.
constexpr unsigned kToolbar[] = {
    ID_FILE_NEW,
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
    ID_APP_ABOUT,
};

// An id may appear more than once, and its keys are added to the action in this order. A key
// should appear only once, because TranslateAccelerator stops at the first row that matches.
constexpr AcceleratorInfo kAccelerators[] = {
    {"Ctrl+N", ID_FILE_NEW},    {"Ctrl+O", ID_FILE_OPEN},   {"Ctrl+S", ID_FILE_SAVE},
    {"Ctrl+P", ID_FILE_PRINT},  {"Ctrl+Z", ID_EDIT_UNDO},   {"Alt+Backspace", ID_EDIT_UNDO},
    {"Ctrl+X", ID_EDIT_CUT},    {"Shift+Del", ID_EDIT_CUT}, {"Ctrl+C", ID_EDIT_COPY},
    {"Ctrl+Ins", ID_EDIT_COPY}, {"Ctrl+V", ID_EDIT_PASTE},  {"Shift+Ins", ID_EDIT_PASTE},
    {"Ins", kNewRowCommand},    {"F6", ID_NEXT_PANE},       {"Shift+F6", ID_PREV_PANE},
};

}  // namespace

std::span<const CommandInfo> Commands() {
    return kCommands;
}

std::string_view StatusPrompt(const CommandInfo& command) {
    // The result is a view into the prompt's own characters and is not null-terminated at the
    // break. Without a break find() gives npos, and substr(0, npos) is the whole prompt, so that
    // case needs no test of its own.
    const std::string_view prompt = command.prompt;
    return prompt.substr(0, prompt.find('\n'));
}

std::string_view ToolTipText(const CommandInfo& command) {
    const std::string_view prompt = command.prompt;
    // In "Create a new document\nNew" the break is at index 21, so the tooltip starts at 22 and
    // reads "New".
    const std::size_t brk = prompt.find('\n');
    // A prompt of one part, such as "Open this document", serves as both status text and tooltip.
    // An empty prompt gives an empty tooltip, which CreateActions tests for before it picks the
    // action's text.
    if (brk == std::string_view::npos) {
        return prompt;
    }
    const std::string_view tip = prompt.substr(brk + 1);
    // "Show/Hide dimensions\n" loses its closing break here. If the first break ends the prompt,
    // substr(brk + 1) starts exactly at the end, which is allowed and gives an empty view.
    return tip.substr(0, tip.find('\n'));
}

std::span<const MenuInfo> MainMenu() {
    return kMenus;
}

std::span<const unsigned> ToolbarButtons() {
    return kToolbar;
}

// Read twice by the frame: when it assigns shortcuts to the actions, and for each key passed to
// TranslateAccelerator.
std::span<const AcceleratorInfo> Accelerators() {
    return kAccelerators;
}
