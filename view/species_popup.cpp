/*
 * Builds a menu laid out in columns from QActions, draws it with the current QStyle and lets the
 * mouse or the keyboard pick one item. Adding an item only marks the layout dirty; rectangles,
 * column numbers and the total size are worked out when sizeHint() is next called, so painting,
 * hit testing and column steps call it first. Exec() shows the popup and waits in a local event
 * loop that hiding the widget ends, then returns the recorded choice, or null if there was none.
 * The highlighted item is an index into the item list, -1 for none, shared by mouse and keys.
 */
#include "view/species_popup.h"

#include <QAction>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionMenuItem>
#include <algorithm>
#include <cstdlib>

namespace {

// Room between two columns, the line in its middle.
constexpr int kColumnGap = 7;
// How far the mouse must move from where the popup opened before a release chooses.
constexpr int kArmDistance = 3;

}  // namespace

CSpeciesPopup::CSpeciesPopup(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
    // Without tracking, move events come only while a button is held, and the highlight would not
    // follow a free mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_X11NetWmWindowTypePopupMenu);
}

QAction* CSpeciesPopup::AddItem(const QString& text, int command, bool columnBreak) {
    auto* action = new QAction(text, this);
    action->setData(command);
    addAction(action);
    // A break asked for on the very first item is dropped, since it would have no column before it
    // to end.
    m_items.push_back(Item{action, columnBreak && !m_items.empty(), 0, QRect()});
    m_bLayoutDirty = true;
    return action;
}

QAction* CSpeciesPopup::AddSeparator() {
    auto* action = new QAction(this);
    action->setSeparator(true);
    action->setEnabled(false);
    addAction(action);
    m_items.push_back(Item{action, false, 0, QRect()});
    m_bLayoutDirty = true;
    return action;
}

// ---- Layout

void CSpeciesPopup::InitStyleOption(const Item& item, QStyleOptionMenuItem* option) const {
    option->initFrom(this);
    // initFrom() copies the widget's own state flags; they are cleared so that each item shows
    // only its own enabled and selected state.
    option->state = QStyle::State_None;
    if (isActiveWindow()) {
        option->state |= QStyle::State_Active;
    }
    // The index comes from the item's address, so the argument must be an element of m_items
    // itself; a copy would give a meaningless index.
    const int index = static_cast<int>(&item - m_items.data());
    if (item.action->isEnabled()) {
        option->state |= QStyle::State_Enabled;
        if (index == m_nActive) {
            option->state |= QStyle::State_Selected;
        }
    } else {
        option->palette.setCurrentColorGroup(QPalette::Disabled);
    }
    option->menuItemType =
        item.action->isSeparator() ? QStyleOptionMenuItem::Separator : QStyleOptionMenuItem::Normal;
    option->checkType = QStyleOptionMenuItem::NotCheckable;
    option->text = item.action->text();
    option->maxIconWidth = 0;
    option->reservedShortcutWidth = 0;
    option->menuRect = rect();
    option->rect = item.rect;
}

