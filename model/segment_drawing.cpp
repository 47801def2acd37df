// How each ring draws itself: its band in the vessel view and its plan in the ring view.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>

#include "model/ring_cutting.h"
#include "model/segment.h"
#include "model/segment_math.h"
#include "model/segment_types.h"
#include "model/settings.h"
#include "model/species.h"
#include "model/texture_fill.h"
#include "platform/gdi/dc.h"

namespace {

// A segment angle this close to a half turn leaves the corners of its trapezoid at infinity.
constexpr double kMinHalfAngleCos = 1e-9;

constexpr COLORREF kSegmentPenColor = RGB(80, 80, 80);
constexpr COLORREF kInvalidRingColor = RGB(255, 0, 0);
constexpr COLORREF kSelectionColor = RGB(255, 0, 0);
// In the logical units of the ring view, where lengths are scaled by 1000 and diameters by 500 to
// give radii.
constexpr int kSelectionPenWidth = 30;
// Used while printing. On screen the outline pens have width 0, which GDI draws one pixel wide at
// any scale.
constexpr int kPrintedOutlineWidth = 5;

// Adds in 64 bits and clamps to the int range, so a huge coordinate sticks at the limit instead of
// wrapping round to the other side. Callers that negate a delta widen it first, because negating
// INT32_MIN as an int would overflow.
int Offset(std::int64_t base, std::int64_t delta) {
    return static_cast<int>(std::clamp<std::int64_t>(base + delta, INT32_MIN, INT32_MAX));
}

bool AllFinite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// A ring whose radii reach beyond reach is no ring anyone can make: it is not drawn.
bool AllDrawable(std::initializer_list<double> lengths, double reach) {
    // The finite test also rejects NaN, and the bound includes reach itself.
    return std::all_of(lengths.begin(), lengths.end(),
                       [reach](double v) { return std::isfinite(v) && std::fabs(v) <= reach; });
}

// The angle one segment, its spacer included, takes at the centre, in radians.
double SegmentAngle(int count, double diameter, double openSpace) {
    // Comes to 360 / count degrees less the gap angle: twelve segments without a gap have a corner
    // angle of 75, and (90 - 75) * 2 = 30 degrees. A count of 0 has a corner angle of 0 and so
    // yields a half turn, which DrawSegmentedRing turns away by its cosine.
    return (90.0 - CalcCornerAngle(count, diameter, openSpace)) * 2.0 * kDegToRad;
}

double GapAngle(double diameter, double openSpace) {
    return CalcGapAngle(diameter, openSpace) * kDegToRad;
}

// Odd rows are turned by half a pitch so that the joints of neighbouring rows alternate.
int RowOffset(int nRow) {
    return nRow % 2;
}

// A point of the ring view at angle a on the circle of radius r about (cx, cy), y upwards.
POINT OnCircle(int cx, int cy, double a, double r) {
    // The sine is subtracted, so a small positive angle lies below the centre when y points up.
    // Segments, division lines and numbers must all go through here to agree on that direction.
    return {Offset(cx, Trunc(std::cos(a) * r)), Offset(cy, -std::int64_t{Trunc(std::sin(a) * r)})};
}

// The ellipse of radius r about (cx, cy), in y-up units.
void Circle(CDC* pDC, int cx, int cy, double r) {
    // The radius is made whole once, so the four sides lie equally far from the centre as long as
    // Offset does not clamp.
    const int a = Trunc(r);
    pDC->Ellipse(Offset(cx, -std::int64_t{a}), Offset(cy, a), Offset(cx, a),
                 Offset(cy, -std::int64_t{a}));
}

// The decimal number centred on the anchor, in the context's current font.
void DrawCentredNumber(CDC* pDC, int number, POINT anchor) {
    const std::string text = std::to_string(number);
    RECT box{anchor.x, anchor.y, anchor.x, anchor.y};
    // DT_CALCRECT draws nothing; it grows the box right and down from the anchor to the size of
    // the text. The box is then moved back by half that size.
    pDC->DrawText(text, &box, DT_CALCRECT);
    const int halfWidth = (box.right - box.left) / 2;
    // With y upwards the measured bottom is below top in value, hence the absolute height. From
    // anchor (100, 100), a text 20 wide and 10 high gives top 100 and bottom 90, which become 105
    // and 95, while left and right become 90 and 110.
    const int halfHeight = std::abs(box.bottom - box.top) / 2;
    box.left -= halfWidth;
    box.right -= halfWidth;
    box.top += halfHeight;
    box.bottom += halfHeight;
    pDC->DrawText(text, &box, 0);
}

// The distance from y to the far edge of a ring centred at cy. As callers put cy one radius below
// y, this is about the diameter: y = 0 and radius 1000 give cy = -1000 and an extent of 2000. The
// difference is taken in 64 bits and capped to fit the int.
int Extent(int cy, double radius, int y) {
    const std::int64_t reach = std::int64_t{Trunc(cy - radius)} - y;
    return static_cast<int>(std::min<std::int64_t>(reach < 0 ? -reach : reach, INT32_MAX));
}

struct UnitVector {
    double x;
    double y;
};

UnitVector Direction(POINT from, POINT to) {
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    // Two corners that fall on the same point would give 0/0. The tiny length makes the vector (0,
    // 0) instead, so Along then returns its starting point.
    double length = std::hypot(dx, dy);
    if (length == 0.0) {
        length = 0.0001;
    }
    return {dx / length, dy / length};
}

// A negative length walks backwards, which the spokes use to come in from the far end of an edge.
POINT Along(POINT from, UnitVector u, double length) {
    return {Trunc(from.x + length * u.x), Trunc(from.y + length * u.y)};
}

// Without filling, the null brush leaves the interior untouched and the current pen still draws
// the outline.
void SelectBrushOf(CDC* pDC, const char* species, bool bFill) {
    if (bFill) {
        pDC->SelectObject(g_species.GetBrush(species));
    } else {
        pDC->SelectStockObject(NULL_BRUSH);
    }
}

void PolygonOf(CDC* pDC, std::initializer_list<POINT> points) {
    pDC->Polygon(points.begin(), static_cast<int>(points.size()));
}

// The vessel view places a segment by the angles of its corners; depth tells the front
// (1000 and more) from the far side of the vessel.
class BandLayout {
public:
    // One corner as seen from the front: x across the vessel, and depth towards the viewer shifted
    // by 1000. A depth of exactly 1000 is on the silhouette and counts as front.
    struct Corner {
        int x;
        std::int64_t depth;

