#include "platform/qt/qpainter_dc.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QPrinter>
#include <QScreen>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/qt/qpainter_style.h"

namespace platform {

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Widths of texts already measured, per font and resolution, for the whole process: the
// drawings measure the same captions and numbers on every paint to lay them out.
class WidthCache {
public:
    static WidthCache& For(const DeviceFont& font, int dpiX, int dpiY) {
        static std::map<std::tuple<DeviceFont, int, int>, WidthCache> caches;
        return caches[std::make_tuple(font, dpiX, dpiY)];
    }

    const int* Find(std::string_view text) const {
        const auto it = m_widths.find(text);
        return it == m_widths.end() ? nullptr : &it->second;
    }

    void Add(std::string_view text, int width) {
        // Plenty for every text of a paint; an endless stream of new texts starts over.
        if (m_widths.size() >= 20000) {
            m_widths.clear();
        }
        m_widths.emplace(std::string(text), width);
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>()(text);
        }
    };
    std::unordered_map<std::string, int, Hash, std::equal_to<>> m_widths;
};

// Fonts are made and measured once per paint device and description.
class QtMeasurer : public TextMeasurer {
public:
    explicit QtMeasurer(const QPaintDevice* device = nullptr) : m_device(device) {}

    FontMetrics Metrics(const DeviceFont& font) const override { return Find(font).metrics; }

    int Width(const DeviceFont& font, std::string_view text) const override {
        const Entry& entry = Find(font);
        if (const int* known = entry.widths->Find(text)) {
            return *known;
        }
        const int width = entry.fm.horizontalAdvance(FromUtf8(text));
        entry.widths->Add(text, width);
        return width;
    }

    const QFont& Font(const DeviceFont& font) const { return Find(font).font; }

private:
    struct Entry {
        QFont font;
        QFontMetrics fm;
        FontMetrics metrics;
        WidthCache* widths;
    };

    const Entry& Find(const DeviceFont& font) const {
        auto it = m_cache.find(font);
        if (it == m_cache.end()) {
            QFont qfont = FontOf(font, m_device);
            QFontMetrics fm(qfont, m_device);
            const int dpiX = m_device != nullptr ? m_device->logicalDpiX() : 0;
            const int dpiY = m_device != nullptr ? m_device->logicalDpiY() : 0;
            it = m_cache
                     .emplace(font, Entry{qfont,
                                          fm,
                                          {fm.ascent(), fm.descent()},
                                          &WidthCache::For(font, dpiX, dpiY)})
                     .first;
        }
        return it->second;
    }

    const QPaintDevice* m_device;
    mutable std::map<DeviceFont, Entry> m_cache;
};

// Shrinks by combining every source pixel that falls on a target pixel, bitwise AND (dark
// lines survive) or OR (light ones do), which is what those stretch modes mean.
QImage Reduce(const QImage& image, int width, int height, bool keepDark) {
    const int sw = image.width();
    const int sh = image.height();
    width = std::min(width, sw);
    height = std::min(height, sh);
    QImage out(width, height, QImage::Format_RGB32);
    for (int j = 0; j < height; ++j) {
        const int y0 = static_cast<int>(std::int64_t{j} * sh / height);
        const int y1 = std::max(y0 + 1, static_cast<int>(std::int64_t{j + 1} * sh / height));
        auto* target = reinterpret_cast<QRgb*>(out.scanLine(j));
        for (int i = 0; i < width; ++i) {
            const int x0 = static_cast<int>(std::int64_t{i} * sw / width);
            const int x1 = std::max(x0 + 1, static_cast<int>(std::int64_t{i + 1} * sw / width));
            QRgb value = keepDark ? 0xFFFFFFFFu : 0xFF000000u;
            for (int y = y0; y < y1; ++y) {
                const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = x0; x < x1; ++x) {
                    value = keepDark ? (value & source[x]) : (value | source[x]);
                }
            }
            target[i] = value | 0xFF000000u;
        }
    }
    return out;
}

