/*
 * Turns GDI-style calls in logical units into device-pixel calls on a DcBackend. Attribute setters
 * and object selection record their values in m_state; a drawing call maps its coordinates through
 * ToDevice, collects pen, brush and colours with DrawState, and hands both to the backend. If the
 * backend supplies a log, the call is then reported there with the caller's logical arguments.
 * SaveDC and RestoreDC copy m_state as a whole, so anything a restore must bring back has to live
 * in it. The backend keeps its own clip and bitmap, which therefore have to be sent again whenever
 * the state's change.
 */
#include "platform/gdi/dc.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "platform/gdi/call_log.h"
#include "platform/gdi/dc_backend.h"
#include "platform/gdi/text_layout.h"

namespace {

// A function-local static, so it exists on first use whatever the order of static initialisation.
// It is empty until SetScreenDevice fills it.
std::function<std::unique_ptr<platform::DcBackend>()>& ScreenFactory() {
    static std::function<std::unique_ptr<platform::DcBackend>()> factory;
    return factory;
}

// Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647, so a far-off coordinate
// stays on its own side of the surface.
int Clamp32(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// A product of a 64-bit coordinate and a 32-bit factor always fits.
__extension__ using Int128 = __int128;

// v × num / den rounded to the nearest integer, halves away from zero, in exact integers: this
// runs for every point of every call.
int Scale(std::int64_t v, int num, int den) {
    // A zero extent collapses everything to 0 instead of dividing by zero.
    if (den == 0) {
        return 0;
    }
    if (num == den) {
        return Clamp32(v);
    }
    if (v > -(std::int64_t{1} << 30) && v < (std::int64_t{1} << 30)) {
        // Every screen and page coordinate: the product and its doubling fit in 64 bits, and
        // a 64-bit division is several times cheaper than a 128-bit one.
        std::int64_t p = v * num;
        // The divisor is made positive by moving its sign into the product, so the rounding only
        // has to look at the sign of p.
        std::int64_t d = den;
        if (d < 0) {
            p = -p;
            d = -d;
        }
        // Adding half the divisor before the truncating division rounds to nearest. For 5 × 1 / 2
        // this is (10 + 2) / 4 = 3, and for -5 it is -((10 + 2) / 4) = -3.
        return Clamp32(p >= 0 ? (2 * p + d) / (2 * d) : -((-2 * p + d) / (2 * d)));
    }
    // Larger distances, such as the difference of two extreme coordinates, take the same steps in
    // 128 bits.
    Int128 p = static_cast<Int128>(v) * num;
    Int128 d = den;
    if (d < 0) {
        p = -p;
        d = -d;
    }
    p = p >= 0 ? (2 * p + d) / (2 * d) : -((-2 * p + d) / (2 * d));
    // Clamped while still 128 bits wide; narrowing first could wrap the value.
    return static_cast<int>(std::clamp<Int128>(p, INT32_MIN, INT32_MAX));
}

// std::abs(INT32_MIN) is undefined, as its result does not fit in an int, so that one value gives
// INT32_MAX.
int Magnitude(int v) {
    return v == INT32_MIN ? INT32_MAX : std::abs(v);
}

}  // namespace

CDC::CDC() {
    ResetState();
}

CDC::CDC(std::unique_ptr<platform::DcBackend> backend) : m_backend(std::move(backend)) {
    // The log comes from the backend, so m_log has to be set again wherever m_backend changes, as
    // CreateCompatibleDC and DeleteDC do.
    m_log = m_backend ? m_backend->Log() : nullptr;
    ResetState();
}

CDC::~CDC() = default;

// Puts the stock objects and the default attributes in place. For each object the state holds both
// the handle, which SelectObject returns as the previous one, and its spec, which is what drawing
// reads.
void CDC::ResetState() {
    m_state = State{};
    m_state.penHandle = static_cast<CPen*>(GetStockObject(BLACK_PEN));
    m_state.pen = m_state.penHandle->Spec();
    m_state.brushHandle = static_cast<CBrush*>(GetStockObject(WHITE_BRUSH));
    m_state.brush = m_state.brushHandle->Spec();
    m_state.fontHandle = static_cast<CFont*>(GetStockObject(SYSTEM_FONT));
    m_state.font = m_state.fontHandle->LogFont();
    // The initial font's size follows the device resolution and not the mapping mode; see
    // CurrentDeviceFont.
    m_state.fontDeviceSized = true;
    ApplyFixedExtents();
}

// ---- The device ----

bool CDC::CreateCompatibleDC(CDC* pDC) {
    // A context that already has a device must go through DeleteDC first.
    if (m_backend) {
        return false;
    }
    std::unique_ptr<platform::DcBackend> backend;
    // Null asks for a context like the screen, made by the registered factory. Otherwise the given
    // context's backend makes its own match; with no factory or no backend there, the call fails
    // and this context is unchanged.
    if (pDC == nullptr) {
        if (ScreenFactory()) {
            backend = ScreenFactory()();
        }
    } else if (pDC->m_backend) {
        backend = pDC->m_backend->CreateCompatible();
    }
    if (!backend) {
        return false;
    }
    m_backend = std::move(backend);
    m_log = m_backend->Log();
    // Marks this as a memory context, which lets SelectObject accept bitmaps and makes SurfaceRect
    // answer with the bitmap's size.
    m_memory = true;
    // Taken over from the source context and held weakly, so this context does not keep the waiter
    // alive.
    m_pLandingWaiter =
        pDC != nullptr ? pDC->m_pLandingWaiter : std::weak_ptr<platform::LandingWaiter>();
    m_pageEnded = false;
    m_saved.clear();
    ResetState();
    // A new memory context starts with a bitmap of one pixel until the caller selects a larger
    // one. This has to follow ResetState, which replaces the whole state including the selected
    // bitmap.
    m_defaultBitmap.CreateBitmap(1, 1);
    m_state.bitmapHandle = &m_defaultBitmap;
    m_state.bitmapPixels = m_defaultBitmap.SharedPixels();
    m_backend->SelectBitmap(m_state.bitmapPixels);
    if (m_log != nullptr) {
        m_log->CreateCompatibleDC();
    }
    return true;
}

// Detaches the device and discards saved states, after which CreateCompatibleDC can be used on
// this object again. False when there was no device.
bool CDC::DeleteDC() {
    if (!m_backend) {
        return false;
    }
    m_backend.reset();
    m_log = nullptr;
    m_memory = false;
    m_pLandingWaiter.reset();
    m_saved.clear();
    ResetState();
    return true;
}

// Serves as an opaque handle: null exactly when no device is attached.
const void* CDC::GetSafeHdc() const {
    return m_backend.get();
}

bool CDC::IsPrinting() const {
    return m_backend && m_backend->Caps().printing;
}

bool CDC::IsWindowBuffered() const {
    return m_backend && m_backend->Caps().windowBuffered;
}

int CDC::GetDeviceCaps(int index) const {
    const platform::DeviceCaps caps = m_backend ? m_backend->Caps() : platform::DeviceCaps{};
    switch (index) {
        case HORZRES:
            return caps.width;
        case VERTRES:
            return caps.height;
        case LOGPIXELSX:
            return caps.dpiX;
        case LOGPIXELSY:
            return caps.dpiY;
        case HORZSIZE:
            // Millimetres, from 25.4 to the inch kept in integers: 960 pixels at 96 dpi give 960 ×
            // 254 / 960 = 254 mm.
            return MulDiv(caps.width, 254, caps.dpiX * 10);
        case VERTSIZE:
            return MulDiv(caps.height, 254, caps.dpiY * 10);
        case BITSPIXEL:
            return 24;
        case PLANES:
            return 1;
        case RASTERCAPS:
            return RC_BITBLT | RC_STRETCHBLT;
        case PHYSICALWIDTH:
            return caps.physicalWidth;
        case PHYSICALHEIGHT:
            return caps.physicalHeight;
        case PHYSICALOFFSETX:
            return caps.offsetX;
        case PHYSICALOFFSETY:
            return caps.offsetY;
        default:
            return 0;
    }
}

int CDC::StartPage() {
    if (!m_backend) {
        return 0;
    }
    // A new page is requested only when an earlier one was ended, so the first StartPage draws on
    // the page the backend already has.
    if (m_pageEnded) {
        m_backend->NewPage();
        m_pageEnded = false;
    }
    if (m_log != nullptr) {
        m_log->StartPage();
    }
    return 1;
}

int CDC::EndPage() {
    if (!m_backend) {
        return 0;
    }
    // Only noted here. The backend is asked for another page at the next StartPage, so ending the
    // last page does not request an extra one.
    m_pageEnded = true;
    if (m_log != nullptr) {
        m_log->EndPage();
    }
    return 1;
}

// Replaces the factory for the whole process; contexts that already exist keep their backends.
void CDC::SetScreenDevice(std::function<std::unique_ptr<platform::DcBackend>()> factory) {
    ScreenFactory() = std::move(factory);
}

// ---- Mapping ----

void CDC::ApplyFixedExtents() {
    int unitsPerInch = 0;
    switch (m_state.mapMode) {
        case MM_TEXT:
            m_state.windowExt = {1, 1};
            m_state.viewportExt = {1, 1};
            return;
        case MM_LOMETRIC:
            // An inch holds 254 tenths of a millimetre. The cases below count their own unit per
            // inch in the same way.
            unitsPerInch = 254;
            break;
        case MM_HIMETRIC:
            unitsPerInch = 2540;
            break;
        case MM_LOENGLISH:
            unitsPerInch = 100;
            break;
        case MM_HIENGLISH:
            unitsPerInch = 1000;
            break;
        case MM_TWIPS:
            unitsPerInch = 1440;
            break;
        default:
            // MM_ANISOTROPIC ends here and keeps the extents the state already has.
            return;
    }
    const platform::DeviceCaps caps = m_backend ? m_backend->Caps() : platform::DeviceCaps{};
    m_state.windowExt = {unitsPerInch, unitsPerInch};
    // The negative height makes y grow upwards in these modes. In MM_LOMETRIC at 96 dpi, 254 units
    // across become 96 pixels to the right, and 254 units of y become 96 pixels up. At least 1 is
    // used because LogicalWidth and LogicalHeight divide by these extents.
    m_state.viewportExt = {std::max(caps.dpiX, 1), -std::max(caps.dpiY, 1)};
}

int CDC::SetMapMode(int mode) {
    constexpr int kIsotropic = 7;  // not offered: nothing draws with it
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC || mode == kIsotropic) {
        // Zero reports a refused mode; state and log are left alone.
        return 0;
    }
    const int previous = m_state.mapMode;
    m_state.mapMode = mode;
    // Reads m_state.mapMode, so it has to come after the assignment.
    ApplyFixedExtents();
    if (m_log != nullptr) {
        m_log->SetMapMode(mode);
    }
    return previous;
}

