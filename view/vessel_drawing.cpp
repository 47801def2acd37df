// The vessel and cutaway views: the current plan seen from the side, row above row, with the
// project's texts, the grid, the selection marks, the wall profile and the glue-line widths.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/dimension.h"
#include "model/quad.h"
#include "model/ring_cutting.h"
#include "model/segment.h"
#include "model/species.h"
#include "resources/string_ids.h"
#include "view/my_mem_dc.h"
#include "view/ostrand_view.h"
#include "view/printing.h"

namespace {

constexpr COLORREF kGradientTop = RGB(255, 255, 255);
constexpr COLORREF kGradientBottom = RGB(83, 148, 179);
constexpr COLORREF kCurrentRowColor = RGB(0, 0, 255);
constexpr COLORREF kActiveRowColor = RGB(255, 0, 0);
constexpr COLORREF kSelectedRowColor = RGB(0, 255, 0);
constexpr COLORREF kSelectedSegmentColor = RGB(255, 0, 0);
constexpr COLORREF kWallColor = RGB(0, 255, 128);
constexpr COLORREF kNegativeWallColor = RGB(255, 0, 0);
constexpr COLORREF kGridMainColor = RGB(87, 207, 87);
constexpr COLORREF kGridFineColor = RGB(151, 255, 151);

// Narrower than this the vessel is no longer worth seeing; it may then run off the window.
constexpr double kMinScale = 2.0;
// Plans narrower than this are drawn as if they were this wide, so a small base is not blown up.
constexpr double kMinDrawnWidth = 8.0;
constexpr int kMargin = 5;
constexpr int kFrameStrip = 10;

int Clamp(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, -kMaxCoordinate, kMaxCoordinate));
}

COLOR16 Channel(unsigned value) {
    return static_cast<COLOR16>(value << 8);
}

bool IsBlank(const CSegment& segment) {
    return segment.GetTypeNameId() == res::IDS_RING_BLANK_SPACE;
}

// Pixels per inch: the whole vessel (and the overlay, when shown) fits the area, and no plan is
// narrower than 8 inches.
double VesselScale(const COstrandDoc& doc, const RECT& rect, bool overlay) {
    double width = doc.GetBowlWidth();
    double height = doc.GetBowlHeight();
    if (overlay) {
        height = std::max(height, doc.m_dProfileHeight);
        width = std::max(width, doc.m_dProfileDiameter);
    }
    if (!(width >= kMinDrawnWidth)) {
        width = kMinDrawnWidth;
    }
    const int across = rect.right - rect.left;
    const double availableWidth = across - across / 10;
    const double availableHeight = rect.bottom - rect.top - 10;
    double scale = availableWidth / width;
    // A plan without height (no rows yet) is fitted by its width alone.
    if (height > 0.0) {
        scale = std::min(scale, availableHeight / height);
    }
    if (!(scale >= kMinScale)) {
        scale = kMinScale;
    }
    return scale;
}

// One row's place in the drawing: the two halves of its wall and its whole band.
struct RowBand {
    int topY = 0;
    int bottomY = 0;
    CQuad left;
    CQuad right;
    CQuad outline;
};

RowBand LayOutRow(const CSegment& segment, double height, const RECT& rect, int centre, int bottomY,
                  double scale) {
    const double half = scale * 0.5;
    const double upperOd = segment.GetUpperOutsideDiameter();
    const double lowerOd = segment.GetLowerOutsideDiameter();
    const double upperId = segment.GetUpperInsideDiameter();
    const double lowerId = segment.GetLowerInsideDiameter();

    RowBand band;
    band.bottomY = bottomY;
    band.topY = Clamp(std::int64_t{bottomY} - Trunc(std::ceil(height * scale)));
    const auto at = [centre](double diameter, double half, int side) {
        return Clamp(std::int64_t{centre} + std::int64_t{side} * Trunc(diameter * half));
    };
    const int top = band.topY;
    const int bottom = band.bottomY;
    if (upperOd == 0.0 && lowerOd == 0.0) {
        // A space between rings spans the whole window, so it can be hit anywhere across.
        CQuad full;
        full.m_pts = {POINT{rect.left, top}, POINT{rect.right, top}, POINT{rect.right, bottom},
                      POINT{rect.left, bottom}};
        band.left = full;
        band.right = full;
    } else {
        band.left.m_pts = {POINT{at(upperOd, half, -1), top}, POINT{at(upperId, half, -1), top},
                           POINT{at(lowerId, half, -1), bottom},
                           POINT{at(lowerOd, half, -1), bottom}};
        band.right.m_pts = {POINT{at(upperId, half, 1), top}, POINT{at(upperOd, half, 1), top},
                            POINT{at(lowerOd, half, 1), bottom},
                            POINT{at(lowerId, half, 1), bottom}};
    }
    band.outline.m_pts = {band.left.m_pts[CQuad::kTopLeft], band.right.m_pts[CQuad::kTopRight],
                          band.right.m_pts[CQuad::kBottomRight],
                          band.left.m_pts[CQuad::kBottomLeft]};
    return band;
}