// Places the items column by column, measuring a whole column before placing it, because the width
// of its widest item is needed for every rectangle in it. Each column starts again at the same
// top, and the tallest one sets the popup's height.
void CSpeciesPopup::Relayout() {
    m_bLayoutDirty = false;
    m_columnLines.clear();
    const int frame = style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
    const int hMargin = style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, this);
    const int vMargin = style()->pixelMetric(QStyle::PM_MenuVMargin, nullptr, this);
    const int top = frame + vMargin;
    const QFontMetrics metrics(font());

    int x = frame + hMargin;
    int bottom = top;
    std::size_t first = 0;
    int column = 0;
    while (first < m_items.size()) {
        std::size_t end = first + 1;
        while (end < m_items.size() && !m_items[end].columnBreak) {
            ++end;
        }
        // Every item of a column is as wide as the column's widest.
        int width = 0;
        std::vector<int> heights;
        for (std::size_t i = first; i < end; ++i) {
            QStyleOptionMenuItem option;
            InitStyleOption(m_items[i], &option);
            // A separator has no text to measure, so its height is left to the style.
            const QSize contents =
                m_items[i].action->isSeparator()
                    ? QSize(0, 0)
                    : QSize(metrics.horizontalAdvance(option.text), metrics.height());
            const QSize size =
                style()->sizeFromContents(QStyle::CT_MenuItem, &option, contents, this);
            width = std::max(width, size.width());
            heights.push_back(size.height());
        }
        int y = top;
        for (std::size_t i = first; i < end; ++i) {
            m_items[i].column = column;
            m_items[i].rect = QRect(x, y, width, heights[i - first]);
            y += heights[i - first];
        }
        bottom = std::max(bottom, y);
        x += width;
        first = end;
        ++column;
        if (first < m_items.size()) {
            // With the gap of 7, a column ending at x = 100 gets its line at 103 and the next
            // column starts at 107. The last column gets neither line nor gap.
            m_columnLines.push_back(x + kColumnGap / 2);
            x += kColumnGap;
        }
    }
    m_size = QSize(x + hMargin + frame, bottom + vMargin + frame);
}

QSize CSpeciesPopup::sizeHint() const {
    if (m_bLayoutDirty) {
        // The layout is a cache filled on demand, so const callers may refresh it too. Relayout()
        // clears the dirty flag, and later calls just return the stored size.
        const_cast<CSpeciesPopup*>(this)->Relayout();
    }
    return m_size;
}

QRect CSpeciesPopup::ActionGeometry(const QAction* action) const {
    const int index = IndexOf(action);
    if (index < 0) {
        return {};
    }
    // Called for its side effect: it brings the rectangles up to date before one is read.
    sizeHint();
    return m_items[static_cast<std::size_t>(index)].rect;
}

int CSpeciesPopup::ColumnOf(const QAction* action) const {
    const int index = IndexOf(action);
    if (index < 0) {
        return -1;
    }
    sizeHint();
    return m_items[static_cast<std::size_t>(index)].column;
}

QAction* CSpeciesPopup::ActionAt(const QPoint& pos) const {
    sizeHint();
    for (const Item& item : m_items) {
        if (item.rect.contains(pos)) {
            return item.action;
        }
    }
    return nullptr;
}

// Gives -1 for null or for an action not in the list, so a miss from ActionAt() can be passed
// straight in.
int CSpeciesPopup::IndexOf(const QAction* action) const {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].action == action) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// ---- Showing

void CSpeciesPopup::Popup(const QPoint& screenPos) {
    // State left from an earlier showing is cleared, or a popup closed without a choice would
    // return the previous one.
    m_pChosen = nullptr;
    m_nActive = -1;
    m_bMouseArmed = false;
    m_openedAt = screenPos;
    // Polishing may change the font or style settings, so it has to come before the items are
    // measured.
    ensurePolished();
    const QSize size = sizeHint();
    resize(size);
    // As a menu does near the screen's edges: open to the left of or above the point.
    QPoint at = screenPos;
    const QScreen* shownOn = QGuiApplication::screenAt(screenPos);
    if (shownOn == nullptr) {
        shownOn = parentWidget() != nullptr ? parentWidget()->screen() : screen();
    }
    if (shownOn != nullptr) {
        const QRect available = shownOn->availableGeometry();
        // On a screen spanning x from 0 to 1920, a popup 300 wide opened at 1800 would end at
        // 2100, so it goes to 1500. If there is no room on that side either, it starts at the
        // screen's near edge.
        if (at.x() + size.width() > available.x() + available.width()) {
            at.setX(std::max(available.x(), screenPos.x() - size.width()));
        }
        if (at.y() + size.height() > available.y() + available.height()) {
            at.setY(std::max(available.y(), screenPos.y() - size.height()));
        }
    }
    move(at);
    show();
    setFocus(Qt::PopupFocusReason);
}