POINT CDC::SetWindowOrg(int x, int y) {
    const POINT previous = m_state.windowOrg;
    m_state.windowOrg = {x, y};
    if (m_log != nullptr) {
        m_log->SetWindowOrg({x, y});
    }
    return previous;
}

POINT CDC::SetViewportOrg(int x, int y) {
    const POINT previous = m_state.viewportOrg;
    m_state.viewportOrg = {x, y};
    if (m_log != nullptr) {
        m_log->SetViewportOrg({x, y});
    }
    return previous;
}

// Subtracts the window origin, scales by viewport extent over window extent and adds the viewport
// origin, saturating on the way. In MM_LOMETRIC at 96 dpi with both origins at zero, (508, 254)
// becomes (192, -96).
POINT CDC::ToDevice(int x, int y) const {
    const State& s = m_state;
    // Equal extents of zero are kept out of this shortcut, so that Scale can collapse them to 0.
    if (s.viewportExt.cx == s.windowExt.cx && s.viewportExt.cy == s.windowExt.cy &&
        s.windowExt.cx != 0 && s.windowExt.cy != 0) {
        // One logical unit per pixel (the screen's drawings): a shift, without scaling.
        return {Clamp32(std::int64_t{Clamp32(std::int64_t{x} - s.windowOrg.x)} + s.viewportOrg.x),
                Clamp32(std::int64_t{Clamp32(std::int64_t{y} - s.windowOrg.y)} + s.viewportOrg.y)};
    }
    return {Clamp32(std::int64_t{
                        Scale(std::int64_t{x} - s.windowOrg.x, s.viewportExt.cx, s.windowExt.cx)} +
                    s.viewportOrg.x),
            Clamp32(std::int64_t{
                        Scale(std::int64_t{y} - s.windowOrg.y, s.viewportExt.cy, s.windowExt.cy)} +
                    s.viewportOrg.y)};
}