        bool Behind() const { return depth < 1000; }
    };

    // Radii are half the widths of the outline's edges, and the centre is taken from the top edge
    // for both. A top from 0 to 200 over a bottom from 50 to 150 gives centre 100 and radii 100
    // and 50.
    BandLayout(const CQuad& outline, int depthSign) : m_outline(outline), m_depthSign(depthSign) {
        const POINT& tl = outline.m_pts[CQuad::kTopLeft];
        const POINT& tr = outline.m_pts[CQuad::kTopRight];
        const POINT& br = outline.m_pts[CQuad::kBottomRight];
        const POINT& bl = outline.m_pts[CQuad::kBottomLeft];
        m_cx = Offset(tl.x, (std::int64_t{tr.x} - tl.x) / 2);
        m_topRadius = (static_cast<double>(tr.x) - tl.x) / 2.0;
        m_bottomRadius = (static_cast<double>(br.x) - bl.x) / 2.0;
    }

    Corner Top(double angle) const { return At(angle, m_topRadius); }
    Corner Bottom(double angle) const { return At(angle, m_bottomRadius); }

    // The quad between a left and a right pair of corners. Not drawn when both top corners are
    // behind; a single corner behind is pinned to the silhouette.
    std::optional<CQuad> Place(Corner leftTop, Corner rightTop, Corner rightBottom,
                               Corner leftBottom) const {
        // The top corners alone decide whether there is a quad; bottom corners that lie behind are
        // merely pinned.
        if (leftTop.Behind() && rightTop.Behind()) {
            return std::nullopt;
        }
        const int yTop = m_outline.m_pts[CQuad::kTopLeft].y;
        const int yBottom = m_outline.m_pts[CQuad::kBottomLeft].y;
        CQuad quad;
        quad.m_pts[CQuad::kTopLeft] = {Pinned(leftTop, CQuad::kTopLeft), yTop};
        quad.m_pts[CQuad::kTopRight] = {Pinned(rightTop, CQuad::kTopRight), yTop};
        quad.m_pts[CQuad::kBottomRight] = {Pinned(rightBottom, CQuad::kBottomRight), yBottom};
        quad.m_pts[CQuad::kBottomLeft] = {Pinned(leftBottom, CQuad::kBottomLeft), yBottom};
        return quad;
    }

private:
    // Angle 0 is the right edge, a half turn the left edge, and the sine gives the depth. With
    // radius 100, an angle of 30 degrees and a sign of 1, x is 86 right of the centre and the
    // depth about 1050; with a sign of -1 the depth is about 950, which is behind.
    Corner At(double angle, double radius) const {
        return {Offset(m_cx, Trunc(std::cos(angle) * radius)),
                std::int64_t{Trunc(std::sin(angle) * radius)} * m_depthSign + 1000};
    }