class QPainterBackend : public DcBackend {
public:
    // Paints on a device it does not own.
    // On a printer, the printable area's corner lies at printableCorner of Qt's device pixels.
    QPainterBackend(QPaintDevice* device, DeviceCaps caps, QPrinter* printer = nullptr,
                    QPointF printableCorner = {})
        : m_printer(printer), m_printableCorner(printableCorner), m_caps(caps), m_measurer(device) {
        Begin(device);
    }

    // A memory device: paints into the selected bitmap's pixels.
    explicit QPainterBackend(DeviceCaps caps) : m_caps(caps) {}

    ~QPainterBackend() override {
        if (m_painter.isActive()) {
            m_painter.end();
        }
    }

    bool Started() const { return m_painter.isActive(); }

    DeviceCaps Caps() const override { return m_caps; }

    std::unique_ptr<DcBackend> CreateCompatible() override {
        DeviceCaps caps = m_caps;
        caps.printing = false;
        caps.windowBuffered = false;
        return std::make_unique<QPainterBackend>(caps);
    }

    const TextMeasurer& Measurer() const override { return m_measurer; }

    void SelectBitmap(std::shared_ptr<DibPixels> pixels) override {
        if (m_painter.isActive()) {
            m_painter.end();
        }
        m_image.reset();
        m_pixels = std::move(pixels);
        if (m_pixels && m_pixels->width > 0 && m_pixels->height > 0) {
            m_image = std::make_unique<QImage>(
                reinterpret_cast<uchar*>(m_pixels->bits.data()), m_pixels->width, m_pixels->height,
                static_cast<qsizetype>(m_pixels->width) * 4, QImage::Format_RGB32);
            Begin(m_image.get());
        }
    }

    void SetClip(std::shared_ptr<const RegionShape> clip) override {
        m_clip = std::move(clip);
        m_clipPath = m_clip ? PathOf(*m_clip) : QPainterPath();
        ApplyClip();
    }

    void NewPage() override {
        if (m_printer != nullptr && m_painter.isActive()) {
            m_printer->newPage();
            ApplyClip();
        }
    }

    void Polyline(const POINT* points, int count, const DeviceState& state) override {
        if (!Started() || state.penStyle == PS_NULL) {
            return;
        }
        UsePen(state);
        m_painter.drawPolyline(ToQPoints(points, count), count);
    }

    void Polygon(const POINT* points, int count, const DeviceState& state) override {
        if (!Started()) {
            return;
        }
        UsePen(state);
        UseBrush(*state.brush, state);
        // Polygons always fill alternately, the surface's only polygon mode.
        m_painter.drawPolygon(ToQPoints(points, count), count, Qt::OddEvenFill);
    }

    void Ellipse(const RECT& box, const DeviceState& state) override {
        if (!Started()) {
            return;
        }
        UsePen(state);
        UseBrush(*state.brush, state);
        m_painter.drawEllipse(BoxOf(box));
    }

    void Arc(const RECT& box, double startDegrees, double sweepDegrees,
             const DeviceState& state) override {
        if (!Started() || state.penStyle == PS_NULL) {
            return;
        }
        UsePen(state);
        m_painter.setBrush(Qt::NoBrush);
        QPainterPath path;
        path.arcMoveTo(BoxOf(box), startDegrees);
        path.arcTo(BoxOf(box), startDegrees, sweepDegrees);
        m_painter.drawPath(path);
    }

    void RoundRect(const RECT& box, int ellipseWidth, int ellipseHeight,
                   const DeviceState& state) override {
        if (!Started()) {
            return;
        }
        UsePen(state);
        UseBrush(*state.brush, state);
        m_painter.drawRoundedRect(BoxOf(box), ellipseWidth / 2.0, ellipseHeight / 2.0);
    }

    void FillRect(const RECT& rect, const BrushSpec& brush, const DeviceState& state) override {
        if (!Started()) {
            return;
        }
        UsePen(state);
        m_painter.setPen(Qt::NoPen);
        UseBrush(brush, state);
        m_painter.drawRect(
            QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    }

    void GradientRect(const RECT& rect, POINT p0, COLORREF from, POINT p1, COLORREF to,
                      bool vertical) override {
        if (!Started()) {
            return;
        }
        QLinearGradient gradient(vertical ? QPointF(0, p0.y) : QPointF(p0.x, 0),
                                 vertical ? QPointF(0, p1.y) : QPointF(p1.x, 0));
        gradient.setColorAt(0, ColorOf(from));
        gradient.setColorAt(1, ColorOf(to));
        m_painter.fillRect(
            QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), gradient);
    }

