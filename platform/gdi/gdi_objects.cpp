/*
 * Builds pens, brushes, fonts, bitmaps and regions as plain descriptions, and does the region
 * arithmetic for clipping. Each creating method checks its arguments, then calls BeginCreate,
 * fills in the description and ends with EndCreate; only then do GetSafeHandle and GetObjectType
 * report the object. Methods such as CreateFont and CreatePointFont just prepare a LOGFONT and
 * pass it on. Bitmap pixels and region shapes are held by shared_ptr, so another holder keeps its
 * data when the object is deleted or created again. Regions form a tree: leaves are rectangles or
 * polygons, and inner nodes combine two others.
 */
#include "platform/gdi/gdi_objects.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/gdi/dc.h"

// Returns false for an object that is already empty, too. Pens and fonts do not override Reset, so
// their old description remains readable afterwards and only the handle shows that they are empty.
bool CGdiObject::DeleteObject() {
    if (IsStockObject() || !m_created) {
        return false;
    }
    Reset();
    m_created = false;
    return true;
}

// Callers put this last in their condition, so rejected arguments leave the existing object as it
// was. Unlike DeleteObject it accepts an empty object. With m_created cleared here, an exception
// before EndCreate leaves the object empty rather than half made.
bool CGdiObject::BeginCreate() {
    if (IsStockObject()) {
        return false;
    }
    Reset();
    m_created = false;
    return true;
}

// The set is built on the first call and shared by all callers. The caller does not own the
// result.
CGdiObject* GetStockObject(int index) {
    struct Stock {
        CBrush brushes[NULL_BRUSH + 1];
        CPen pens[3];
        CFont systemFont;
        CFont guiFont;

        Stock() {
            // In the order of the stock indices, WHITE_BRUSH (0) to BLACK_BRUSH (4), because the
            // loop uses the index for both arrays.
            const COLORREF greys[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                      RGB(64, 64, 64), RGB(0, 0, 0)};
            for (int i = WHITE_BRUSH; i <= BLACK_BRUSH; ++i) {
                brushes[i].CreateSolidBrush(greys[i]);
            }
            brushes[NULL_BRUSH].CreateSolidBrush(0);
            // No Create method makes a BS_NULL brush, so it is created as a solid one, which marks
            // it as existing, and its style is then changed.
            brushes[NULL_BRUSH].m_spec.style = BS_NULL;
            pens[0].CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
            pens[1].CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
            pens[2].CreatePen(PS_NULL, 0, RGB(0, 0, 0));
            // A 16-pixel cell at 96 dpi, the system font's size on a plain context.
            LOGFONT system;
            system.lfHeight = 16;
            system.lfWeight = FW_NORMAL;
            system.lfFaceName = "MS Sans Serif";
            systemFont.CreateFontIndirect(&system);
            // Must follow CreateFontIndirect, which sets the flag to false.
            systemFont.m_deviceSized = true;
            LOGFONT gui;
            // 8 points at 96 dpi is 8 × 96 / 72 = 10.67 pixels, rounded to 11; the minus sign asks
            // for character height.
            gui.lfHeight = -11;  // 8 points
            gui.lfWeight = FW_NORMAL;
            gui.lfFaceName = "MS Sans Serif";
            guiFont.CreateFontIndirect(&gui);
            guiFont.m_deviceSized = true;
            // The stock indices come last: once an object has one, BeginCreate refuses it and the
            // Create calls above would fail.
            for (int i = 0; i <= NULL_BRUSH; ++i) {
                brushes[i].m_stockIndex = i;
            }
            for (int i = 0; i < 3; ++i) {
                pens[i].m_stockIndex = WHITE_PEN + i;
            }
            systemFont.m_stockIndex = SYSTEM_FONT;
            guiFont.m_stockIndex = DEFAULT_GUI_FONT;
        }
    };
    static Stock stock;
    if (index >= WHITE_BRUSH && index <= NULL_BRUSH) {
        return &stock.brushes[index];
    }
    if (index >= WHITE_PEN && index <= NULL_PEN) {
        return &stock.pens[index - WHITE_PEN];
    }
    if (index == SYSTEM_FONT) {
        return &stock.systemFont;
    }
    if (index == DEFAULT_GUI_FONT) {
        return &stock.guiFont;
    }
    return nullptr;
}