// Where two rows are glued, on the left half of the vessel: the outer and the inner end of the
// glued surface, and the rows on either side of it (upper null for a rim).
struct GluePair {
    POINT outer;
    POINT inner;
    const CRowCollection* upper = nullptr;
    const CRowCollection* lower = nullptr;
    bool startsWall = false;  // no wall joins it to the pair before
};

// The glue lines of a plan, collected from the bottom row up. A space between rings breaks the
// wall: the part below it ends with its own rim, the part above it starts at the bottom face of
// its first ring, and no wall is drawn across the space.
class GlueLines {
public:
    void AddRow(const CRowCollection* row, const RowBand& band, bool blank) {
        if (blank) {
            EndWall();
        } else {
            // Whether a row lies below is known here, not guessed from where it was drawn.
            if (m_previous != nullptr) {
                const auto& below = m_previousBand.left.m_pts;
                const auto& here = band.left.m_pts;
                // From the narrower of the two outside edges to the wider of the inside edges.
                m_pairs.push_back({
                    {std::max(here[CQuad::kBottomLeft].x, below[CQuad::kTopLeft].x), band.bottomY},
                    {std::min(below[CQuad::kTopRight].x, here[CQuad::kBottomRight].x),
                     band.bottomY},
                    row,
                    m_previous,
                    m_wallBroken,
                });
                m_wallBroken = false;
            }
            m_top = row;
            m_topBand = band;
            m_topHasRowBelow = m_previous != nullptr;
        }
        m_previous = row;
        m_previousBand = band;
    }

    // The rim of the topmost ring; call once after the last row.
    void EndWall() {
        if (m_top != nullptr && m_topHasRowBelow) {
            const auto& top = m_topBand.left.m_pts;
            m_pairs.push_back({top[CQuad::kTopLeft], top[CQuad::kTopRight], nullptr, m_top});
        }
        m_top = nullptr;
        m_wallBroken = true;
    }

    const std::vector<GluePair>& Pairs() const { return m_pairs; }

private:
    std::vector<GluePair> m_pairs;
    const CRowCollection* m_previous = nullptr;
    RowBand m_previousBand;
    const CRowCollection* m_top = nullptr;  // the topmost ring of the current wall
    RowBand m_topBand;
    bool m_topHasRowBelow = false;
    bool m_wallBroken = false;
};

// The row's frame across the whole drawing, with a marker strip at either end.
void FrameRow(CDC* dc, const CSegment& segment, const RECT& area, CBrush* brush) {
    CQuad outline;
    segment.GetOutline(outline);
    RECT frame = outline.GetBoundingRect();
    frame.left = area.left;
    frame.right = area.right;
    dc->FrameRect(&frame, brush);
    const RECT leftStrip{frame.left, frame.top, frame.left + kFrameStrip, frame.bottom};
    const RECT rightStrip{frame.right - kFrameStrip, frame.top, frame.right, frame.bottom};
    dc->FillRect(&leftStrip, brush);
    dc->FillRect(&rightStrip, brush);
}

// The wall between consecutive glue lines, hatched red where the wall would be thinner than
// nothing. mirror maps a left-half x to the drawing's side.
template <typename Mirror>
void DrawWallBands(CDC* dc, const std::vector<GluePair>& pairs, Mirror mirror, CBrush* wall,
                   CBrush* negative) {
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const GluePair& current = pairs[k];
        const GluePair& previous = k == 0 || current.startsWall ? current : pairs[k - 1];
        const POINT band[4] = {
            {mirror(current.outer.x), current.outer.y},
            {mirror(current.inner.x), current.inner.y},
            {mirror(previous.inner.x), previous.inner.y},
            {mirror(previous.outer.x), previous.outer.y},
        };
        if (wall != nullptr) {
            const bool inverted =
                current.inner.x < current.outer.x || previous.inner.x < previous.outer.x;
            dc->SelectObject(inverted ? negative : wall);
        }
        dc->Polygon(band, 4);
    }
}