    void Text(POINT topLeft, std::string_view text, const DeviceFont& font, const RECT* clip,
              const DeviceState& state) override {
        if (!Started()) {
            return;
        }
        const FontMetrics metrics = m_measurer.Metrics(font);
        m_painter.save();
        if (clip != nullptr) {
            m_painter.setClipRect(
                QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top),
                m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        }
        m_painter.setBackgroundMode(Qt::TransparentMode);
        if (state.bkMode == OPAQUE) {
            m_painter.fillRect(
                QRect(topLeft.x, topLeft.y, m_measurer.Width(font, text), metrics.Height()),
                ColorOf(state.bkColor));
        }
        m_painter.setFont(m_measurer.Font(font));
        m_painter.setPen(ColorOf(state.textColor));
        m_painter.drawText(QPoint(topLeft.x, topLeft.y + metrics.ascent), FromUtf8(text));
        m_painter.restore();
    }

    bool StretchBlt(const BltRect& dst, const DibPixels& src, const BltRect& srcRect,
                    std::uint32_t rop, int stretchMode) override {
        if (rop != SRCCOPY) {
            return false;
        }
        if (!Started() || src.width <= 0 || src.height <= 0) {
            return true;
        }
        const QImage whole(reinterpret_cast<const uchar*>(src.bits.data()), src.width, src.height,
                           static_cast<qsizetype>(src.width) * 4, QImage::Format_RGB32);
        const QRect from = QRect(srcRect.x, srcRect.y, srcRect.width, srcRect.height).normalized();
        const QRect to = QRect(dst.x, dst.y, dst.width, dst.height).normalized();
        const bool mirrorX = (dst.width < 0) != (srcRect.width < 0);
        const bool mirrorY = (dst.height < 0) != (srcRect.height < 0);
        const bool shrinks = to.width() < from.width() || to.height() < from.height();
        const bool reduce = shrinks && (stretchMode == BLACKONWHITE || stretchMode == WHITEONBLACK);
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform, stretchMode == HALFTONE);
        if (!mirrorX && !mirrorY && !reduce && whole.rect().contains(from)) {
            // Straight from the source: the painter reads only the pixels that land inside the
            // clip, however large the source is.
            m_painter.drawImage(to, whole, from);
            return true;
        }
        QImage part = whole.copy(from);
        if (mirrorX || mirrorY) {
            part = part.mirrored(mirrorX, mirrorY);
        }
        if (reduce) {
            part = Reduce(part, to.width(), to.height(), stretchMode == BLACKONWHITE);
        }
        m_painter.drawImage(to, part);
        return true;
    }