// Where y grows upwards, a logical top maps below its bottom. Sorting the corners gives the fills
// and figures a box with left ≤ right and top ≤ bottom.
RECT CDC::ToDeviceBox(int left, int top, int right, int bottom) const {
    const POINT a = ToDevice(left, top);
    const POINT b = ToDevice(right, bottom);
    return NormalizedRect({a.x, a.y, b.x, b.y});
}

void CDC::LPtoDP(POINT* points, int count) const {
    for (int i = 0; points != nullptr && i < count; ++i) {
        points[i] = ToDevice(points[i].x, points[i].y);
    }
}

// Unlike ToDeviceBox, this keeps the corners in their places, so bottom may come out smaller than
// top.
void CDC::LPtoDP(RECT* rect) const {
    if (rect != nullptr) {
        const POINT a = ToDevice(rect->left, rect->top);
        const POINT b = ToDevice(rect->right, rect->bottom);
        *rect = {a.x, a.y, b.x, b.y};
    }
}

// A size has no position and no axis direction: origins are left out and the extents lose their
// signs, so a positive height stays positive where y grows upwards.
void CDC::LPtoDP(SIZE* size) const {
    if (size != nullptr) {
        const State& s = m_state;
        size->cx = Scale(size->cx, Magnitude(s.viewportExt.cx), Magnitude(s.windowExt.cx));
        size->cy = Scale(size->cy, Magnitude(s.viewportExt.cy), Magnitude(s.windowExt.cy));
    }
}

// The reverse of ToDevice, with origins and extents swapped. Rounding means a round trip need not
// return the same point: in MM_LOMETRIC at 96 dpi, x = 1 maps to pixel 0, which maps back to 0.
void CDC::DPtoLP(POINT* points, int count) const {
    const State& s = m_state;
    for (int i = 0; points != nullptr && i < count; ++i) {
        POINT& p = points[i];
        p = {Clamp32(std::int64_t{Scale(std::int64_t{p.x} - s.viewportOrg.x, s.windowExt.cx,
                                        s.viewportExt.cx)} +
                     s.windowOrg.x),
             Clamp32(std::int64_t{Scale(std::int64_t{p.y} - s.viewportOrg.y, s.windowExt.cy,
                                        s.viewportExt.cy)} +
                     s.windowOrg.y)};
    }
}

// The corners are mapped one by one and not sorted, as in the opposite conversion.
void CDC::DPtoLP(RECT* rect) const {
    if (rect != nullptr) {
        POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
        DPtoLP(corners, 2);
        *rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
}

void CDC::DPtoLP(SIZE* size) const {
    if (size != nullptr) {
        const State& s = m_state;
        size->cx = Scale(size->cx, Magnitude(s.windowExt.cx), Magnitude(s.viewportExt.cx));
        size->cy = Scale(size->cy, Magnitude(s.windowExt.cy), Magnitude(s.viewportExt.cy));
    }
}

// Device pixels to logical units, rounded up so the logical size covers the pixels.
int CDC::LogicalWidth(int devicePixels) const {
    // The product is formed in 64 bits, since pixels times extent can exceed an int.
    const std::int64_t n = std::int64_t{devicePixels} * Magnitude(m_state.windowExt.cx);
    const std::int64_t d = Magnitude(m_state.viewportExt.cx);
    // In MM_LOMETRIC at 96 dpi, 10 pixels are 26.46 units: (2540 + 95) / 96 gives 27.
    return Clamp32((n + d - 1) / d);
}

// The extents' signs are dropped, so the result has the sign of devicePixels. DrawTextLines adds
// the axis direction itself through YGrowsDown.
int CDC::LogicalHeight(int devicePixels) const {
    const std::int64_t n = std::int64_t{devicePixels} * Magnitude(m_state.windowExt.cy);
    const std::int64_t d = Magnitude(m_state.viewportExt.cy);
    return Clamp32((n + d - 1) / d);
}

// Extents of the same sign leave the axis pointing down as on the device; MM_LOMETRIC, with 254
// against -96 at 96 dpi, turns it up.
bool CDC::YGrowsDown() const {
    return (m_state.viewportExt.cy > 0) == (m_state.windowExt.cy > 0);
}

// ---- Objects ----

CPen* CDC::SelectObject(CPen* pen) {
    // Null, or a pen without a handle, is refused and the current pen stays selected.
    if (pen == nullptr || pen->GetSafeHandle() == nullptr) {
        return nullptr;
    }
    CPen* previous = m_state.penHandle;
    m_state.penHandle = pen;
    m_state.pen = pen->Spec();
    if (m_log != nullptr) {
        m_log->SelectPen(*pen);
    }
    return previous;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (brush == nullptr || brush->GetSafeHandle() == nullptr) {
        return nullptr;
    }
    CBrush* previous = m_state.brushHandle;
    m_state.brushHandle = brush;
    m_state.brush = brush->Spec();
    if (m_log != nullptr) {
        m_log->SelectBrush(*brush);
    }
    return previous;
}

CFont* CDC::SelectObject(CFont* font) {
    if (font == nullptr || font->GetSafeHandle() == nullptr) {
        return nullptr;
    }
    CFont* previous = m_state.fontHandle;
    m_state.fontHandle = font;
    m_state.font = font->LogFont();
    // Taken along with the font, because CurrentDeviceFont uses it to decide whether the mapping
    // affects the height.
    m_state.fontDeviceSized = font->IsDeviceSized();
    if (m_log != nullptr) {
        m_log->SelectFont(*font);
    }
    return previous;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    // Bitmaps can be selected only into memory contexts, and only when they have pixels.
    if (bitmap == nullptr || !bitmap->SharedPixels() || !m_memory || !m_backend) {
        return nullptr;
    }
    CBitmap* previous = m_state.bitmapHandle;
    m_state.bitmapHandle = bitmap;
    m_state.bitmapPixels = bitmap->SharedPixels();
    // The backend draws into the selected bitmap, so it has to learn of the change now and not
    // with the next drawing call.
    m_backend->SelectBitmap(m_state.bitmapPixels);
    if (m_log != nullptr) {
        m_log->SelectBitmap(*bitmap);
    }
    return previous;
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    switch (object->GetObjectType()) {
        case OBJ_PEN:
            return SelectObject(static_cast<CPen*>(object));
        case OBJ_BRUSH:
            return SelectObject(static_cast<CBrush*>(object));
        case OBJ_FONT:
            return SelectObject(static_cast<CFont*>(object));
        case OBJ_BITMAP:
            return SelectObject(static_cast<CBitmap*>(object));
        case OBJ_REGION:
            // Selecting a region sets the clip. There is no previous region to return, so the
            // answer is null even on success.
            SelectClipRgn(static_cast<CRgn*>(object));
            return nullptr;
        default:
            return nullptr;
    }
}

CGdiObject* CDC::SelectStockObject(int index) {
    return SelectObject(GetStockObject(index));
}

// ---- Attributes ----

COLORREF CDC::SetTextColor(COLORREF color) {
    const COLORREF previous = m_state.textColor;
    // The state keeps only the three colour bytes, while the log hears the value as it was passed.
    m_state.textColor = color & 0xFFFFFF;
    if (m_log != nullptr) {
        m_log->SetTextColor(color);
    }
    return previous;
}

COLORREF CDC::SetBkColor(COLORREF color) {
    const COLORREF previous = m_state.bkColor;
    m_state.bkColor = color & 0xFFFFFF;
    if (m_log != nullptr) {
        m_log->SetBkColor(color);
    }
    return previous;
}

int CDC::SetBkMode(int mode) {
    // An unknown mode is refused with 0 and the current one stays.
    if (mode != TRANSPARENT && mode != OPAQUE) {
        return 0;
    }
    const int previous = m_state.bkMode;
    m_state.bkMode = mode;
    if (m_log != nullptr) {
        m_log->SetBkMode(mode);
    }
    return previous;
}

// Arc reads this to decide which way to travel from its start point to its end point.
int CDC::SetArcDirection(int direction) {
    if (direction != AD_CLOCKWISE && direction != AD_COUNTERCLOCKWISE) {
        return 0;
    }
    const int previous = m_state.arcDirection;
    m_state.arcDirection = direction;
    if (m_log != nullptr) {
        m_log->SetArcDirection(direction);
    }
    return previous;
}

POINT CDC::SetBrushOrg(int x, int y) {
    const POINT previous = m_state.brushOrg;
    // Passed on by DrawState without mapping, so the backend receives these numbers as given.
    m_state.brushOrg = {x, y};
    if (m_log != nullptr) {
        m_log->SetBrushOrg({x, y});
    }
    return previous;
}

int CDC::SetStretchBltMode(int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE) {
        return 0;
    }
    const int previous = m_state.stretchMode;
    m_state.stretchMode = mode;
    if (m_log != nullptr) {
        m_log->SetStretchBltMode(mode);
    }
    return previous;
}

