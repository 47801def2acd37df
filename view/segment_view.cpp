// The segment view: one segment of the current row at true size (0.001 inch, y up), drawn as a
// shop template with its dimensions, so a printout at 100 % can be laid on the board.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "document/ostrand_doc.h"
#include "model/dimension.h"
#include "model/ring_cutting.h"
#include "model/segment.h"
#include "model/settings.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "view/my_mem_dc.h"
#include "view/ostrand_view.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(192, 192, 192);

std::string Caption(unsigned id) {
    return std::string(res::LoadString(id));
}

// The label id also chooses how the number is written, so the same value can look different under
// another id.
std::string Formatted(double value, unsigned labelId) {
    return CDimension(value).Format(static_cast<int>(labelId));
}

RECT Box(int left, int top, int right, int bottom) {
    return RECT{left, top, right, bottom};
}

void Line(CDC* dc, int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

// How far one type's drawing reaches: a positive depth below y = 0 and the rightmost x.
struct Reach {
    // Both start at 0 and only grow, so points left of x = 0 or above y = 0 add nothing. Including
    // (5000, -4000) gives at least width 5000 and height 4000.
    int height = 0;
    int width = 0;

    void Include(int x, int y) {
        width = std::max(width, x);
        height = std::max(height, -y);
    }
    void Include(const Reach& other) {
        width = std::max(width, other.width);
        height = std::max(height, other.height);
    }
};

// Draws a one-line label in its box, the box widened and deepened where the text would be cut,
// and counts the text into the reach: printing and scrolling must take in every label.
RECT Label(CDC* dc, const std::string& text, RECT box, unsigned format, Reach& reach) {
    const SIZE size = dc->GetTextExtent(text);
    int left = box.left;
    int right = box.right;
    // Text wider than its box spreads evenly to both sides: in a box from 500 to 1500, a text 1400
    // wide is centred on 1000 and takes 300 to 1700. Right-aligned text grows to the left and all
    // other text to the right.
    if (format & DT_CENTER) {
        const int centre = box.left + (box.right - box.left) / 2;
        left = centre - size.cx / 2;
        right = left + size.cx;
        box.left = std::min(box.left, left);
        box.right = std::max(box.right, right);
    } else if (format & DT_RIGHT) {
        left = box.right - size.cx;
        box.left = std::min(box.left, left);
    } else {
        right = box.left + size.cx;
        box.right = std::max(box.right, right);
    }
    // y grows upwards, so the smaller value is the lower edge.
    box.bottom = std::min(box.bottom, box.top - size.cy);
    dc->DrawText(text, &box, format);
    // The text's own right edge is counted, not the box's: many boxes are 6000 wide as mere room,
    // and counting them would widen the drawing for nothing.
    reach.Include(right, box.top - size.cy);
    return box;
}

// Borrowed from DrawSegmentView, which owns both pens and selects the solid one before a drawing
// starts. A drawing that switches to the dotted pen selects the solid one again for its dimension
// lines.
struct SegmentPens {
    CPen* solid;
    CPen* dotted;
};

// Lays out title, circle, dimension line and label from top to bottom. With a diameter of 6 and
// text 170 high, the circle runs from y = -920 to -6920 and the label from -7420 to -7590, so the
// reach is 7590 deep and 6500 wide.
Reach DrawDisk(CDC* dc, const CRowCollection* row) {
    const double od = COstrandDoc::GetRowValue(row, res::IDS_OUTSIDE_DIAMETER);
    Reach labels;
    const std::string title = Caption(res::IDS_RING_DISK) + " Top View";
    const int th = dc->GetTextExtent(title).cy;
    RECT box = Label(dc, title, Box(500, -500, 5500, -500 - th), DT_LEFT, labels);

    const int y1 = -750 - th;
    const int d = Trunc(1000.0 * od);
    dc->Ellipse(500, y1, 500 + d, y1 - d);
    const int bottom = y1 - d;
    const int right = 500 + d;

    const int yb = bottom - 250;
    Line(dc, 500, yb, 500, yb - 125);
    // One stroke draws the bar and the right-hand tick; the pen goes down from the bar and back up
    // past it.
    dc->MoveTo(500, yb - 63);
    dc->LineTo(right, yb - 63);
    dc->LineTo(right, yb - 125);
    dc->LineTo(right, yb);

    const std::string label =
        Caption(res::IDS_OUTSIDE_DIAMETER) + ": " + Formatted(od, res::IDS_OUTSIDE_DIAMETER);
    const SIZE ls = dc->GetTextExtent(label);
    const int top = bottom - 500;
    box = Box(500, top, right, top - ls.cy);
    // A small disk is narrower than its label. Widening the box to the right keeps the text
    // starting at the disk's left edge: for a 1 inch disk and a label 1900 wide, centring on the
    // disk would start it at 50 instead of 500.
    if (right - 500 < ls.cx) {
        box.right = 500 + ls.cx;
    }
    Label(dc, label, box, DT_CENTER, labels);
    Reach reach{std::abs(bottom), right};
    reach.Include(labels);
    return reach;
}

// Flat, Open Segment and Wheel: the segment seen from above.
Reach DrawFlat(CDC* dc, const CRowCollection* row, const SegmentPens& pens) {
    const RingCutting cut = ComputeRingCutting(*row, g_settings);
    const double bw = cut.boardWidth;
    const double e = cut.upperEdgeLength;

    Reach labels;
    const std::string title = Caption(row->m_nType) + " Top View";
    const SIZE ts = dc->GetTextExtent(title);
    RECT box = Label(dc, title, Box(500, -500, 500 + ts.cx, -500 - ts.cy), DT_LEFT, labels);

    const int xa = 1500;
    const int ya = -1500 - ts.cy;
    const int xb = xa + Trunc(1000.0 * bw);
    // A template the ring cannot have (no number) is drawn square.
    const int t = Trunc(cut.templateCornerSlope * (1000.0 * bw));
    // The left side is the full segment edge and the right side loses t at each end. With an edge
    // of 3, a board width of 1.5 and a slope of 0.25, t is 375: the left side is 3000 long and the
    // right side, 1500 further on, 2250.
    const POINT p[4] = {
        {xa, ya}, {xa, ya - Trunc(1000.0 * e)}, {xb, ya - Trunc(1000.0 * e) + t}, {xb, ya - t}};
    dc->Polygon(p, 4);

    const std::string edge = "Segment Edge Length: " + Formatted(e, res::IDS_SEGMENT_EDGE_LENGTH);
    Label(dc, edge, Box(xa - 250, ya + 500, xa + 6000, ya + 500 - ts.cy), DT_LEFT, labels);

    // The dotted leader runs from the edge label down to the middle of the left side and stops 5
    // units short of the outline.
    dc->SelectObject(pens.dotted);
    const int yLeader = ya - Trunc(500.0 * e);
    dc->MoveTo(xa - 250, ya + 500 - ts.cy);
    dc->LineTo(xa - 250, yLeader);
    dc->LineTo(xa - 5, yLeader);

    // The arc spans the drop of the upper right corner, from the level of ya to p[3].y, so its
    // radius is half of that drop. Afterwards the direction goes back to counterclockwise, GDI's
    // default.
    dc->SetArcDirection(AD_CLOCKWISE);
    const int r = (ya - p[3].y) / 2;
    dc->Arc(xb - r, ya, xb + r, p[3].y, xb, ya, xb, p[3].y);
    dc->SetArcDirection(AD_COUNTERCLOCKWISE);
    Line(dc, xa, ya, xb + 500, ya);
    Line(dc, xb, p[3].y, xb + 500, p[3].y);

    // The mark shows the miter angle, so the miter angle's own display flags apply to it.
    const std::string angle = Formatted(cut.miterAngle, res::IDS_MITER_ANGLE);
    Label(dc, angle, Box(xb + 500, ya, xb + 4000, ya - ts.cy), DT_LEFT, labels);

    // The dimension lines below the segment are solid again: two ticks and a bar halfway down
    // them.
    dc->SelectObject(pens.solid);
    const int yd = p[1].y - 250;
    Line(dc, xa, yd, xa, yd - 125);
    Line(dc, xb, yd, xb, yd - 125);
    Line(dc, xa, yd - 62, xb, yd - 62);

    const std::string label =
        Caption(res::IDS_BOARD_WIDTH) + ": " + Formatted(bw, res::IDS_BOARD_WIDTH);
    const SIZE ls = dc->GetTextExtent(label);
    box = Label(dc, label, Box(xa, yd - 250, xa + ls.cx, yd - 250 - ls.cy), DT_LEFT, labels);
    // Leaves 250 units free below the board width label.
    Reach reach{std::abs(box.bottom - 250), std::max(static_cast<int>(box.right), xb)};
    // The angle mark and its label lie right of the segment.
    reach.Include(xb + 500, p[3].y);
    reach.Include(labels);
    return reach;
}

// Stave and Compound: the side view with its dimensions, then the cross-section.
Reach DrawSideAndEnd(CDC* dc, const CRowCollection* row) {
    // Both types share this drawing. They differ in the extra V dimension, in the name given to
    // the side view's height and in how the end view is chosen.
    const bool compound = row->m_nType == res::IDS_RING_COMPOUND;
    const double u = COstrandDoc::GetRowValue(row, res::IDS_UPPER_OUTSIDE_DIAMETER);
    const double l = COstrandDoc::GetRowValue(row, res::IDS_LOWER_OUTSIDE_DIAMETER);
    const double thickness = COstrandDoc::GetRowValue(row, res::IDS_BOARD_THICKNESS);
    const RingCutting cut = ComputeRingCutting(*row, g_settings);
    const double eu = cut.upperEdgeLength;
    const double el = cut.lowerEdgeLength;
    // The side view's height: a Stave's slant length or a Compound's board width.
    const double height = cut.boardWidth;
    const double miterEdge = cut.miterEdgeLength;
    const double bladeTilt = cut.bladeTiltAngle;

    Reach labels;
    const std::string title = Caption(row->m_nType) + " Side View";
    const SIZE ts = dc->GetTextExtent(title);
    RECT box = Label(dc, title, Box(500, -500, 500 + ts.cx, -500 - ts.cy), DT_LEFT, labels);

    const int xa = 2000;
    const int ya = -1250 - ts.cy;
    // Half the difference of the two edges moves each lower corner inwards. Edges of 3 above and 2
    // below give d = 500, so the outline goes from 2000 to 5000 at the top and from 2500 to 4500
    // at the bottom. With a longer lower edge d is negative and the outline widens downwards.
    const int d = Trunc(500.0 * (eu - el));
    const int upper = Trunc(1000.0 * eu);
    const POINT p[4] = {{xa, ya},
                        {xa + d, ya - Trunc(1000.0 * height)},
                        {xa + upper - d, ya - Trunc(1000.0 * height)},
                        {xa + upper, ya}};
    dc->Polygon(p, 4);

    // Only a Compound shows the length along its slanted side. The dimension line is moved 188 to
    // the left at both ends and so runs parallel to that side.
    if (compound) {
        Line(dc, p[0].x - 250, p[0].y, p[0].x - 126, p[0].y);
        Line(dc, p[1].x - 250, p[1].y, p[1].x - 126, p[1].y);
        Line(dc, p[1].x - 188, p[1].y, p[0].x - 188, p[0].y);
        const std::string v = "V: " + Formatted(miterEdge, res::IDS_BOARD_WIDTH);
        const SIZE vs = dc->GetTextExtent(v);
        // Either left corner can be the outer one, depending on the sign of d, so the label keeps
        // clear of whichever lies further left. The right side does the same with the larger x.
        const int right = std::min(p[0].x, p[1].x) - 374;
        const int top = p[0].y + (p[1].y - p[0].y) / 2;
        Label(dc, v, Box(right - vs.cx, top, right, top - vs.cy), DT_LEFT, labels);
    }

    const int xRight = std::max(p[3].x, p[2].x);
    const int xr = xRight + 250;
    Line(dc, xr, p[3].y, xr + 124, p[3].y);
    Line(dc, xr + 124, p[2].y, xr, p[2].y);
    Line(dc, xr + 62, p[2].y, xr + 62, p[3].y);
    const std::string length = compound ? "Board Width: " + Formatted(height, res::IDS_BOARD_WIDTH)
                                        : "Seg Length: " + Formatted(height, res::IDS_BOARD_WIDTH);
    const SIZE lengthSize = dc->GetTextExtent(length);
    const int lengthTop = p[3].y + (p[2].y - p[3].y) / 2;
    box =
        Label(dc, length,
              Box(xRight + 500, lengthTop, xRight + 500 + lengthSize.cx, lengthTop - lengthSize.cy),
              DT_LEFT, labels);
    const int width = box.right;

    // Ticks and bar for the upper edge stand above the outline; the same pattern is mirrored below
    // it for the lower edge.
    Line(dc, p[0].x, p[0].y + 62, p[0].x, p[0].y + 186);
    Line(dc, p[3].x, p[0].y + 186, p[3].x, p[0].y + 62);
    Line(dc, p[3].x, p[0].y + 124, p[0].x, p[0].y + 124);
    Label(dc, "Upper Segment Edge Length: " + Formatted(eu, res::IDS_SEGMENT_EDGE_LENGTH),
          Box(p[0].x, p[0].y + 500, 6000, p[0].y + 248), DT_LEFT, labels);

    Line(dc, p[1].x, p[1].y - 62, p[1].x, p[1].y - 186);
    Line(dc, p[2].x, p[1].y - 186, p[2].x, p[1].y - 62);
    Line(dc, p[2].x, p[1].y - 124, p[1].x, p[1].y - 124);
    Label(dc, "Lower Segment Edge Length: " + Formatted(el, res::IDS_SEGMENT_EDGE_LENGTH),
          Box(p[1].x, p[1].y - 248, compound ? 6000 : 10000, p[1].y - 750), DT_LEFT, labels);

    // A Compound row answers the Outside Diameter id with its upper diameter.
    const double compared = compound ? COstrandDoc::GetRowValue(row, res::IDS_OUTSIDE_DIAMETER) : u;
    // Equal diameters also give the bottom view. The choice picks the edge drawn as the wide face:
    // the upper edge for the top view, the lower edge for the bottom view.
    const bool topView = l < compared;  // NaN either side gives the bottom view
    const std::string endTitle = topView ? "Top View" : "Bottom View";
    const double face = topView ? eu : el;
    const SIZE es = dc->GetTextExtent(endTitle);
    Label(dc, endTitle, Box(500, p[1].y - 750, 500 + es.cx, p[1].y - 750 - es.cy), DT_LEFT, labels);

    const int xe = 1500;
    // The thickness cancels out for the section's upper side, which lies 250 below the end title
    // whatever the board. With p[1].y = -5420, text 170 high and a thickness of 0.75, yb is -7340
    // and yt is -6590.
    const int yb = p[1].y - Trunc(1000.0 * thickness) - es.cy - 1000;
    const int yt = yb + Trunc(1000.0 * thickness);
    const int s = Trunc(1000.0 * thickness * cut.templateBevelSlope);
    const int wide = Trunc(1000.0 * face);
    // The lower side is the full face and the upper side is drawn in by s at both ends. A
    // thickness of 0.75 and a slope of 0.25 give s = 187, so a face of 3 runs from 1500 to 4500
    // below and from 1687 to 4313 above.
    const POINT q[4] = {{xe + s, yt}, {xe, yb}, {xe + wide, yb}, {xe + wide - s, yt}};
    dc->Polygon(q, 4);
    // Extends the section's lower side to the left as the base line of the tilt angle, whose label
    // stands just above it.
    Line(dc, xe - 62, yb, xe - 1062, yb);

    const std::string angle = Formatted(bladeTilt, res::IDS_BLADE_TILT_ANGLE);
    const SIZE as = dc->GetTextExtent(angle);
    Label(dc, angle, Box(xe - 62 - as.cx, yb + 62 + as.cy, xe - 62, yb + 62), DT_LEFT, labels);
    Reach reach{std::abs(yb), width};
    // The outlines may reach beyond the labels when the segment is wide.
    for (const POINT& pt : p) {
        reach.Include(pt.x, pt.y);
    }
    for (const POINT& pt : q) {
        reach.Include(pt.x, pt.y);
    }
    reach.Include(labels);
    return reach;
}

// Veneer Ring: the veneer piece seen from above as a sector of the ring.
Reach DrawVeneer(CDC* dc, const CRowCollection* row, const SegmentPens& pens) {
    // Starts from a straight-sided piece like that of DrawFlat, then replaces its sides by two
    // arcs and two radial edges. The corners in p only give directions and starting points; the
    // polygon itself is not drawn.
    const double od = COstrandDoc::GetRowValue(row, res::IDS_OUTSIDE_DIAMETER);
    const double id = COstrandDoc::GetRowValue(row, res::IDS_INSIDE_DIAMETER);
    const RingCutting cut = ComputeRingCutting(*row, g_settings);
    const double e = cut.upperEdgeLength;
    const double bw = cut.boardWidth;
    const int across = Trunc(1000.0 * bw);
    const int k = Trunc(1000.0 * bw * cut.templateCornerSlope);

    const int xb = 500 + across;
    POINT p[4] = {{500, -500},
                  {500, -500 - Trunc(1000.0 * e)},
                  {xb, -500 - Trunc(1000.0 * e) + k},
                  {xb, -500 - k}};
    // r is the ring's width from hole to rim in drawing units: half of the diameter difference,
    // times 1000.
    const double r = 500.0 * (od - id);
    // Half the angle the piece spans. The cast matters, because k / across in whole numbers would
    // be 0 for 250 / 1100 instead of 0.227.
    const double q = std::atan(static_cast<double>(k) / across);
    const double cx = r * std::cos(q);
    const double sy = r * std::sin(q);
    // Raise the piece so the outer end of its upper radial edge lies near y = -500.
    const int shift = Trunc(sy - k);
    // With r = 1000, k = 250 and across = 1100, sy is 221.6 and shift is -28. The corner p[3]
    // moves from -750 to -722, and adding sy brings the outer end of the edge to -500.
    for (POINT& pt : p) {
        pt.y -= shift;
    }
    const double cy = p[0].y - 500.0 * e;

    // Both circles have their centre at x = 500 + 500 × od: the outer one begins at 500 and the
    // inner one r further right. Arc uses p[3] and p[2] only as directions from that centre, so
    // they need not lie on either circle. The default counterclockwise direction takes the arcs
    // round the left, from the upper corner to the lower.
    dc->Arc(Trunc(500.0 + r), Trunc(cy + 500.0 * id), Trunc(500.0 + r + 1000.0 * id),
            Trunc(cy - 500.0 * id), p[3].x, p[3].y, p[2].x, p[2].y);
    dc->Arc(500, Trunc(cy + 500.0 * od), Trunc(500.0 + 1000.0 * od), Trunc(cy - 500.0 * od), p[3].x,
            p[3].y, p[2].x, p[2].y);
    const int yTop = Trunc(p[3].y + sy);
    const int yBottom = Trunc(p[2].y - sy);
    // Each radial edge runs from its inner corner outwards by r, split into cx and sy.
    Line(dc, p[3].x, p[3].y, Trunc(p[3].x - cx), yTop);
    Line(dc, p[2].x, p[2].y, Trunc(p[2].x - cx), yBottom);

    // A piece whose ends the ring cannot have has no length either.
    const double chord = std::isnan(cut.templateCornerSlope)
                             ? std::numeric_limits<double>::quiet_NaN()
                             : ((p[3].y + sy) - (p[2].y - sy)) / 1000.0;
    const std::string length = "Length: " + Formatted(chord, res::IDS_SEGMENT_EDGE_LENGTH);
    const int lh = dc->GetTextExtent(length).cy;
    Reach labels;
    Label(dc, length, Box(300, -250, 6000, -499), DT_LEFT, labels);

    dc->SelectObject(pens.dotted);
    // Half the length below -500, where the piece's upper end was placed, is the middle of the
    // bracket drawn next.
    const int yLeader = -500 - Trunc(1000.0 * chord / 2.0);
    dc->MoveTo(250, -250 - lh / 2);
    dc->LineTo(250, yLeader);
    dc->LineTo(300, yLeader);

    dc->SelectObject(pens.solid);
    dc->MoveTo(362, yTop);
    dc->LineTo(300, yTop);
    dc->LineTo(300, yBottom);
    dc->LineTo(362, yBottom);

    const int yv = yBottom - 250;
    Line(dc, p[1].x, yv, p[1].x, yv - 125);
    Line(dc, p[2].x, yv, p[2].x, yv - 125);
    Line(dc, p[1].x, yv - 62, p[2].x, yv - 62);

    const std::string label = "Veneer Width: " + Formatted(bw, res::IDS_BOARD_WIDTH);
    const SIZE ls = dc->GetTextExtent(label);
    // The box is 500 deep although the text is one line, and its bottom counts towards the reach,
    // which leaves a margin below the label.
    const RECT box =
        Label(dc, label, Box(p[1].x, yv - 250, p[1].x + ls.cx, yv - 750), DT_LEFT, labels);
    Reach reach{std::abs(box.bottom), std::max(static_cast<int>(box.right), p[3].x)};
    reach.Include(labels);
    return reach;
}

}  // namespace

