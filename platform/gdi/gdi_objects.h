#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"

// The drawing objects a device context selects: plain descriptions that each backend turns into
// its own resources. They are neither copied nor moved: the device context
// hands back pointers to them, and a selected object must outlive its selection (the context
// keeps its own copy of the description, so a mistake there draws stale, never crashes).

class CDC;

// Pixels of a bitmap, rows top-down, one 0xFFRRGGBB word per pixel: 24-bit colour, the top byte
// always 0xFF so the words can be painted on directly.
struct DibPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> bits;

    std::uint32_t& At(int x, int y) { return bits[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t At(int x, int y) const { return bits[static_cast<std::size_t>(y) * width + x]; }
};

constexpr std::uint32_t PixelFromColor(COLORREF c) {
    return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}
constexpr COLORREF ColorFromPixel(std::uint32_t p) {
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

namespace platform {

struct PenSpec {
    int style = PS_SOLID;
    int width = 0;  // logical units; 0 is one device pixel whatever the mapping
    COLORREF color = 0;
};

struct BrushSpec {
    int style = BS_SOLID;
    COLORREF color = 0;
    int hatch = HS_HORIZONTAL;
    std::shared_ptr<const DibPixels> pattern;  // BS_PATTERN: the brush's own copy
    // BS_PATTERN: the device pixels one copy of the pattern covers, each pixel of it stretched
    // as a blit in COLORONCOLOR mode would; 0 × 0 for the pattern's own size.
    int tileWidth = 0;
    int tileHeight = 0;
};

// An immutable region in device pixels: a rectangle, a polygon, or two regions combined. A
// pixel belongs to a polygon when its centre lies inside.
struct RegionShape {
    int op = 0;  // 0 for a leaf, else the RGN_ mode combining a and b
    bool isRect = false;
    RECT rect{};
    std::vector<POINT> polygon;
    int fillMode = ALTERNATE;
    std::shared_ptr<const RegionShape> a;
    std::shared_ptr<const RegionShape> b;
    RECT box{};  // bounding box, left/top inclusive, right/bottom exclusive; empty when nothing

    bool Contains(int x, int y) const;
    bool IsEmpty() const { return box.left >= box.right || box.top >= box.bottom; }
};

}  // namespace platform

class CGdiObject {
public:
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject() = default;

    // OBJ_PEN, OBJ_BRUSH, ... for a created object; 0 while empty.
    int GetObjectType() const { return m_created ? m_type : 0; }
    // Identifies a created object; null while empty, so callers can test it.
    const void* GetSafeHandle() const { return m_created ? this : nullptr; }
    // The stock index (WHITE_BRUSH, NULL_PEN, ...) of a stock object, else -1.
    int GetStockIndex() const { return m_stockIndex; }
    bool IsStockObject() const { return m_stockIndex >= 0; }
    // Empties the object; stock objects cannot be deleted.
    bool DeleteObject();

protected:
    explicit CGdiObject(int type) : m_type(type) {}
    // Create* calls go through here: stock objects never change.
    bool BeginCreate();
    void EndCreate() { m_created = true; }
    virtual void Reset() {}

private:
    friend CGdiObject* GetStockObject(int index);

    int m_type;
    bool m_created = false;
    int m_stockIndex = -1;
};

// The shared stock objects; null for an index this platform does not have.
CGdiObject* GetStockObject(int index);

class CPen : public CGdiObject {
public:
    CPen() : CGdiObject(OBJ_PEN) {}
    CPen(int style, int width, COLORREF color) : CPen() { CreatePen(style, width, color); }

    bool CreatePen(int style, int width, COLORREF color);

    const platform::PenSpec& Spec() const { return m_spec; }

private:
    platform::PenSpec m_spec;
};

class CBitmap;

class CBrush : public CGdiObject {
public:
    CBrush() : CGdiObject(OBJ_BRUSH) {}
    explicit CBrush(COLORREF color) : CBrush() { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) : CBrush() { CreateHatchBrush(hatch, color); }
    explicit CBrush(const CBitmap* bitmap) : CBrush() { CreatePatternBrush(bitmap); }

    bool CreateSolidBrush(COLORREF color);
    bool CreateHatchBrush(int hatch, COLORREF color);
    // Copies the bitmap's pixels: the bitmap may be freed afterwards. Tiles from the brush
    // origin of the device context, in device pixels.
    bool CreatePatternBrush(const CBitmap* bitmap);
    // Shares pixels that nobody changes any more (a decoded texture) instead of copying them;
    // with a tile size, one copy of them covers that many device pixels.
    bool CreatePatternBrush(std::shared_ptr<const DibPixels> pixels, int tileWidth = 0,
                            int tileHeight = 0);
    // Brush origins here always take effect: there is nothing to undo, so it only reports
    // whether the brush exists.
    bool UnrealizeObject() { return GetSafeHandle() != nullptr; }

    const platform::BrushSpec& Spec() const { return m_spec; }

private:
    friend CGdiObject* GetStockObject(int index);
    void Reset() override { m_spec = {}; }

    platform::BrushSpec m_spec;
};

struct LOGFONT {
    std::int32_t lfHeight = 0;  // logical units: < 0 character height, > 0 cell height, 0 default
    std::int32_t lfWidth = 0;   // not used: glyphs keep their own proportions
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = FW_DONTCARE;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = ANSI_CHARSET;
    std::uint8_t lfOutPrecision = OUT_DEFAULT_PRECIS;
    std::uint8_t lfClipPrecision = CLIP_DEFAULT_PRECIS;
    std::uint8_t lfQuality = DEFAULT_QUALITY;
    std::uint8_t lfPitchAndFamily = DEFAULT_PITCH;
    std::string lfFaceName;

    friend bool operator==(const LOGFONT&, const LOGFONT&) = default;
};

class CFont : public CGdiObject {
public:
    CFont() : CGdiObject(OBJ_FONT) {}

    bool CreateFont(int height, int width, int escapement, int orientation, int weight,
                    std::uint8_t italic, std::uint8_t underline, std::uint8_t strikeOut,
                    std::uint8_t charSet, std::uint8_t outPrecision, std::uint8_t clipPrecision,
                    std::uint8_t quality, std::uint8_t pitchAndFamily, const char* faceName);
    bool CreateFontIndirect(const LOGFONT* logFont);
    // Size in tenths of a point, turned into logical units of pDC (of a 96-dpi screen in pixels
    // when pDC is null), so the font has that size on that device.
    bool CreatePointFont(int pointSizeTenths, const char* faceName, CDC* pDC = nullptr);
    bool CreatePointFontIndirect(const LOGFONT* logFont, CDC* pDC = nullptr);
    // Fills logFont; returns its size in bytes, 0 for an empty font.
    int GetLogFont(LOGFONT* logFont) const;

    const LOGFONT& LogFont() const { return m_logFont; }
    // Stock fonts are sized in pixels of a 96-dpi device and scaled to the device's resolution,
    // whatever the mapping mode, so text stays readable in a true-size drawing.
    bool IsDeviceSized() const { return m_deviceSized; }

private:
    friend CGdiObject* GetStockObject(int index);

    LOGFONT m_logFont;
    bool m_deviceSized = false;
};

struct BITMAP {
    std::int32_t bmType = 0;
    std::int32_t bmWidth = 0;
    std::int32_t bmHeight = 0;
    std::int32_t bmWidthBytes = 0;
    std::uint16_t bmPlanes = 1;
    std::uint16_t bmBitsPixel = 32;
    void* bmBits = nullptr;
};

class CBitmap : public CGdiObject {
public:
    // Larger bitmaps are refused rather than allocated.
    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

    CBitmap() : CGdiObject(OBJ_BITMAP) {}

    // A black bitmap, or a copy of bits (width × height words of 0x??RRGGBB, rows top-down).
    bool CreateBitmap(int width, int height, const std::uint32_t* bits = nullptr);
    bool CreateCompatibleBitmap(CDC* pDC, int width, int height);
    // Holds pixels shared with others, without a copy: for pixels nobody draws into any more,
    // such as a texture decoded once for the whole process.
    bool AttachPixels(std::shared_ptr<DibPixels> pixels);
    int GetBitmap(BITMAP* bitmap) const;
    SIZE GetSize() const;
    COLORREF GetPixel(int x, int y) const;  // CLR_INVALID outside

    const DibPixels* Pixels() const { return m_pixels.get(); }
    DibPixels* Pixels() { return m_pixels.get(); }
    // Shared with a memory device context while selected, so the drawing lands here.
    const std::shared_ptr<DibPixels>& SharedPixels() const { return m_pixels; }

private:
    void Reset() override { m_pixels.reset(); }

    std::shared_ptr<DibPixels> m_pixels;
};

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Regions are in device pixels: convert logical outlines with CDC::LPtoDP first.
class CRgn : public CGdiObject {
public:
    CRgn() : CGdiObject(OBJ_REGION) {}

    bool CreatePolygonRgn(const POINT* points, int count, int fillMode);

    const std::shared_ptr<const platform::RegionShape>& Shape() const { return m_shape; }

private:
    void Reset() override { m_shape.reset(); }

    std::shared_ptr<const platform::RegionShape> m_shape;
};

namespace platform {

// The kind of region a shape is, as region calls answer it.
int RegionKind(const std::shared_ptr<const RegionShape>& shape);
std::shared_ptr<const RegionShape> MakeRectRegion(RECT rect);
std::shared_ptr<const RegionShape> CombineRegions(std::shared_ptr<const RegionShape> a,
                                                  std::shared_ptr<const RegionShape> b, int mode);

}  // namespace platform
