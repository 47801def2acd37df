#include "model/texture_fill.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "model/segment.h"
#include "model/species.h"
#include "model/texture_bitmap.h"
#include "platform/gdi/dc.h"

namespace {

// More tiles than this only happen when the real size is absurd for the outline; one stretched
// copy then stands in for them rather than stalling the paint.
constexpr std::int64_t kMaxTiles = 10000;

int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// The grain shift of an angle: what is left of it after whole half-turns, as a fraction of 180.
std::int64_t HalfTurnRemainder(int angle) {
    return std::llabs(std::int64_t{angle}) % 180;
}

// Fills the outline with the texture, one copy of it covering width × height pixels from origin
// (logical units that are device pixels) on.
void FillWithTiles(CDC* dc, CTextureBitmap& texture, const CQuad& quad, POINT origin, int width,
                   int height) {
    CBrush brush;
    if (width <= 0 || height <= 0 ||
        !brush.CreatePatternBrush(texture.GetTilePixels(width, height), width, height)) {
        return;
    }
    dc->LPtoDP(&origin);
    const POINT oldOrigin = dc->SetBrushOrg(origin);
    CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Polygon(quad.m_pts.data(), 4);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    dc->SetBrushOrg(oldOrigin);
}

}  // namespace

void FillSegmentPolygon(CDC* dc, CSegment* segment, int n, CQuad quad, double realWidth,
                        double realHeight, int angle) {
    if (segment == nullptr) {
        return;
    }
    FillPolygonSpecies(dc, segment, segment->GetSegmentSpecies(n), quad, realWidth, realHeight,
                       angle);
}

