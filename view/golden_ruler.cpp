/*
 * Draws a framed golden-cut pattern over the view and turns mouse input into moves, resizes, flips
 * or clicks passed to the view underneath. A paint draws the caption and frame in widget
 * coordinates, then shifts the origin so that the subdivision and the flip button work in client
 * coordinates. It also stores the button's rectangle, which the click handling compares against
 * later. A press on the frame or caption records a drag, which later moves read and a release
 * ends. The widget erases no background of its own, so moving, resizing and flipping also
 * invalidate the view.
 */
#include "view/golden_ruler.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/qt/qpainter_dc.h"
#include "view/ostrand_view.h"

namespace {

constexpr COLORREF kGold = RGB(206, 162, 57);
constexpr COLORREF kCutColor = RGB(0, 255, 0);
constexpr COLORREF kButtonFace = RGB(224, 224, 224);
constexpr int kDeepest = 3;
// Smallest client width and height a resize may leave; with the frame and caption that makes a
// window of at least 16 by 34 pixels.
constexpr int kMinClient = 8;

// A corner code satisfies two of these four tests, so a corner drag moves both a vertical and a
// horizontal edge.
bool IsLeftSide(int side) {
    return side == WMSZ_LEFT || side == WMSZ_TOPLEFT || side == WMSZ_BOTTOMLEFT;
}
bool IsRightSide(int side) {
    return side == WMSZ_RIGHT || side == WMSZ_TOPRIGHT || side == WMSZ_BOTTOMRIGHT;
}
bool IsTopSide(int side) {
    return side == WMSZ_TOP || side == WMSZ_TOPLEFT || side == WMSZ_TOPRIGHT;
}
bool IsBottomSide(int side) {
    return side == WMSZ_BOTTOM || side == WMSZ_BOTTOMLEFT || side == WMSZ_BOTTOMRIGHT;
}

COLORREF FromQColor(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}

}  // namespace