// The grid over r, in logical units.
void DrawGridLines(CDC* pDC, double spacing, const RECT& r) {
    CPen mainPen(PS_DASHDOT, 0, kGridMainColor);
    CPen finePen(PS_DOT, 0, kGridFineColor);
    const int c = Clamp((std::int64_t{r.right} - r.left) / 2);
    const int d = Clamp((std::int64_t{r.bottom} - r.top) / 2);

    const auto vertical = [&](std::int64_t x) {
        pDC->MoveTo(Clamp(x), r.top);
        pDC->LineTo(Clamp(x), r.bottom);
    };
    const auto horizontal = [&](std::int64_t y) {
        pDC->MoveTo(r.left, Clamp(y));
        pDC->LineTo(r.right, Clamp(y));
    };

    CPen* const oldPen = pDC->SelectObject(&mainPen);
    vertical(c);
    horizontal(d);
    // Lines closer than a unit apart would never reach the edge.
    if (std::isfinite(spacing) && spacing >= 1.0) {
        const double height = std::fabs(static_cast<double>(r.top) - r.bottom);
        for (double o = 0.0; r.right >= c + o || height >= o + std::abs(d); o += spacing) {
            pDC->SelectObject(&finePen);
            const int f = Trunc(spacing * 0.5 + o);
            vertical(std::int64_t{c} + f);
            vertical(std::int64_t{c} - f);
            horizontal(std::int64_t{d} + f);
            horizontal(std::int64_t{d} - f);
            pDC->SelectObject(&mainPen);
            const int m = Trunc(o + spacing);
            vertical(std::int64_t{c} + m);
            vertical(std::int64_t{c} - m);
            horizontal(std::int64_t{d} + m);
            horizontal(std::int64_t{d} - m);
        }
    }
    pDC->SelectObject(oldPen);
}

// The project's comment at the top right and the plan's name at the top left.
void DrawTitles(CDC* dc, const COstrandDoc& doc, const RECT& rect) {
    CFont font;
    font.CreateFont(0, 0, 0, 0, FW_LIGHT, 1, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, nullptr);
    CFont* const oldFont = dc->SelectObject(&font);
    const int oldBkMode = dc->SetBkMode(TRANSPARENT);
    if (const std::string_view comment = doc.GetComment(); !comment.empty()) {
        RECT box{rect.left, rect.top + kMargin, rect.right - kMargin, rect.bottom};
        constexpr unsigned kFormat = DT_RIGHT | DT_NOPREFIX;
        dc->DrawText(comment, &box, kFormat);
    }
    if (const CPlan* plan = doc.GetCurrentPlan(); plan != nullptr) {
        RECT box{rect.left + kMargin, rect.top + kMargin, rect.right, rect.bottom};
        dc->DrawText(plan->m_strName, &box, DT_NOPREFIX);
    }
    dc->SetBkMode(oldBkMode);
    dc->SelectObject(oldFont);
}

// In the cutaway a row shows its wall cut through, in its wood's plain colour: a disk whole, a
// space not at all.
void FillRowBand(CDC* dc, const CSegment& segment, const RowBand& band) {
    CBrush wood(g_species.GetColor(segment.GetSpecies()));
    CBrush* const oldBrush = dc->SelectObject(&wood);
    const unsigned type = segment.GetTypeNameId();
    if (type == res::IDS_RING_DISK) {
        dc->Polygon(band.outline.m_pts.data(), 4);
    } else if (type != res::IDS_RING_BLANK_SPACE) {
        dc->Polygon(band.left.m_pts.data(), 4);
        dc->Polygon(band.right.m_pts.data(), 4);
    }
    dc->SelectObject(oldBrush);
}

