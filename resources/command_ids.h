/*
 * Gives the user-interface commands and status-bar panes their numbers, as compile-time constants
 * that can serve as case labels. The values fall into two bands, 24576 to 24966 and 57600 to
 * 59393, and no two are equal. The groups below follow the menus and not the numbers, so look
 * through the whole list before taking a number for a new command.
 */
#pragma once

// Command ids of the menus, the toolbar, the accelerators and the status-bar panes. The
// numbers are the program's own: actions carry them as their data.
namespace res {

// File.
inline constexpr unsigned ID_FILE_NEW = 57600;
inline constexpr unsigned ID_FILE_OPEN = 57601;
inline constexpr unsigned ID_FILE_SAVE = 57603;
inline constexpr unsigned ID_FILE_SAVE_AS = 57604;
inline constexpr unsigned ID_FILE_PRINT_SETUP = 57606;
inline constexpr unsigned ID_FILE_PRINT = 57607;
inline constexpr unsigned ID_FILE_PRINT_DIRECT = 57608;
inline constexpr unsigned ID_FILE_PRINT_PREVIEW = 57609;
// Recent file n, counted from 0, has the id 57616 + n: the fourth is 57619. Keep 57617 to 57631
// free, or a new command would be mistaken for a recent file.
inline constexpr unsigned ID_FILE_MRU_FILE1 = 57616;  // … 57631, one per recent file
inline constexpr unsigned ID_FILE_EXPORT_VOLUTEFORM = 24597;
inline constexpr unsigned ID_FILE_EXPORT_CSV = 24605;
inline constexpr unsigned ID_FILE_OPTIONS = 24579;
inline constexpr unsigned ID_FILE_DOWNLOAD_PROJECTS = 24584;
inline constexpr unsigned ID_APP_EXIT = 57665;

// Edit.
inline constexpr unsigned ID_EDIT_COPY = 57634;
inline constexpr unsigned ID_EDIT_CUT = 57635;
inline constexpr unsigned ID_EDIT_PASTE = 57637;
inline constexpr unsigned ID_EDIT_UNDO = 57643;

// View: display modes, toggles and bars.
inline constexpr unsigned ID_VIEW_VESSEL = 24576;
inline constexpr unsigned ID_VIEW_SEGMENT = 24577;
inline constexpr unsigned ID_VIEW_CUTTING_SUMMARY = 24578;
inline constexpr unsigned ID_VIEW_SHOW_GRID = 24580;
inline constexpr unsigned ID_VIEW_SHOW_GLUE_LINE = 24581;
inline constexpr unsigned ID_VIEW_SHOW_WALL_PROFILE = 24582;
// Not the same command as ID_PROJECT_PROPERTIES, 24593. Both are plain unsigned values, so the
// compiler accepts one in place of the other.
inline constexpr unsigned ID_VIEW_PROJECT_PROPERTIES = 24585;
inline constexpr unsigned ID_VIEW_DIMENSIONS = 24592;
inline constexpr unsigned ID_VIEW_RING = 24594;
inline constexpr unsigned ID_VIEW_SHOW_3D_OVERLAY = 24600;
inline constexpr unsigned ID_VIEW_CUTAWAY = 24607;
inline constexpr unsigned ID_VIEW_SHOW_GOLDEN_RATIO = 24610;
inline constexpr unsigned ID_VIEW_KEYBOARD_HELP = 24615;
inline constexpr unsigned ID_VIEW_TOOLBAR = 59392;
inline constexpr unsigned ID_VIEW_STATUS_BAR = 59393;
inline constexpr unsigned ID_SELECTION_SEGMENT_MODE = 24965;
inline constexpr unsigned ID_SELECTION_ROW_MODE = 24966;
inline constexpr unsigned ID_ROTATE_LEFT = 24608;
inline constexpr unsigned ID_ROTATE_RIGHT = 24609;
// Not next to the other two rotations: a range test from 24608 to 24612 would also catch
// ID_VIEW_SHOW_GOLDEN_RATIO, 24610.
inline constexpr unsigned ID_ROTATE_CONTINUOUS = 24612;

// Project.
inline constexpr unsigned ID_PROJECT_ADD_PLAN = 24586;
inline constexpr unsigned ID_PROJECT_ADD_SUPPORTING_FILE = 24587;
inline constexpr unsigned ID_PROJECT_ADD_PHOTO = 24588;
inline constexpr unsigned ID_PROJECT_PROPERTIES = 24593;
inline constexpr unsigned ID_PROJECT_VOLUTEFORM_PROPERTIES = 24599;
inline constexpr unsigned ID_LAMINATION_INSTRUCTIONS = 24613;

// Help.
inline constexpr unsigned ID_HELP_TOPICS = 24583;
// Differs from ID_VIEW_KEYBOARD_HELP, 24615, in spite of the similar name.
inline constexpr unsigned ID_HELP_KEYBOARD = 24603;
inline constexpr unsigned ID_APP_ABOUT = 57664;
inline constexpr unsigned ID_HELP_FINDER = 57667;
inline constexpr unsigned ID_CONTEXT_HELP = 57669;
inline constexpr unsigned ID_HELP = 57670;
inline constexpr unsigned ID_DEFAULT_HELP = 57671;

// Window.
inline constexpr unsigned ID_NEXT_PANE = 57680;
inline constexpr unsigned ID_PREV_PANE = 57681;

// Status-bar panes.
inline constexpr unsigned ID_INDICATOR_BOWL_HEIGHT = 24940;
// The panes take 24940 to 24943 from the same number space as the commands, so a command must not
// reuse them.
inline constexpr unsigned ID_INDICATOR_BOWL_WIDTH = 24941;
inline constexpr unsigned ID_INDICATOR_ARROW_KEYS = 24942;
inline constexpr unsigned ID_INDICATOR_ANGLE = 24943;

}  // namespace res