    // A corner that has gone round the back takes the x of the matching outline corner, so a
    // segment cut by the silhouette ends exactly at the band's edge.
    int Pinned(Corner corner, CQuad::Corner silhouette) const {
        return corner.Behind() ? m_outline.m_pts[silhouette].x : corner.x;
    }

    // Held by reference: the outline must outlive the layout. DrawProfile passes its own
    // parameter, which does.
    const CQuad& m_outline;
    int m_depthSign;
    int m_cx = 0;
    double m_topRadius = 0.0;
    double m_bottomRadius = 0.0;
};

}  // namespace

// The limit is in ring view units, a thousand to the unit of length, and is capped at the largest
// coordinate allowed. m_pRow must be set, as it is dereferenced here.
double CSegment::RingViewReach() const {
    return std::min(RingLengthBound(*m_pRow) * 1000.0, static_cast<double>(kMaxCoordinate));
}

// Clears the records numbered beyond above, so 0 clears those numbered from 1 up and n clears
// leftovers from a time when the ring had more segments. The wood and spacer flags belong to the
// vessel view, so the ring view leaves them alone.
void CSegment::ClearDrawnFlags(int above, bool vessel) {
    for (const auto& record : m_segments) {
        if (record->m_nNumber > above) {
            record->m_bDrawn = false;
            if (vessel) {
                record->m_bWoodDrawn = false;
                record->m_bSpacerDrawn = false;
            }
        }
    }
}