private:
    void Begin(QPaintDevice* device) {
        if (device == nullptr || !m_painter.begin(device)) {
            return;
        }
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.setRenderHint(QPainter::TextAntialiasing, true);
        m_hasPen = false;
        ApplyClip();
    }

    void ApplyClip() {
        if (!m_painter.isActive()) {
            return;
        }
        if (m_printer != nullptr) {
            // The printable area's corner is the context's (0, 0), and nothing is printed beyond
            // the area, whatever the drawing asks: a tiled page holds exactly its tile and leaves
            // its neighbour's to the next sheet.
            m_painter.setTransform(
                QTransform::fromTranslate(m_printableCorner.x(), m_printableCorner.y()));
            m_painter.setClipRect(QRect(0, 0, m_caps.width, m_caps.height));
            if (m_clip) {
                m_painter.setClipPath(m_clipPath, Qt::IntersectClip);
            }
        } else if (m_clip) {
            m_painter.setClipPath(m_clipPath);
        } else {
            m_painter.setClipping(false);
        }
    }

    // The points in Qt's type, in a buffer kept from call to call.
    const QPoint* ToQPoints(const POINT* points, int count) {
        m_points.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            m_points[static_cast<std::size_t>(i)] = QPoint(points[i].x, points[i].y);
        }
        return m_points.data();
    }

    static QRectF BoxOf(const RECT& box) {
        return QRectF(box.left, box.top, box.right - box.left, box.bottom - box.top);
    }

    // A drawing switches between a few pens and brushes (a fill without outline, then its
    // outline, segment after segment): each is made once and handed to the painter as the same
    // object, which the painter recognises and does not take up again; what the painter already
    // holds is not set again.
    void UsePen(const DeviceState& state) {
        if (state.penStyle == PS_NULL) {
            m_painter.setPen(m_noPen);
        } else {
            const auto key = std::make_tuple(state.penStyle, state.penWidth, state.penColor);
            if (!m_hasPen || key != m_penKey) {
                m_pen = PenOf(state);
                m_penKey = key;
                m_hasPen = true;
            }
            m_painter.setPen(m_pen);
        }
        const Qt::BGMode mode = state.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode;
        if (m_painter.backgroundMode() != mode) {
            m_painter.setBackgroundMode(mode);
        }
        const QColor background = ColorOf(state.bkColor);
        const QBrush& held = m_painter.background();
        if (held.style() != Qt::SolidPattern || held.color() != background) {
            m_painter.setBackground(background);
        }
    }

    void UseBrush(const BrushSpec& brush, const DeviceState& state) {
        if (brush.style == BS_SOLID) {
            if (!m_hasSolid || brush.color != m_solidColor) {
                m_solid = BrushOf(brush, QBrush());
                m_solidColor = brush.color;
                m_hasSolid = true;
            }
            m_painter.setBrush(m_solid);
        } else if (brush.style == BS_PATTERN) {
            m_painter.setBrush(PatternBrush(brush));
        } else if (brush.style == BS_NULL) {
            // Every outline: the painter keeps its empty brush rather than taking a new one.
            m_painter.setBrush(Qt::NoBrush);
        } else {
            m_painter.setBrush(BrushOf(brush, QBrush()));
        }
        const QPoint origin(state.brushOrg.x, state.brushOrg.y);
        if (m_painter.brushOrigin() != origin) {
            m_painter.setBrushOrigin(origin);
        }
    }

    // Kept per pattern so a paint selecting the same texture many times converts it once, and
    // with the tile size last asked for, so the segments of one wood share one brush. The brush
    // reads the pattern's own pixels, which the entry keeps alive; patterns nobody else holds any
    // more are let go, so a paint of many rows does not pile up brushes.
    const QBrush& PatternBrush(const BrushSpec& brush) {
        const std::shared_ptr<const DibPixels>& pattern = brush.pattern;
        if (!pattern || pattern->width <= 0 || pattern->height <= 0) {
            static const QBrush none(Qt::NoBrush);
            return none;
        }
        auto it = m_patterns.find(pattern.get());
        if (it == m_patterns.end()) {
            std::erase_if(m_patterns, [this](const auto& entry) {
                return entry.second.pattern.use_count() == 1 && !IsCurrentBrush(entry.second.plain);
            });
            const QBrush plain(ImageOfPattern(*pattern));
            it = m_patterns.emplace(pattern.get(), PatternBrushes{pattern, plain, plain, 0, 0})
                     .first;
        }
        PatternBrushes& entry = it->second;
        if (entry.tileWidth != brush.tileWidth || entry.tileHeight != brush.tileHeight) {
            entry.sized = BrushOf(brush, entry.plain);
            entry.tileWidth = brush.tileWidth;
            entry.tileHeight = brush.tileHeight;
        }
        return entry.sized;
    }

    // The painter still holds its last brush, which may read a pattern's pixels.
    bool IsCurrentBrush(const QBrush& brush) const {
        return m_painter.isActive() &&
               m_painter.brush().textureImage().constBits() == brush.textureImage().constBits();
    }

    // Painted-on pixels first, so the painter ends before they go.
    std::shared_ptr<DibPixels> m_pixels;
    std::unique_ptr<QImage> m_image;
    QPrinter* m_printer = nullptr;
    QPointF m_printableCorner;
    DeviceCaps m_caps;
    QtMeasurer m_measurer;
    std::shared_ptr<const RegionShape> m_clip;
    QPainterPath m_clipPath;
    bool m_hasPen = false;
    std::tuple<int, int, COLORREF> m_penKey;
    QPen m_pen;
    const QPen m_noPen{Qt::NoPen};
    bool m_hasSolid = false;
    COLORREF m_solidColor = 0;
    QBrush m_solid;
    std::vector<QPoint> m_points;
    struct PatternBrushes {
        std::shared_ptr<const DibPixels> pattern;
        QBrush plain;  // one copy of the pattern per its pixels
        QBrush sized;  // one copy per tileWidth x tileHeight pixels
        int tileWidth = 0;
        int tileHeight = 0;
    };
    std::map<const DibPixels*, PatternBrushes> m_patterns;
    QPainter m_painter;
};