int CDC::SaveDC() {
    m_saved.push_back(m_state);
    if (m_log != nullptr) {
        m_log->SaveDC();
    }
    // The count after saving is the new state's level, starting at 1, which RestoreDC accepts.
    return static_cast<int>(m_saved.size());
}

bool CDC::RestoreDC(int savedDC) {
    const int levels = static_cast<int>(m_saved.size());
    // A negative number counts back from the newest save: with three saved, -1 means level 3 and
    // -3 means level 1. A positive number is the level SaveDC returned.
    const int level = savedDC < 0 ? levels + 1 + savedDC : savedDC;
    if (savedDC == 0 || level < 1 || level > levels) {
        return false;
    }
    // Compared before the current state is overwritten on the next line.
    const bool bitmapChanged = m_saved[level - 1].bitmapPixels != m_state.bitmapPixels;
    m_state = m_saved[level - 1];
    // The restored level goes too, together with all those saved after it: restoring level 2 of 3
    // leaves one.
    m_saved.resize(static_cast<std::size_t>(level - 1));
    // Pens, colours and modes reach the backend with each drawing call, but the clip and the
    // bitmap are held there and must be set back explicitly.
    if (m_backend) {
        m_backend->SetClip(m_state.clip);
        if (bitmapChanged) {
            m_backend->SelectBitmap(m_state.bitmapPixels);
        }
    }
    if (m_log != nullptr) {
        m_log->RestoreDC(savedDC);
    }
    return true;
}

// ---- Clipping ----

RECT CDC::SurfaceRect() const {
    // A memory context is as large as its selected bitmap, whatever the backend's caps say about
    // the device.
    if (m_memory) {
        return m_state.bitmapPixels
                   ? RECT{0, 0, m_state.bitmapPixels->width, m_state.bitmapPixels->height}
                   : RECT{0, 0, 1, 1};
    }
    const platform::DeviceCaps caps = m_backend ? m_backend->Caps() : platform::DeviceCaps{};
    return {0, 0, caps.width, caps.height};
}

// The bounding box of the clip, cut to the surface, in device pixels. For a region that is not a
// rectangle it covers more than the region does.
RECT CDC::ClipBoxDevice() const {
    const RECT surface = SurfaceRect();
    return m_state.clip ? IntersectRects(m_state.clip->box, surface) : surface;
}

int CDC::SelectClipRgn(CRgn* region) {
    return SelectClipRgn(region, RGN_COPY);
}

// The region's shape is used as it is, without going through the mapping, so it is in device
// pixels. The answer tells the kind of clip that results, or RGN_ERROR with the old clip kept.
int CDC::SelectClipRgn(CRgn* region, int mode) {
    if (mode < RGN_AND || mode > RGN_COPY) {
        return RGN_ERROR;
    }
    if (region != nullptr && !region->Shape()) {
        return RGN_ERROR;
    }
    if (mode == RGN_COPY) {
        // Copying a null region removes the clip, leaving the whole surface open.
        m_state.clip = region ? region->Shape() : nullptr;
    } else {
        // The other modes need two operands, so null is an error for them.
        if (region == nullptr) {
            return RGN_ERROR;
        }
        // With no clip set, the whole surface stands in as the first operand, so RGN_AND gives the
        // part of the new region that lies on the surface.
        auto current = m_state.clip ? m_state.clip : platform::MakeRectRegion(SurfaceRect());
        m_state.clip = platform::CombineRegions(current, region->Shape(), mode);
    }
    if (m_backend) {
        m_backend->SetClip(m_state.clip);
    }
    if (m_log != nullptr) {
        m_log->SelectClipRgn(region, mode);
    }
    if (!m_state.clip) {
        return SIMPLEREGION;
    }
    // A region lying wholly off the surface also reports NULLREGION, since nothing drawn through
    // it could show.
    return IsRectEmpty(ClipBoxDevice()) ? NULLREGION : platform::RegionKind(m_state.clip);
}

