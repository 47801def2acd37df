#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/gdi_types.h"

// The device side of a drawing surface. CDC keeps every attribute, maps logical units to device
// pixels and lays out text; a backend only paints device pixels, so all backends agree on where
// everything goes.

namespace platform {

class CallLog;

// What GetDeviceCaps reports.
struct DeviceCaps {
    int width = 0;   // HORZRES: pixels of the drawable area
    int height = 0;  // VERTRES
    int dpiX = 96;   // LOGPIXELSX
    int dpiY = 96;   // LOGPIXELSY
    // Printers: the whole sheet and where the drawable area starts on it. 0 stands for the
    // drawable area itself.
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    bool printing = false;
    // A window's own surface, which the window system already keeps off screen until the paint
    // is over: a copy of the drawing in between would only repeat that.
    bool windowBuffered = false;
};

// A font resolved for one device. height is in device pixels: below 0 the character (em)
// height, above 0 the cell height (ascent + descent).
struct DeviceFont {
    std::string face;  // as the program asked for it; each backend maps it to a real family
    int height = 16;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    friend auto operator<=>(const DeviceFont&, const DeviceFont&) = default;
};

struct FontMetrics {
    int ascent = 0;
    int descent = 0;

    int Height() const { return ascent + descent; }
};

// Measures text in device pixels for layout: DT_CALCRECT, alignment, GetTextExtent.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual FontMetrics Metrics(const DeviceFont& font) const = 0;
    virtual int Width(const DeviceFont& font, std::string_view text) const = 0;
};

// The drawing attributes of one call in device terms.
struct DeviceState {
    int penStyle = PS_SOLID;  // PS_NULL: no outline
    int penWidth = 1;         // device pixels, at least 1
    COLORREF penColor = 0;
    const BrushSpec* brush = nullptr;  // fill of closed figures
    POINT brushOrg{};
    COLORREF textColor = 0;
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
};

// A blit rectangle in device pixels; a negative width or height mirrors.
struct BltRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Geometry follows one pixel model: a point (x, y) is the top-left corner of pixel (x, y);
// fills cover the pixels whose centres lie inside a figure; 1-pixel outlines cover the pixel of
// every point they pass through, and open lines leave out their last point.
class DcBackend {
public:
    virtual ~DcBackend() = default;

    virtual DeviceCaps Caps() const = 0;
    // A memory device compatible with this one, with no bitmap selected yet.
    virtual std::unique_ptr<DcBackend> CreateCompatible() = 0;
    virtual const TextMeasurer& Measurer() const = 0;

    // Memory devices draw into the selected bitmap's pixels; null deselects.
    virtual void SelectBitmap(std::shared_ptr<DibPixels> pixels) = 0;
    // Null: no clipping.
    virtual void SetClip(std::shared_ptr<const RegionShape> clip) = 0;
    virtual void NewPage() {}

    virtual void Polyline(const POINT* points, int count, const DeviceState& state) = 0;
    // Filled with the brush and outlined with the pen.
    virtual void Polygon(const POINT* points, int count, const DeviceState& state) = 0;
    // The ellipse inscribed in box (a box of corner points, not of pixels).
    virtual void Ellipse(const RECT& box, const DeviceState& state) = 0;
    // Part of that ellipse's outline. Angles in degrees from 3 o'clock, counter-clockwise as
    // seen on the device; a negative sweep runs clockwise.
    virtual void Arc(const RECT& box, double startDegrees, double sweepDegrees,
                     const DeviceState& state) = 0;
    virtual void RoundRect(const RECT& box, int ellipseWidth, int ellipseHeight,
                           const DeviceState& state) = 0;
    // Fills the pixels [left, right) × [top, bottom) with brush (not the state's); no outline.
    virtual void FillRect(const RECT& rect, const BrushSpec& brush, const DeviceState& state) = 0;
    // Colours run from `from` at p0 to `to` at p1, along y when vertical, else along x.
    virtual void GradientRect(const RECT& rect, POINT p0, COLORREF from, POINT p1, COLORREF to,
                              bool vertical) = 0;
    // One line of text whose cell's top-left corner is at topLeft; clipped to clip when given.
    virtual void Text(POINT topLeft, std::string_view text, const DeviceFont& font,
                      const RECT* clip, const DeviceState& state) = 0;
    // Copies the src rectangle of pixels (it may reach beyond them) onto dst. False for a
    // raster operation the backend cannot do.
    virtual bool StretchBlt(const BltRect& dst, const DibPixels& src, const BltRect& srcRect,
                            std::uint32_t rop, int stretchMode) = 0;

    // The recorder hears every call in logical units as well; painting backends do not.
    virtual CallLog* Log() { return nullptr; }
};

// A device that paints nothing: the recorder and the printer's measuring context, which only
// need the layout the surface works out.
class PaintlessBackend : public DcBackend {
public:
    void SelectBitmap(std::shared_ptr<DibPixels>) override {}
    void SetClip(std::shared_ptr<const RegionShape>) override {}
    void Polyline(const POINT*, int, const DeviceState&) override {}
    void Polygon(const POINT*, int, const DeviceState&) override {}
    void Ellipse(const RECT&, const DeviceState&) override {}
    void Arc(const RECT&, double, double, const DeviceState&) override {}
    void RoundRect(const RECT&, int, int, const DeviceState&) override {}
    void FillRect(const RECT&, const BrushSpec&, const DeviceState&) override {}
    void GradientRect(const RECT&, POINT, COLORREF, POINT, COLORREF, bool) override {}
    void Text(POINT, std::string_view, const DeviceFont&, const RECT*,
              const DeviceState&) override {}
    bool StretchBlt(const BltRect&, const DibPixels&, const BltRect&, std::uint32_t, int) override {
        return true;
    }
};

}  // namespace platform