// Measures text as a printer's own context does and paints nothing, so a job's pages can be
// counted before the job starts.
class MeasuringBackend : public PaintlessBackend {
public:
    MeasuringBackend(const QPaintDevice* device, DeviceCaps caps)
        : m_device(device), m_caps(caps), m_measurer(device) {}

    DeviceCaps Caps() const override { return m_caps; }
    std::unique_ptr<DcBackend> CreateCompatible() override {
        DeviceCaps caps = m_caps;
        caps.printing = false;
        return std::make_unique<MeasuringBackend>(m_device, caps);
    }
    const TextMeasurer& Measurer() const override { return m_measurer; }

private:
    const QPaintDevice* m_device;
    DeviceCaps m_caps;
    QtMeasurer m_measurer;
};

// Where a printer's printable area lies: its whole pixels, its corner on the sheet and that
// corner counted from the point where Qt puts the device's origin.
struct PrintableArea {
    QSize pixels;
    QPointF onSheet;
    QPointF fromOrigin;
};

// The layout's margins in points as they were asked for; QPageLayout rounds them to whole
// points.
QMarginsF MarginsInPoints(const QPageLayout& layout) {
    double points = 1.0;
    switch (layout.units()) {
        case QPageLayout::Millimeter:
            points = 72.0 / 25.4;
            break;
        case QPageLayout::Inch:
            points = 72.0;
            break;
        case QPageLayout::Pica:
            points = 12.0;
            break;
        case QPageLayout::Didot:
            points = 1.065826771;
            break;
        case QPageLayout::Cicero:
            points = 12.789921252;
            break;
        case QPageLayout::Point:
            break;
    }
    return layout.margins() * points;
}

// Qt puts the origin at the margins rounded to whole points, up to a sixth of a millimetre into
// a margin. The area kept here starts at the margins themselves and holds the whole pixels
// between them, so that a page prints nothing in a margin and the tiles of a template join at
// true size.
PrintableArea PrintableAreaOf(const QPageLayout& layout, int resolution) {
    const double scale = resolution / 72.0;
    const QRectF paper = layout.fullRect(QPageLayout::Point);
    const bool fullPage = layout.mode() == QPageLayout::FullPageMode;
    const QMarginsF margins = fullPage ? QMarginsF() : MarginsInPoints(layout);
    const QPointF origin =
        fullPage ? QPointF() : QPointF(layout.paintRectPoints().topLeft()) * scale;
    // A hair of tolerance keeps an area that is a whole number of pixels from losing one.
    constexpr double kTolerance = 1e-6;
    const auto whole = [](double pixels) {
        return std::max(static_cast<int>(std::floor(pixels + kTolerance)), 0);
    };
    const QPointF corner(margins.left() * scale, margins.top() * scale);
    return {QSize(whole((paper.width() - margins.left() - margins.right()) * scale),
                  whole((paper.height() - margins.top() - margins.bottom()) * scale)),
            corner, corner - origin};
}

int PrinterResolution(const QPrinter& printer) {
    return std::max(printer.resolution(), 1);
}