// Every row from the bottom up, each framed when it is selected and rows are marked; answers the
// plan's glue lines.
std::vector<GluePair> DrawRows(CDC* dc, COstrandDoc& doc, const RECT& rect, int centre,
                               double scale, bool bFull, bool markRows) {
    CBrush activeBrush(kActiveRowColor);
    CBrush selectedBrush(kSelectedRowColor);
    GlueLines glueLines;
    const int baseY = rect.bottom - kMargin;
    double stacked = 0.0;  // inches below the current row
    int rowNumber = 0;

    for (CRowCollection* row = doc.GetFirstRow(); row != nullptr; row = row->GetNext()) {
        CSegment* const segment = row->m_pSegment.get();
        if (segment == nullptr) {
            continue;
        }
        ++rowNumber;
        const int bottomY = Clamp(std::int64_t{baseY} - Trunc(stacked * scale));
        // An impossible ring without a height of its own is still drawn, hatched, to be clicked.
        const double height = RingBandHeight(*row);
        const RowBand band = LayOutRow(*segment, height, rect, centre, bottomY, scale);

        // Every ring shows the project's current spacer wood.
        segment->SetVertSpecies(doc.GetVertSpecies());
        segment->DrawProfile(dc, band.outline, rowNumber, doc.m_nRotation, bFull);
        if (!bFull) {
            FillRowBand(dc, *segment, band);
        }

        stacked += height;
        glueLines.AddRow(row, band, IsBlank(*segment));

        if (markRows && segment->m_bSelected) {
            FrameRow(dc, *segment, rect, row == doc.m_pActiveRow ? &activeBrush : &selectedBrush);
        }
    }
    glueLines.EndWall();
    return glueLines.Pairs();
}

// The current row's frame, drawn last: blue wins over red and green.
void MarkCurrentRow(CDC* dc, const COstrandDoc& doc, const RECT& rect) {
    if (const CRowCollection* current = doc.GetCurrentRow();
        current != nullptr && current->m_pSegment) {
        CBrush currentBrush(kCurrentRowColor);
        FrameRow(dc, *current->m_pSegment, rect, &currentBrush);
    }
}

