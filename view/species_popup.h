#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <vector>

class QAction;

// A popup menu whose items run down in columns that start where the caller says: QMenu only
// breaks into columns where the screen ends, and the species popup wants a new column every
// fifteen species. It behaves as a menu does: the arrow keys move the highlight (Up and Down
// through the items in order, Left and Right to the next column), Home and End, Enter or
// Space chooses, Escape or a click outside closes it with nothing chosen.
class CSpeciesPopup : public QWidget {
    Q_OBJECT

public:
    explicit CSpeciesPopup(QWidget* parent = nullptr);

    // Adds an item carrying command in its data; columnBreak starts a new column with it, set
    // off from the one before by a line.
    QAction* AddItem(const QString& text, int command, bool columnBreak = false);
    // A disabled separator line across the column.
    QAction* AddSeparator();

    // Shows the popup at a screen point (moved to stay on the screen) and waits until an item
    // is chosen or the popup is dismissed: the chosen item, or nullptr.
    QAction* Exec(const QPoint& screenPos);
    // Exec's first half: shows the popup and returns at once.
    void Popup(const QPoint& screenPos);
    QAction* ChosenAction() const { return m_pChosen; }

    // The highlighted item (nullptr: none); only enabled items can be highlighted.
    QAction* ActiveAction() const;
    void SetActiveAction(QAction* action);

    // Where an item lies, in the popup's coordinates; empty for an action not in the popup.
    QRect ActionGeometry(const QAction* action) const;
    // The column (0 = left) of an item; -1 for an action not in the popup.
    int ColumnOf(const QAction* action) const;
    QAction* ActionAt(const QPoint& pos) const;

    QSize sizeHint() const override;

signals:
    void triggered(QAction* action);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Item {
        QAction* action = nullptr;
        bool columnBreak = false;
        int column = 0;
        QRect rect;
    };

    void Relayout();
    void InitStyleOption(const Item& item, class QStyleOptionMenuItem* option) const;
    int IndexOf(const QAction* action) const;
    bool IsSelectable(int index) const;
    // The next selectable item from index in steps of ±1 through all items, wrapping; -1 when
    // there is none.
    int Step(int from, int direction) const;
    // The item of the neighbouring column (±1, wrapping) nearest the highlight's height.
    int StepColumn(int from, int direction) const;
    void SetActive(int index);
    void Choose(int index);

    std::vector<Item> m_items;
    std::vector<int> m_columnLines;  // x of the line before each column but the first
    QSize m_size;
    bool m_bLayoutDirty = true;
    int m_nActive = -1;
    QPointer<QAction> m_pChosen;
    // The release of the click that opened the popup chooses nothing: a release chooses only
    // after the mouse moved over the popup or was pressed in it.
    bool m_bMouseArmed = false;
    QPoint m_openedAt;
    class QEventLoop* m_pLoop = nullptr;  // Exec's, while it waits
};