QAction* CSpeciesPopup::Exec(const QPoint& screenPos) {
    Popup(screenPos);
    QEventLoop loop;
    m_pLoop = &loop;
    // If the popup is already hidden again here, no hide event is left to end the loop, and
    // entering it would wait for nothing.
    if (isVisible()) {
        loop.exec();
    }
    // The loop lives on this stack frame, so the pointer must not outlast it; a later hideEvent()
    // checks for null.
    m_pLoop = nullptr;
    return m_pChosen;
}

void CSpeciesPopup::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_pLoop != nullptr) {
        m_pLoop->quit();
    }
}

bool CSpeciesPopup::event(QEvent* event) {
    // Item sizes depend on the font and the style, so either change makes the stored rectangles
    // stale.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_bLayoutDirty = true;
    }
    return QWidget::event(event);
}

// ---- Painting

void CSpeciesPopup::paintEvent(QPaintEvent* /*event*/) {
    sizeHint();
    QPainter painter(this);
    QStyleOptionMenuItem panel;
    panel.initFrom(this);
    panel.state = QStyle::State_None;
    panel.checkType = QStyleOptionMenuItem::NotCheckable;
    panel.maxIconWidth = 0;
    panel.reservedShortcutWidth = 0;
    style()->drawPrimitive(QStyle::PE_PanelMenu, &panel, &painter, this);
    panel.menuItemType = QStyleOptionMenuItem::EmptyArea;
    panel.rect = rect();
    panel.menuRect = rect();
    style()->drawControl(QStyle::CE_MenuEmptyArea, &panel, &painter, this);

    for (const Item& item : m_items) {
        QStyleOptionMenuItem option;
        InitStyleOption(item, &option);
        style()->drawControl(QStyle::CE_MenuItem, &option, &painter, this);
    }

    // A line sets each column off from the one before.
    const int frame = style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
    const int vMargin = style()->pixelMetric(QStyle::PM_MenuVMargin, nullptr, this);
    for (const int x : m_columnLines) {
        // A darker line with a lighter one directly to its right makes the divider look engraved.
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(x, frame + vMargin, x, height() - frame - vMargin - 1);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(x + 1, frame + vMargin, x + 1, height() - frame - vMargin - 1);
    }

    // Drawn last so that the frame lies over the panel and the items; a style without a menu frame
    // skips it.
    if (frame > 0) {
        QStyleOptionFrame border;
        border.rect = rect();
        border.palette = palette();
        border.state = QStyle::State_None;
        border.lineWidth = frame;
        border.midLineWidth = 0;
        style()->drawPrimitive(QStyle::PE_FrameMenu, &border, &painter, this);
    }
}

// ---- Keys

bool CSpeciesPopup::IsSelectable(int index) const {
    if (index < 0 || index >= static_cast<int>(m_items.size())) {
        return false;
    }
    const QAction* action = m_items[static_cast<std::size_t>(index)].action;
    return !action->isSeparator() && action->isEnabled() && action->isVisible();
}

// Walks from the given index in one direction, wrapping at the ends, to the next selectable item.
// It tries each index at most once, the starting one last, and gives -1 when none can be selected.
// With 5 items, a step of -1 from 0 gives (-1 % 5 + 5) % 5 = 4.
int CSpeciesPopup::Step(int from, int direction) const {
    const int count = static_cast<int>(m_items.size());
    if (count == 0) {
        return -1;
    }
    // With no starting item, going down begins just before the first and going up just after the
    // last; Home and End rely on this.
    int index = from >= 0 ? from : (direction > 0 ? -1 : count);
    for (int i = 0; i < count; ++i) {
        index = ((index + direction) % count + count) % count;
        if (IsSelectable(index)) {
            return index;
        }
    }
    return -1;
}