DeviceCaps PrinterCaps(QPrinter& printer) {
    const int resolution = PrinterResolution(printer);
    const QPageLayout layout = printer.pageLayout();
    const QRect paper = layout.fullRectPixels(resolution);
    const PrintableArea printable = PrintableAreaOf(layout, resolution);
    DeviceCaps caps;
    caps.width = printable.pixels.width();
    caps.height = printable.pixels.height();
    caps.dpiX = caps.dpiY = resolution;
    caps.physicalWidth = paper.width();
    caps.physicalHeight = paper.height();
    caps.offsetX = static_cast<int>(std::lround(printable.onSheet.x()));
    caps.offsetY = static_cast<int>(std::lround(printable.onSheet.y()));
    caps.printing = true;
    return caps;
}

std::unique_ptr<CDC> MakeDC(std::unique_ptr<QPainterBackend> backend) {
    if (!backend->Started()) {
        return nullptr;
    }
    return std::make_unique<CDC>(std::move(backend));
}

}  // namespace

std::unique_ptr<CDC> CreateImageDC(QImage& image, int dpi) {
    DeviceCaps caps;
    caps.width = image.width();
    caps.height = image.height();
    caps.dpiX = caps.dpiY = std::max(dpi, 1);
    return MakeDC(std::make_unique<QPainterBackend>(&image, caps));
}

std::unique_ptr<CDC> CreatePaintDeviceDC(QPaintDevice& device) {
    DeviceCaps caps;
    caps.width = device.width();
    caps.height = device.height();
    caps.dpiX = std::max(device.logicalDpiX(), 1);
    caps.dpiY = std::max(device.logicalDpiY(), 1);
    // A widget paints into the window's backing store, which reaches the screen as a whole.
    caps.windowBuffered = device.devType() == QInternal::Widget;
    return MakeDC(std::make_unique<QPainterBackend>(&device, caps));
}

std::unique_ptr<CDC> CreatePrinterDC(QPrinter& printer) {
    const QPointF corner =
        PrintableAreaOf(printer.pageLayout(), PrinterResolution(printer)).fromOrigin;
    return MakeDC(
        std::make_unique<QPainterBackend>(&printer, PrinterCaps(printer), &printer, corner));
}

std::unique_ptr<CDC> CreatePrinterMeasureDC(QPrinter& printer) {
    return std::make_unique<CDC>(
        std::make_unique<MeasuringBackend>(&printer, PrinterCaps(printer)));
}

void InstallScreenDevice() {
    CDC::SetScreenDevice([]() -> std::unique_ptr<DcBackend> {
        DeviceCaps caps;
        caps.width = 1920;
        caps.height = 1080;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            caps.width = screen->size().width();
            caps.height = screen->size().height();
            caps.dpiX = std::max(qRound(screen->logicalDotsPerInchX()), 1);
            caps.dpiY = std::max(qRound(screen->logicalDotsPerInchY()), 1);
        }
        return std::make_unique<QPainterBackend>(caps);
    });
}

std::shared_ptr<const TextMeasurer> CreateQtTextMeasurer() {
    return std::make_shared<const QtMeasurer>();
}

QString FontFamilyFor(std::string_view face) {
    const QString name = FromUtf8(face).trimmed();
    if (name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("Liberation Sans");
    }
    return QStringLiteral("DejaVu Sans");
}

QImage ImageFromBitmap(const CBitmap& bitmap) {
    const DibPixels* pixels = bitmap.Pixels();
    if (pixels == nullptr) {
        return QImage();
    }
    return QImage(reinterpret_cast<const uchar*>(pixels->bits.data()), pixels->width,
                  pixels->height, static_cast<qsizetype>(pixels->width) * 4, QImage::Format_RGB32)
        .copy();
}

bool BitmapFromImage(const QImage& image, CBitmap* bitmap) {
    if (bitmap == nullptr || image.isNull()) {
        return false;
    }
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(opaque.width()) * opaque.height());
    for (int y = 0; y < opaque.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(opaque.constScanLine(y));
        std::copy(row, row + opaque.width(),
                  bits.begin() + static_cast<std::ptrdiff_t>(y) * opaque.width());
    }
    return bitmap->CreateBitmap(opaque.width(), opaque.height(), bits.data());
}

}  // namespace platform
