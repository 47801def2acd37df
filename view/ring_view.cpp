// The ring view: the current row's ring seen from above at true size (0.001 inch, y up), and
// below it a box of the row's details with a small reference picture.
#include "view/ring_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "document/ostrand_doc.h"
#include "model/dimension.h"
#include "model/ring_cutting.h"
#include "model/segment.h"
#include "model/segment_math.h"
#include "model/settings.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "view/my_mem_dc.h"
#include "view/ostrand_view.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRowNumberColor = RGB(0, 0, 255);
constexpr int kPictureWidth = 117;
constexpr int kPictureHeight = 123;
constexpr int kMinDetailsHeight = 1200;

// A range test on the string ids: a new drawn ring type needs an id between Disk and Wheel, or the
// ring view falls back to the vessel for it.
bool IsDrawnRing(unsigned type) {
    return type >= res::IDS_RING_DISK && type <= res::IDS_RING_WHEEL &&
           type != res::IDS_RING_BLANK_SPACE;
}

// The regular octagon of the picture, flat sides at top and bottom.
void Octagon(double cx, double cy, double radius, POINT (&pts)[8]) {
    // The corners start at 22.5 degrees and go round in steps of 45. The sine is subtracted
    // because y grows downwards in the picture: centre (58, 71) and radius 50 put the first corner
    // at (104, 52).
    for (int i = 0; i < 8; ++i) {
        const double a = (22.5 + 45.0 * i) * kDegToRad;
        pts[i] = POINT{static_cast<int>(std::lround(cx + radius * std::cos(a))),
                       static_cast<int>(std::lround(cy - radius * std::sin(a)))};
    }
}

// Each head is one stroke: from 4 pixels inside the end, in to the tip, and out again. GDI's
// LineTo leaves out its end point, so aiming at y + 4 paints down to y + 3 and matches the y - 3
// of the other side.
void Arrowed(CDC* dc, int x1, int x2, int y) {
    dc->MoveTo(x1, y);
    dc->LineTo(x2, y);
    for (const int x : {x1, x2}) {
        const int inward = x == x1 ? 4 : -4;
        dc->MoveTo(x + inward, y - 3);
        dc->LineTo(x, y);
        dc->LineTo(x + inward, y + 4);
    }
}