bool CPen::CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME || !BeginCreate()) {
        return false;
    }
    // A negative width becomes 0, the one-pixel pen, and the mask drops whatever is above the 24
    // colour bits.
    m_spec = {style, std::max(width, 0), color & 0xFFFFFF};
    EndCreate();
    return true;
}

bool CBrush::CreateSolidBrush(COLORREF color) {
    if (!BeginCreate()) {
        return false;
    }
    // BeginCreate has reset m_spec, so no hatch, pattern or tile size survives from an earlier
    // brush.
    m_spec.style = BS_SOLID;
    m_spec.color = color & 0xFFFFFF;
    EndCreate();
    return true;
}

bool CBrush::CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS || !BeginCreate()) {
        return false;
    }
    m_spec.style = BS_HATCHED;
    m_spec.hatch = hatch;
    m_spec.color = color & 0xFFFFFF;
    EndCreate();
    return true;
}

bool CBrush::CreatePatternBrush(const CBitmap* bitmap) {
    if (bitmap == nullptr || bitmap->Pixels() == nullptr || !BeginCreate()) {
        return false;
    }
    m_spec.style = BS_PATTERN;
    m_spec.pattern = std::make_shared<const DibPixels>(*bitmap->Pixels());
    EndCreate();
    return true;
}

bool CBrush::CreatePatternBrush(std::shared_ptr<const DibPixels> pixels, int tileWidth,
                                int tileHeight) {
    // The tile sizes must both be zero or both be positive: 0 × 0 and 8 × 8 pass, 0 × 8 does not.
    if (!pixels || pixels->width <= 0 || pixels->height <= 0 || tileWidth < 0 || tileHeight < 0 ||
        (tileWidth == 0) != (tileHeight == 0) || !BeginCreate()) {
        return false;
    }
    m_spec.style = BS_PATTERN;
    m_spec.pattern = std::move(pixels);
    m_spec.tileWidth = tileWidth;
    m_spec.tileHeight = tileHeight;
    EndCreate();
    return true;
}

bool CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       std::uint8_t italic, std::uint8_t underline, std::uint8_t strikeOut,
                       std::uint8_t charSet, std::uint8_t outPrecision, std::uint8_t clipPrecision,
                       std::uint8_t quality, std::uint8_t pitchAndFamily, const char* faceName) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    // A std::string must not be built from a null pointer, so a null name becomes an empty one.
    lf.lfFaceName = faceName ? faceName : "";
    return CreateFontIndirect(&lf);
}

bool CFont::CreateFontIndirect(const LOGFONT* logFont) {
    if (logFont == nullptr || !BeginCreate()) {
        return false;
    }
    m_logFont = *logFont;
    // Keeps at most 31 bytes of the name. Without the min, resize would pad a shorter name with
    // null characters, and it would no longer compare equal to the same name unpadded.
    m_logFont.lfFaceName.resize(std::min<std::size_t>(m_logFont.lfFaceName.size(), 31));
    m_deviceSized = false;
    EndCreate();
    return true;
}

bool CFont::CreatePointFont(int pointSizeTenths, const char* faceName, CDC* pDC) {
    LOGFONT lf;
    // The height travels in tenths of a point until CreatePointFontIndirect converts it.
    lf.lfHeight = pointSizeTenths;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfFaceName = faceName ? faceName : "";
    return CreatePointFontIndirect(&lf, pDC);
}

bool CFont::CreatePointFontIndirect(const LOGFONT* logFont, CDC* pDC) {
    if (logFont == nullptr) {
        return false;
    }
    LOGFONT lf = *logFont;
    if (pDC == nullptr) {
        // 720 is 72 points per inch times ten: 120 tenths give 96 × 120 / 720 = 16, stored as -16.
        // The sign of the input makes no difference.
        lf.lfHeight = -std::abs(MulDiv(96, lf.lfHeight, 720));
    } else {
        // Points to device pixels, then to the context's logical units.
        POINT pt{0, MulDiv(pDC->GetDeviceCaps(LOGPIXELSY), lf.lfHeight, 720)};
        // Converting the zero point as well and subtracting it cancels any origin offset, leaving
        // a pure length. The absolute value covers mappings whose y axis grows upwards.
        POINT origin{0, 0};
        pDC->DPtoLP(&pt);
        pDC->DPtoLP(&origin);
        lf.lfHeight = -std::abs(pt.y - origin.y);
    }
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* logFont) const {
    if (logFont == nullptr || GetSafeHandle() == nullptr) {
        return 0;
    }
    *logFont = m_logFont;
    // The size is that of this struct, whose name is a std::string, so treat it as a sign of
    // success and not as a count of bytes to copy.
    return static_cast<int>(sizeof(LOGFONT));
}