// Common start of the row views. On a null result memDC is left as the caller passed it, so
// callers must test the row before using it. The context is built in the caller's optional so that
// it lives until the caller has finished drawing.
CRowCollection* COstrandView::BeginRowDrawing(CDC* pDC, COstrandDoc* pDoc,
                                              std::optional<CMyMemDC>& memDC) {
    CRowCollection* row = pDoc != nullptr ? pDoc->GetCurrentRow() : nullptr;
    if (row == nullptr) {
        return nullptr;
    }
    // One unit is 0.001 inch and y grows upwards; the mode is set before the memory context is
    // made from pDC.
    pDC->SetMapMode(MM_HIENGLISH);
    RECT client;
    GetClientRect(&client);
    memDC.emplace(pDC, &client, CMyMemDC::kFillWhite, m_dZoom, GetZoomBitmap(pDC));
    // Drawn first so that it lies beneath the row; its lines are 1000 units, one inch, apart.
    if (pDoc->m_bShowGrid) {
        DrawGrid(memDC->GetDrawingDC(), 1000.0);
    }
    return row;
}

// Sets up brush and pens, lets the row's type choose one drawing function, and takes the extents
// for printing and scrolling from the reach that function returns.
void COstrandView::DrawSegmentView(CDC* pDC, COstrandDoc* pDoc) {
    std::optional<CMyMemDC> memDC;
    CRowCollection* row = BeginRowDrawing(pDC, pDoc, memDC);
    if (row == nullptr) {
        return;
    }
    CDC* dc = memDC->GetDrawingDC();

    CBrush grey(kGrey);
    CBrush* oldBrush = dc->SelectObject(&grey);
    // Outlines two device pixels wide, whatever the zoom or the printer's resolution.
    POINT ends[2] = {{0, 0}, {2, 0}};
    // The difference of two converted points is used, so a shifted origin does not matter. At 100
    // pixels per inch two pixels become 20 units.
    dc->DPtoLP(ends, 2);
    CPen solid(PS_SOLID, std::abs(ends[1].x - ends[0].x), kBlack);
    // Width 0 means one device pixel, and GDI draws this kind of dotted pen only at that width.
    CPen dotted(PS_DOT, 0, kBlack);
    CPen* oldPen = dc->SelectObject(&solid);
    const SegmentPens pens{&solid, &dotted};

    // The row title gets a reach of its own because it must not count when nothing else is drawn.
    Reach title;
    Label(dc, "Row: " + std::to_string(pDoc->GetRowNumber(row)), RECT{300, -250, 6000, -499},
          DT_RIGHT, title);

    Reach reach;
    if (row->m_pSegment) {
        switch (row->m_nType) {
            case res::IDS_RING_DISK:
                reach = DrawDisk(dc, row);
                break;
            case res::IDS_RING_FLAT:
            case res::IDS_RING_OPEN_SEGMENT:
            case res::IDS_RING_WHEEL:
                reach = DrawFlat(dc, row, pens);
                break;
            case res::IDS_RING_STAVE:
            case res::IDS_RING_COMPOUND:
                reach = DrawSideAndEnd(dc, row);
                break;
            case res::IDS_RING_VENEER:
                reach = DrawVeneer(dc, row, pens);
                break;
            default:
                // Blank Space has no template: its reach is nothing, not the last row's.
                break;
        }
    }
    // A row without a template thus keeps a reach of 0 by 0 instead of one as large as its title.
    if (reach.width > 0) {
        reach.Include(title);
    }

    // The brush and pens are destroyed before the memory context, which was declared first, so the
    // old ones have to be selected back here.
    dc->SelectObject(oldBrush);
    m_nExtentX = reach.width;
    m_nExtentY = reach.height;
    SetScrollRange(SB_VERT, 0, reach.height, true);
    SetScrollRange(SB_HORZ, 0, reach.width, true);
    dc->SelectObject(oldPen);
}