void CSegment::DrawProfile(CDC* pDC, CQuad outline, int nRow, int nRotation, bool bFull) {
    // The outline is stored before the early return, so a call without a context or without full
    // drawing still updates the ring's place. The segment flags keep their old values in that
    // case.
    m_outline.Copy(outline);
    const int n = GetSegmentCount();
    if (!bFull || pDC == nullptr) {
        return;
    }

    // MM_HIENGLISH has y pointing up, so the sign of the depth is turned over, which swaps the
    // half of the circle that counts as front.
    const int depthSign = pDC->GetMapMode() == MM_HIENGLISH ? -1 : 1;
    const double upperOd = GetUpperOutsideDiameter();
    const double lowerOd = GetLowerOutsideDiameter();
    const double openSpace = GetOpenSpace();
    const double spacerEdge = CalcSpacerEdgeLength(n, upperOd, GetSpacerWidth(), openSpace);
    const double t = SegmentAngle(n, upperOd, openSpace);
    const double gapTop = GapAngle(upperOd, openSpace);
    const double gapBottom = GapAngle(lowerOd, openSpace);
    // The step from one segment to the next is its own angle plus one gap. At the top that is 360
    // / n degrees: twelve segments with a gap of 2 degrees take 28 each and step by 30.
    const double pitchTop = t + gapTop;
    const double pitchBottom = t + gapBottom;
    const double rotation = nRotation * kDegToRad;
    const int w = RowOffset(nRow);
    // The larger of the two angles that bound segment 1; the segment runs from here down by t.
    // With twelve segments, no gap, no spacer and no rotation, an odd row starts at 15 degrees and
    // segment 1 spans 15 to -15, while an even row spans 0 to -30.
    double startTop = rotation + w * pitchTop / 2.0 - gapTop / 2.0;
    double startBottom = rotation + w * pitchBottom / 2.0 - gapBottom / 2.0;
    double spacerTop = 0.0;
    if (spacerEdge != 0.0) {
        // The spacer gets the share of t that its edge has in the whole edge. A spacer edge of 0.5
        // beside a wood edge of 2.0 in a segment of 30 degrees takes 0.5 / 2.5 * 30 = 6 degrees.
        // The start then moves on by half of that, which centres the spacer on the joint.
        spacerTop = spacerEdge / (GetUpperEdgeLength() + spacerEdge) * t;
        const double spacerBottom = spacerEdge / (GetLowerEdgeLength() + spacerEdge) * t;
        startTop += spacerTop / 2.0;
        startBottom += spacerBottom / 2.0;
    }
    const double edgeLength = GetUpperEdgeLength();
    const double height = GetHeight();
    // No segments, too many, or diameters that give no angles: the band is drawn as one piece,
    // so that a ring that cannot be made is still seen and hatched.
    const bool bySegment = n >= 1 && n <= kMaxDrawnSegments &&
                           AllFinite({pitchTop, pitchBottom, startTop, startBottom});

    CPen segmentPen(PS_SOLID, 1, kSegmentPenColor);
    CBrush invalidBrush(HS_CROSS, kInvalidRingColor);
    // The previous brush and pen are kept for the end of the method: the pen and brush made here
    // are locals, and GDI objects must not be deleted while still selected.
    CGdiObject* const oldBrush = pDC->SelectStockObject(GRAY_BRUSH);
    CPen* const oldPen = pDC->SelectObject(&segmentPen);
    // Selects its pen and the null brush at each call, so it does not depend on what the texture
    // fill left selected. A solid brush would paint over the texture.
    const auto outlineQuad = [&](const CQuad& quad) {
        pDC->SelectObject(&segmentPen);
        pDC->SelectStockObject(NULL_BRUSH);
        pDC->Polygon(quad.m_pts.data(), 4);
    };

    // Must come before the loop: segments on the far side are skipped there and rely on their
    // flags being down already.
    ClearDrawnFlags(0, true);
    if (bySegment) {
        const BandLayout band(outline, depthSign);
        // Where segments meet without a gap, a segment's end angle is often exactly the one its
        // neighbour began at: that corner is not worked out twice.
        double lastTop = std::numeric_limits<double>::quiet_NaN();
        double lastBottom = std::numeric_limits<double>::quiet_NaN();
        BandLayout::Corner lastKt{};
        BandLayout::Corner lastKb{};
        for (int i = 1; i <= n; ++i) {
            // Numbers start at 1, and a record must exist for each number up to n, as the result
            // is used unchecked.
            CIndividualSegment* const record = GetIndividualSegment(i);
            const double kTop = startTop + (i - 1) * pitchTop;
            const double kBottom = startBottom + (i - 1) * pitchBottom;
            const BandLayout::Corner kt = band.Top(kTop);
            const BandLayout::Corner et = kTop - t == lastTop ? lastKt : band.Top(kTop - t);
            lastTop = kTop;
            lastKt = kt;
            // The same test as the one in Place. Having passed it, the quads made from kt and et
            // below exist and can be dereferenced without a check.
            if (kt.Behind() && et.Behind()) {
                continue;
            }
            const BandLayout::Corner kb = band.Bottom(kBottom);
            const BandLayout::Corner eb =
                kBottom - t == lastBottom ? lastKb : band.Bottom(kBottom - t);
            // Not reached for a skipped segment, so this may lag behind lastTop. Comparing the
            // angle before reuse keeps a corner from an earlier segment from being taken for the
            // neighbour's.
            lastBottom = kBottom;
            lastKb = kb;
            if (spacerEdge == 0.0) {
                const std::optional<CQuad> quad = band.Place(kt, et, eb, kb);
                FillPolygonSpecies(pDC, this, GetSegmentSpecies(*record), *quad, edgeLength,
                                   height, 0);
                outlineQuad(*quad);
                record->m_quad = *quad;
                record->m_bDrawn = true;
                continue;
            }
            // The spacer takes the segment's end at the larger angle, the same angle at the
            // top and the bottom.
            const BandLayout::Corner st = band.Top(kTop - spacerTop);
            const BandLayout::Corner sb = band.Bottom(kBottom - spacerTop);
            // Split at st, either part may lie wholly behind although the segment as a whole does
            // not, so wood and spacer are tested separately and may be drawn one without the
            // other.
            if (const std::optional<CQuad> wood = band.Place(st, et, eb, sb)) {
                FillPolygonSpecies(pDC, this, GetSegmentSpecies(*record), *wood, edgeLength,
                                   height, 0);
                record->m_woodQuad = *wood;
                record->m_bWoodDrawn = true;
            }
            if (const std::optional<CQuad> spacer = band.Place(kt, st, sb, kb)) {
                FillPolygonSpecies(pDC, this, GetVertSpecies(), *spacer, edgeLength, height, 0);
                record->m_spacerQuad = *spacer;
                record->m_bSpacerDrawn = true;
            }
            // The outline and the stored quad cover wood and spacer together, so the segment is
            // framed as one piece.
            const std::optional<CQuad> whole = band.Place(kt, et, eb, kb);
            outlineQuad(*whole);
            record->m_quad = *whole;
            record->m_bDrawn = true;
        }
    } else {
        // No record is marked as drawn here; the texture is laid over the full diameter and turned
        // by the rotation, where single segments pass their edge length and 0.
        FillPolygonSpecies(pDC, this, GetSpecies(), outline, upperOd, height, nRotation);
        outlineQuad(outline);
    }

    const std::array<POINT, 4>& corner = outline.m_pts;
    // The two sides are drawn again in full, because a gap that falls on the silhouette would
    // otherwise leave the band open there.
    pDC->SelectObject(&segmentPen);
    pDC->MoveTo(corner[CQuad::kTopLeft]);
    pDC->LineTo(corner[CQuad::kBottomLeft]);
    pDC->MoveTo(corner[CQuad::kTopRight]);
    pDC->LineTo(corner[CQuad::kBottomRight]);

    if (!IsValid()) {
        // A transparent background keeps the spaces between the hatch lines unpainted, so the wood
        // shows through; the null pen leaves out a border.
        pDC->SetBkMode(TRANSPARENT);
        pDC->SelectStockObject(NULL_PEN);
        pDC->SelectObject(&invalidBrush);
        pDC->Polygon(corner.data(), 4);
        pDC->SetBkMode(OPAQUE);
    }

    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    m_bDrawn = true;
}