int CDC::GetClipBox(RECT* rect) const {
    const RECT box = ClipBoxDevice();
    if (rect != nullptr) {
        *rect = box;
        // The caller gets logical units, but emptiness is judged below on the device box, before
        // rounding can change it.
        DPtoLP(rect);
    }
    if (IsRectEmpty(box)) {
        return NULLREGION;
    }
    return m_state.clip ? platform::RegionKind(m_state.clip) : SIMPLEREGION;
}

// Tests against the clip's bounding box, so true means the rectangle may show: it can still lie in
// a gap of a region that is not a rectangle.
bool CDC::RectVisible(const RECT* rect) const {
    if (rect == nullptr) {
        return false;
    }
    const RECT box = ToDeviceBox(rect->left, rect->top, rect->right, rect->bottom);
    return !IsRectEmpty(IntersectRects(box, ClipBoxDevice()));
}

// ---- Lines and figures ----

platform::DeviceState CDC::DrawState() const {
    platform::DeviceState d;
    const platform::PenSpec& pen = m_state.pen;
    // PS_INSIDEFRAME is drawn as an ordinary solid line, centred like the others.
    d.penStyle = pen.style == PS_INSIDEFRAME ? PS_SOLID : pen.style;
    // Stays in force for a pen of width 0, which is one pixel wide under any mapping.
    d.penWidth = 1;
    if (pen.width > 0) {
        // The width follows the horizontal scale and does not fall below one pixel: 5 units in
        // MM_LOMETRIC at 96 dpi are 1.89, drawn as 2.
        d.penWidth =
            std::max(1, Magnitude(Scale(pen.width, m_state.viewportExt.cx, m_state.windowExt.cx)));
        // A pen wider than a pixel draws solid whatever its style: the surface this emulates
        // dashes only its thin pens, and the drawings are laid out for that.
        if (pen.width > 1 && d.penStyle != PS_NULL) {
            d.penStyle = PS_SOLID;
        }
    }
    d.penColor = pen.color;
    // Points into m_state, so the result is meant for the one backend call it is built for and
    // must not outlive a change of brush.
    d.brush = &m_state.brush;
    d.brushOrg = m_state.brushOrg;
    d.textColor = m_state.textColor;
    d.bkColor = m_state.bkColor;
    d.bkMode = m_state.bkMode;
    return d;
}

// The position is kept in logical units and mapped only when LineTo uses it, so a mapping changed
// in between also moves the start of the line.
POINT CDC::MoveTo(int x, int y) {
    const POINT previous = m_state.position;
    m_state.position = {x, y};
    if (m_log != nullptr) {
        m_log->MoveTo({x, y});
    }
    return previous;
}

bool CDC::LineTo(int x, int y) {
    if (!m_backend) {
        return false;
    }
    const POINT line[2] = {ToDevice(m_state.position.x, m_state.position.y), ToDevice(x, y)};
    m_backend->Polyline(line, 2, DrawState());
    // The end becomes the next start, which is how successive calls form a connected path.
    m_state.position = {x, y};
    if (m_log != nullptr) {
        m_log->LineTo({x, y});
    }
    return true;
}

bool CDC::Polygon(const POINT* points, int count) {
    if (!m_backend || points == nullptr || count < 2) {
        return false;
    }
    // Most polygons are quads: their device points stay on the stack.
    std::array<POINT, 8> few;
    std::vector<POINT> many;
    POINT* device = few.data();
    // Up to 8 points fit in the array; a ninth moves them all to the vector.
    if (count > static_cast<int>(few.size())) {
        many.resize(static_cast<std::size_t>(count));
        device = many.data();
    }
    // Mapping works in place, so it is done on a copy: the caller's points stay untouched and the
    // log still gets them in logical units.
    std::copy(points, points + count, device);
    LPtoDP(device, count);
    m_backend->Polygon(device, count, DrawState());
    if (m_log != nullptr) {
        m_log->Polygon(points, count);
    }
    return true;
}

bool CDC::Rectangle(int left, int top, int right, int bottom) {
    if (!m_backend) {
        return false;
    }
    // The outline runs through the box's first and last pixels, so a one-pixel pen covers
    // exactly [left, right) × [top, bottom); without a pen the fill is a pixel smaller.
    const RECT box = ToDeviceBox(left, top, right, bottom);
    // A box that maps to no pixels draws nothing, yet the call succeeds and is logged.
    if (!IsRectEmpty(box)) {
        const POINT path[4] = {{box.left, box.top},
                               {box.right - 1, box.top},
                               {box.right - 1, box.bottom - 1},
                               {box.left, box.bottom - 1}};
        m_backend->Polygon(path, 4, DrawState());
    }
    if (m_log != nullptr) {
        m_log->Rectangle({left, top, right, bottom});
    }
    return true;
}

bool CDC::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    if (!m_backend) {
        return false;
    }
    const RECT box = ToDeviceBox(left, top, right, bottom);
    if (!IsRectEmpty(box)) {
        // Only the size of the corner ellipse matters, so the sign that a flipped axis gives is
        // dropped.
        const int w = Magnitude(Scale(ellipseWidth, m_state.viewportExt.cx, m_state.windowExt.cx));
        const int h = Magnitude(Scale(ellipseHeight, m_state.viewportExt.cy, m_state.windowExt.cy));
        m_backend->RoundRect({box.left, box.top, box.right - 1, box.bottom - 1}, w, h, DrawState());
    }
    if (m_log != nullptr) {
        m_log->RoundRect({left, top, right, bottom}, ellipseWidth, ellipseHeight);
    }
    return true;
}

bool CDC::Ellipse(int left, int top, int right, int bottom) {
    if (!m_backend) {
        return false;
    }
    const RECT box = ToDeviceBox(left, top, right, bottom);
    if (!IsRectEmpty(box)) {
        // The last pixel inside the box is right - 1 and bottom - 1, so the outline ends there, as
        // it does for Rectangle.
        m_backend->Ellipse({box.left, box.top, box.right - 1, box.bottom - 1}, DrawState());
    }
    if (m_log != nullptr) {
        m_log->Ellipse({left, top, right, bottom});
    }
    return true;
}