void FillPolygonSpecies(CDC* dc, CSegment* /*segment*/, const char* species, CQuad quad,
                        double realWidth, double realHeight, int angle) {
    if (dc == nullptr) {
        return;
    }
    const RECT box = quad.GetBoundingRect();
    if (!dc->RectVisible(&box)) {
        return;
    }
    if (CTextureBitmap* texture = g_species.GetTexture(species, dc->GetLandingWaiter())) {
        FillPolygonTexture(dc, texture, quad, realWidth, realHeight, angle);
        return;
    }
    CBrush* brush = g_species.GetBrush(species);
    if (brush == nullptr) {
        return;
    }
    CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
    brush->UnrealizeObject();

    // The pattern starts at the outline's left edge, moved back by the grain shift.
    CQuad device = quad;
    dc->LPtoDP(device.m_pts.data(), 4);
    const POINT& topLeft = device.m_pts[CQuad::kTopLeft];
    const POINT& topRight = device.m_pts[CQuad::kTopRight];
    const int x0 = std::min(topLeft.x, device.m_pts[CQuad::kBottomLeft].x);
    const std::int64_t shift = HalfTurnRemainder(angle) * (std::int64_t{topRight.x} - topLeft.x);
    dc->SetBrushOrg(Trunc(x0 - shift / 180.0), topLeft.y);

    CBrush* oldBrush = dc->SelectObject(brush);
    dc->Polygon(quad.m_pts.data(), 4);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

void FillPolygonTexture(CDC* dc, CTextureBitmap* texture, CQuad quad, double realWidth,
                        double realHeight, int angle) {
    const RECT box = quad.GetBoundingRect();
    const POINT& topLeft = quad.m_pts[CQuad::kTopLeft];
    const POINT& topRight = quad.m_pts[CQuad::kTopRight];
    // Logical units per inch across and down.
    const double sx =
        static_cast<double>(std::max<std::int64_t>(std::int64_t{topRight.x} - topLeft.x, 1)) /
        realWidth;
    const double sy =
        static_cast<double>(std::max<std::int64_t>(std::int64_t{box.bottom} - box.top, 1)) /
        realHeight;
    if (dc == nullptr || texture == nullptr) {
        return;
    }
    if (texture->GetPixelSize().cx <= 0 || texture->GetPixelSize().cy <= 0) {
        return;
    }
    const bool pixelUnits = dc->GetMapMode() == MM_TEXT;
    const std::int64_t boxWidth = std::int64_t{box.right} - box.left;
    const std::int64_t boxHeight = std::int64_t{box.bottom} - box.top;

    double tw = 0.0;
    double th = 0.0;
    texture->GetSizeInInches(&tw, &th);
    const double tileWidth = std::trunc(tw * sx);
    const double tileHeight = std::trunc(th * sy);
    bool tiled = !texture->m_bStretch && std::isfinite(sx) && std::isfinite(sy) &&
                 std::isfinite(tileWidth) && std::isfinite(tileHeight) && tileWidth >= 1.0 &&
                 tileHeight >= 1.0 && tileWidth <= std::numeric_limits<int>::max() &&
                 tileHeight <= std::numeric_limits<int>::max();
    // One copy of the texture covers this much, in logical units.
    const int copyWidth = tiled ? static_cast<int>(tileWidth) : ClampToInt(boxWidth);
    const int copyHeight = tiled ? static_cast<int>(tileHeight) : ClampToInt(boxHeight);
    // A picture is drawn with no more of its pixels than the device shows of a copy.
    if (pixelUnits) {
        texture->DecodeFor(copyWidth, copyHeight, dc->GetLandingWaiter());
    } else {
        SIZE device{copyWidth, copyHeight};
        dc->LPtoDP(&device);
        texture->DecodeFor(std::abs(device.cx), std::abs(device.cy), dc->GetLandingWaiter());
    }
    const SIZE pixels = texture->GetPixelSize();
    // Logical units are device pixels: one polygon filled with the texture stretched to the
    // tile size, its pattern starting where the first tile would, puts down the pixels the
    // tiles would, and costs the outline's pixels only, however large the texture or however
    // many tiles. Other mappings tile with blits clipped to the outline.
    CDC* source = pixelUnits ? nullptr : texture->GetMemDC(dc);
    if (!pixelUnits && source == nullptr) {
        return;
    }
    // Before the save, so the mode stays set after the fill: callers draw on in it.
    dc->SetStretchBltMode(COLORONCOLOR);

    std::int64_t left = box.left;
    if (tiled && angle != 0) {
        // Whole tiles across the box, rounded up, times the shifted fraction of one tile.
        const double offset = tw * (static_cast<double>(HalfTurnRemainder(angle)) / 180.0) * sx;
        const double tilesAcross = std::ceil((static_cast<double>(boxWidth) / sx) / tw);
        left -= Trunc(tilesAcross * offset);
    }
    if (pixelUnits) {
        const POINT origin{tiled ? ClampToInt(left) : box.left, box.top};
        FillWithTiles(dc, *texture, quad, origin, copyWidth, copyHeight);
        return;
    }

    const int saved = dc->SaveDC();
    CQuad device = quad;
    dc->LPtoDP(device.m_pts.data(), 4);
    CRgn outline;
    outline.CreatePolygonRgn(device.m_pts.data(), 4, ALTERNATE);
    dc->ExtSelectClipRgn(&outline, RGN_AND);

    const std::int64_t right =
        std::max(quad.m_pts[CQuad::kTopRight].x, quad.m_pts[CQuad::kBottomRight].x);
    const std::int64_t bottom =
        std::max(quad.m_pts[CQuad::kBottomRight].y, quad.m_pts[CQuad::kBottomLeft].y);
    if (tiled) {
        const double columns =
            std::max(1.0, std::ceil(static_cast<double>(right - left) / tileWidth));
        const double rows =
            std::max(1.0, std::ceil(static_cast<double>(bottom - box.top) / tileHeight));
        tiled = columns * rows <= static_cast<double>(kMaxTiles);
    }
    if (tiled) {
        const int width = static_cast<int>(tileWidth);
        const int height = static_cast<int>(tileHeight);
        std::int64_t y = box.top;
        do {
            std::int64_t x = left;
            do {
                // A tile the device cannot stretch stays unpainted.
                dc->StretchBlt(ClampToInt(x), ClampToInt(y), width, height, source, 0, 0, pixels.cx,
                               pixels.cy, SRCCOPY);
                x += width;
            } while (x < right);
            y += height;
        } while (y < bottom);
    } else {
        dc->StretchBlt(box.left, box.top, ClampToInt(boxWidth), ClampToInt(boxHeight), source, 0, 0,
                       pixels.cx, pixels.cy, SRCCOPY);
    }
    dc->RestoreDC(saved);
}

bool FileExists(const char* path) {
    return path != nullptr && access(path, F_OK) == 0;
}