int CSegment::DrawRing(CDC* pDC, int nRow, int x, int y, bool bFill) {
    return DrawSegmentedRing(pDC, nRow, x, y, bFill, RingSpacers::kVertical);
}

// Draws the plan with (x, y) as the top left corner of the square around the corner circle, and
// returns the height used, or 0 when nothing is drawn. Wood goes first, then spacers, selection,
// dotted circles and numbers, so that later marks lie on top.
int CSegment::DrawSegmentedRing(CDC* pDC, int nRow, int x, int y, bool bFill, RingSpacers spacers) {
    if (pDC == nullptr) {
        return 0;
    }
    const int n = GetSegmentCount();
    const double boardWidth = GetBoardWidth();
    const double upperOd = GetUpperOutsideDiameter();
    const double upperId = GetUpperInsideDiameter();
    const double openSpace = GetOpenSpace();
    const double spacerEdge = CalcSpacerEdgeLength(n, upperOd, GetSpacerWidth(), openSpace);
    const double t = SegmentAngle(n, upperOd, openSpace);
    const double gap = GapAngle(upperOd, openSpace);

    CPen selectionPen(PS_SOLID, kSelectionPenWidth, kSelectionColor);
    // Width 0 matters: GDI draws a dotted pen of this kind as a solid line once it is wider than
    // one device unit.
    CPen dottedPen(PS_DOT, 0, RGB(0, 0, 0));
    CPen outlinePen(PS_SOLID, pDC->IsPrinting() ? kPrintedOutlineWidth : 0, RGB(0, 0, 0));
    // A NaN angle gives a NaN cosine, which fails the comparison below; as that comparison is
    // negated, such a ring returns early as well.
    const double halfCos = std::cos(t / 2.0);
    const double innerRadius = upperId * 500.0;
    // The corners lie further out than the board is wide, by the cosine of half the segment's
    // angle. Six segments without a gap have t = 60 degrees, so a board 1 wide over an inside
    // diameter of 4 gives 1000 / 0.866 + 2000, about 3155.
    const double cornerRadius = boardWidth * 1000.0 / halfCos + innerRadius;
    const double outerRadius = upperOd * 500.0;
    // Halfway between the two circles when the inside is the smaller: diameters 8 and 10 give (8 +
    // 1) * 500 = 4500, between 4000 and 5000.
    const double numberRadius = (upperId + std::fabs(upperOd - upperId) / 2.0) * 500.0;
    // A half-turn segment (two segments without a gap) has its cosine come out a rounding
    // error above 0, not 0, and its corners far beyond any drawing.
    if (!(std::fabs(halfCos) >= kMinHalfAngleCos) ||
        !AllDrawable({innerRadius, cornerRadius, outerRadius, numberRadius}, RingViewReach())) {
        // Nothing on screen, so nothing a click could hit.
        ClearDrawnFlags(0, false);
        return 0;
    }
    // The centre is one corner radius right of x and one below y, so the ring touches both: x = 0,
    // y = 0 and a radius of 3000 give (3000, -3000).
    const int cx = Offset(x, Trunc(cornerRadius));
    const int cy = Offset(y, -std::int64_t{Trunc(cornerRadius)});

    CGdiObject* const oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    CPen* const oldPen = pDC->SelectObject(&outlinePen);
    const double pitch = t + gap;
    // The same rule as at the top edge in DrawProfile, but without rotation, so both views
    // alternate the joints of odd and even rows alike.
    double start = RowOffset(nRow) * pitch / 2.0 - gap / 2.0;
    if (spacerEdge != 0.0) {
        start += spacerEdge / (GetUpperEdgeLength() + spacerEdge) * t / 2.0;
    }
    // No test for a count of 0 is needed: its half-turn angle has already led to the return above.
    const bool bySegment = n <= kMaxDrawnSegments && AllFinite({pitch, start});

    if (bySegment) {
        for (int j = 0; j < n; ++j) {
            const double k = j * pitch + start;
            const double s = k - t;
            const POINT outerK = OnCircle(cx, cy, k, cornerRadius);
            const POINT outerS = OnCircle(cx, cy, s, cornerRadius);
            const POINT innerS = OnCircle(cx, cy, s, innerRadius);
            const POINT innerK = OnCircle(cx, cy, k, innerRadius);
            CQuad quad;
            quad.m_pts = {outerK, outerS, innerS, innerK};

            CIndividualSegment* const record = GetIndividualSegment(j + 1);
            // The record keeps device units, while the local quad stays in logical units for the
            // drawing below. DrawProfile stores m_quad in logical units, so its meaning depends on
            // the view drawn last.
            record->m_quad = quad;
            pDC->LPtoDP(record->m_quad.m_pts.data(), 4);
            record->m_bDrawn = true;

            // Selected again for each segment, since the spacer code of the previous one leaves
            // the null pen behind.
            pDC->SelectObject(&outlinePen);
            SelectBrushOf(pDC, GetSegmentSpecies(j + 1), bFill);
            pDC->Polygon(quad.m_pts.data(), 4);

            if (spacerEdge == 0.0) {
                continue;
            }
            // Both vectors point from the k end of the segment to its s end, along the outer and
            // the inner edge.
            const UnitVector uo = Direction(outerK, outerS);
            const UnitVector ui = Direction(innerK, innerS);
            pDC->SelectStockObject(NULL_PEN);
            if (spacers == RingSpacers::kVertical) {
                // The full spacer sits at the k end, the same end as in the vessel view.
                const double length = spacerEdge * 1000.0;
                SelectBrushOf(pDC, GetVertSpecies(), bFill);
                PolygonOf(pDC,
                          {Along(outerK, uo, length), outerK, innerK, Along(innerK, ui, length)});
            } else {
                // Half a spoke at each end; neighbours join theirs into one spoke.
                const double half = spacerEdge * 500.0;
                const POINT centre{cx, cy};
                const POINT innerKSide = Along(innerK, ui, half);
                // Negative, because the direction runs towards the s end and this half has to
                // reach back into the segment.
                const POINT innerSSide = Along(innerS, ui, -half);
                pDC->SelectStockObject(BLACK_BRUSH);
                PolygonOf(pDC, {Along(outerK, uo, half), outerK, innerK, innerKSide});
                pDC->SelectStockObject(LTGRAY_BRUSH);
                // The centre given twice makes the four points a triangle: the spoke narrows from
                // the inner edge to the middle of the wheel.
                PolygonOf(pDC, {centre, centre, innerK, innerKSide});
                pDC->SelectStockObject(BLACK_BRUSH);
                PolygonOf(pDC, {Along(outerS, uo, -half), outerS, innerS, innerSSide});
                pDC->SelectStockObject(LTGRAY_BRUSH);
                PolygonOf(pDC, {centre, centre, innerS, innerSSide});
            }
        }
        // Records past n were not touched by the loop and may still be marked from an earlier,
        // larger count.
        ClearDrawnFlags(n, false);

        if (IsSegmented()) {
            // A second pass, so that the wide selection outline is not covered by a neighbour
            // drawn later.
            for (int j = 1; j <= n; ++j) {
                const CIndividualSegment* const record = GetIndividualSegment(j);
                if (record->m_bSelected) {
                    pDC->SelectObject(&selectionPen);
                    pDC->SelectStockObject(NULL_BRUSH);
                    // Works on a copy: the record has to stay in device units while the polygon
                    // needs logical ones.
                    CQuad quad = record->m_quad;
                    pDC->DPtoLP(quad.m_pts.data(), 4);
                    pDC->Polygon(quad.m_pts.data(), 4);
                }
            }
        }
    } else {
        // Too many segments to tell apart, or angles that are no number: one band of the
        // ring's wood, with no segment to hit.
        ClearDrawnFlags(0, false);
        SelectBrushOf(pDC, GetSpecies(), bFill);
        Circle(pDC, cx, cy, cornerRadius);
        // The white disc covers the middle of the filled one and so leaves a ring, even when
        // nothing is filled.
        pDC->SelectStockObject(WHITE_BRUSH);
        Circle(pDC, cx, cy, innerRadius);
    }

    pDC->SelectObject(&dottedPen);
    // The null brush keeps the two circles from painting over the segments. They show the real
    // inside and outside diameters, not the corner circle.
    pDC->SelectStockObject(NULL_BRUSH);
    Circle(pDC, cx, cy, innerRadius);
    Circle(pDC, cx, cy, outerRadius);

    if (bySegment && n >= 2) {
        for (int k = 1; k <= n; ++k) {
            // Half a segment back from its larger angle: segment 1 of twelve in an even row,
            // without gap or spacer, spans 0 to -30 degrees and has its number at -15.
            const double middle = (k - 1) * pitch + start - t / 2.0;
            DrawCentredNumber(pDC, k, OnCircle(cx, cy, middle, numberRadius));
        }
    }
    DrawCentreMark(pDC, cx, cy, &dottedPen);

    // The old objects go back before the local pens are destroyed.
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    return Extent(cy, cornerRadius, y);
}