bool CBitmap::CreateBitmap(int width, int height, const std::uint32_t* bits) {
    // The product is taken in 64 bits: 65536 × 65536 would overflow an int before the limit could
    // refuse it.
    if (width <= 0 || height <= 0 || std::int64_t{width} * height > kMaxPixels || !BeginCreate()) {
        return false;
    }
    auto pixels = std::make_shared<DibPixels>();
    pixels->width = width;
    pixels->height = height;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    pixels->bits.resize(count);
    if (bits != nullptr) {
        std::transform(bits, bits + count, pixels->bits.begin(),
                       [](std::uint32_t p) { return p | 0xFF000000u; });
    } else {
        // Opaque black, copied in doubling blocks: a pixel-by-pixel fill of a window-sized
        // bitmap costs more than drawing into it.
        std::uint32_t* out = pixels->bits.data();
        const std::size_t first = std::min<std::size_t>(count, 256);
        std::fill_n(out, first, 0xFF000000u);
        for (std::size_t done = first; done < count;) {
            // The block is never longer than the part already filled, so source and target do not
            // overlap, as memcpy requires. For 1000 pixels the filled count goes 256, 512, 1000.
            const std::size_t block = std::min(done, count - done);
            std::memcpy(out + done, out, block * sizeof *out);
            done += block;
        }
    }
    m_pixels = std::move(pixels);
    EndCreate();
    return true;
}

bool CBitmap::AttachPixels(std::shared_ptr<DibPixels> pixels) {
    // The pixel count must match the dimensions exactly, because At does no bounds check. The
    // by-value parameter keeps the pixels alive through BeginCreate, even if they are this
    // bitmap's own.
    if (!pixels || pixels->width <= 0 || pixels->height <= 0 ||
        std::int64_t{pixels->width} * pixels->height > kMaxPixels ||
        pixels->bits.size() != static_cast<std::size_t>(pixels->width) * pixels->height ||
        !BeginCreate()) {
        return false;
    }
    m_pixels = std::move(pixels);
    EndCreate();
    return true;
}

bool CBitmap::CreateCompatibleBitmap(CDC* pDC, int width, int height) {
    if (pDC == nullptr) {
        return false;
    }
    // The context is only checked for null; the bitmap has the same 32-bit format whatever the
    // device.
    return CreateBitmap(width, height);
}

int CBitmap::GetBitmap(BITMAP* bitmap) const {
    if (bitmap == nullptr || !m_pixels) {
        return 0;
    }
    *bitmap = BITMAP{};
    bitmap->bmWidth = m_pixels->width;
    bitmap->bmHeight = m_pixels->height;
    bitmap->bmWidthBytes = m_pixels->width * 4;
    // Points at the live pixels, not a copy, and is valid only while they are.
    bitmap->bmBits = m_pixels->bits.data();
    return static_cast<int>(sizeof(BITMAP));
}

SIZE CBitmap::GetSize() const {
    return m_pixels ? SIZE{m_pixels->width, m_pixels->height} : SIZE{};
}

COLORREF CBitmap::GetPixel(int x, int y) const {
    if (!m_pixels || x < 0 || y < 0 || x >= m_pixels->width || y >= m_pixels->height) {
        return CLR_INVALID;
    }
    // The result has a zero top byte, so no real pixel can be mistaken for CLR_INVALID. 0xFF112233
    // becomes 0x00332211.
    return ColorFromPixel(m_pixels->At(x, y));
}

bool CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    if (points == nullptr || count < 0 || !BeginCreate()) {
        return false;
    }
    auto shape = std::make_shared<platform::RegionShape>();
    shape->polygon.assign(points, points + count);
    shape->fillMode = fillMode == WINDING ? WINDING : ALTERNATE;
    // With fewer than three points the box stays empty: creation succeeds, but the region contains
    // nothing.
    if (count >= 3) {
        // Starts inside out so the first point sets all four sides. The largest coordinates serve
        // as exclusive edges without adding 1: with corners at x = 0 and 10, the last pixel centre
        // inside is 9.5.
        RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (const POINT& p : shape->polygon) {
            box.left = std::min(box.left, p.x);
            box.top = std::min(box.top, p.y);
            box.right = std::max(box.right, p.x);
            box.bottom = std::max(box.bottom, p.y);
        }
        shape->box = box;
    }
    m_shape = std::move(shape);
    EndCreate();
    return true;
}

