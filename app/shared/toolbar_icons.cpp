/*
 * Draws the icons of the toolbar commands, the project tree and the program itself from vector
 * code, without loading image files. A small drawing function works on a 16 by 16 grid; the icon
 * engine keeps that function and has it painted into a pixmap when a side length and mode are
 * first asked for. The lookup by command id keeps its icons for the whole process, whereas the
 * tree and program icons are built anew on each call, with empty caches, so a caller gains by
 * keeping them. Painting goes through QPixmap and the application's style, so it needs a running
 * QApplication.
 */
#include "app/shared/toolbar_icons.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <utility>

#include "resources/command_ids.h"

using namespace res;

namespace {

// Every picture is drawn on a 16 × 16 grid and scaled to the pixmap.
using Drawing = std::function<void(QPainter&)>;

// These colours are shared by the drawings below, so a change to one shows in each picture that
// uses it.
const QColor kOutline(40, 40, 40);
const QColor kWoodLight(222, 184, 135);
const QColor kWoodMid(186, 132, 78);
const QColor kWoodDark(128, 80, 40);
const QColor kAccent(30, 100, 200);
const QColor kHighlight(240, 170, 20);

// Size is in device pixels. The drawing gets a new painter: no brush, antialiasing on, and
// whatever pen or brush it sets ends with this call.
QPixmap Render(int size, const Drawing& draw) {
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined, so it must be cleared before the drawing, which leaves
    // parts of the grid unpainted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    draw(painter);
    return pixmap;
}

// Paints its picture only when a size of it is first asked for: of the many sizes and modes an
// icon could be shown in, a window shows one or two, and painting them all would slow the start.
class DrawnIconEngine : public QIconEngine {
public:
    explicit DrawnIconEngine(Drawing draw) : m_draw(std::move(draw)) {}

    // The copy takes the drawing but starts with an empty cache, so it paints its pictures again
    // when asked.
    QIconEngine* clone() const override { return new DrawnIconEngine(m_draw); }

    // The rectangle is in logical units, so the device's pixel ratio is passed on: a 16 unit
    // square on a device of ratio 2 is filled from a 32 pixel picture and stays sharp.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal scale =
            painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
    }

    // With a ratio of 1 the requested size is the size in pixels.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1);
    }

    // Works on the largest square that fits: 24 by 16 at scale 1.5 gives a side of 16 * 1.5 = 24
    // pixels. The state is ignored, so an icon looks the same switched on or off.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/,
                         qreal scale) override {
        const int side = qRound(std::min(size.width(), size.height()) * scale);
        // An empty size gives a null pixmap and leaves the cache alone; a painter could not be
        // opened on a pixmap without pixels.
        if (side <= 0) {
            return {};
        }
        // The scale is not part of the key, because only the pixel count matters: 32 at ratio 1
        // and 16 at ratio 2 share one entry.
        const Key key{side, mode};
        auto cached = m_cache.find(key);
        if (cached == m_cache.end()) {
            QPixmap picture = Render(side, m_draw);
            // Normal and Active show the plain drawing. For the other modes the style derives its
            // variant, such as the greyed one, from that drawing and the application's palette.
            if (mode != QIcon::Normal && mode != QIcon::Active) {
                QStyleOption option;
                option.palette = QGuiApplication::palette();
                picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
            }
            cached = m_cache.emplace(key, picture).first;
        }
        // The ratio is set on a copy, so the cached entry is left as it is for requests at another
        // scale. With ratio 2 a 32 pixel picture is laid out as 16 units wide.
        QPixmap picture = cached->second;
        picture.setDevicePixelRatio(scale);
        return picture;
    }

    // Reports the square that will really be painted, 16 by 16 for a request of 24 by 16, so QIcon
    // can align it in the wider space instead of having it stretched.
    QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

private:
    using Key = std::pair<int, int>;
    Drawing m_draw;
    // Gains one entry for each side and mode asked for, and keeps them as long as the engine
    // lives.
    std::map<Key, QPixmap> m_cache;
};

// The QIcon takes ownership of the engine. The drawing must not be empty: calling an empty
// std::function throws, and that would happen at the first painting, not here.
QIcon MakeIcon(const Drawing& draw) {
    return QIcon(new DrawnIconEngine(draw));
}