// The viewport is the Qt parent and owns the ruler; m_pView is only a borrowed pointer used for
// repaints and forwarded clicks.
CGoldenRuler::CGoldenRuler(COstrandView* view) : QWidget(view->viewport()), m_pView(view) {
    setObjectName(QStringLiteral("GoldenRuler"));
    setWindowTitle(QStringLiteral("Phi Golden Ratio"));
    // The vessel shows through everywhere but on the lines, the frame and the button.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    // Without tracking, Qt reports moves only while a button is down, and the resize cursors would
    // not appear on hovering.
    setMouseTracking(true);
    // An explicit hide keeps Qt from showing this child along with its parent.
    hide();
    RECT client;
    view->GetClientRect(&client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    setGeometry(client.left + Trunc(0.05 * width), client.top + Trunc(0.05 * height),
                Trunc(0.9 * width), Trunc(0.9 * height));
}

CGoldenRuler::~CGoldenRuler() = default;

// ---- Placement ----

void CGoldenRuler::FitClientToRect(const RECT* rect) {
    if (rect == nullptr) {
        return;
    }
    const QPoint origin = ClientOrigin();
    // Grows the rectangle by the frame on each side and the caption on top. For a rect of (100,
    // 50)-(300, 250) the window goes to (96, 28) and measures 208 by 226, which leaves a client
    // area of 200 by 200.
    setGeometry(rect->left - origin.x(), rect->top - origin.y(),
                rect->right - rect->left + origin.x() + kBorder,
                rect->bottom - rect->top + origin.y() + kBorder);
}

// Clamped at zero, so a window smaller than its own frame gives an empty area rather than a
// negative one.
void CGoldenRuler::GetClientRect(RECT* rect) const {
    const QPoint origin = ClientOrigin();
    *rect = {0, 0, std::max(width() - origin.x() - kBorder, 0),
             std::max(height() - origin.y() - kBorder, 0)};
}

RECT CGoldenRuler::GetWindowRect() const {
    const QRect r = geometry();
    // QRect::right() and bottom() lie one pixel inside the edge, so the exclusive RECT edges are
    // built from width and height.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// pos() is relative to the viewport, so adding the client origin is enough: with the ruler at (50,
// 30), client point (10, 10) becomes (64, 62).
POINT CGoldenRuler::ClientToView(POINT point) const {
    const QPoint origin = pos() + ClientOrigin();
    return {point.x + origin.x(), point.y + origin.y()};
}

POINT CGoldenRuler::ToClient(QPoint point) const {
    const QPoint client = point - ClientOrigin();
    return {client.x(), client.y()};
}

// ---- Drawing ----

void CGoldenRuler::OnPaint(CDC* pDC) {
    pDC->SetBkMode(OPAQUE);
    // DrawLine draws through this pointer and does nothing while it is null, so it is set before
    // Subdivide and cleared at the end of the paint.
    m_pPaintDC = pDC;

    RECT client;
    GetClientRect(&client);
    // DRECT lists top, bottom, right, left, unlike RECT. The inset leaves room for the three-pixel
    // outer lines.
    Subdivide(DRECT{static_cast<double>(client.top + 1), static_cast<double>(client.bottom - 2),
                    static_cast<double>(client.right - 2), static_cast<double>(client.left + 1)},
              0, 0);

    // The flip button: an "O" and an "I" drawn over each other make a Φ.
    const COLORREF oldColor = pDC->SetTextColor(kGold);
    CFont large;
    CFont small;
    large.CreatePointFont(180, "MS Sans Serif");
    small.CreatePointFont(120, "MS Sans Serif");
    CFont* const oldFont = pDC->SelectObject(&large);
    const SIZE i = pDC->GetTextExtent("I");
    pDC->SelectObject(&small);
    const SIZE o = pDC->GetTextExtent("O");
    const int right = client.right;
    const int top = client.top;
    // Measured with both fonts: as wide as the small "O" plus one pixel and as high as the large
    // "I". The box is in client coordinates and must be set on each paint, because it follows the
    // right edge.
    m_rcFlipBox = {right - o.cx - 5, top + 3, right - 4, top + 3 + i.cy};

    CBrush face(kButtonFace);
    pDC->FillRect(&m_rcFlipBox, &face);
    const RECT& box = m_rcFlipBox;
    // White on the left and top, black on the bottom and right, makes the button look raised.
    CGdiObject* const oldPen = pDC->SelectStockObject(WHITE_PEN);
    pDC->MoveTo(box.left + 1, box.bottom - 1);
    pDC->LineTo(box.left + 1, box.top + 1);
    pDC->LineTo(box.right - 1, box.top + 1);
    pDC->SelectStockObject(BLACK_PEN);
    pDC->MoveTo(box.left + 1, box.bottom - 1);
    pDC->LineTo(box.right - 1, box.bottom - 1);
    pDC->LineTo(box.right - 1, box.top + 1);
    pDC->SelectObject(oldPen);

    pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(right - o.cx - 4, top + 3 + (i.cy - o.cy) / 2, "O");
    pDC->SelectObject(&large);
    // Centres the "I" on the "O". With a client width of 200, an "O" 12 wide and an "I" 6 wide,
    // the "O" spans 184 to 196 and the "I" 187 to 193.
    pDC->TextOut(right - o.cx / 2 - i.cx / 2 - 4, top + 3, "I");

    // The local fonts are destroyed on return, so neither may still be selected then.
    pDC->SelectObject(oldFont);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(OPAQUE);
    m_pPaintDC = nullptr;
}

// Draws the outline and both cuts of r, then recurses. Kind 0 goes on into all four pieces, kinds
// 1 to 4 only into the piece of the same number. From depth 0 that gives 1 + 4 + 4 rectangles
// before kDeepest stops it.
void CGoldenRuler::Subdivide(const DRECT& r, int depth, int kind) {
    if (depth >= kDeepest) {
        return;
    }
    DrawLine(r.left, r.top, r.right, r.top, depth, true);
    DrawLine(r.left, r.bottom, r.right, r.bottom, depth, true);
    DrawLine(r.left, r.top, r.left, r.bottom, depth, true);
    DrawLine(r.right, r.top, r.right, r.bottom, depth, true);

    const double h = std::fabs(r.bottom - r.top);
    const double w = std::fabs(r.right - r.left);
    // The golden part is measured from the bottom and right, or from the top and left when
    // flipped. For a top of 0 and a height of 100 the cut lies at 38.2, or at 61.8 when flipped.
    const double cutY = m_bFlipped ? r.top + h * m_dInvPhi : r.bottom - h * m_dInvPhi;
    const double cutX = m_bFlipped ? r.left + w * m_dInvPhi : r.right - w * m_dInvPhi;

    // At the top level the middle of a long cut, as long as the golden part of the other side,
    // is green, so the golden square stands out.
    if (depth > 0) {
        DrawLine(r.left, cutY, r.right, cutY, depth, true);
        DrawLine(cutX, r.top, cutX, r.bottom, depth, true);
    } else {
        // A cut no longer than the golden part of the other side is green throughout. At 200 by
        // 100 the horizontal cut is longer than 61.8, so only 69.1 to 130.9 is green, while the
        // vertical cut of 100 is below 123.6 and all green.
        if (w <= h * m_dInvPhi) {
            DrawLine(r.left, cutY, r.right, cutY, 0, false);
        } else {
            const double mid = r.left + w / 2.0;
            const double a = h * m_dInvPhi / 2.0;
            DrawLine(r.left, cutY, mid - a, cutY, 0, true);
            DrawLine(mid - a, cutY, mid + a, cutY, 0, false);
            DrawLine(mid + a, cutY, r.right, cutY, 0, true);
        }
        if (h <= w * m_dInvPhi) {
            DrawLine(cutX, r.top, cutX, r.bottom, 0, false);
        } else {
            const double mid = r.top + h / 2.0;
            const double b = w * m_dInvPhi / 2.0;
            DrawLine(cutX, r.top, cutX, mid - b, 0, true);
            DrawLine(cutX, mid - b, cutX, mid + b, 0, false);
            DrawLine(cutX, mid + b, cutX, r.bottom, 0, true);
        }
    }

    // Each corner piece spirals on into the same corner.
    const DRECT pieces[] = {
        {r.top, cutY, cutX, r.left},      // 1 top-left
        {r.top, cutY, r.right, cutX},     // 2 top-right
        {cutY, r.bottom, cutX, r.left},   // 3 bottom-left
        {cutY, r.bottom, r.right, cutX},  // 4 bottom-right
    };
    // The numbers are kinds counted from 1, hence the index piece - 1.
    for (const int piece : {1, 3, 4, 2}) {
        if (kind == 0 || kind == piece) {
            Subdivide(pieces[piece - 1], depth + 1, piece);
        }
    }
}

void CGoldenRuler::DrawLine(double x1, double y1, double x2, double y2, int depth, bool bMain) {
    if (m_pPaintDC == nullptr) {
        return;
    }
    CPen pen;
    // Below the top level bMain has no effect; the lines are all dotted gold.
    if (depth > 0) {
        pen.CreatePen(PS_DOT, 1, kGold);
    } else {
        pen.CreatePen(PS_SOLID, 3, bMain ? RGB(0, 0, 0) : kCutColor);
    }
    CPen* const oldPen = m_pPaintDC->SelectObject(&pen);
    m_pPaintDC->MoveTo(Trunc(x1), Trunc(y1));
    m_pPaintDC->LineTo(Trunc(x2), Trunc(y2));
    // The old pen goes back before the local one is destroyed.
    m_pPaintDC->SelectObject(oldPen);
}

void CGoldenRuler::DrawCaption(CDC* pDC) const {
    const QPalette& colors = palette();
    const int w = width();
    const int h = height();
    const COLORREF frame = FromQColor(colors.color(QPalette::Window));
    // This strip also covers the top border and the upper corners; the frame fills after it paint
    // those over, so it has to come first.
    pDC->FillSolidRect(0, 0, w, kBorder + kCaptionHeight,
                       FromQColor(colors.color(QPalette::Highlight)));
    pDC->FillSolidRect(0, 0, kBorder, h, frame);
    pDC->FillSolidRect(w - kBorder, 0, kBorder, h, frame);
    pDC->FillSolidRect(0, h - kBorder, w, kBorder, frame);
    pDC->FillSolidRect(0, 0, w, kBorder, frame);

    CFont font;
    font.CreatePointFont(80, "MS Sans Serif");
    CFont* const oldFont = pDC->SelectObject(&font);
    const COLORREF oldColor =
        pDC->SetTextColor(FromQColor(colors.color(QPalette::HighlightedText)));
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    RECT title{kBorder + 2, kBorder, w - kBorder, kBorder + kCaptionHeight};
    pDC->DrawText(windowTitle().toStdString(), &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColor);
    pDC->SelectObject(oldFont);
}

void CGoldenRuler::paintEvent(QPaintEvent* event) {
    (void)event;
    std::unique_ptr<CDC> dc = platform::CreatePaintDeviceDC(*this);
    if (!dc) {
        return;
    }
    // The caption uses widget coordinates and must be drawn before the viewport origin moves to
    // the client area.
    DrawCaption(dc.get());
    const QPoint origin = ClientOrigin();
    dc->SetViewportOrg(origin.x(), origin.y());
    OnPaint(dc.get());
}

// ---- Sizing and moving ----

void CGoldenRuler::OnSizing(int side, RECT* rect) const {
    const RECT w = GetWindowRect();
    if (IsLeftSide(side)) {
        rect->right = w.left + w.right - rect->left;
    } else if (IsRightSide(side)) {
        rect->left = w.left + w.right - rect->right;
    }
}

// The borders are tested before the caption, and side is written only when Hit::Side is returned.
// Where borders overlap in a tiny window, top wins over bottom and left over right.
CGoldenRuler::Hit CGoldenRuler::HitTest(QPoint point, int* side) const {
    const bool left = point.x() < kBorder;
    const bool right = point.x() >= width() - kBorder;
    const bool top = point.y() < kBorder;
    const bool bottom = point.y() >= height() - kBorder;
    if (left || right || top || bottom) {
        if (top) {
            *side = left ? WMSZ_TOPLEFT : right ? WMSZ_TOPRIGHT : WMSZ_TOP;
        } else if (bottom) {
            *side = left ? WMSZ_BOTTOMLEFT : right ? WMSZ_BOTTOMRIGHT : WMSZ_BOTTOM;
        } else {
            *side = left ? WMSZ_LEFT : WMSZ_RIGHT;
        }
        return Hit::Side;
    }
    return point.y() < ClientOrigin().y() ? Hit::Caption : Hit::Client;
}

void CGoldenRuler::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    int side = 0;
    const Hit hit = HitTest(point, &side);
    if (hit == Hit::Client) {
        if (event->button() == Qt::LeftButton) {
            OnLButtonDown(ToClient(point), event->modifiers());
        } else if (event->button() == Qt::RightButton) {
            OnRButtonDown(ToClient(point), event->modifiers());
        }
        return;
    }
    if (event->button() == Qt::LeftButton) {
        raise();
        // Side 0 stands for a move, as the WMSZ codes start at 1. The global position is kept
        // because widget coordinates shift when the ruler itself moves.
        m_drag = Drag{hit == Hit::Side ? side : 0, event->globalPosition().toPoint(), geometry()};
    }
}

void CGoldenRuler::mouseMoveEvent(QMouseEvent* event) {
    if (!m_drag) {
        int side = 0;
        const Hit hit = HitTest(event->position().toPoint(), &side);
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (hit == Hit::Side) {
            shape = side == WMSZ_LEFT || side == WMSZ_RIGHT            ? Qt::SizeHorCursor
                    : side == WMSZ_TOP || side == WMSZ_BOTTOM          ? Qt::SizeVerCursor
                    : side == WMSZ_TOPLEFT || side == WMSZ_BOTTOMRIGHT ? Qt::SizeFDiagCursor
                                                                       : Qt::SizeBDiagCursor;
        }
        setCursor(shape);
        return;
    }
    // Measured from the press and applied to the geometry of that moment, so rounding or a refused
    // step does not add up over the drag.
    const QPoint delta = event->globalPosition().toPoint() - m_drag->start;
    const QRect start = m_drag->geometry;
    if (m_drag->side == 0) {
        move(start.topLeft() + delta);
        return;
    }
    const int side = m_drag->side;
    RECT rect{start.left(), start.top(), start.left() + start.width(),
              start.top() + start.height()};
    if (IsLeftSide(side)) {
        rect.left += delta.x();
    }
    if (IsRightSide(side)) {
        rect.right += delta.x();
    }
    if (IsTopSide(side)) {
        rect.top += delta.y();
    }
    if (IsBottomSide(side)) {
        rect.bottom += delta.y();
    }
    // Must come before the size check: mirroring doubles the change in width, so pulling a side in
    // by 10 takes off 20.
    OnSizing(side, &rect);
    // The frame and the caption always keep some client area below them.
    const QPoint origin = ClientOrigin();
    if (rect.right - rect.left < origin.x() + kBorder + kMinClient ||
        rect.bottom - rect.top < origin.y() + kBorder + kMinClient) {
        // Too small a proposal is dropped and the last accepted geometry stays; the drag goes on.
        return;
    }
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void CGoldenRuler::mouseReleaseEvent(QMouseEvent* event) {
    (void)event;
    m_drag.reset();
}

// Qt delivers the second press of a pair as this event instead of a press. Double clicks on the
// frame or caption do nothing.
void CGoldenRuler::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    int side = 0;
    if (event->button() == Qt::LeftButton && HitTest(point, &side) == Hit::Client) {
        OnLButtonDblClk(ToClient(point), event->modifiers());
    }
}

void CGoldenRuler::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The vessel is redrawn under the moving ruler.
    m_pView->Invalidate();
}

