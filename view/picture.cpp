#include "view/picture.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/image_file.h"

namespace {

constexpr int kScreenDpi = 96;
constexpr int kHimetricPerInch = 2540;

}  // namespace

bool CPicture::Load(const std::string& path) {
    Clear();
    if (!platform::LoadImageFile(path, m_bitmap)) {
        return false;
    }
    const SIZE pixels = m_bitmap.GetSize();
    if (pixels.cx <= 0 || pixels.cy <= 0) {
        Clear();
        return false;
    }
    m_path = path;
    m_himetric = {MulDiv(pixels.cx, kHimetricPerInch, kScreenDpi),
                  MulDiv(pixels.cy, kHimetricPerInch, kScreenDpi)};
    m_pixelSize = {MulDiv(m_himetric.cx, kScreenDpi, kHimetricPerInch),
                   MulDiv(m_himetric.cy, kScreenDpi, kHimetricPerInch)};
    return true;
}

void CPicture::Clear() {
    m_bitmap.DeleteObject();
    m_path.clear();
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