// The lines of the row's own type, after its first line.
void AppendTypeDetails(COstrandDoc& doc, CRowCollection* row, std::string* labels,
                       std::string* values) {
    // Every line goes through add, which puts one line break into both columns, so a caption and
    // its value stay side by side. Writing to only one of the two strings would shift all later
    // lines against each other.
    const auto rv = [row](unsigned id) { return COstrandDoc::GetRowValue(row, id); };
    const auto add = [&](unsigned id, double value) { AppendRowDetail(id, value, labels, values); };
    const CSegment& ring = *row->m_pSegment;
    const RingCutting cut = ComputeRingCutting(*row, g_settings);
    // The walls depend on the row before this one as well as on the row itself, which is why the
    // document is passed in.
    const auto walls = [&] {
        const RingWalls ringWalls = ComputeRingWalls(*row, doc.GetPreviousRow(row));
        add(res::IDS_UPPER_WALL_WIDTH, ringWalls.upper);
        add(res::IDS_LOWER_WALL_WIDTH, ringWalls.lower);
    };
    const auto diameters = [&] {
        add(res::IDS_UPPER_OUTSIDE_DIAMETER, ring.GetUpperOutsideDiameter());
        add(res::IDS_LOWER_OUTSIDE_DIAMETER, ring.GetLowerOutsideDiameter());
        add(res::IDS_UPPER_INSIDE_DIAMETER, cut.upperInsideDiameter);
        add(res::IDS_LOWER_INSIDE_DIAMETER, cut.lowerInsideDiameter);
    };

    add(res::IDS_SEGMENTS, cut.segmentCount);
    switch (row->m_nType) {
        case res::IDS_RING_DISK:
            add(res::IDS_OUTSIDE_DIAMETER, rv(res::IDS_OUTSIDE_DIAMETER));
            walls();
            break;
        case res::IDS_RING_FLAT:
        case res::IDS_RING_OPEN_SEGMENT:
        case res::IDS_RING_WHEEL:
            add(res::IDS_OUTSIDE_DIAMETER, rv(res::IDS_OUTSIDE_DIAMETER));
            add(res::IDS_INSIDE_DIAMETER, rv(res::IDS_INSIDE_DIAMETER));
            walls();
            add(res::IDS_BOARD_THICKNESS, rv(res::IDS_BOARD_THICKNESS));
            if (row->m_nType == res::IDS_RING_FLAT) {
                add(res::IDS_VERTICAL_SPACERS, rv(res::IDS_VERTICAL_SPACERS));
            } else if (row->m_nType == res::IDS_RING_OPEN_SEGMENT) {
                add(res::IDS_OUTSIDE_OPEN_SPACE, rv(res::IDS_OUTSIDE_OPEN_SPACE));
            } else {
                // A Wheel keeps its spoke width in the row value that a Flat ring uses for its
                // vertical spacers: it is read under that id but captioned and formatted as a
                // spoke width.
                add(res::IDS_SPOKE_WIDTH, rv(res::IDS_VERTICAL_SPACERS));
            }
            add(res::IDS_SEGMENT_EDGE_LENGTH, cut.upperEdgeLength);
            add(res::IDS_BOARD_WIDTH, cut.boardWidth);
            add(res::IDS_ECONOMY_BOARD_LENGTH, cut.boardLength);
            add(res::IDS_MITER_ANGLE, cut.miterAngle);
            break;
        case res::IDS_RING_STAVE:
            diameters();
            walls();
            add(res::IDS_BOARD_THICKNESS, rv(res::IDS_BOARD_THICKNESS));
            // The details name the edge at the upper diameter, whichever is longer; only a
            // Compound names its longer edge.
            add(res::IDS_SEGMENT_EDGE_LENGTH, cut.upperEdgeLength);
            // For a Stave the board width of the cutting is the length of the segment along its
            // slant, so it gets that caption here.
            add(res::IDS_SEGMENT_LENGTH, cut.boardWidth);
            add(res::IDS_ECONOMY_BOARD_LENGTH, cut.boardLength);
            add(res::IDS_MITER_ANGLE, cut.miterAngle);
            add(res::IDS_BLADE_TILT_ANGLE, cut.bladeTiltAngle);
            add(res::IDS_SLOPE, cut.slope);
            break;
        case res::IDS_RING_COMPOUND:
            diameters();
            walls();
            add(res::IDS_BOARD_THICKNESS, rv(res::IDS_BOARD_THICKNESS));
            add(res::IDS_SEGMENT_EDGE_LENGTH, cut.segmentEdgeLength);
            add(res::IDS_BOARD_WIDTH, cut.boardWidth);
            add(res::IDS_ECONOMY_BOARD_LENGTH, cut.boardLength);
            add(res::IDS_MITER_ANGLE, cut.miterAngle);
            add(res::IDS_BLADE_TILT_ANGLE, cut.bladeTiltAngle);
            break;
        case res::IDS_RING_VENEER:
            add(res::IDS_OUTSIDE_DIAMETER, rv(res::IDS_OUTSIDE_DIAMETER));
            add(res::IDS_INSIDE_DIAMETER, rv(res::IDS_INSIDE_DIAMETER));
            walls();
            add(res::IDS_SEGMENT_EDGE_LENGTH, cut.upperEdgeLength);
            add(res::IDS_RING_THICKNESS, rv(res::IDS_RING_THICKNESS));
            add(res::IDS_VENEER_WIDTH, cut.boardWidth);
            add(res::IDS_VENEER_LENGTH, cut.boardLength);
            add(res::IDS_MITER_ANGLE, cut.miterAngle);
            break;
        case res::IDS_RING_BLANK_SPACE:
            add(res::IDS_HEIGHT_OF_SPACE, rv(res::IDS_HEIGHT_OF_SPACE));
            break;
        default:
            break;
    }
}

}  // namespace

// The line break comes before the text, so the strings never end in an empty line that would
// deepen the measured box. A missing caption still takes its line, which keeps the columns level.
void AppendRowDetail(unsigned nLabelId, double value, std::string* pLabels, std::string* pValues) {
    *pLabels += '\n';
    *pValues += '\n';
    *pLabels += res::LoadString(nLabelId);
    *pValues += CDimension(value).Format(static_cast<int>(nLabelId));
}