void CGoldenRuler::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The pattern scales with the client area, so the whole ruler is redrawn, not just the newly
    // exposed part.
    update();
    m_pView->Invalidate();
}

// ---- Clicks ----

void CGoldenRuler::OnLButtonDown(POINT point, Qt::KeyboardModifiers modifiers) {
    const RECT& box = m_rcFlipBox;
    // The edges count as part of the button, and the box is the one stored by the last paint.
    if (point.x < box.left || point.x > box.right || point.y < box.top || point.y > box.bottom) {
        Forward(QEvent::MouseButtonPress, Qt::LeftButton, point, modifiers);
        return;
    }
    m_bFlipped = !m_bFlipped;
    update();
    // The old cuts vanish only when the vessel underneath is painted again.
    m_pView->Invalidate();
}

void CGoldenRuler::OnLButtonDblClk(POINT point, Qt::KeyboardModifiers modifiers) {
    Forward(QEvent::MouseButtonDblClick, Qt::LeftButton, point, modifiers);
}

void CGoldenRuler::OnRButtonDown(POINT point, Qt::KeyboardModifiers modifiers) {
    Forward(QEvent::MouseButtonPress, Qt::RightButton, point, modifiers);
}

// Only presses and double clicks come through here; moves and releases stay with the ruler.
void CGoldenRuler::Forward(QEvent::Type type, Qt::MouseButton button, POINT point,
                           Qt::KeyboardModifiers modifiers) {
    QWidget* target = m_pView->viewport();
    const POINT at = ClientToView(point);
    const QPointF local(at.x, at.y);
    const QPointF global = target->mapToGlobal(local);
    // postEvent takes ownership of the event, which must therefore be on the heap, and delivers it
    // from the event loop after the ruler's own handler has returned.
    QCoreApplication::postEvent(target,
                                new QMouseEvent(type, local, global, button, button, modifiers));
}
