/*
 * Drawing calls on a device context end in a backend that turns each one into a self-contained
 * operation and appends it to a shared list. Memory devices made from that backend append to the
 * same list, so drawing on the target and on bitmaps stays in the order it was issued. Replay
 * walks the list once with one painter per surface, and a blit between bitmaps reads what earlier
 * operations have just drawn. Recording must therefore be finished before a replay, and the list
 * order must be kept.
 */
#pragma once

// The limit of a paint: the same drawing recorded once through a recording surface and replayed
// straight to QPainter. The recording keeps what reached the device (polygons, pens, brushes,
// texture tiles, text, blits between off-screen bitmaps) with every Qt object made up front, so
// the replay is only the QPainter calls that put those pixels down: no mapping, no attribute
// bookkeeping, no object making, no copies. Pens, brushes, fonts and clip paths are made by
// the program's own translation (platform/qt/qpainter_style.h), so the limit follows the program.

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/dc_backend.h"
#include "platform/qt/qpainter_dc.h"
#include "platform/qt/qpainter_style.h"

namespace bench {

// Holds the operations in drawing order and owns the images behind the off-screen bitmaps.
// Surfaces are named by number rather than by pointer, so the image vector may grow during
// recording without breaking earlier operations.
class PaintRecording {
public:
    enum class Kind { Clip, Polyline, Polygon, Ellipse, Arc, RoundRect, Rect, Text, Blit };

    // One flat record serves all kinds; the kind decides which fields Replay reads, and the rest
    // keep their defaults.
    struct Op {
        Kind kind = Kind::Polygon;
        int surface = 0;  // 0: the target; n: the n-th off-screen bitmap
        QPolygon polygon;
        // Ellipses and rounded rectangles use this box; plain fills and blit destinations use the
        // integer rect below.
        QRectF box;
        QRect rect;
        QPen pen;
        QBrush brush;
        QPoint brushOrigin;
        // For shapes this selects the painter's background mode; for text it decides whether
        // textBackground is filled first.
        bool opaque = false;
        QColor background;
        QPainterPath path;  // arcs, clips
        // False in a Clip operation means clipping is switched off, which differs from an empty
        // path, where nothing would be painted.
        bool clip = false;
        double radiusX = 0;
        double radiusY = 0;
        // Text
        QFont font;
        QString text;
        QPoint baseline;
        bool textClip = false;
        QRect textClipRect;
        QRect textBackground;
        // Blits: from another surface (sourceSurface > 0, or -1 for none) or from an image
        int sourceSurface = -1;
        QImage source;
        QRect from;
        bool smooth = false;
    };