// The start and end points need not lie on the ellipse; only their directions from its centre
// count.
bool CDC::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
              int yEnd) {
    if (!m_backend) {
        return false;
    }
    const RECT box = ToDeviceBox(left, top, right, bottom);
    const RECT path{box.left, box.top, box.right - 1, box.bottom - 1};
    const double rx = (path.right - path.left) / 2.0;
    const double ry = (path.bottom - path.top) / 2.0;
    // A box one pixel wide or high has a zero radius, which the angle calculation would divide by.
    if (rx > 0 && ry > 0) {
        const double cx = path.left + rx;
        const double cy = path.top + ry;
        // Angles as seen on the device (y down), measured on the unit circle the ellipse
        // stretches, so each ray meets the ellipse where the caller's point lies.
        auto angleOf = [&](POINT p) {
            return std::atan2(-(p.y - cy) / ry, (p.x - cx) / rx) * 180.0 / std::numbers::pi;
        };
        const double start = angleOf(ToDevice(xStart, yStart));
        const double end = angleOf(ToDevice(xEnd, yEnd));
        // Measured in the chosen direction, so the wanted sweep is positive either way. From 90°
        // to 0° this is 90 clockwise but -90 counterclockwise, which becomes 270 below.
        double sweep = m_state.arcDirection == AD_COUNTERCLOCKWISE ? end - start : start - end;
        sweep = std::fmod(sweep, 360.0);
        // Equal start and end points give a sweep of zero, which becomes a full ellipse; the small
        // tolerance absorbs rounding in the angles.
        if (sweep <= 1e-9) {
            sweep += 360.0;
        }
        // The backend takes a signed sweep in which positive is counterclockwise.
        if (m_state.arcDirection == AD_CLOCKWISE) {
            sweep = -sweep;
        }
        m_backend->Arc(path, start, sweep, DrawState());
    }
    if (m_log != nullptr) {
        m_log->Arc({left, top, right, bottom}, {xStart, yStart}, {xEnd, yEnd});
    }
    return true;
}

// The common last step of the rectangle fills. It expects sorted device pixels and does nothing
// without a backend, with a null brush or for an empty rectangle.
void CDC::FillDeviceRect(const RECT& rect, const platform::BrushSpec& brush) {
    if (m_backend && brush.style != BS_NULL && !IsRectEmpty(rect)) {
        m_backend->FillRect(rect, brush, DrawState());
    }
}

void CDC::FillRect(const RECT* rect, CBrush* brush) {
    if (rect == nullptr || brush == nullptr || brush->GetSafeHandle() == nullptr) {
        return;
    }
    FillDeviceRect(ToDeviceBox(rect->left, rect->top, rect->right, rect->bottom), brush->Spec());
    if (m_log != nullptr) {
        m_log->FillRect(*rect, *brush);
    }
}

void CDC::FrameRect(const RECT* rect, CBrush* brush) {
    if (rect == nullptr || brush == nullptr || brush->GetSafeHandle() == nullptr) {
        return;
    }
    const RECT r = ToDeviceBox(rect->left, rect->top, rect->right, rect->bottom);
    if (!IsRectEmpty(r)) {
        // The border is one logical unit thick but at least a pixel: in MM_LOMETRIC at 96 dpi a
        // unit is 0.38 pixels, which rounds to 0 and is raised to 1.
        const int bw =
            std::max(1, Magnitude(Scale(1, m_state.viewportExt.cx, m_state.windowExt.cx)));
        const int bh =
            std::max(1, Magnitude(Scale(1, m_state.viewportExt.cy, m_state.windowExt.cy)));
        const platform::BrushSpec& spec = brush->Spec();
        // Four strips: top, bottom, left and right. The min and max keep each inside the rectangle
        // when it is thinner than the border.
        FillDeviceRect({r.left, r.top, r.right, std::min(r.top + bh, r.bottom)}, spec);
        FillDeviceRect({r.left, std::max(r.bottom - bh, r.top), r.right, r.bottom}, spec);
        FillDeviceRect({r.left, r.top, std::min(r.left + bw, r.right), r.bottom}, spec);
        FillDeviceRect({std::max(r.right - bw, r.left), r.top, r.right, r.bottom}, spec);
    }
    if (m_log != nullptr) {
        m_log->FrameRect(*rect, *brush);
    }
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
    if (rect == nullptr) {
        return;
    }
    // The colour stays behind as the background colour, as in MFC, and affects later text drawn in
    // OPAQUE mode.
    m_state.bkColor = color & 0xFFFFFF;
    platform::BrushSpec solid;
    solid.color = color & 0xFFFFFF;
    FillDeviceRect(ToDeviceBox(rect->left, rect->top, rect->right, rect->bottom), solid);
    if (m_log != nullptr) {
        m_log->FillSolidRect(*rect, color);
    }
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    // The far corner is computed in 64 bits and clamped, so a large size cannot wrap to the other
    // side.
    const RECT rect{x, y, Clamp32(std::int64_t{x} + cx), Clamp32(std::int64_t{y} + cy)};
    FillSolidRect(&rect, color);
}

bool CDC::PatBlt(int x, int y, int width, int height, std::uint32_t rop) {
    if (!m_backend) {
        return false;
    }
    platform::BrushSpec brush;
    // These three operations need no source bitmap; any other code is refused before anything is
    // drawn or logged.
    if (rop == WHITENESS) {
        brush.color = RGB(255, 255, 255);
    } else if (rop == BLACKNESS) {
        brush.color = RGB(0, 0, 0);
    } else if (rop == PATCOPY) {
        brush = m_state.brush;
    } else {
        return false;
    }
    // A negative width or height extends to the other side: x = 10 with width -4 covers 6 to 10,
    // because ToDeviceBox sorts the corners.
    FillDeviceRect(
        ToDeviceBox(x, y, Clamp32(std::int64_t{x} + width), Clamp32(std::int64_t{y} + height)),
        brush);
    if (m_log != nullptr) {
        m_log->PatBlt({x, y}, width, height, rop);
    }
    return true;
}

bool CDC::GradientFill(const TRIVERTEX* vertices, unsigned long vertexCount, const void* mesh,
                       unsigned long meshCount, unsigned long mode) {
    if (!m_backend || vertices == nullptr || mesh == nullptr ||
        (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)) {
        return false;
    }
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    // All indexes are checked before the first rectangle is drawn, so a bad mesh leaves nothing
    // half painted.
    for (unsigned long i = 0; i < meshCount; ++i) {
        if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount) {
            return false;
        }
    }
    // Vertex channels have 16 bits and COLORREF channels 8, so the high byte is taken: 0xFF00
    // becomes 255.
    auto colorOf = [](const TRIVERTEX& v) { return RGB(v.Red >> 8, v.Green >> 8, v.Blue >> 8); };
    for (unsigned long i = 0; i < meshCount; ++i) {
        const TRIVERTEX& a = vertices[rects[i].UpperLeft];
        const TRIVERTEX& b = vertices[rects[i].LowerRight];
        const POINT pa = ToDevice(a.x, a.y);
        const POINT pb = ToDevice(b.x, b.y);
        // The area is sorted, but pa and pb go to the backend as mapped, so each colour stays with
        // its own corner on a flipped axis.
        const RECT rect = NormalizedRect({pa.x, pa.y, pb.x, pb.y});
        if (!IsRectEmpty(rect)) {
            m_backend->GradientRect(rect, pa, colorOf(a), pb, colorOf(b),
                                    mode == GRADIENT_FILL_RECT_V);
        }
        if (m_log != nullptr) {
            m_log->GradientRect(mode == GRADIENT_FILL_RECT_V, {a.x, a.y}, colorOf(a), {b.x, b.y},
                                colorOf(b));
        }
    }
    return true;
}

