/*
 * Holds one photo and draws it at whatever size is asked for. Load reads the full dimensions,
 * decodes a reduced copy and derives the natural size; UpdateSizeFor converts that size to the
 * pixels of a context, and Show stretches the decoded copy, going back to the file when it is too
 * coarse. The file must therefore stay readable after loading for the finer decode to succeed.
 */
#include "view/picture.h"

#include <cstdlib>

#include "platform/gdi/dc.h"
#include "platform/gdi/image_file.h"

namespace {

constexpr int kScreenDpi = 96;
constexpr int kHimetricPerInch = 2540;

}  // namespace

// Works on a local bitmap and replaces the held pixels only once the result is known to be usable.
// m_within records the box asked for, not the size obtained, because Show compares against the
// box.
bool CPicture::Decode(const std::string& path, int width, int height) {
    CBitmap decoded;
    if (platform::DecodeImageFile(path, SIZE{width, height}, decoded) !=
        platform::ImageDecode::kDone) {
        return false;
    }
    const SIZE size = decoded.GetSize();
    if (size.cx <= 0 || size.cy <= 0) {
        return false;
    }
    m_bitmap.AttachPixels(decoded.SharedPixels());
    m_within = {width, height};
    return true;
}

bool CPicture::Load(const std::string& path) {
    Clear();
    SIZE full{};
    if (!platform::ReadImageFileSize(path, &full.cx, &full.cy) ||
        !Decode(path, kFirstShownSide, kFirstShownSide)) {
        Clear();
        return false;
    }
    m_full = full;
    m_path = path;
    const SIZE pixels = m_full;
    // MulDiv rounds to nearest, so the size survives the trip: 3000 pixels become 79375 units and
    // 3000 pixels again, or 3750 on a 120 dpi screen.
    m_himetric = {MulDiv(pixels.cx, kHimetricPerInch, kScreenDpi),
                  MulDiv(pixels.cy, kHimetricPerInch, kScreenDpi)};
    m_pixelSize = {MulDiv(m_himetric.cx, kScreenDpi, kHimetricPerInch),
                   MulDiv(m_himetric.cy, kScreenDpi, kHimetricPerInch)};
    return true;
}

void CPicture::Clear() {
    m_bitmap.DeleteObject();
    m_path.clear();
    m_full = {};
    m_within = {};
    m_himetric = {};
    m_pixelSize = {};
}

void CPicture::UpdateSizeFor(CDC* pDC) {
    if (!IsLoaded() || pDC == nullptr) {
        return;
    }
    const bool printing = pDC->IsPrinting();
    const int dpiX = printing ? kScreenDpi : pDC->GetDeviceCaps(LOGPIXELSX);
    const int dpiY = printing ? kScreenDpi : pDC->GetDeviceCaps(LOGPIXELSY);
    m_pixelSize = {MulDiv(m_himetric.cx, dpiX, kHimetricPerInch),
                   MulDiv(m_himetric.cy, dpiY, kHimetricPerInch)};
}

bool CPicture::Show(CDC* pDC, const RECT& rect) {
    if (!IsLoaded() || pDC == nullptr) {
        return false;
    }
    CDC source;
    if (!source.CreateCompatibleDC(pDC)) {
        return false;
    }
    // Shown larger than it was decoded (a printed page): decoded again, finer, once.
    const SIZE held = m_bitmap.GetSize();
    const int shownWidth = std::abs(rect.right - rect.left);
    const int shownHeight = std::abs(rect.bottom - rect.top);
    if ((held.cx < m_full.cx || held.cy < m_full.cy) &&
        (shownWidth > m_within.cx || shownHeight > m_within.cy)) {
        // A 6000 by 4000 photo loaded within 2048 by 2048 and shown 3000 by 2000 is decoded again
        // here; m_within then covers that rectangle, so repeating it decodes nothing. If decoding
        // fails, the coarser pixels are stretched instead. This precedes SelectObject because it
        // replaces the bitmap's pixels.
        Decode(m_path, shownWidth, shownHeight);
    }
    CBitmap* old = source.SelectObject(&m_bitmap);
    const SIZE size = m_bitmap.GetSize();
    // A photo shrunk pixel by pixel would lose its light or dark parts: smooth it.
    const int oldMode = pDC->SetStretchBltMode(HALFTONE);
    const bool done =
        pDC->StretchBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                        &source, 0, 0, size.cx, size.cy, SRCCOPY);
    pDC->SetStretchBltMode(oldMode);
    source.SelectObject(old);
    return done;
}
