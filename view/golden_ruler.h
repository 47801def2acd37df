#pragma once

#include <QEvent>
#include <QWidget>
#include <optional>

#include "platform/gdi/dc.h"

class COstrandView;

// Sides of the window frame a resize drags.
inline constexpr int WMSZ_LEFT = 1;
inline constexpr int WMSZ_RIGHT = 2;
inline constexpr int WMSZ_TOP = 3;
inline constexpr int WMSZ_TOPLEFT = 4;
inline constexpr int WMSZ_TOPRIGHT = 5;
inline constexpr int WMSZ_BOTTOM = 6;
inline constexpr int WMSZ_BOTTOMLEFT = 7;
inline constexpr int WMSZ_BOTTOMRIGHT = 8;

// A rectangle of doubles, in client coordinates.
struct DRECT {
    double top = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    double left = 0.0;
};

// The golden-ratio ruler: a movable, sizable window over the vessel drawing whose client area
// shows a rectangle divided by golden cuts, three levels deep, with a small button at its top
// right (a Φ) that flips the direction of the cuts. Clicks anywhere else in the client area go
// on to the view underneath, so the vessel can be edited through the ruler.
//
// It is a child of the view's drawing area with a frame of its own: a caption to drag it by
// and borders to size it by. A resize drag of a side edge grows or shrinks it about its
// horizontal centre.
class CGoldenRuler : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBorder = 4;
    static constexpr int kCaptionHeight = 18;

    // Made hidden over 90 % of the view's client area, centred; the owner shows it.
    explicit CGoldenRuler(COstrandView* view);
    ~CGoldenRuler() override;

    // Moves and sizes the window so that its client area covers rect, in the view's client
    // coordinates.
    void FitClientToRect(const RECT* rect);
    // The client area from (0, 0).
    void GetClientRect(RECT* rect) const;
    // The whole window in the view's client coordinates.
    RECT GetWindowRect() const;
    // A client point in the view's client coordinates.
    POINT ClientToView(POINT point) const;

    // ---- Drawing (client coordinates) ----
    // The subdivided rectangle and the flip button; sets m_rcFlipBox.
    void OnPaint(CDC* pDC);
    void Subdivide(const DRECT& r, int depth, int kind);
    // One line of the subdivision: the frame black and the cuts green at the top level, dotted
    // gold below it.
    virtual void DrawLine(double x1, double y1, double x2, double y2, int depth, bool bMain);

    // ---- Window messages ----
    // Adjusts rect, the proposed window rectangle of a resize by side, so that a side edge
    // moves the opposite one as far the other way.
    void OnSizing(int side, RECT* rect) const;
    // Client coordinates: the flip button flips the cuts; anywhere else the click goes on to
    // the view at the same place.
    void OnLButtonDown(POINT point, Qt::KeyboardModifiers modifiers = {});
    void OnLButtonDblClk(POINT point, Qt::KeyboardModifiers modifiers = {});
    void OnRButtonDown(POINT point, Qt::KeyboardModifiers modifiers = {});

    const double m_dInvPhi = 0.6180339887498949;
    bool m_bFlipped = false;
    RECT m_rcFlipBox{};
    COstrandView* const m_pView;
    CDC* m_pPaintDC = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Hit { Client, Caption, Side };
    // What a point of the window (widget coordinates) lies on; side is set for a border.
    Hit HitTest(QPoint point, int* side) const;
    QPoint ClientOrigin() const { return {kBorder, kBorder + kCaptionHeight}; }
    POINT ToClient(QPoint point) const;
    void Forward(QEvent::Type type, Qt::MouseButton button, POINT point,
                 Qt::KeyboardModifiers modifiers);
    void DrawCaption(CDC* pDC) const;

    // A drag of the caption or of a border in progress.
    struct Drag {
        int side = 0;  // 0: moving
        QPoint start;  // global position of the press
        QRect geometry;
    };
    std::optional<Drag> m_drag;
};
