#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/gdi_types.h"

namespace platform {
class LandingWaiter;
class DcBackend;
struct DeviceFont;
struct DeviceState;
class CallLog;
struct TextLine;
}  // namespace platform

// The drawing surface, in the device-context model the drawings were designed against: a
// mapping from logical units to device pixels, selected pen, brush, font (and bitmap for a
// memory context), text and background colours, and the drawing calls, all with their
// original names and meanings. Coordinates are logical units unless a call says otherwise.
//
// Mapping: device = (logical - window origin) × viewport extent / window extent + viewport
// origin, rounded to the nearest pixel (halves away from zero) and the reverse for DPtoLP.
// MM_HIENGLISH is 1000 units per inch with y growing upwards; text, hatches and pattern brushes
// stay upright and in device pixels whatever the mapping.
//
// The device side comes from a backend: a QPainter device (platform/qt/qpainter_dc.h) or the
// recorder (platform/gdi/recording_dc.h). A default-constructed CDC has no device until
// CreateCompatibleDC; until then every drawing call fails.
class CDC {
public:
    CDC();
    explicit CDC(std::unique_ptr<platform::DcBackend> backend);
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC();

    // ---- The device ----
    // Makes this an empty memory context drawing like pDC's device; select a bitmap to draw.
    // A null pDC means the screen, once a screen device is installed (SetScreenDevice).
    bool CreateCompatibleDC(CDC* pDC);
    bool DeleteDC();
    // Identifies the device; null without one.
    const void* GetSafeHdc() const;
    bool IsPrinting() const;
    // A window's surface that reaches the screen only once its paint is over.
    bool IsWindowBuffered() const;
    int GetDeviceCaps(int index) const;
    // Printers: EndPage ends a page, the next StartPage begins a new sheet.
    int StartPage();
    int EndPage();

    // The device a null CreateCompatibleDC uses.
    static void SetScreenDevice(std::function<std::unique_ptr<platform::DcBackend>()> factory);

    // A paint on screen may draw a stand-in (a wood's colour) for what is still being made in the
    // background, which tells waiter when it lands. Without one (printing, pictures written to
    // files) a drawing waits for all it draws. Memory contexts made compatible with this one
    // draw for the same waiter. The context does not keep the waiter alive.
    void SetLandingWaiter(const std::shared_ptr<platform::LandingWaiter>& waiter) {
        m_pLandingWaiter = waiter;
    }
    std::shared_ptr<platform::LandingWaiter> GetLandingWaiter() const {
        return m_pLandingWaiter.lock();
    }

    // ---- Mapping ----
    // MM_TEXT, MM_LOMETRIC, MM_HIMETRIC, MM_LOENGLISH, MM_HIENGLISH, MM_TWIPS or
    // MM_ANISOTROPIC (which keeps the scale the mode before it set); returns the previous mode,
    // 0 for one this platform lacks.
    int SetMapMode(int mode);
    int GetMapMode() const { return m_state.mapMode; }
    POINT SetWindowOrg(int x, int y);
    POINT SetViewportOrg(int x, int y);
    void LPtoDP(POINT* points, int count = 1) const;
    void LPtoDP(RECT* rect) const;
    // Sizes scale by the extents' ratio without their signs.
    void LPtoDP(SIZE* size) const;
    void DPtoLP(POINT* points, int count = 1) const;
    void DPtoLP(RECT* rect) const;
    void DPtoLP(SIZE* size) const;

    // ---- Objects ----
    // Each returns the object selected before, for selecting back; null when the object is
    // empty (nothing changes then). A bitmap can only be selected into a memory context; a
    // region given as a plain object becomes the clip region.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectObject(CGdiObject* object);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const { return m_state.penHandle; }
    CBrush* GetCurrentBrush() const { return m_state.brushHandle; }
    CFont* GetCurrentFont() const { return m_state.fontHandle; }
    CBitmap* GetCurrentBitmap() const { return m_state.bitmapHandle; }