bool MakeRowDetailsPicture(CDC* pDC, CBitmap* bitmap) {
    if (!bitmap->CreateBitmap(kPictureWidth, kPictureHeight)) {
        return false;
    }
    CDC dc;
    if (!dc.CreateCompatibleDC(pDC)) {
        return false;
    }
    // The old bitmap, pen, brush and font are kept because each has to go back into the context
    // before the function ends.
    CBitmap* oldBitmap = dc.SelectObject(bitmap);
    dc.SetMapMode(MM_TEXT);
    dc.PatBlt(0, 0, kPictureWidth, kPictureHeight, WHITENESS);

    CPen pen(PS_SOLID, 1, kBlack);
    CPen* oldPen = dc.SelectObject(&pen);
    CGdiObject* oldBrush = dc.SelectStockObject(WHITE_BRUSH);
    const double cx = 58.0;
    const double cy = 71.0;
    POINT outer[8];
    POINT inner[8];
    Octagon(cx, cy, 50.0, outer);
    Octagon(cx, cy, 30.0, inner);
    dc.Polygon(outer, 8);
    dc.Polygon(inner, 8);
    // Both octagons share centre and angles, so joining equal indices gives the radial joints
    // between the eight segments.
    for (int i = 0; i < 8; ++i) {
        dc.MoveTo(outer[i]);
        dc.LineTo(inner[i]);
    }

    // OD across the top of the ring, ID across its hole.
    const int odLeft = static_cast<int>(cx - 50.0 * std::cos(22.5 * kDegToRad)) - 4;
    // Half the ring's width is 50 × cos 22.5° = 46.19, so the marks stand at 11 - 4 = 7 and 104 +
    // 4 = 108, just outside the ring and inside the 117 pixels. The dimension line at y = 17
    // clears the ring's top edge at 25.
    const int odRight = static_cast<int>(cx + 50.0 * std::cos(22.5 * kDegToRad)) + 4;
    Arrowed(&dc, odLeft, odRight, 17);
    dc.MoveTo(odLeft, 13);
    dc.LineTo(odLeft, static_cast<int>(cy));
    dc.MoveTo(odRight, 13);
    dc.LineTo(odRight, static_cast<int>(cy));
    // 30 × cos 22.5° = 27.7 is cut to 27, so the inner line runs from 31 to 85 and does not pass
    // the sides of the hole.
    const int idHalf = static_cast<int>(30.0 * std::cos(22.5 * kDegToRad));
    Arrowed(&dc, static_cast<int>(cx) - idHalf, static_cast<int>(cx) + idHalf,
            static_cast<int>(cy) + 4);

    // Pixel-sized, so the letters fit the picture on any device the context is made for.
    CFont font;
    font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    RECT od{0, 1, kPictureWidth, 16};
    dc.DrawText("OD", &od, DT_CENTER | DT_SINGLELINE);
    RECT id{static_cast<int>(cx) - idHalf, static_cast<int>(cy) - 14, static_cast<int>(cx) + idHalf,
            static_cast<int>(cy) + 1};
    dc.DrawText("ID", &id, DT_CENTER | DT_SINGLELINE);

    // The font and the pen are destroyed before the context, since they were declared after it;
    // they must not still be selected then.
    if (oldFont != nullptr) {
        dc.SelectObject(oldFont);
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    // The caller selects this bitmap into a context of its own, and GDI lets a bitmap be selected
    // into only one context at a time.
    dc.SelectObject(oldBitmap);

    // One bit per pixel, as the picture always was: smoothed text edges become black or white.
    if (DibPixels* pixels = bitmap->Pixels()) {
        for (std::uint32_t& p : pixels->bits) {
            // A brightness weighted 3 : 6 : 1. The limit of 224 lies near white, so a smoothed
            // edge of grey 200 turns black and thin letters keep their strokes, while grey 230
            // turns white.
            const unsigned luma =
                (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
            p = PixelFromColor(luma < 224 ? kBlack : kWhite);
        }
    }
    return true;
}

// Measures both text columns first, because the white box is sized from them and has to be painted
// before the text. y grows upwards here, so everything below the top is reached by subtracting.
// Without a segment the size stays 0 by 0, and a caller can add it without a test.
void COstrandView::DrawRowDetails(CDC* pDC, int x, int y, COstrandDoc* pDoc, CRowCollection* pRow,
                                  SIZE* pSize) {
    *pSize = SIZE{0, 0};
    if (pDoc == nullptr || pRow == nullptr || !pRow->m_pSegment) {
        return;
    }
    // The row's type is itself the string id of the type's name.
    std::string labels(res::LoadString(pRow->m_nType));
    const char* species = pRow->m_pSegment->GetSpecies();
    if (species != nullptr && *species != '\0') {
        labels += " - ";
        labels += species;
    }
    std::string values;
    AppendTypeDetails(*pDoc, pRow, &labels, &values);

    // The context is declared after the bitmap and so destroyed first, which frees the bitmap from
    // it; no old bitmap has to be selected back.
    CBitmap picture;
    CDC pictureDC;
    bool hasPicture = MakeRowDetailsPicture(pDC, &picture) && pictureDC.CreateCompatibleDC(pDC);
    if (hasPicture) {
        pictureDC.SelectObject(&picture);
        // Confirms that the bitmap really is the selected one; otherwise the details are drawn
        // without a picture.
        hasPicture = pictureDC.GetCurrentBitmap() == &picture;
    }
    // The source stays in pixels: converted to the target's units and back, the picture's size
    // could round one pixel beyond the bitmap.
    if (hasPicture) {
        pictureDC.SetMapMode(MM_TEXT);
    }

    // The box starts one unit wide and high, and DT_CALCRECT grows it to fit the text without
    // drawing. Its left edge lies 100 right of the dividing line at x + 1200.
    RECT labelsBox{x + 1300, y - 300, x + 1301, y - 301};
    // DT_NOPREFIX keeps an "&" in a species name from being taken as an underline mark. Measuring
    // and drawing need the same flag, or the width would not fit.
    pDC->DrawText(labels, &labelsBox, DT_CALCRECT | DT_LEFT | DT_NOPREFIX);
    RECT valuesBox{labelsBox.right + 100, y - 300, labelsBox.right + 101, y - 301};
    pDC->DrawText(values, &valuesBox, DT_CALCRECT | DT_LEFT);

    // The labels' depth serves for both columns because they hold the same number of line breaks.
    // With y = -3000 and text 400 high the bottom comes to -3900; 900 is under the minimum, so it
    // moves to -4200.
    RECT outer{x, y, valuesBox.right + 100, labelsBox.bottom - 200};
    // Room for the one-inch picture however few lines there are.
    if (std::abs(outer.bottom - y) < kMinDetailsHeight) {
        outer.bottom = y - kMinDetailsHeight;
    }

    // The white fill also covers any grid lines behind the text.
    CGdiObject* oldBrush = pDC->SelectStockObject(WHITE_BRUSH);
    pDC->RoundRect(outer.left, outer.top, outer.right, outer.bottom, 100, 100);
    pDC->DrawText(labels, &labelsBox, DT_LEFT | DT_NOPREFIX);
    pDC->DrawText(values, &valuesBox, DT_LEFT);

    // The values column leaves its first line empty for the row number.
    pDC->SetTextColor(kRowNumberColor);
    pDC->DrawText(std::to_string(pDoc->GetRowNumber(pRow)), &valuesBox, DT_RIGHT | DT_SINGLELINE);
    // The colour becomes black, not what it was before the call; a caller using another colour has
    // to set it again.
    pDC->SetTextColor(kBlack);

    if (hasPicture) {
        // The negative height runs the picture downwards from y - 100, upright in a y-up context.
        // 117 × 123 pixels are stretched to a full square inch.
        pDC->StretchBlt(x + 100, y - 100, 1000, -1000, &pictureDC, 0, 0, kPictureWidth,
                        kPictureHeight, SRCCOPY);
    }

    pDC->MoveTo(x + 1200, y - 100);
    pDC->LineTo(x + 1200, outer.bottom + 100);
    if (oldBrush != nullptr) {
        pDC->SelectObject(oldBrush);
    }
    *pSize = SIZE{outer.right - x, std::abs(outer.bottom - y)};
}

// Stacks the title, the ring and the details box from top to bottom, with height counting the
// depth used so far as a positive number. Without a current row it returns early and leaves the
// extents and scroll ranges as they were.
void COstrandView::DrawRingView(CDC* pDC, COstrandDoc* pDoc) {
    std::optional<CMyMemDC> memDC;
    CRowCollection* row = BeginRowDrawing(pDC, pDoc, memDC);
    if (row == nullptr) {
        return;
    }
    CDC* dc = memDC->GetDrawingDC();

    const int number = pDoc->GetRowNumber(row);
    const std::string title = "Row: " + std::to_string(number);
    RECT box{250, -250, 6000, -499};
    dc->DrawText(title, &box, DT_LEFT);
    const int yT = -250 - dc->GetTextExtent(title).cy;

    int height = 0;
    int width = 0;
    bool details = true;
    if (row->m_pSegment && IsDrawnRing(row->m_nType)) {
        // The ring shown, and every later drawing of the row, use the project's spacer species.
        row->m_pSegment->SetVertSpecies(pDoc->GetVertSpecies());
        // DrawRing's result is taken as the ring's size both ways. With a title 170 high and a
        // result of 8000, yT is -420, the height 420 + 8000 + 250 = 8670 and the width 8250; the
        // details then start at y = -8670.
        const int e = row->m_pSegment->DrawRing(dc, number, 250, yT, true);
        height = std::abs(yT) + e + 250;
        width = std::max(6000, e + 250);
    } else if (row->m_pSegment && row->m_nType == res::IDS_RING_BLANK_SPACE) {
        // Blank Space has no ring, so its details box follows directly under the title.
        height = std::abs(yT) + 250;
        width = 6000;
    } else {
        // Nothing this view can show: back to the vessel.
        details = false;
        // The mode is changed during painting, so this pass ends with extents of 0 and the repaint
        // asked for here shows the vessel.
        pDoc->m_nViewMode = VIEW_VESSEL;
        Invalidate();
    }
    if (details) {
        SIZE size{};
        DrawRowDetails(dc, 250, -height, pDoc, row, &size);
        // The box starts at x = 250, so its right edge is its width plus 250.
        width = std::max(width, static_cast<int>(size.cx) + 250);
        height += size.cy;
    }

    m_nExtentY = height;
    m_nExtentX = width;
    SetScrollRange(SB_VERT, 0, height, true);
    SetScrollRange(SB_HORZ, 0, width, true);
}
