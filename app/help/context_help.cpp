/*
 * Turns F1 or a click into a help id and hands it to the request callback. One event filter is
 * installed in two places: on each watched menu, where it catches F1, and on the whole application
 * between Enter and Leave, where it catches the next click. m_bActive tells the two cases apart
 * and keeps the application filter and the override cursor paired.
 */
#include "app/help/context_help.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolButton>

#include "app/help/html_help.h"

namespace {

// The command id an action carries; 0 for none.
std::uint32_t CommandOf(const QAction* action) {
    // An action whose data is unset or not a number also yields 0, so it counts as having no
    // command.
    return action != nullptr && !action->isSeparator() ? action->data().toUInt() : 0;
}

}  // namespace

ContextHelp::ContextHelp(QWidget& frame, std::uint32_t frameHelpId, Request request)
    : QObject(&frame), m_frame(frame), m_nFrameHelpId(frameHelpId), m_request(std::move(request)) {}

ContextHelp::~ContextHelp() {
    // The override cursor belongs to the application and would outlast this object if the mode
    // were still on.
    Leave();
}

void ContextHelp::WatchMenu(QMenu* menu) {
    menu->installEventFilter(this);
}

void ContextHelp::Enter() {
    // Override cursors stack, so a second Enter would leave one behind after a single Leave.
    if (m_bActive) {
        return;
    }
    m_bActive = true;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    qApp->installEventFilter(this);
}

void ContextHelp::Leave() {
    if (!m_bActive) {
        return;
    }
    m_bActive = false;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
}

bool ContextHelp::InFrame(QWidget* widget) const {
    // Parents are followed across window borders, so a dialog owned by the frame counts as inside
    // it.
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (w == &m_frame) {
            return true;
        }
    }
    return false;
}

void ContextHelp::CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
}

std::uint32_t ContextHelp::HelpIdAt(QWidget* widget, const QPoint& pos) const {
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        if (const std::uint32_t id = CommandOf(menu->actionAt(pos)); id != 0) {
            return HID_BASE_COMMAND + id;
        }
    }
    // The innermost widget with an id wins. A part of the zoom list without an id leads up to the
    // list itself, whose controlId 1064 (0x428) gives 0x50428.
    for (QWidget* w = widget; w != nullptr && w != &m_frame; w = w->parentWidget()) {
        if (auto* button = qobject_cast<QToolButton*>(w)) {
            if (const std::uint32_t id = CommandOf(button->defaultAction()); id != 0) {
                return HID_BASE_COMMAND + id;
            }
        }
        bool ok = false;
        const std::uint32_t control = w->property("controlId").toUInt(&ok);
        if (ok && control != 0) {
            return HID_BASE_CONTROL + control;
        }
    }
    return m_nFrameHelpId;
}

bool ContextHelp::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // The application's filter also sees events sent to objects that are not widgets; they must
    // pass on to reach the widget they are meant for.
    if (widget == nullptr) {
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (m_bActive && key->key() == Qt::Key_Escape) {
            Leave();
            return true;
        }
        auto* menu = qobject_cast<QMenu*>(widget);
        if (!m_bActive && menu != nullptr && key->key() == Qt::Key_F1 &&
            key->modifiers() == Qt::NoModifier) {
            const std::uint32_t id = CommandOf(menu->activeAction());
            if (id == 0) {
                return false;
            }
            CloseMenus();
            m_request(HID_BASE_COMMAND + id);
            return true;
        }
        return false;
    }
    if (!m_bActive) {
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                Leave();
                CloseMenus();
                return true;
            }
            // The menu bar opens its menus as usual, so that their items can be asked about.
            if (qobject_cast<QMenuBar*>(widget) != nullptr) {
                return false;
            }
            if (!InFrame(widget) && qobject_cast<QMenu*>(widget) == nullptr) {
                return false;
            }
            const std::uint32_t id = HelpIdAt(widget, mouse->position().toPoint());
            // The id was taken while the menu was still open. The mode ends before the request, so
            // the callback runs with the normal cursor and without the application filter.
            Leave();
            CloseMenus();
            m_request(id);
            return true;
        }
        default:
            return false;
    }
}
