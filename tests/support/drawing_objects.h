#pragma once

#include "platform/gdi/gdi_objects.h"

namespace testsupport {

// A clip region covering the pixels [left, right) × [top, bottom): the outline through the
// rectangle's corners holds exactly the pixels whose centres lie inside.
inline bool CreateRectangleRegion(CRgn& region, RECT rect) {
    const POINT corners[] = {{rect.left, rect.top},
                             {rect.right, rect.top},
                             {rect.right, rect.bottom},
                             {rect.left, rect.bottom}};
    return region.CreatePolygonRgn(corners, 4, ALTERNATE);
}

// Writes one pixel of a created bitmap straight into its pixels.
inline void PaintPixel(CBitmap& bitmap, int x, int y, COLORREF color) {
    bitmap.Pixels()->At(x, y) = PixelFromColor(color);
}

}  // namespace testsupport