namespace platform {

namespace {

RECT Unite(const RECT& a, const RECT& b) {
    // An empty box must be skipped, or its zeros would stretch the union to the origin.
    if (IsRectEmpty(a)) {
        return b;
    }
    if (IsRectEmpty(b)) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Pixel centres inside the polygon, by the even-odd or the non-zero winding rule.
bool PolygonContains(const std::vector<POINT>& poly, int fillMode, int px, int py) {
    // Casts a ray to the right from the pixel centre. Vertices are integers and centres end in .5,
    // so the ray never passes through a vertex.
    const double x = px + 0.5;
    const double y = py + 0.5;
    int crossings = 0;
    int winding = 0;
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const POINT& a = poly[i];
        const POINT& b = poly[(i + 1) % n];
        // True only when the edge's ends lie on opposite sides of the ray, which also skips
        // horizontal edges and so avoids a division by zero below.
        if ((a.y <= y) != (b.y <= y)) {
            const double t = (y - a.y) / static_cast<double>(b.y - a.y);
            if (a.x + t * (b.x - a.x) > x) {
                ++crossings;
                winding += b.y > a.y ? 1 : -1;
            }
        }
    }
    // For a square traced twice in the same direction, the ray from inside crosses two edges: the
    // winding is 2 or -2, so inside, but the even crossing count means outside under ALTERNATE.
    return fillMode == WINDING ? winding != 0 : (crossings % 2) != 0;
}

}  // namespace

bool RegionShape::Contains(int x, int y) const {
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) {
        return false;
    }
    switch (op) {
        case 0:
            // A rectangle's box equals the rectangle, so the test above has already settled it.
            return isRect || PolygonContains(polygon, fillMode, x, y);
        case RGN_AND:
            return a->Contains(x, y) && b->Contains(x, y);
        case RGN_OR:
            return a->Contains(x, y) || b->Contains(x, y);
        case RGN_XOR:
            return a->Contains(x, y) != b->Contains(x, y);
        case RGN_DIFF:
            return a->Contains(x, y) && !b->Contains(x, y);
        default:
            return false;
    }
}

int RegionKind(const std::shared_ptr<const RegionShape>& shape) {
    if (!shape) {
        return RGN_ERROR;
    }
    // Judges by the box alone: a combination with a non-empty box is reported as COMPLEXREGION
    // without looking at its pixels.
    if (shape->IsEmpty()) {
        return NULLREGION;
    }
    return shape->op == 0 && shape->isRect ? SIMPLEREGION : COMPLEXREGION;
}

std::shared_ptr<const RegionShape> MakeRectRegion(RECT rect) {
    auto shape = std::make_shared<RegionShape>();
    shape->isRect = true;
    // Corners may come in any order. A rectangle without area still gives a valid shape with an
    // empty box, not null.
    shape->rect = NormalizedRect(rect);
    shape->box = IsRectEmpty(shape->rect) ? RECT{} : shape->rect;
    return shape;
}

std::shared_ptr<const RegionShape> CombineRegions(std::shared_ptr<const RegionShape> a,
                                                  std::shared_ptr<const RegionShape> b, int mode) {
    // Only this mode ignores b and passes a null a through; the others read both shapes.
    if (mode == RGN_COPY) {
        return a;
    }
    // Two rectangles that intersect stay one rectangle, the common case of clip boxes.
    if (mode == RGN_AND && a->op == 0 && a->isRect && b->op == 0 && b->isRect) {
        return MakeRectRegion(IntersectRects(a->box, b->box));
    }
    auto shape = std::make_shared<RegionShape>();
    shape->op = mode;
    switch (mode) {
        case RGN_AND:
            shape->box = IntersectRects(a->box, b->box);
            break;
        case RGN_DIFF:
            // Subtracting can only remove pixels, so the box of a still bounds the result, though
            // perhaps not tightly.
            shape->box = a->box;
            break;
        default:
            shape->box = Unite(a->box, b->box);
            break;
    }
    // The moves come after the boxes have been read, since they leave a and b null. The node
    // shares its operands instead of copying them, which works because shapes do not change once
    // built.
    shape->a = std::move(a);
    shape->b = std::move(b);
    return shape;
}

}  // namespace platform
