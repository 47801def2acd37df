#include "model/quad.h"

#include <algorithm>
#include <cstdint>

namespace {

// Coordinate differences take 33 bits and their products 66: the side test is exact only in
// 128 bits. In 32 bits it overflowed once a quad spanned some 46000 units.
__extension__ using Wide = __int128;

// Which side of the directed edge a -> b the point lies on.
Wide Side(POINT a, POINT b, POINT pt) {
    return Wide{std::int64_t{b.x} - a.x} * (std::int64_t{pt.y} - a.y) -
           Wide{std::int64_t{b.y} - a.y} * (std::int64_t{pt.x} - a.x);
}

bool SameStrictSign(Wide a, Wide b) {
    return (a > 0 && b > 0) || (a < 0 && b < 0);
}

}  // namespace

CQuad& CQuad::Copy(const CQuad& other) {
    m_pts = other.m_pts;
    return *this;
}

CQuad& CQuad::SetFromRect(const RECT& rect) {
    m_pts[kTopLeft] = {rect.left, rect.top};
    m_pts[kTopRight] = {rect.right, rect.top};
    m_pts[kBottomRight] = {rect.right, rect.bottom};
    m_pts[kBottomLeft] = {rect.left, rect.bottom};
    return *this;
}

RECT CQuad::GetBoundingRect() const {
    RECT rect;
    rect.left = std::min(m_pts[kTopLeft].x, m_pts[kBottomLeft].x);
    rect.top = std::min(m_pts[kTopLeft].y, m_pts[kTopRight].y);
    rect.right = std::max(m_pts[kTopRight].x, m_pts[kBottomRight].x);
    rect.bottom = std::max(m_pts[kBottomRight].y, m_pts[kBottomLeft].y);
    return rect;
}

bool CQuad::PtInQuad(POINT pt) const {
    const POINT tl = m_pts[kTopLeft];
    const POINT tr = m_pts[kTopRight];
    const POINT br = m_pts[kBottomRight];
    const POINT bl = m_pts[kBottomLeft];

    // Two triangles either side of the bottom-left/top-right diagonal; only equal signs are
    // asked for, so both corner orientations work.
    const Wide s1 = Side(bl, tr, pt);
    const Wide s2 = Side(tr, br, pt);
    const Wide s3 = Side(br, bl, pt);
    if (SameStrictSign(s1, s2) && SameStrictSign(s2, s3)) {
        return true;
    }
    const Wide t2 = Side(tr, tl, pt);
    const Wide t3 = Side(tl, bl, pt);
    return SameStrictSign(s1, t2) && SameStrictSign(t2, t3);
}