// ---- Text ----

platform::DeviceFont CDC::CurrentDeviceFont() const {
    const LOGFONT& lf = m_state.font;
    platform::DeviceFont font;
    font.face = lf.lfFaceName;
    // A weight of zero or less means unspecified and becomes normal.
    font.weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min(lf.lfWeight, 1000);
    font.italic = lf.lfItalic != 0;
    font.underline = lf.lfUnderline != 0;
    font.strikeOut = lf.lfStrikeOut != 0;
    const int dpiY = m_backend ? std::max(m_backend->Caps().dpiY, 1) : 96;
    // No font is allowed to grow past this, however it was asked for.
    constexpr int kLargest = 20000;
    std::int64_t height;
    if (m_state.fontDeviceSized) {
        // Such a font is given in pixels at 96 dpi and ignores the mapping: a height of 16 becomes
        // 32 at 192 dpi.
        height = Scale(lf.lfHeight, dpiY, 96);
    } else if (lf.lfHeight == 0) {
        // Height 0 asks for a default size, here 16 pixels at 96 dpi.
        height = Scale(16, dpiY, 96);
    } else {
        // The size is mapped without signs and the font's own sign is put back, since in GDI it
        // tells character height from cell height. In MM_LOMETRIC at 96 dpi, -50 becomes -19.
        height =
            Magnitude(Scale(Magnitude(lf.lfHeight), m_state.viewportExt.cy, m_state.windowExt.cy));
        height = lf.lfHeight < 0 ? -height : height;
    }
    // A height that rounds away to nothing is kept at one pixel, with its sign.
    if (height == 0) {
        height = lf.lfHeight < 0 ? -1 : 1;
    }
    font.height = static_cast<int>(std::clamp<std::int64_t>(height, -kLargest, kLargest));
    return font;
}

int CDC::DrawText(std::string_view text, RECT* rect, unsigned format) {
    if (!m_backend || rect == nullptr) {
        return 0;
    }
    // DT_CALCRECT writes its answer into rect, so the log needs the original from before the call.
    const RECT given = *rect;
    // Kept here and not in DrawTextLines, so that whatever the shortened text refers to is still
    // alive when it is logged.
    std::string storage;
    std::vector<platform::TextLine> lines;
    const int height =
        DrawTextLines(text, storage, rect, format, m_log != nullptr ? &lines : nullptr);
    if (m_log != nullptr) {
        for (platform::TextLine& line : lines) {
            // Layout measures in device pixels, while the log is promised logical units.
            line.width = LogicalWidth(line.width);
        }
        m_log->DrawText(text, given, format, (format & DT_CALCRECT) ? rect : nullptr, lines);
    }
    return height;
}

// Text only measured may be placed anywhere, so it is laid out as far as any text on this
// surface could reach: further than anything that can be seen of it.
int CDC::MeasuredReach() const {
    const RECT surface = SurfaceRect();
    const platform::DeviceCaps caps = m_backend ? m_backend->Caps() : platform::DeviceCaps{};
    // For a context whose surface and caps are both 1920 × 1080 this is 4 × 1920 + 4096 = 11776
    // pixels.
    return 4 * std::max({surface.right - surface.left, surface.bottom - surface.top, caps.width,
                         caps.height, 0}) +
           4096;
}

// Cuts the text to what can show, lays it out, then either measures it into rect or draws it. The
// text argument is replaced by the shortened one. The returned height is in logical units and
// negative where y grows upwards.
int CDC::DrawTextLines(std::string_view& text, std::string& storage, RECT* rect, unsigned format,
                       std::vector<platform::TextLine>* shown) {
    const platform::DeviceFont font = CurrentDeviceFont();
    const platform::TextMeasurer& measurer = m_backend->Measurer();
    const int lineHeight = std::max(measurer.Metrics(font).Height(), 1);
    const POINT a = ToDevice(rect->left, rect->top);
    const POINT b = ToDevice(rect->right, rect->bottom);
    // Left and right are sorted for alignment, while a.y is kept as the start even if the axis is
    // flipped.
    const int left = std::min(a.x, b.x);
    const int right = std::max(a.x, b.x);
    const RECT clip = NormalizedRect({a.x, a.y, b.x, b.y});

    platform::TextPlace place{.left = left, .right = right, .top = a.y, .lineHeight = lineHeight};
    if (format & DT_CALCRECT) {
        const int reach = MeasuredReach();
        // Measuring has no visible area yet, so an empty one at the starting point is used, with
        // the measuring reach as margin around it.
        place.visible = {left, a.y, left, a.y};
        place.margin = {reach, reach};
    } else {
        const RECT clipBox = ClipBoxDevice();
        place.visible = (format & DT_NOCLIP) ? clipBox : IntersectRects(clipBox, clip);
        // A rectangle wholly outside the clip would leave an empty area, so the clip box takes its
        // place for the cutting.
        if (IsRectEmpty(place.visible)) {
            place.visible = clipBox;
        }
        place.margin = {clipBox.right - clipBox.left, clipBox.bottom - clipBox.top};
    }
    std::size_t linesCut = 0;
    text =
        platform::ShownText(text, format, place, right - left, measurer, font, storage, linesCut);
    const std::vector<platform::TextLine> lines =
        platform::LayoutText(text, format, right - left, measurer, font);
    if (shown != nullptr) {
        *shown = lines;
    }
    // Lines that were cut still count: 3 laid out and 7 cut at 16 pixels each give 160. The total
    // is clamped to an int.
    const int textHeight = Clamp32(
        static_cast<std::int64_t>(std::min<std::size_t>(lines.size() + linesCut, INT32_MAX)) *
        lineHeight);
    const int ySign = YGrowsDown() ? 1 : -1;

    if (format & DT_CALCRECT) {
        int width = 0;
        for (const platform::TextLine& line : lines) {
            width = std::max(width, line.width);
        }
        const bool xGrowsRight = (m_state.viewportExt.cx > 0) == (m_state.windowExt.cx > 0);
        // Only right and bottom move, each in the direction its axis grows. With top at 0 in
        // MM_LOMETRIC at 96 dpi, 32 pixels of text give a bottom of -85.
        rect->right = Clamp32(std::int64_t{rect->left} +
                              (xGrowsRight ? 1 : -1) * std::int64_t{LogicalWidth(width)});
        rect->bottom =
            Clamp32(std::int64_t{rect->top} + ySign * std::int64_t{LogicalHeight(textHeight)});
        return ySign * LogicalHeight(textHeight);
    }

    // The rectangle's top is where text starts, whichever way y grows.
    const int top = a.y;
    const int bottom = b.y;
    int y = top;
    // Vertical alignment applies only together with DT_SINGLELINE; other text starts at the top.
    const bool singleLine = format & DT_SINGLELINE;
    if (singleLine && (format & DT_VCENTER)) {
        // From 10 to 40 with a line of 16, the text starts at 10 + 14 / 2 = 17.
        y = top + (bottom - top - lineHeight) / 2;
    } else if (singleLine && (format & DT_BOTTOM)) {
        y = bottom - lineHeight;
    }
    const platform::DeviceState state = DrawState();
    for (const platform::TextLine& line : lines) {
        int x = left;
        if (format & DT_CENTER) {
            // A line wider than the rectangle gives a negative offset and hangs over on both
            // sides.
            x = left + (right - left - line.width) / 2;
        } else if (format & DT_RIGHT) {
            x = right - line.width;
        }
        if (!line.text.empty()) {
            // The rectangle clips the text unless DT_NOCLIP is given; the selected clip region was
            // already handed to the backend when it was set.
            m_backend->Text({x, y}, line.text, font, (format & DT_NOCLIP) ? nullptr : &clip, state);
        }
        y += lineHeight;
    }
    // For aligned lines the height runs from the top of the rectangle to the bottom of the text:
    // in the case of 10, 40 and 16 that is 33 - 10 = 23 pixels.
    if (singleLine && (format & (DT_VCENTER | DT_BOTTOM))) {
        return ySign * LogicalHeight(y - top);
    }
    return ySign * LogicalHeight(textHeight);
}

