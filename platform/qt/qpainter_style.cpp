/*
 * Turns the drawing layer's descriptions of colours, pens, brushes, fonts and clip regions into
 * the Qt objects that the painter takes. The functions keep no state between calls, so caching is
 * left to the callers: QPainterBackend holds on to pens, brushes and the clip path, QtMeasurer to
 * fonts. A pattern brush takes two steps, a plain texture made from ImageOfPattern and then
 * BrushOf, which scales a copy of it to the wanted tile.
 */
#include "platform/qt/qpainter_style.h"

#include <QFontMetricsF>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cstdlib>

#include "platform/qt/qpainter_dc.h"

namespace platform {

QColor ColorOf(COLORREF color) {
    return QColor(static_cast<int>(GetRValue(color)), static_cast<int>(GetGValue(color)),
                  static_cast<int>(GetBValue(color)));
}

QPen PenOf(const DeviceState& state) {
    if (state.penStyle == PS_NULL) {
        return QPen(Qt::NoPen);
    }
    QPen pen(ColorOf(state.penColor));
    pen.setWidth(state.penWidth);
    // Only thin pens are dashed; a wider one is drawn solid with round ends, whatever its
    // penStyle. Qt counts dash lengths in pen widths, so at this width they are pixels: PS_DASH
    // repeats every 18 + 6 = 24.
    if (state.penWidth <= 1) {
        // Thin lines leave out their last pixel, as the surface's lines do.
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        // Dash lengths in device pixels, whatever the mapping.
        switch (state.penStyle) {
            case PS_DASH:
                pen.setDashPattern({18, 6});
                break;
            case PS_DOT:
                pen.setDashPattern({3, 3});
                break;
            case PS_DASHDOT:
                pen.setDashPattern({9, 6, 3, 6});
                break;
            case PS_DASHDOTDOT:
                pen.setDashPattern({9, 3, 3, 3, 3, 3});
                break;
            default:
                break;
        }
    } else {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    return pen;
}

// Wraps the pattern's pixels without copying them, so they must outlive the image and any brush
// still sharing it.
QImage ImageOfPattern(const DibPixels& pattern) {
    return QImage(reinterpret_cast<const uchar*>(pattern.bits.data()), pattern.width,
                  pattern.height, static_cast<qsizetype>(pattern.width) * 4, QImage::Format_RGB32);
}

// patternBrush matters only for BS_PATTERN; other styles ignore it, so callers may pass an empty
// brush.
QBrush BrushOf(const BrushSpec& brush, const QBrush& patternBrush) {
    switch (brush.style) {
        case BS_SOLID:
            return QBrush(ColorOf(brush.color));
        case BS_HATCHED: {
            // Hatches stay in device pixels, as the surface's do.
            static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                     Qt::FDiagPattern, Qt::BDiagPattern,
                                                     Qt::CrossPattern, Qt::DiagCrossPattern};
            // The hatch number is the index into the table, and clamping keeps it inside: 7 gives
            // the last entry.
            return QBrush(ColorOf(brush.color), hatches[std::clamp(brush.hatch, 0, 5)]);
        }
        case BS_PATTERN: {
            // Also keeps the divisions below from dividing by zero.
            if (!brush.pattern || brush.pattern->width <= 0 || brush.pattern->height <= 0) {
                return QBrush(Qt::NoBrush);
            }
            // Scaling a copy leaves the caller's plain brush ready for another tile size. A
            // pattern 8 pixels wide with tileWidth 12 is scaled by 1.5; without both tile sizes it
            // keeps its own.
            QBrush pattern = patternBrush;
            if (brush.tileWidth > 0 && brush.tileHeight > 0) {
                pattern.setTransform(QTransform::fromScale(
                    brush.tileWidth / static_cast<double>(brush.pattern->width),
                    brush.tileHeight / static_cast<double>(brush.pattern->height)));
            }
            return pattern;
        }
        default:
            return QBrush(Qt::NoBrush);
    }
}

QFont FontOf(const DeviceFont& font, const QPaintDevice* device) {
    QFont qfont;
    qfont.setFamilies({FontFamilyFor(font.face)});
    // Rounds to the nearest hundred within Qt's named weights: 650 becomes 700, 1000 becomes 900.
    const int weight = std::clamp((font.weight + 50) / 100 * 100, 100, 900);
    qfont.setWeight(static_cast<QFont::Weight>(weight));
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setStrikeOut(font.strikeOut);
    // A negative height is the character size itself; 0 becomes 1 because Qt refuses a pixel size
    // of 0.
    int pixels = std::max(1, std::abs(font.height));
    qfont.setPixelSize(pixels);
    if (font.height > 0) {
        // A cell height: find the character size whose ascent and descent fill it.
        QFontMetricsF fm(qfont, device);
        const double cell = fm.ascent() + fm.descent();
        if (cell > 0) {
            // Takes the cell to grow in proportion to the size: if size 20 measures 23 high, 20 *
            // 20 / 23 gives 17.
            pixels = std::max(1, qRound(pixels * static_cast<double>(pixels) / cell));
            qfont.setPixelSize(pixels);
        }
    }
    return qfont;
}

// Works recursively: op 0 is a plain rectangle or polygon, any other op combines a and b, which
// must both be set. A polygon of fewer than three points gives an empty path.
QPainterPath PathOf(const RegionShape& region) {
    QPainterPath path;
    if (region.op == 0) {
        if (region.isRect) {
            path.addRect(QRectF(region.rect.left, region.rect.top,
                                region.rect.right - region.rect.left,
                                region.rect.bottom - region.rect.top));
        } else if (region.polygon.size() >= 3) {
            QPolygonF polygon;
            for (const POINT& p : region.polygon) {
                polygon << QPointF(p.x, p.y);
            }
            path.addPolygon(polygon);
            path.closeSubpath();
            // The rule shows where an outline crosses itself: winding fills the middle of a
            // five-pointed star, odd-even leaves it open.
            path.setFillRule(region.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        }
        return path;
    }
    // A fill clipped to its outline on a surface without a clip of its own: the surface's
    // rectangle holds the outline, so the outline is the region, without a path operation.
    if (region.op == RGN_AND) {
        const auto contains = [](const RegionShape& outer, const RegionShape& inner) {
            return outer.op == 0 && outer.isRect && inner.box.left >= outer.rect.left &&
                   inner.box.top >= outer.rect.top && inner.box.right <= outer.rect.right &&
                   inner.box.bottom <= outer.rect.bottom;
        };
        if (contains(*region.a, *region.b)) {
            return PathOf(*region.b);
        }
        if (contains(*region.b, *region.a)) {
            return PathOf(*region.a);
        }
    }
    const QPainterPath a = PathOf(*region.a);
    const QPainterPath b = PathOf(*region.b);
    switch (region.op) {
        case RGN_AND:
            return a.intersected(b);
        case RGN_OR:
            return a.united(b);
        case RGN_DIFF:
            return a.subtracted(b);
        case RGN_XOR:
            // QPainterPath has no exclusive-or, so the overlap is cut from the union: spans 0 to
            // 10 and 5 to 15 leave 0 to 5 and 10 to 15.
            return a.united(b).subtracted(a.intersected(b));
        default:
            return path;
    }
}

}  // namespace platform
