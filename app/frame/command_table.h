#pragma once

#include <span>
#include <string_view>

#include "platform/registry.h"

// The command vocabulary of the main window: every command's name and prompt, the main menu,
// the toolbar and the accelerators.

struct CommandInfo {
    unsigned id;
    const char* name;    // the id's name, e.g. "ID_VIEW_VESSEL": the action's object name
    const char* prompt;  // status-bar prompt, then after a line break the tooltip; may be empty
};

// One entry of a menu; id 0 is a separator. The text keeps its "\t" and the key after it.
struct MenuItem {
    unsigned id;
    const char* text;
};

struct MenuInfo {
    const char* title;
    std::span<const MenuItem> items;
};

struct AcceleratorInfo {
    const char* keys;  // as QKeySequence reads it, e.g. "Ctrl+N"
    unsigned id;
};

// The Dimensions panel's buttons are commands too: the view carries them out.
inline constexpr unsigned kNewRowCommand = 1003;     // IDC_NEW_ROW
inline constexpr unsigned kDeleteRowCommand = 1004;  // IDC_DELETE_ROW
// The project panel's button that fits the rows to the overlay profile.
inline constexpr unsigned kFitToOverlayCommand = 1107;  // IDC_FIT_TO_OVERLAY

std::span<const CommandInfo> Commands();
// The status-bar part of a command's prompt (before the line break) and the tooltip part
// (after it, up to a further line break; the status part when there is none).
std::string_view StatusPrompt(const CommandInfo& command);
std::string_view ToolTipText(const CommandInfo& command);

std::span<const MenuInfo> MainMenu();
// The toolbar buttons from the left; 0 is a gap between groups.
std::span<const unsigned> ToolbarButtons();
std::span<const AcceleratorInfo> Accelerators();

// How many recent files the File menu lists.
inline constexpr int kRecentFileCount = platform::kRecentFileListSize;

// Texts of the status-bar panes.
inline constexpr std::string_view kArrowKeysIndicator =
    "Click inside view window to activate arrow keys.";
inline constexpr std::string_view kAngleIndicator = "Angle";
inline constexpr std::string_view kBowlHeightIndicator = "Bowl Height";
inline constexpr std::string_view kBowlWidthIndicator = "Bowl Width";
inline constexpr std::string_view kArrowKeysDisk = "Arrow keys: left/right adjusts diameter";
inline constexpr std::string_view kArrowKeysFlat =
    "left/right: outside      ctrl+left/right: inside";
inline constexpr std::string_view kArrowKeysStave =
    "left/right: lower         ctrl+left/right: upper";