// Moves to the selectable item nearest in height in the next column, skipping columns without one
// and wrapping around. With 3 columns, going left from column 0 leads to column 2. On equal
// distance the upper item wins, because only a smaller distance replaces the best.
int CSpeciesPopup::StepColumn(int from, int direction) const {
    if (from < 0) {
        return Step(-1, direction);
    }
    sizeHint();
    const int columns = m_items.back().column + 1;
    const Item& current = m_items[static_cast<std::size_t>(from)];
    const int y = current.rect.center().y();
    // The last round returns to the starting column, so a single column keeps its current item.
    for (int k = 1; k <= columns; ++k) {
        const int column = ((current.column + direction * k) % columns + columns) % columns;
        int best = -1;
        int bestDistance = 0;
        for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
            const Item& item = m_items[static_cast<std::size_t>(i)];
            if (item.column != column || !IsSelectable(i)) {
                continue;
            }
            const int distance = std::abs(item.rect.center().y() - y);
            if (best < 0 || distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        if (best >= 0) {
            return best;
        }
    }
    return from;
}

QAction* CSpeciesPopup::ActiveAction() const {
    return m_nActive >= 0 ? m_items[static_cast<std::size_t>(m_nActive)].action : nullptr;
}

void CSpeciesPopup::SetActiveAction(QAction* action) {
    const int index = IndexOf(action);
    SetActive(IsSelectable(index) ? index : -1);
}

void CSpeciesPopup::SetActive(int index) {
    // Mouse moves within one item arrive here repeatedly; returning early spares a repaint for
    // each.
    if (index == m_nActive) {
        return;
    }
    m_nActive = index;
    update();
}

// Does nothing for -1 or a separator, so Enter without a highlight leaves the popup open. When a
// key or mouse event leads here from Exec()'s loop, close() only asks that loop to quit; trigger()
// and triggered() still run before Exec() returns.
void CSpeciesPopup::Choose(int index) {
    if (!IsSelectable(index)) {
        return;
    }
    QAction* action = m_items[static_cast<std::size_t>(index)].action;
    m_pChosen = action;
    close();
    action->trigger();
    emit triggered(action);
}

void CSpeciesPopup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
            SetActive(Step(m_nActive, -1));
            break;
        case Qt::Key_Down:
            SetActive(Step(m_nActive, +1));
            break;
        case Qt::Key_Left:
            SetActive(StepColumn(m_nActive, -1));
            break;
        case Qt::Key_Right:
            SetActive(StepColumn(m_nActive, +1));
            break;
        case Qt::Key_Home:
            SetActive(Step(-1, +1));
            break;
        case Qt::Key_End:
            SetActive(Step(-1, -1));
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            Choose(m_nActive);
            break;
        case Qt::Key_Escape:
            close();
            break;
        default:
            break;
    }
    // Keys go no further than the popup while it is open.
    event->accept();
}

// ---- Mouse

void CSpeciesPopup::mousePressEvent(QMouseEvent* event) {
    if (!rect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);  // a click outside closes the popup
        return;
    }
    m_bMouseArmed = true;
    event->accept();
}

void CSpeciesPopup::mouseMoveEvent(QMouseEvent* event) {
    // Measured in screen coordinates from the requested point, since the popup itself may have
    // been moved away from it. A move of 2 across and 1 down adds up to 3 and is enough.
    const QPoint moved = event->globalPosition().toPoint() - m_openedAt;
    if (moved.manhattanLength() >= kArmDistance) {
        m_bMouseArmed = true;
    }
    const int index = IndexOf(ActionAt(event->position().toPoint()));
    SetActive(IsSelectable(index) ? index : -1);
}

void CSpeciesPopup::mouseReleaseEvent(QMouseEvent* event) {
    // The button press that opened the popup may be released over it; that release must not choose
    // whatever item lies there.
    if (!m_bMouseArmed) {
        return;
    }
    const int index = IndexOf(ActionAt(event->position().toPoint()));
    if (IsSelectable(index)) {
        Choose(index);
    }
}

void CSpeciesPopup::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // With the highlight gone, Enter chooses nothing and the next arrow key starts from an end of
    // the list.
    SetActive(-1);
}