// The width is in grid units and grows with the icon.
QPen Pen(const QColor& color, qreal width = 1.0) {
    QPen pen(color, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// A bowl seen from the side: rows of segments, wider at the top.
void DrawBowl(QPainter& p, bool cutaway) {
    // The three arrays run from the foot upwards and must keep equal length, one entry per row.
    // Each row's lower edge is the upper edge of the row beneath, so the bands meet: row 1 goes
    // from half width 3.0 at y 12.5 to 5.0 at y 9.5. Row 0 has no row beneath and uses the foot's
    // own 14.5 and 2.2.
    const QColor woods[] = {kWoodDark, kWoodLight, kWoodMid, kWoodLight};
    const qreal tops[] = {12.5, 9.5, 6.5, 3.5};
    const qreal halfWidths[] = {3.0, 5.0, 6.3, 7.0};
    for (int row = 0; row < 4; ++row) {
        const qreal bottom = row == 0 ? 14.5 : tops[row - 1];
        const qreal lower = row == 0 ? 2.2 : halfWidths[row - 1];
        const qreal upper = halfWidths[row];
        QPolygonF band;
        band << QPointF(8 - lower, bottom) << QPointF(8 + lower, bottom)
             << QPointF(8 + upper, tops[row]) << QPointF(8 - upper, tops[row]);
        p.setPen(Pen(kOutline, 0.6));
        p.setBrush(woods[row]);
        p.drawPolygon(band);
        // Joints between segments.
        for (qreal f : {-0.5, 0.0, 0.5}) {
            // The same fraction is taken of both edges, so a joint leans with the wall: in row 1
            // the right one runs from x 9.5 at the bottom to 10.5 at the top.
            p.drawLine(QPointF(8 + f * lower, bottom), QPointF(8 + f * upper, tops[row]));
        }
    }
    if (cutaway) {
        // The near half taken away shows the wall.
        QPolygonF inside;
        // Painted last, over the right half only. Its edge stays inside the outline, at x 14
        // against 15 on the rim, and the strip left between them is the wall.
        inside << QPointF(8, 13) << QPointF(10.2, 13) << QPointF(13.3, 8) << QPointF(14, 3.5)
               << QPointF(8, 3.5);
        p.setPen(Pen(kOutline, 0.6));
        p.setBrush(QColor(250, 250, 250));
        p.drawPolygon(inside);
    }
}

// The upper right corner is cut off by 3 units, so a page must be wider and higher than that. For
// a page from 3 to 13 across, the cut starts at x 10.
void DrawPage(QPainter& p, qreal left, qreal top, qreal right, qreal bottom) {
    QPainterPath page;
    page.moveTo(left, top);
    page.lineTo(right - 3, top);
    page.lineTo(right, top + 3);
    page.lineTo(right, bottom);
    page.lineTo(left, bottom);
    page.closeSubpath();
    p.setPen(Pen(kOutline, 0.8));
    p.setBrush(Qt::white);
    p.drawPath(page);
    // These two lines close the cut corner into a folded flap.
    p.drawLine(QPointF(right - 3, top), QPointF(right - 3, top + 3));
    p.drawLine(QPointF(right - 3, top + 3), QPointF(right, top + 3));
}

// Angles are in degrees, counter-clockwise from three o'clock, as QPainter counts them. The two
// directions start at 60 and 120, which makes them mirror images: a span of 220 ends at 280 one
// way and at -100 the other.
void DrawArc(QPainter& p, bool clockwise, qreal spanDegrees) {
    const QRectF circle(3, 3, 10, 10);
    p.setPen(Pen(kAccent, 1.6));
    p.setBrush(Qt::NoBrush);
    const qreal start = clockwise ? 120.0 : 60.0;
    const qreal span = clockwise ? -spanDegrees : spanDegrees;
    // QPainter takes arc angles in sixteenths of a degree.
    p.drawArc(circle, static_cast<int>(start * 16), static_cast<int>(span * 16));
    // Arrow head at the end of the arc.
    const qreal end = (start + span) * std::numbers::pi / 180.0;
    // The sine is subtracted because y grows downwards: an end at 280 degrees lies near (8.9,
    // 12.9), at the bottom of the circle.
    const QPointF tip(8 + 5 * std::cos(end), 8 - 5 * std::sin(end));
    // The arrow points along the tangent, a quarter turn from the radius in the direction of
    // travel; the sign must match that of the span or the head would point backwards.
    const qreal dir = end + (clockwise ? -std::numbers::pi / 2 : std::numbers::pi / 2);
    const QPointF along(std::cos(dir), -std::sin(dir));
    const QPointF across(-along.y(), along.x());
    QPolygonF head;
    // The base is centred on the arc's end and the point lies 2.6 beyond it, so the head hides the
    // line's round cap.
    head << tip + along * 2.6 << tip + across * 2.2 << tip - across * 2.2;
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawPolygon(head);
}

// The letters on icons are drawn as strokes: a font of their own would be one more face to find
// and load while the program starts.
void DrawPhi(QPainter& p, const QColor& color) {
    p.setPen(Pen(color, 1.7));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8, 8.5), 4.2, 3.4);
    p.drawLine(QPointF(8, 2), QPointF(8, 15));
}

