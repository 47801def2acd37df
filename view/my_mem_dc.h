#pragma once

#include "platform/gdi/dc.h"

// The off-screen surface every display mode draws into: a memory context over the target's
// clip box, copied back to the target when it is destroyed, so a paint reaches the screen in one
// copy and never flickers.
//
// The memory bitmap holds 1/scale of the target's pixels and is stretched onto the target: a
// scale above 1 magnifies the top-left part of the drawing, one below 1 shrinks a larger drawing
// onto the same area. While printing nothing is buffered: the drawing goes straight to the
// printer. A window's own surface at scale 1 is not buffered either: the window system keeps it
// off screen until the paint is over, so the drawing goes straight to it, filled as asked.
// Always draw into GetDrawingDC().
class CMyMemDC : public CDC {
public:
    // Fill codes for the area before drawing; any other value is a COLORREF to fill with.
    static constexpr COLORREF kFillWhite = 0;
    static constexpr COLORREF kFillBlack = 1;
    static constexpr COLORREF kFillNone = 2;

    // pRect is accepted for the callers' sake; the target's clip box is the area. cached, when
    // given, is used as the memory bitmap (it must outlive this object); otherwise one is made.
    CMyMemDC(CDC* pDC, const RECT* pRect, COLORREF fill, double scale, CBitmap* cached);
    ~CMyMemDC() override;

    CMyMemDC(const CMyMemDC&) = delete;
    CMyMemDC& operator=(const CMyMemDC&) = delete;

    CDC* GetDrawingDC() { return m_bMemDC ? this : m_pDC; }

    // Whether a drawing on target at scale goes straight to it, with no memory bitmap.
    static bool DrawsStraight(const CDC* target, double scale) {
        return target != nullptr && target->IsWindowBuffered() && scale == 1.0;
    }

    // Pixel size of the memory bitmap (0 × 0 while printing or when drawing went straight to
    // the target).
    SIZE GetBitmapSize() const { return m_sizeBitmap; }
    bool IsDrawingToMemory() const { return m_bMemDC; }

private:
    // Fills width × height of dc from area's top left corner as the fill code says.
    static void Fill(CDC* dc, const RECT& area, int width, int height, COLORREF fill);

    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr;
    double m_dScale = 1.0;
    CDC* m_pDC = nullptr;
    RECT m_rect{};
    SIZE m_sizeBitmap{};
    bool m_bMemDC = false;
};
