// The main window's help: the help pages, F1 and context help.
#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "app/frame/main_frame.h"
#include "app/help/context_help.h"
#include "app/help/html_help.h"
#include "resources/command_ids.h"

using namespace res;

namespace {

// The main window's resources, whose help id F1 asks about outside the menus.
constexpr std::uint32_t kMainFrameResourceId = 128;

}  // namespace

void CMainFrame::CreateHelp() {
    m_pContextHelp =
        new ContextHelp(*this, HID_BASE_RESOURCE + kMainFrameResourceId,
                        [this](std::uint32_t helpId) { WinHelp(helpId, HELP_CONTEXT); });
    for (QMenu* menu : m_menus) {
        m_pContextHelp->WatchMenu(menu);
    }
    // The desktop's help key reaches help from anywhere in the window.
    if (QAction* help = Action(ID_HELP)) {
        help->setShortcut(QKeySequence::HelpContents);
    }
}

void CMainFrame::WinHelp(std::uint32_t data, unsigned command) {
    switch (command) {
        case HELP_CONTEXT:
            ProgramHelp().ShowContextPopup(this, data);
            break;
        case HELP_FINDER:
            // Owned by the main window so that it closes with the program.
            ProgramHelp().ShowHelp(this);
            break;
        default:
            break;
    }
}

void CMainFrame::OnHelpTopics() {
    WinHelp(0, HELP_FINDER);
}

void CMainFrame::OnHelpFinder() {
    WinHelp(0, HELP_FINDER);
}

void CMainFrame::OnHelp() {
    WinHelp(HID_BASE_RESOURCE + kMainFrameResourceId, HELP_CONTEXT);
}

void CMainFrame::OnContextHelp() {
    m_pContextHelp->Enter();
}
