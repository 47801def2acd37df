/*
 * Sets up a memory context whose coordinates match the target's, and copies the result back on
 * destruction. When buffering is not wanted or cannot be set up, m_bMemDC stays false, drawing
 * goes to the target and the destructor copies nothing. The target must outlive this object.
 */
#include "view/my_mem_dc.h"

#include <cmath>

CMyMemDC::CMyMemDC(CDC* pDC, const RECT* pRect, COLORREF fill, double scale, CBitmap* cached)
    : m_dScale(std::isfinite(scale) && scale > 0.0 ? scale : 1.0), m_pDC(pDC) {
    (void)pRect;
    // A printer is drawn on directly: the page is the output and needs no copy.
    if (pDC == nullptr || pDC->IsPrinting()) {
        return;
    }
    if (DrawsStraight(pDC, m_dScale)) {
        RECT area;
        pDC->GetClipBox(&area);
        Fill(pDC, area, area.right - area.left, area.bottom - area.top, fill);
        return;
    }
    if (!CreateCompatibleDC(pDC)) {
        return;
    }
    pDC->GetClipBox(&m_rect);
    pDC->LPtoDP(&m_rect);
    // Device pixels divided by the scale: a clip of 800 by 600 at scale 2 needs a bitmap of 400 by
    // 300. A cached bitmap is not measured, so the caller must supply one of this size.
    m_sizeBitmap = {Trunc((m_rect.right - m_rect.left) / m_dScale),
                    Trunc((m_rect.bottom - m_rect.top) / m_dScale)};

    CBitmap* bitmap = cached;
    if (bitmap == nullptr || bitmap->GetSafeHandle() == nullptr) {
        // An empty area or a bitmap too large to make: draw unbuffered rather than not at all.
        if (!m_bitmap.CreateCompatibleBitmap(pDC, m_sizeBitmap.cx, m_sizeBitmap.cy)) {
            DeleteDC();
            m_sizeBitmap = {};
            return;
        }
        bitmap = &m_bitmap;
    }
    m_pOldBitmap = SelectObject(bitmap);
    m_bMemDC = true;
    SetMapMode(pDC->GetMapMode());

    RECT logical = m_rect;
    pDC->DPtoLP(&logical);
    // Puts the clip's top left corner on the bitmap's first pixel, so drawing code uses the same
    // logical coordinates as on the target.
    SetWindowOrg(logical.left, logical.top);
    const int fillWidth = Trunc((logical.right - logical.left) / m_dScale);
    const int fillHeight = Trunc((logical.bottom - logical.top) / m_dScale);
    Fill(this, logical, fillWidth, fillHeight, fill);
}

// Values 0 to 2 are codes, not colours: RGB(0, 0, 0) fills white, and black needs kFillBlack.
void CMyMemDC::Fill(CDC* dc, const RECT& area, int width, int height, COLORREF fill) {
    switch (fill) {
        case kFillWhite:
            dc->PatBlt(area.left, area.top, width, height, WHITENESS);
            break;
        case kFillBlack:
            dc->PatBlt(area.left, area.top, width, height, BLACKNESS);
            break;
        case kFillNone:
            break;
        default: {
            const COLORREF oldBack = dc->GetBkColor();
            dc->FillSolidRect(area.left, area.top, width, height, fill);
            // FillSolidRect changes the background colour, so it is put back.
            dc->SetBkColor(oldBack);
            break;
        }
    }
}

CMyMemDC::~CMyMemDC() {
    if (!m_bMemDC) {
        return;
    }
    // The drawing may have left another map mode; the copy needs both contexts in the same units.
    if (GetMapMode() != m_pDC->GetMapMode()) {
        SetMapMode(m_pDC->GetMapMode());
    }
    RECT area = m_rect;
    m_pDC->DPtoLP(&area);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (m_dScale == 1.0) {
        m_pDC->BitBlt(area.left, area.top, width, height, this, area.left, area.top, SRCCOPY);
    } else {
        SIZE source = m_sizeBitmap;
        DPtoLP(&source);
        if (height < 0) {
            // In a y-up map mode the height is negative. StretchBlt mirrors the picture when the
            // signs differ, so the source follows.
            source.cy = -source.cy;
        }
        // Shrinking keeps the dark pixels, so thin black lines survive a zoom below 100 %.
        const int oldMode = m_pDC->SetStretchBltMode(BLACKONWHITE);
        m_pDC->StretchBlt(area.left, area.top, width, height, this, area.left, area.top, source.cx,
                          source.cy, SRCCOPY);
        m_pDC->SetStretchBltMode(oldMode);
    }
    if (m_pOldBitmap != nullptr) {
        // Releases the bitmap before m_bitmap is destroyed or a cached one is used again.
        SelectObject(m_pOldBitmap);
    }
}