bool CDC::TextOut(int x, int y, std::string_view text) {
    if (!m_backend) {
        return false;
    }
    const platform::DeviceFont font = CurrentDeviceFont();
    const platform::TextMeasurer& measurer = m_backend->Measurer();
    const POINT at = ToDevice(x, y);
    const RECT clipBox = ClipBoxDevice();
    // There is no rectangle to align in, so left and right are the same point and only the clip
    // box limits what shows.
    const platform::TextPlace place{
        .visible = clipBox,
        .margin = {clipBox.right - clipBox.left, clipBox.bottom - clipBox.top},
        .left = at.x,
        .right = at.x,
        .top = at.y,
        .lineHeight = std::max(measurer.Metrics(font).Height(), 1)};
    std::string storage;
    std::size_t linesCut = 0;
    text = platform::ShownText(text, DT_SINGLELINE | DT_NOPREFIX, place, 0, measurer, font, storage,
                               linesCut);
    // Text cut away completely draws nothing, but the call still succeeds. The log hears the
    // shortened text.
    if (!text.empty()) {
        m_backend->Text(at, text, font, nullptr, DrawState());
    }
    if (m_log != nullptr) {
        m_log->TextOut({x, y}, text);
    }
    return true;
}

SIZE CDC::GetTextExtent(std::string_view text) const {
    if (!m_backend) {
        return {};
    }
    const platform::DeviceFont font = CurrentDeviceFont();
    const platform::TextMeasurer& measurer = m_backend->Measurer();
    // The width returned is that of the part ReachingStart gives back for this limit, so measuring
    // a very long string stays bounded.
    text = platform::ReachingStart(text, MeasuredReach(), measurer, font);
    return {LogicalWidth(measurer.Width(font, text)),
            LogicalHeight(measurer.Metrics(font).Height())};
}

// ---- Bitmaps ----

bool CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc,
                 std::uint32_t rop) {
    // These operations take nothing from a source, so source may be null for them.
    if (rop == WHITENESS || rop == BLACKNESS || rop == PATCOPY) {
        return PatBlt(x, y, width, height, rop);
    }
    // Equal logical sizes can still differ in pixels when the two contexts have different
    // mappings, so this is a stretch as well.
    return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

bool CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc,
                     int srcWidth, int srcHeight, std::uint32_t rop) {
    if (!m_backend || source == nullptr || !source->m_state.bitmapPixels) {
        return false;
    }
    const POINT d1 = ToDevice(x, y);
    // The far corner is mapped instead of the size, so neighbouring blits share an edge. In
    // MM_LOMETRIC at 96 dpi, tiles 4 units wide have edges at 0, 2, 3 and 5, while rounding each
    // width would give 6.
    const POINT d2 = ToDevice(Clamp32(std::int64_t{x} + width), Clamp32(std::int64_t{y} + height));
    const POINT s1 = source->ToDevice(xSrc, ySrc);
    const POINT s2 = source->ToDevice(Clamp32(std::int64_t{xSrc} + srcWidth),
                                      Clamp32(std::int64_t{ySrc} + srcHeight));
    // The sizes keep their signs: a negative one tells the backend that the axis runs the other
    // way.
    const platform::BltRect dst{d1.x, d1.y, Clamp32(std::int64_t{d2.x} - d1.x),
                                Clamp32(std::int64_t{d2.y} - d1.y)};
    const platform::BltRect src{s1.x, s1.y, Clamp32(std::int64_t{s2.x} - s1.x),
                                Clamp32(std::int64_t{s2.y} - s1.y)};
    bool done = true;
    // If either side maps to no pixels there is nothing to copy, and the call still counts as
    // done.
    if (dst.width != 0 && dst.height != 0 && src.width != 0 && src.height != 0) {
        done = m_backend->StretchBlt(dst, *source->m_state.bitmapPixels, src, rop,
                                     m_state.stretchMode);
    }
    if (m_log != nullptr) {
        m_log->Blt({x, y}, {width, height}, {xSrc, ySrc}, {srcWidth, srcHeight},
                   *source->m_state.bitmapPixels, rop);
    }
    return done;
}