// A null pen means the one already selected is used. The pen and the null brush stay selected on
// return, so callers restore their own objects afterwards.
void CSegment::DrawCentreMark(CDC* pDC, int cx, int cy, CPen* pen) {
    if (pDC == nullptr) {
        return;
    }
    if (pen != nullptr) {
        pDC->SelectObject(pen);
    }
    pDC->SelectStockObject(NULL_BRUSH);
    // The setting is a diameter, so 500 gives the radius in ring view units: 0.25 becomes 125.
    // Circle, square and cross all share this half size.
    const int a = Trunc(g_settings.m_dCenteringHole * 500.0);
    const int left = Offset(cx, -std::int64_t{a});
    const int right = Offset(cx, a);
    const int top = Offset(cy, a);
    const int bottom = Offset(cy, -std::int64_t{a});
    pDC->Ellipse(left, top, right, bottom);
    pDC->MoveTo(left, top);
    pDC->LineTo(right, top);
    pDC->LineTo(right, bottom);
    pDC->LineTo(left, bottom);
    pDC->LineTo(left, top);
    pDC->MoveTo(cx, top);
    pDC->LineTo(cx, bottom);
    pDC->MoveTo(left, cy);
    pDC->LineTo(right, cy);
}

// ---- Blank Space

void CBlankSegment::DrawProfile(CDC* /*pDC*/, CQuad outline, int /*nRow*/, int /*nRotation*/,
                                bool /*bFull*/) {
    // Blank space shows nothing, but its outline is still recorded.
    SetOutline(outline);
}