void DrawQuestionMark(QPainter& p, const QColor& color) {
    QPen pen = Pen(color, 1.7);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    hook.moveTo(5.8, 6.4);
    hook.cubicTo(5.8, 3.6, 10.2, 3.6, 10.2, 6.2);
    hook.cubicTo(10.2, 7.8, 8, 8, 8, 9.8);
    p.drawPath(hook);
    // Without a pen the dot keeps its radius of 1.0 and starts at y 11.2, clear of the hook, whose
    // cap ends near 10.65. An outline of 1.7 would close that gap.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(8, 12.2), 1.0, 1.0);
}

// Returns an empty function for an id without a picture, which the caller must test before use.
// The lambdas capture nothing, so they can be copied and run at any later time.
Drawing DrawingFor(unsigned id) {
    switch (id) {
        case ID_FILE_NEW:
            return [](QPainter& p) { DrawPage(p, 3, 1.5, 13, 14.5); };
        case ID_FILE_OPEN:
            return [](QPainter& p) {
                p.setPen(Pen(kOutline, 0.8));
                p.setBrush(QColor(230, 190, 80));
                p.drawPolygon(QPolygonF({QPointF(1.5, 4), QPointF(6, 4), QPointF(7.5, 5.5),
                                         QPointF(13, 5.5), QPointF(13, 13.5), QPointF(1.5, 13.5)}));
                p.setBrush(QColor(250, 215, 110));
                // The front is drawn over the back and shares its bottom edge, which makes the
                // folder look open.
                p.drawPolygon(QPolygonF(
                    {QPointF(3.5, 7.5), QPointF(15, 7.5), QPointF(13, 13.5), QPointF(1.5, 13.5)}));
            };
        case ID_FILE_SAVE:
            return [](QPainter& p) {
                p.setPen(Pen(kOutline, 0.8));
                p.setBrush(kAccent);
                p.drawRoundedRect(QRectF(2, 2, 12, 12), 1, 1);
                p.setBrush(Qt::white);
                p.drawRect(QRectF(4.5, 2, 7, 4.5));
                p.setBrush(QColor(210, 210, 210));
                p.drawRect(QRectF(4, 9, 8, 5));
            };
        case ID_FILE_OPTIONS:
            return [](QPainter& p) {
                for (int i = 0; i < 3; ++i) {
                    const qreal y = 4 + 4 * i;
                    p.setPen(Pen(kOutline, 1.2));
                    p.drawLine(QPointF(2, y), QPointF(14, y));
                    p.setPen(Pen(kOutline, 0.8));
                    p.setBrush(kHighlight);
                    // The middle slider's knob sits to the right, the other two to the left.
                    p.drawEllipse(QPointF(i == 1 ? 10.5 : 5.5, y), 1.8, 1.8);
                }
            };
        case ID_FILE_PRINT:
        case ID_FILE_PRINT_DIRECT:
            return [](QPainter& p) {
                p.setPen(Pen(kOutline, 0.8));
                p.setBrush(Qt::white);
                p.drawRect(QRectF(4.5, 1.5, 7, 5));
                p.setBrush(QColor(170, 170, 170));
                // The order makes the paper pass through the printer: the body covers the lower
                // end of the first sheet, and the second sheet is then drawn over the body.
                p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1, 1);
                p.setBrush(Qt::white);
                p.drawRect(QRectF(4.5, 10, 7, 4.5));
            };
        case ID_FILE_PRINT_PREVIEW:
            return [](QPainter& p) {
                DrawPage(p, 2, 1.5, 11, 14.5);
                p.setPen(Pen(kAccent, 1.4));
                // Partly transparent, so the page's edge shows through the lens.
                p.setBrush(QColor(255, 255, 255, 180));
                p.drawEllipse(QPointF(9, 8), 3, 3);
                p.drawLine(QPointF(11.2, 10.2), QPointF(14.5, 13.5));
            };
        case ID_VIEW_VESSEL:
            return [](QPainter& p) { DrawBowl(p, false); };
        case ID_VIEW_CUTAWAY:
            return [](QPainter& p) { DrawBowl(p, true); };
        case ID_VIEW_RING:
            return [](QPainter& p) {
                p.setPen(Pen(kOutline, 0.6));
                for (int i = 0; i < 8; ++i) {
                    QPainterPath segment;
                    const QRectF outer(1.5, 1.5, 13, 13);
                    const QRectF inner(5, 5, 6, 6);
                    segment.arcMoveTo(outer, i * 45.0);
                    segment.arcTo(outer, i * 45.0, 45.0);
                    // Runs back along the inner circle from the far angle; arcTo joins it to the
                    // outer arc with a straight side, and closing the path adds the other side.
                    // For i = 1 the outer arc goes from 45 to 90 degrees and the inner one from 90
                    // to 45.
                    segment.arcTo(inner, i * 45.0 + 45.0, -45.0);
                    segment.closeSubpath();
                    p.setBrush(i % 2 ? kWoodLight : kWoodDark);
                    p.drawPath(segment);
                }
            };
        case ID_VIEW_SEGMENT:
            return [](QPainter& p) {
                p.setPen(Pen(kOutline, 0.8));
                p.setBrush(kWoodMid);
                p.drawPolygon(QPolygonF(
                    {QPointF(1.5, 5), QPointF(14.5, 5), QPointF(11.5, 11.5), QPointF(4.5, 11.5)}));
                p.setPen(Pen(kAccent, 0.8));
                p.drawLine(QPointF(1.5, 3), QPointF(14.5, 3));
            };
        case ID_VIEW_CUTTING_SUMMARY:
            return [](QPainter& p) {
                p.setPen(Pen(kOutline, 0.8));
                p.setBrush(Qt::white);
                p.drawRect(QRectF(1.5, 2, 13, 12));
                p.setBrush(kAccent);
                p.drawRect(QRectF(1.5, 2, 13, 2.5));
                for (qreal y : {7.0, 9.5, 12.0}) {
                    p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
                }
                // Starts at 4.5, the lower edge of the heading bar, so the column line does not
                // cross the bar.
                p.drawLine(QPointF(6, 4.5), QPointF(6, 14));
            };
        case ID_VIEW_SHOW_GOLDEN_RATIO:
            return [](QPainter& p) { DrawPhi(p, kHighlight.darker(130)); };
        case ID_VIEW_SHOW_GLUE_LINE:
            return [](QPainter& p) {
                p.setPen(Pen(kOutline, 0.6));
                p.setBrush(kWoodLight);
                p.drawRect(QRectF(2, 2.5, 12, 4.5));
                p.setBrush(kWoodMid);
                p.drawRect(QRectF(2, 9, 12, 4.5));
                QPen dashed = Pen(QColor(200, 30, 30), 1.0);
                // Dash lengths count in pen widths, so another width would stretch the pattern
                // too.
                dashed.setDashPattern({1.5, 1.0});
                p.setPen(dashed);
                p.drawLine(QPointF(0.5, 8), QPointF(15.5, 8));
            };
        case ID_VIEW_SHOW_WALL_PROFILE:
            return [](QPainter& p) {
                QPainterPath wall;
                wall.moveTo(14, 2);
                wall.cubicTo(14, 10, 11, 14, 4, 14);
                p.setPen(Pen(kWoodDark, 2.2));
                // The painter still has no brush here, so the open curve is stroked and not
                // filled.
                p.drawPath(wall);
                p.setPen(Pen(QColor(200, 30, 30), 0.8));
                QPainterPath inner;
                inner.moveTo(11.5, 2);
                inner.cubicTo(11.5, 9, 9, 11.8, 4, 11.8);
                p.drawPath(inner);
            };
        case ID_VIEW_SHOW_3D_OVERLAY:
            return [](QPainter& p) {
                QPainterPath curve;
                curve.moveTo(3, 2);
                curve.cubicTo(15, 3, 14, 13, 3, 14);
                p.setPen(Pen(kAccent, 1.2));
                // The curve must be drawn before the brush is set for the nodes, or its open shape
                // would be filled with grey.
                p.drawPath(curve);
                p.setPen(Pen(kOutline, 0.6));
                p.setBrush(QColor(127, 127, 127));
                // The node positions are written out, not worked out from the curve, so a change
                // to the curve means moving them as well.
                for (QPointF node :
                     {QPointF(3, 2), QPointF(11.6, 5.5), QPointF(11, 11.2), QPointF(3, 14)}) {
                    p.drawRect(QRectF(node - QPointF(1.2, 1.2), QSizeF(2.4, 2.4)));
                }
            };
        case ID_SELECTION_SEGMENT_MODE:
            // One segment of a ring picked.
            return [](QPainter& p) {
                p.setPen(Pen(kOutline, 0.6));
                for (int col = 0; col < 3; ++col) {
                    p.setBrush(col == 1 ? kHighlight : kWoodLight);
                    // A step of 4.4 with a width of 4.2 leaves a gap of 0.2 between the segments.
                    p.drawRect(QRectF(1.5 + col * 4.4, 4, 4.2, 8));
                }
            };
        case ID_SELECTION_ROW_MODE:
            // A whole row of the stack picked.
            return [](QPainter& p) {
                p.setPen(Pen(kOutline, 0.6));
                for (int row = 0; row < 3; ++row) {
                    p.setBrush(row == 1 ? kHighlight : kWoodLight);
                    p.drawRect(QRectF(1.5, 2 + row * 4.2, 13, 4.0));
                }
            };
        case ID_ROTATE_LEFT:
            return [](QPainter& p) { DrawArc(p, false, 220); };
        case ID_ROTATE_RIGHT:
            return [](QPainter& p) { DrawArc(p, true, 220); };
        case ID_ROTATE_CONTINUOUS:
            return [](QPainter& p) {
                // The longer span, from 60 round to 360 degrees, nearly closes the circle and sets
                // this picture apart from the single turns.
                DrawArc(p, false, 300);
                p.setPen(Qt::NoPen);
                p.setBrush(kWoodMid);
                p.drawEllipse(QPointF(8, 8), 2, 2);
            };
        case ID_APP_ABOUT:
            return [](QPainter& p) {
                p.setPen(Pen(kAccent, 1.0));
                p.setBrush(QColor(225, 235, 250));
                p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
                DrawQuestionMark(p, kAccent);
            };
        default:
            return {};
    }
}

}  // namespace