    // Replays every operation onto target, which must be as large as the recording's device.
    // The off-screen bitmaps are the recording's own, made once.
    void Replay(QImage& target) {
        // One slot per bitmap plus one for the target at index 0. A painter is opened at its
        // surface's first operation and stays open until the end, because a clip set by one
        // operation must still hold for the following ones. The bitmaps are not cleared here, so a
        // second replay paints over what the first left in them.
        std::vector<std::unique_ptr<QPainter>> painters(m_surfaces.size() + 1);
        const auto painter = [&](int surface) -> QPainter& {
            auto& p = painters[static_cast<std::size_t>(surface)];
            if (!p) {
                // Surface n lives at index n - 1: surface 1 is m_surfaces[0], while 0 means the
                // caller's image.
                p = std::make_unique<QPainter>(
                    surface == 0 ? &target : &m_surfaces[static_cast<std::size_t>(surface - 1)]);
                p->setRenderHint(QPainter::TextAntialiasing, true);
            }
            return *p;
        };
        for (const Op& op : m_ops) {
            QPainter& p = painter(op.surface);
            switch (op.kind) {
                case Kind::Clip:
                    if (op.clip) {
                        // setClipPath replaces the clip by default, so successive clips on a
                        // surface do not narrow each other.
                        p.setClipPath(op.path);
                    } else {
                        p.setClipping(false);
                    }
                    break;
                case Kind::Polyline:
                    Use(p, op);
                    p.drawPolyline(op.polygon);
                    break;
                case Kind::Polygon:
                    Use(p, op);
                    // With the odd-even rule, an area that a self-crossing outline encloses twice
                    // stays unfilled.
                    p.drawPolygon(op.polygon, Qt::OddEvenFill);
                    break;
                case Kind::Ellipse:
                    Use(p, op);
                    p.drawEllipse(op.box);
                    break;
                case Kind::Arc:
                    Use(p, op);
                    p.drawPath(op.path);
                    break;
                case Kind::RoundRect:
                    Use(p, op);
                    p.drawRoundedRect(op.box, op.radiusX, op.radiusY);
                    break;
                case Kind::Rect:
                    p.fillRect(op.rect, op.brush);
                    break;
                case Kind::Text:
                    // Save and restore keep the text's clip, font and pen from leaking into later
                    // operations on the same painter.
                    p.save();
                    if (op.textClip) {
                        // The text's own clip narrows the device clip when one is on, and stands
                        // alone otherwise.
                        p.setClipRect(op.textClipRect,
                                      p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
                    }
                    // The background goes down before the glyphs and after the clip, so it is cut
                    // off at the same edges as the text.
                    if (op.opaque) {
                        p.fillRect(op.textBackground, op.background);
                    }
                    p.setFont(op.font);
                    p.setPen(op.pen);
                    p.drawText(op.baseline, op.text);
                    p.restore();
                    break;
                case Kind::Blit:
                    // Set for every blit, since the painter is shared and would otherwise keep the
                    // previous blit's choice.
                    p.setRenderHint(QPainter::SmoothPixmapTransform, op.smooth);
                    if (op.sourceSurface > 0) {
                        // Reads the surface as it stands at this point of the replay, so
                        // everything recorded earlier for that bitmap is already in it.
                        p.drawImage(op.rect,
                                    m_surfaces[static_cast<std::size_t>(op.sourceSurface - 1)],
                                    op.from);
                    } else {
                        p.drawImage(op.rect, op.source, op.from);
                    }
                    break;
            }
        }
    }

    std::size_t Size() const { return m_ops.size(); }

private:
    friend class RecordingBackend;

    // Sets the whole drawing state for a shape, so that no shape depends on what the operation
    // before it left in the painter.
    static void Use(QPainter& p, const Op& op) {
        p.setPen(op.pen);
        p.setBrush(op.brush);
        p.setBrushOrigin(op.brushOrigin);
        p.setBackgroundMode(op.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
        p.setBackground(op.background);
    }

    std::vector<Op> m_ops;
    std::vector<QImage> m_surfaces;
    // Maps a bitmap's address to its surface number, counted from 1. Selecting the same bitmap
    // again, even into another device, leads back to the same surface.
    std::map<const DibPixels*, int> m_surfaceOf;
};

// A device that paints nothing and records what it is asked to paint into a PaintRecording.
// Memory devices made from it record into the same recording.
class RecordingBackend : public platform::DcBackend {
public:
    // A memory device starts at surface -1, so its drawing is dropped until a bitmap is selected;
    // the main device starts at 0, the target.
    RecordingBackend(std::shared_ptr<PaintRecording> recording, platform::DeviceCaps caps,
                     std::shared_ptr<const platform::TextMeasurer> measurer, bool memory)
        : m_recording(std::move(recording)),
          m_caps(caps),
          m_measurer(std::move(measurer)),
          m_surface(memory ? -1 : 0) {}

    platform::DeviceCaps Caps() const override { return m_caps; }
    // The new device shares the recording and the measurer but starts with empty brush and image
    // caches. It is neither a printer nor a window surface, whatever its parent was.
    std::unique_ptr<platform::DcBackend> CreateCompatible() override {
        platform::DeviceCaps caps = m_caps;
        caps.printing = false;
        caps.windowBuffered = false;
        return std::make_unique<RecordingBackend>(m_recording, caps, m_measurer, true);
    }
    const platform::TextMeasurer& Measurer() const override { return *m_measurer; }

    void SelectBitmap(std::shared_ptr<DibPixels> pixels) override {
        // Cleared first, so that a null bitmap or one without width leaves the device with no
        // surface and later drawing is discarded.
        m_surface = -1;
        // Shared ownership keeps the bitmap, and with it the address used as key, alive while it
        // is selected.
        m_pixels = std::move(pixels);
        if (!m_pixels || m_pixels->width <= 0) {
            return;
        }
        auto found = m_recording->m_surfaceOf.find(m_pixels.get());
        if (found == m_recording->m_surfaceOf.end()) {
            m_recording->m_surfaces.emplace_back(m_pixels->width, m_pixels->height,
                                                 QImage::Format_RGB32);
            // A new surface starts out white; the bitmap's present pixels are not copied into it.
            m_recording->m_surfaces.back().fill(Qt::white);
            found = m_recording->m_surfaceOf
                        .emplace(m_pixels.get(), static_cast<int>(m_recording->m_surfaces.size()))
                        .first;
        }
        m_surface = found->second;
    }

    void SetClip(std::shared_ptr<const platform::RegionShape> clip) override {
        PaintRecording::Op op = Start(PaintRecording::Kind::Clip);
        // A null region means no clip and is still recorded, because replay has to lift the clip
        // set before it.
        op.clip = clip != nullptr;
        if (clip) {
            op.path = platform::PathOf(*clip);
        }
        Add(std::move(op));
    }

    void Polyline(const POINT* points, int count, const platform::DeviceState& state) override {
        // A line without a pen leaves no pixels, so nothing is recorded. Closed shapes have no
        // such test, as they may still be filled.
        if (state.penStyle == PS_NULL) {
            return;
        }
        PaintRecording::Op op = Start(PaintRecording::Kind::Polyline);
        Style(op, state, nullptr);
        op.brush = Qt::NoBrush;
        op.polygon = ToPolygon(points, count);
        Add(std::move(op));
    }
    void Polygon(const POINT* points, int count, const platform::DeviceState& state) override {
        PaintRecording::Op op = Start(PaintRecording::Kind::Polygon);
        Style(op, state, state.brush);
        op.polygon = ToPolygon(points, count);
        Add(std::move(op));
    }
    void Ellipse(const RECT& box, const platform::DeviceState& state) override {
        PaintRecording::Op op = Start(PaintRecording::Kind::Ellipse);
        Style(op, state, state.brush);
        op.box = BoxOf(box);
        Add(std::move(op));
    }
    void Arc(const RECT& box, double start, double sweep,
             const platform::DeviceState& state) override {
        if (state.penStyle == PS_NULL) {
            return;
        }
        PaintRecording::Op op = Start(PaintRecording::Kind::Arc);
        Style(op, state, nullptr);
        op.brush = Qt::NoBrush;
        // A new path stands at (0, 0), and arcTo would draw a line from there to the arc. Moving
        // first avoids it: for a box from 0 to 100 and a start of 90 degrees, the path begins at
        // (50, 0).
        op.path.arcMoveTo(BoxOf(box), start);
        op.path.arcTo(BoxOf(box), start, sweep);
        Add(std::move(op));
    }
    void RoundRect(const RECT& box, int ellipseWidth, int ellipseHeight,
                   const platform::DeviceState& state) override {
        PaintRecording::Op op = Start(PaintRecording::Kind::RoundRect);
        Style(op, state, state.brush);
        op.box = BoxOf(box);
        // The caller gives the full size of the corner ellipse and Qt wants radii: a width of 9
        // becomes 4.5.
        op.radiusX = ellipseWidth / 2.0;
        op.radiusY = ellipseHeight / 2.0;
        Add(std::move(op));
    }
    void FillRect(const RECT& rect, const platform::BrushSpec& brush,
                  const platform::DeviceState& state) override {
        // A pattern keeps its origin: fill as a polygon without outline.
        PaintRecording::Op op = Start(PaintRecording::Kind::Polygon);
        Style(op, state, &brush);
        op.pen = Qt::NoPen;
        op.polygon = QPolygon(
            QRect(rect.left, rect.top, rect.right - rect.left - 1, rect.bottom - rect.top - 1));
        // Patterns and hatches stay polygons because that path sets the brush origin through Use;
        // other brushes become plain rectangle fills.
        if (brush.style != BS_PATTERN && brush.style != BS_HATCHED) {
            op.kind = PaintRecording::Kind::Rect;
            // Right and bottom are exclusive: left 10 and right 30 give 20 columns, 10 to 29.
            op.rect = QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        }
        Add(std::move(op));
    }
    void GradientRect(const RECT& rect, POINT p0, COLORREF from, POINT p1, COLORREF to,
                      bool vertical) override {
        PaintRecording::Op op = Start(PaintRecording::Kind::Rect);
        // Only the coordinate along the gradient counts. Vertical, from p0.y 10 to p1.y 30, the
        // colour at y 20 is halfway between the two, and beyond the ends the end colours continue.
        QLinearGradient gradient(vertical ? QPointF(0, p0.y) : QPointF(p0.x, 0),
                                 vertical ? QPointF(0, p1.y) : QPointF(p1.x, 0));
        gradient.setColorAt(0, platform::ColorOf(from));
        gradient.setColorAt(1, platform::ColorOf(to));
        op.brush = QBrush(gradient);
        op.rect = QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        Add(std::move(op));
    }
    void Text(POINT topLeft, std::string_view text, const platform::DeviceFont& font,
              const RECT* clip, const platform::DeviceState& state) override {
        PaintRecording::Op op = Start(PaintRecording::Kind::Text);
        const platform::FontMetrics metrics = m_measurer->Metrics(font);
        op.font = platform::FontOf(font);
        // The length is passed along because a string_view need not end in a null character.
        op.text = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        // drawText places text by its baseline, not its top: top 20 with an ascent of 12 gives 32.
        op.baseline = QPoint(topLeft.x, topLeft.y + metrics.ascent);
        op.pen = QPen(platform::ColorOf(state.textColor));
        op.opaque = state.bkMode == OPAQUE;
        op.background = platform::ColorOf(state.bkColor);
        op.textBackground =
            QRect(topLeft.x, topLeft.y, m_measurer->Width(font, text), metrics.Height());
        if (clip != nullptr) {
            op.textClip = true;
            op.textClipRect =
                QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
        }
        Add(std::move(op));
    }
    bool StretchBlt(const platform::BltRect& dst, const DibPixels& src,
                    const platform::BltRect& srcRect, std::uint32_t rop, int stretchMode) override {
        // Only a plain copy can be recorded; for other raster operations the caller gets false and
        // the list stays unchanged.
        if (rop != SRCCOPY) {
            return false;
        }
        PaintRecording::Op op = Start(PaintRecording::Kind::Blit);
        // A negative width or height is turned into a rectangle with positive extent.
        op.rect = QRect(dst.x, dst.y, dst.width, dst.height).normalized();
        op.from = QRect(srcRect.x, srcRect.y, srcRect.width, srcRect.height).normalized();
        op.smooth = stretchMode == HALFTONE;
        // A source that was selected into a device of this recording is referred to by number, so
        // its pixels come from the replay itself; any other source is stored as an image.
        const auto surface = m_recording->m_surfaceOf.find(&src);
        if (surface != m_recording->m_surfaceOf.end()) {
            op.sourceSurface = surface->second;
        } else {
            auto& image = m_sources[&src];
            // A copy is made at the first blit from this source and again when its size changes;
            // otherwise the stored one is reused.
            if (image.isNull() || image.width() != src.width || image.height() != src.height) {
                // This QImage constructor merely wraps the source's memory, so copy() is needed to
                // give the recording pixels of its own. Rows are taken as width times 4 bytes,
                // without padding.
                image =
                    QImage(reinterpret_cast<const uchar*>(src.bits.data()), src.width, src.height,
                           static_cast<qsizetype>(src.width) * 4, QImage::Format_RGB32)
                        .copy();
            }
            // QImage shares its pixels between copies, so many blits from one source hold a single
            // block of memory.
            op.source = image;
        }
        Add(std::move(op));
        return true;
    }

private:
    static QPolygon ToPolygon(const POINT* points, int count) {
        QPolygon polygon(count);
        for (int i = 0; i < count; ++i) {
            polygon.setPoint(i, points[i].x, points[i].y);
        }
        return polygon;
    }

    // Sizes are right minus left with no further pixel taken off: a box from 0 to 10 is 10 wide.
    static QRectF BoxOf(const RECT& box) {
        return QRectF(box.left, box.top, box.right - box.left, box.bottom - box.top);
    }

    // A pattern's texture brush, made once per pattern as the program's context makes it.
    QBrush PatternBrush(const platform::BrushSpec& brush) {
        // Style calls this for every brush, so other styles and patterns without pixels get an
        // empty brush.
        if (brush.style != BS_PATTERN || !brush.pattern || brush.pattern->width <= 0) {
            return QBrush();
        }
        QBrush& made = m_patterns[brush.pattern.get()];
        // A new map entry holds a default brush, whose style is not a texture, so the first
        // request builds it and later ones return it.
        if (made.style() != Qt::TexturePattern) {
            made = QBrush(platform::ImageOfPattern(*brush.pattern).copy());
        }
        return made;
    }

    // Fixes the surface at the moment of the call, so selecting another bitmap later does not move
    // operations already recorded.
    PaintRecording::Op Start(PaintRecording::Kind kind) const {
        PaintRecording::Op op;
        op.kind = kind;
        op.surface = m_surface;
        return op;
    }

    // Call this before setting a shape's exceptions, such as FillRect's missing pen, since it
    // overwrites pen and brush. A null brush spec means no fill.
    void Style(PaintRecording::Op& op, const platform::DeviceState& state,
               const platform::BrushSpec* brush) {
        op.pen = platform::PenOf(state);
        op.brush = brush != nullptr ? platform::BrushOf(*brush, PatternBrush(*brush))
                                    : QBrush(Qt::NoBrush);
        op.brushOrigin = QPoint(state.brushOrg.x, state.brushOrg.y);
        op.opaque = state.bkMode == OPAQUE;
        op.background = platform::ColorOf(state.bkColor);
    }

    // The one place where the list grows. Drawing on a device without a surface ends here, so the
    // callers need no test of their own.
    void Add(PaintRecording::Op op) {
        if (op.surface >= 0) {
            m_recording->m_ops.push_back(std::move(op));
        }
    }

    std::shared_ptr<PaintRecording> m_recording;
    platform::DeviceCaps m_caps;
    std::shared_ptr<const platform::TextMeasurer> m_measurer;
    int m_surface;
    std::shared_ptr<DibPixels> m_pixels;
    std::map<const DibPixels*, QBrush> m_patterns;
    std::map<const DibPixels*, QImage> m_sources;
};

// A surface of the given size that records into recording. windowBuffered: as a window's own
// surface, which the drawing paints on straight, without a copy of its own in between.
inline std::unique_ptr<CDC> CreateRecordingDC(std::shared_ptr<PaintRecording> recording, int width,
                                              int height, bool windowBuffered = false) {
    platform::DeviceCaps caps;
    caps.width = width;
    caps.height = height;
    caps.windowBuffered = windowBuffered;
    // The final false makes this the main device, recording for surface 0, the image later handed
    // to Replay. That image must be at least width by height.
    return std::make_unique<CDC>(std::make_unique<RecordingBackend>(
        std::move(recording), caps, platform::CreateQtTextMeasurer(), false));
}

}  // namespace bench