// ---- Disk

void CDiskSegment::DrawProfile(CDC* pDC, CQuad outline, int /*nRow*/, int nRotation, bool bFull) {
    SetOutline(outline);
    if (!bFull || pDC == nullptr) {
        return;
    }
    CPen segmentPen(PS_SOLID, 1, kSegmentPenColor);
    CGdiObject* const oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    CPen* const oldPen = pDC->SelectObject(&segmentPen);
    // The texture spans the whole diameter and turns with the vessel.
    FillSegmentPolygon(pDC, this, 1, outline, GetUpperOutsideDiameter(), GetHeight(), nRotation);
    pDC->Polygon(outline.m_pts.data(), 4);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

int CDiskSegment::DrawRing(CDC* pDC, int /*nRow*/, int x, int y, bool bFill) {
    if (pDC == nullptr) {
        return 0;
    }
    CPen dottedPen(PS_DOT, 0, RGB(0, 0, 0));
    CPen outlinePen(PS_SOLID, pDC->IsPrinting() ? kPrintedOutlineWidth : 0, RGB(0, 0, 0));
    const double radius = GetUpperOutsideDiameter() * 500.0;
    // Returns before anything is selected, so the context needs no restoring here.
    if (!AllDrawable({radius}, RingViewReach())) {
        return 0;
    }
    const int cx = Offset(x, Trunc(radius));
    const int cy = Offset(y, -std::int64_t{Trunc(radius)});
    CGdiObject* const oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    CPen* const oldPen = pDC->SelectObject(&outlinePen);
    // Without filling, the null brush selected above stays and the disk is a bare outline.
    if (bFill) {
        pDC->SelectObject(g_species.GetBrush(GetSpecies()));
    }
    Circle(pDC, cx, cy, radius);
    pDC->SelectStockObject(NULL_BRUSH);
    DrawCentreMark(pDC, cx, cy, &dottedPen);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    return Extent(cy, radius, y);
}

// ---- Veneer Ring

int CVeneerSegment::DrawRing(CDC* pDC, int nRow, int x, int y, bool bFill) {
    const int n = GetSegmentCount();
    if (n <= 0 || pDC == nullptr) {
        return 0;
    }
    CPen dottedPen(PS_DOT, 0, RGB(0, 0, 0));
    CPen outlinePen(PS_SOLID, pDC->IsPrinting() ? kPrintedOutlineWidth : 0, RGB(0, 0, 0));
    const double upperOd = GetUpperOutsideDiameter();
    const double upperId = GetUpperInsideDiameter();
    const double outerRadius = upperOd * 500.0;
    const double innerRadius = upperId * 500.0;
    const double numberRadius = (upperId + std::fabs(upperOd - upperId) / 2.0) * 500.0;
    if (!AllDrawable({outerRadius, innerRadius, numberRadius}, RingViewReach())) {
        return 0;
    }
    // An open space of 0 leaves the full 360 / n degrees for each division.
    const double t = SegmentAngle(n, upperOd, 0.0);
    const double start = RowOffset(nRow) * t / 2.0;
    const int cx = Offset(x, Trunc(outerRadius));
    const int cy = Offset(y, -std::int64_t{Trunc(outerRadius)});

    CGdiObject* const oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    CPen* const oldPen = pDC->SelectObject(&outlinePen);
    if (bFill) {
        pDC->SelectObject(g_species.GetBrush(GetSpecies()));
    }
    Circle(pDC, cx, cy, outerRadius);
    // The outer disc is painted first and the white one over its middle, which leaves the ring; in
    // the other order the wood would hide the hole.
    pDC->SelectStockObject(WHITE_BRUSH);
    Circle(pDC, cx, cy, innerRadius);
    pDC->SelectStockObject(NULL_BRUSH);
    // Past the limit the divisions would merge into a grey disc and stall the paint.
    if (n >= 2 && n <= kMaxDrawnSegments) {
        for (int j = 0; j < n; ++j) {
            // Divisions run upwards from a, where the segments of DrawSegmentedRing run downwards
            // from k. With eight divisions in an even row the lines fall at 0, 45, 90 degrees and
            // so on, and number 1 stands at 22.5.
            const double a = j * t + start;
            pDC->MoveTo(OnCircle(cx, cy, a, outerRadius));
            pDC->LineTo(OnCircle(cx, cy, a, innerRadius));
        }
        for (int j = 0; j < n; ++j) {
            DrawCentredNumber(pDC, j + 1, OnCircle(cx, cy, j * t + t / 2.0 + start, numberRadius));
        }
    }
    DrawCentreMark(pDC, cx, cy, &dottedPen);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    return Extent(cy, outerRadius, y);
}

// ---- Wheel

int CWheelSegment::DrawRing(CDC* pDC, int nRow, int x, int y, bool bFill) {
    // Differs from the plain ring in the spacers alone: half a spoke at each end of a segment
    // instead of one spacer at the k end.
    return DrawSegmentedRing(pDC, nRow, x, y, bFill, RingSpacers::kSpokes);
}