// The copies handed out share one engine and so its painted pictures. The map has no lock; like
// other pixmap work, this belongs on the GUI thread.
QIcon ToolbarIcon(unsigned commandId) {
    // One icon per command for the process, so that a window made again finds its pictures
    // already drawn. Never freed: the pixmaps they hold must not be freed after the application.
    static auto* const icons = new std::map<unsigned, QIcon>;
    const auto known = icons->find(commandId);
    if (known != icons->end()) {
        return known->second;
    }
    const Drawing drawing = DrawingFor(commandId);
    // An id without a drawing gets a null icon, which is stored too, so the next call finds it at
    // once.
    return icons->emplace(commandId, drawing ? MakeIcon(drawing) : QIcon()).first->second;
}

// The category picture follows the switch, so a value that matches no case gets the folder as
// well.
QIcon ProjectTreeIcon(ProjectTreePicture picture) {
    switch (picture) {
        case ProjectTreePicture::Plan:
            return MakeIcon([](QPainter& p) { DrawBowl(p, false); });
        case ProjectTreePicture::SupportingFile:
            return MakeIcon([](QPainter& p) {
                DrawPage(p, 3, 1.5, 13, 14.5);
                p.setPen(Pen(kOutline, 0.6));
                for (qreal y : {7.0, 9.0, 11.0}) {
                    p.drawLine(QPointF(5, y), QPointF(11, y));
                }
            });
        case ProjectTreePicture::Photo:
            return MakeIcon([](QPainter& p) {
                p.setPen(Pen(kOutline, 0.8));
                p.setBrush(QColor(200, 225, 250));
                p.drawRect(QRectF(1.5, 3, 13, 10));
                p.setPen(Qt::NoPen);
                p.setBrush(kWoodMid);
                p.drawPolygon(QPolygonF({QPointF(2, 12.5), QPointF(6.5, 7), QPointF(9.5, 10),
                                         QPointF(11, 8.5), QPointF(14, 12.5)}));
                p.setBrush(kHighlight);
                p.drawEllipse(QPointF(11.5, 5.8), 1.3, 1.3);
            });
        case ProjectTreePicture::Credit:
            return MakeIcon([](QPainter& p) {
                p.setPen(Pen(kOutline, 0.7));
                p.setBrush(kWoodLight);
                p.drawEllipse(QPointF(8, 5), 3, 3);
                // Only the upper half of the ellipse is drawn, from y 9 to 14, so the shoulders
                // stay on the grid although the rectangle reaches down to 19.
                p.drawChord(QRectF(2.5, 9, 11, 10), 0, 180 * 16);
            });
        case ProjectTreePicture::Category:
            break;
    }
    return MakeIcon([](QPainter& p) {
        p.setPen(Pen(kOutline, 0.8));
        p.setBrush(QColor(230, 190, 80));
        p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5),
                                 QPointF(14.5, 5), QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
    });
}

// Uses the same bowl as the vessel view command and the tree's plans, so a change to that drawing
// alters all three.
QIcon ProgramIcon() {
    return MakeIcon([](QPainter& p) { DrawBowl(p, false); });
}