    // ---- Attributes ----
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    // Directions as seen on the device, whatever the mapping.
    int SetArcDirection(int direction);
    int GetArcDirection() const { return m_state.arcDirection; }
    // The origin of hatch and pattern brushes, in device pixels.
    POINT SetBrushOrg(int x, int y);
    POINT SetBrushOrg(POINT pt) { return SetBrushOrg(pt.x, pt.y); }
    POINT GetBrushOrg() const { return m_state.brushOrg; }
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return m_state.stretchMode; }
    // Saves every attribute, the selections and the clip region; returns the level (from 1).
    int SaveDC();
    // A level from SaveDC, or -n for the n-th most recent.
    bool RestoreDC(int savedDC);

    // ---- Clipping (regions in device pixels) ----
    // Null clears the clip region.
    int SelectClipRgn(CRgn* region);
    int SelectClipRgn(CRgn* region, int mode);
    int ExtSelectClipRgn(CRgn* region, int mode) { return SelectClipRgn(region, mode); }
    // The clip region's bounding box (the whole surface without one) in logical units.
    int GetClipBox(RECT* rect) const;
    bool RectVisible(const RECT* rect) const;

    // ---- Lines and figures ----
    POINT MoveTo(int x, int y);
    POINT MoveTo(POINT pt) { return MoveTo(pt.x, pt.y); }
    bool LineTo(int x, int y);
    bool LineTo(POINT pt) { return LineTo(pt.x, pt.y); }
    bool Polygon(const POINT* points, int count);
    bool Rectangle(int left, int top, int right, int bottom);
    bool RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    bool Ellipse(int left, int top, int right, int bottom);
    // The arc of the ellipse in the box from the ray through (xStart, yStart) to the ray
    // through (xEnd, yEnd), in the arc direction; equal rays draw the whole ellipse.
    bool Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    // Left and top edges included, right and bottom excluded; no outline.
    void FillRect(const RECT* rect, CBrush* brush);
    // A border one logical unit (at least one pixel) wide inside the rectangle.
    void FrameRect(const RECT* rect, CBrush* brush);
    // Also makes color the background colour, which text drawn next then sits on.
    void FillSolidRect(const RECT* rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    // PATCOPY (the selected brush), WHITENESS or BLACKNESS.
    bool PatBlt(int x, int y, int width, int height, std::uint32_t rop);
    // GRADIENT_FILL_RECT_H or _V with a GRADIENT_RECT mesh.
    bool GradientFill(const TRIVERTEX* vertices, unsigned long vertexCount, const void* mesh,
                      unsigned long meshCount, unsigned long mode);

    // ---- Text ----
    // Every text is laid out only as far as it can show (platform::ShownText): of a line, the
    // characters that reach into what can be seen; of many lines, those that can be seen, the
    // rest only counted. Measuring stops where no surface could show more, so a text wider than
    // that measures as that wide.
    // DT_LEFT/DT_CENTER/DT_RIGHT, DT_TOP/DT_VCENTER/DT_BOTTOM (single line only),
    // DT_SINGLELINE, DT_WORDBREAK, DT_EXPANDTABS, DT_NOPREFIX, DT_NOCLIP and DT_CALCRECT (which
    // only measures: the rectangle's right and bottom then bound the text). Returns the text's
    // height in logical units, negative when y grows upwards; with DT_VCENTER or DT_BOTTOM the
    // distance from the top to the text's bottom.
    int DrawText(std::string_view text, RECT* rect, unsigned format);
    // The text's cell with its top-left corner at (x, y).
    bool TextOut(int x, int y, std::string_view text);
    // Width and cell height of the text on one line, in logical units (rounded up, so a
    // rectangle of this size holds the text).
    SIZE GetTextExtent(std::string_view text) const;

    // ---- Bitmaps (the source must be a memory context with a bitmap) ----
    bool BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc,
                std::uint32_t rop);
    bool StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc,
                    int srcWidth, int srcHeight, std::uint32_t rop);

private:
    struct State {
        int mapMode = MM_TEXT;
        POINT windowOrg{};
        POINT viewportOrg{};
        SIZE windowExt{1, 1};
        SIZE viewportExt{1, 1};
        CPen* penHandle = nullptr;
        platform::PenSpec pen;
        CBrush* brushHandle = nullptr;
        platform::BrushSpec brush;
        CFont* fontHandle = nullptr;
        LOGFONT font;
        bool fontDeviceSized = true;
        CBitmap* bitmapHandle = nullptr;
        std::shared_ptr<DibPixels> bitmapPixels;
        COLORREF textColor = RGB(0, 0, 0);
        COLORREF bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        int arcDirection = AD_COUNTERCLOCKWISE;
        POINT brushOrg{};
        int stretchMode = BLACKONWHITE;
        POINT position{};
        std::shared_ptr<const platform::RegionShape> clip;
    };

    void ResetState();
    void ApplyFixedExtents();
    POINT ToDevice(int x, int y) const;
    RECT ToDeviceBox(int left, int top, int right, int bottom) const;
    RECT SurfaceRect() const;
    RECT ClipBoxDevice() const;
    int LogicalWidth(int devicePixels) const;
    int LogicalHeight(int devicePixels) const;
    bool YGrowsDown() const;
    platform::DeviceFont CurrentDeviceFont() const;
    platform::DeviceState DrawState() const;
    void FillDeviceRect(const RECT& rect, const platform::BrushSpec& brush);
    int MeasuredReach() const;
    // Narrows text to what can show, keeping a cut one in storage.
    int DrawTextLines(std::string_view& text, std::string& storage, RECT* rect, unsigned format,
                      std::vector<platform::TextLine>* shown);

    std::unique_ptr<platform::DcBackend> m_backend;
    platform::CallLog* m_log = nullptr;  // the recorder's, else null
    bool m_memory = false;
    bool m_pageEnded = false;
    State m_state;
    std::vector<State> m_saved;
    CBitmap m_defaultBitmap;  // what a new memory context has selected
    std::weak_ptr<platform::LandingWaiter> m_pLandingWaiter;
};
