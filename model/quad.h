#pragma once

#include <array>

#include "platform/gdi/gdi_types.h"

// Four-corner outline of something drawn: a ring's band, one segment of it, or a segment's
// polygon in the ring view. The corners are contiguous so the array goes straight to polygon
// calls.
class CQuad {
public:
    enum Corner { kTopLeft = 0, kTopRight = 1, kBottomRight = 2, kBottomLeft = 3 };

    CQuad() = default;

    CQuad& Copy(const CQuad& other);
    CQuad& SetFromRect(const RECT& rect);
    // Compares only the corner pairs that bound each side, so a twisted quad may stick out.
    RECT GetBoundingRect() const;
    // Strictly inside: a point on an edge or on the bottom-left/top-right diagonal is not.
    bool PtInQuad(POINT pt) const;

    friend bool operator==(const CQuad&, const CQuad&) = default;

    std::array<POINT, 4> m_pts{};
};