// The selected segments of every row, outlined where the last drawing put them.
void MarkSelectedSegments(CDC* dc, const COstrandDoc& doc) {
    CPen pen(PS_SOLID, 2, kSelectedSegmentColor);
    CPen* const oldPen = dc->SelectObject(&pen);
    CGdiObject* const oldBrush = dc->SelectStockObject(NULL_BRUSH);
    for (const CRowCollection* row = doc.GetFirstRow(); row != nullptr; row = row->GetNext()) {
        if (!row->m_pSegment) {
            continue;
        }
        const int count = row->m_pSegment->GetSegmentCount();
        for (const auto& record : row->m_pSegment->GetIndividualSegments()) {
            if (record->m_nNumber <= count && record->m_bSelected && record->m_bDrawn) {
                dc->Polygon(record->m_quad.m_pts.data(), 4);
            }
        }
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

// The wall between the glue lines on both halves of the vessel: hatched on screen, outlined on
// paper.
void DrawWallProfile(CDC* dc, const std::vector<GluePair>& pairs, int centre, bool printing) {
    CPen pen(PS_DASH, 1, kWallColor);
    CBrush wall;
    CBrush negative;
    CPen* const oldPen = dc->SelectObject(&pen);
    CBrush* const oldBrush = dc->GetCurrentBrush();
    if (printing) {
        dc->SelectStockObject(NULL_BRUSH);
    } else {
        wall.CreateHatchBrush(HS_DIAGCROSS, kWallColor);
        negative.CreateHatchBrush(HS_DIAGCROSS, kNegativeWallColor);
    }
    dc->SetBkMode(TRANSPARENT);
    CBrush* const wallBrush = printing ? nullptr : &wall;
    DrawWallBands(
        dc, pairs, [](int x) { return x; }, wallBrush, &negative);
    DrawWallBands(
        dc, pairs, [centre](int x) { return Clamp(2 * std::int64_t{centre} - x - 1); }, wallBrush,
        &negative);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->SetBkMode(OPAQUE);
}

// Each glue line shows the width of its glued surface; the rim its ring's wall.
void DrawGlueLineWidths(CDC* dc, const std::vector<GluePair>& pairs) {
    for (const GluePair& pair : pairs) {
        const std::string text =
            CDimension(CalcGlueLineWidth(pair.upper, pair.lower)).Format(res::IDS_BOARD_WIDTH);
        const SIZE extent = dc->GetTextExtent(text);
        const int x0 = pair.outer.x;
        const int x1 = pair.inner.x;
        const int y = pair.outer.y;
        const int mid = x0 + (x1 - x0) / 2;
        RECT box{mid - extent.cx / 2, y - extent.cy / 2, mid + extent.cx / 2 + 1,
                 y + extent.cy / 2 + 1};
        dc->DrawText(text, &box, DT_CENTER | DT_VCENTER);
    }
}

}  // namespace

void COstrandView::DrawVessel(CDC* pDC, COstrandDoc* pDoc, const RECT& rect, bool bFull) {
    if (pDoc == nullptr) {
        PaintBackground(pDC);
        return;
    }
    pDC->SetMapMode(MM_TEXT);
    const bool printingTarget = pDC->IsPrinting();
    const bool vesselMode = pDoc->m_nViewMode == VIEW_VESSEL;
    // The gradient covers the screen anyway; a grid or a printed vessel wants white.
    const COLORREF fill = !printingTarget && !pDoc->m_bShowGrid && vesselMode
                              ? CMyMemDC::kFillNone
                              : CMyMemDC::kFillWhite;
    CMyMemDC memDC(pDC, &rect, fill, 1.0, GetPaintBitmap(pDC, 1.0));
    CDC* const dc = memDC.GetDrawingDC();
    const bool printing = dc->IsPrinting();

    // A printed vessel saves the ink; a printed cutaway keeps its background.
    if (!pDoc->m_bShowGrid && (!printingTarget || !vesselMode)) {
        DrawBackground(dc, rect);
    }

    const int centre = rect.left + (rect.right - rect.left) / 2;
    const bool overlay = IsOverlayShown();
    const double scale = VesselScale(*pDoc, rect, overlay);

    if (pDoc->m_bShowGrid) {
        DrawGrid(dc, scale, rect);
    }
    DrawTitles(dc, *pDoc, rect);

    const bool markRows = !printing && pDoc->m_nSelectionMode == SEL_ROWS;
    const std::vector<GluePair> pairs = DrawRows(dc, *pDoc, rect, centre, scale, bFull, markRows);
    if (markRows) {
        MarkCurrentRow(dc, *pDoc, rect);
    }
    if (bFull && !printing && pDoc->m_nSelectionMode == SEL_SEGMENTS) {
        MarkSelectedSegments(dc, *pDoc);
    }
    if (pDoc->m_bShowWallProfile) {
        DrawWallProfile(dc, pairs, centre, printing);
    }
    if (pDoc->m_bShowGlueLine) {
        DrawGlueLineWidths(dc, pairs);
    }
    if (overlay) {
        DrawOverlay(dc, pDoc, scale);
    }
}

void COstrandView::DrawBackground(CDC* pDC, const RECT& rect) {
    const int oldMode = pDC->SetMapMode(MM_TEXT);
    TRIVERTEX vertices[2];
    vertices[0].x = rect.left;
    vertices[0].y = rect.top;
    vertices[0].Red = Channel(GetRValue(kGradientTop));
    vertices[0].Green = Channel(GetGValue(kGradientTop));
    vertices[0].Blue = Channel(GetBValue(kGradientTop));
    vertices[1].x = rect.right;
    vertices[1].y = rect.bottom;
    vertices[1].Red = Channel(GetRValue(kGradientBottom));
    vertices[1].Green = Channel(GetGValue(kGradientBottom));
    vertices[1].Blue = Channel(GetBValue(kGradientBottom));
    const GRADIENT_RECT mesh{0, 1};
    pDC->GradientFill(vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
    if (oldMode != 0) {
        pDC->SetMapMode(oldMode);
    }
}

void COstrandView::DrawGrid(CDC* pDC, double spacing) {
    if (pDC->IsPrinting()) {
        // On paper the grid covers every page the template is printed on, not a patch the size
        // of the window: the whole tiled drawing from its origin, whichever page this is.
        const print::TileGrid tiles = print::CountTiles(m_nExtentX, m_nExtentY, pDC);
        SIZE size{Clamp(tiles.columns * pDC->GetDeviceCaps(HORZRES)),
                  Clamp(tiles.rows * pDC->GetDeviceCaps(VERTRES))};
        pDC->DPtoLP(&size);
        DrawGridLines(pDC, spacing, RECT{0, 0, size.cx, -size.cy});
        return;
    }
    RECT client;
    GetClientRect(&client);
    DrawGrid(pDC, spacing, client);
}

void COstrandView::DrawGrid(CDC* pDC, double spacing, const RECT& area) {
    RECT r = area;
    pDC->DPtoLP(&r);
    DrawGridLines(pDC, spacing, r);
}
