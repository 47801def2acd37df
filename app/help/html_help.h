#pragma once

#include <QPoint>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

class QWidget;

// One entry of the help-id table: a help id and the popup topic that explains it.
struct HelpIdTopic {
    std::uint32_t helpId;
    std::uint32_t topicId;
};

// Every help id the program knows of, ended by help id 0, whose topic is the answer for every id
// not listed. No item has a popup topic of its own yet.
inline constexpr HelpIdTopic kHelpIdTable[] = {
    {0x1E100, 0},  // New
    {0x1E101, 0},  // Open
    {0x1E103, 0},  // Save
    {0, 0},
};

// The program's help: the help pages, opened at their contents page in the help window, and
// short context-help popups for help ids, whose texts come from the popup topic file beside
// the pages.
class CHtmlHelp {
public:
    // folder holds the pages (with its trailing separator; ":/help/" for the pages built into
    // the program); helpFile is the contents page in it; popupFile the topic file, or null.
    CHtmlHelp(std::string folder, const char* helpFile, const char* popupFile,
              std::span<const HelpIdTopic> table = kHelpIdTable);

    // Whether there is a help file to show, and with popup, a topic file for popups too.
    bool IsReady(bool popup) const;
    std::uint32_t LookupTopic(std::uint32_t helpId) const;

    // A popup at the point (the mouse position when none) with the help id's topic, or with a
    // note that the item has none. False when there is no topic file for popups.
    bool ShowContextPopup(QWidget* owner, std::uint32_t helpId,
                          std::optional<QPoint> point = std::nullopt);
    // The help window at the contents page. False when there is no help file; a help file
    // that cannot be read is reported by the help window.
    bool ShowHelp(QWidget* owner);

    const std::optional<std::string>& PopupFile() const { return m_pszPopupFile; }

    // The popup text of an item with no topic of its own.
    static std::string MissingTopicText(std::uint32_t helpId);
    // A topic's text from the topic file: blocks that start with a line ".topic <number>";
    // nothing when the file or the topic is missing.
    std::optional<std::string> PopupTopicText(std::uint32_t topicId) const;

private:
    std::span<const HelpIdTopic> m_table;
    std::string m_pszHelpFile;
    std::optional<std::string> m_pszPopupFile;
};

// The program's help, over the pages built into it; made at first use.
CHtmlHelp& ProgramHelp();

// Help ids of commands, windows and dialog controls, and what the frame's help requests ask.
inline constexpr std::uint32_t HID_BASE_COMMAND = 0x10000;
inline constexpr std::uint32_t HID_BASE_RESOURCE = 0x20000;
inline constexpr std::uint32_t HID_BASE_CONTROL = 0x50000;
inline constexpr unsigned HELP_CONTEXT = 1;
inline constexpr unsigned HELP_FINDER = 11;
