// Rings drawing themselves: the band of segments in the vessel view (placed by angle, row
// offset and rotation, with the quads that hit tests rely on) and the true-size plan in the
// ring view, checked call by call through the recorder. Also rings that would stall the paint or
// draw garbage: absurd segment counts, half-turn segments and diameters that are no number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/row_collection.h"
#include "model/segment.h"
#include "model/segment_math.h"
#include "model/segment_types.h"
#include "model/settings.h"
#include "model/species.h"
#include "platform/gdi/recording_dc.h"
#include "resources/string_ids.h"

namespace {

using platform::DeviceCaps;
using platform::RecordingDC;

// These tests draw rings into a RecordingDC and compare the logged calls, and the quads and flags
// left on the segment records, with positions worked out here. The helpers rebuild which pen and
// brush were selected for a polygon, since GDI calls carry that state only implicitly. VesselBand
// covers DrawProfile, which maps angles to x positions in a flat band. RingView covers DrawRing,
// which draws the plan in a y-up mapping and returns its extent, 0 when it cannot be drawn.
// CentreMark covers the mark on its own. Colours and pens are compared as the recorder's text.
constexpr const char* kSegmentPen = "PS_SOLID 1 RGB(80,80,80)";
// In GDI a pen of width 0 is one device pixel wide whatever the mapping mode.
constexpr const char* kScreenOutlinePen = "PS_SOLID 0 RGB(0,0,0)";
// Five units of 0.001 inch are 0.005 inch, or three dots on the 600-dpi printer used below, where
// a single dot would be very faint.
constexpr const char* kPrinterOutlinePen = "PS_SOLID 5 RGB(0,0,0)";
constexpr const char* kSelectionPen = "PS_SOLID 30 RGB(255,0,0)";
constexpr const char* kDottedPen = "PS_DOT 0 RGB(0,0,0)";
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::unique_ptr<CRowCollection> Row(std::uint16_t type) {
    auto row = std::make_unique<CRowCollection>();
    row->SetType(type, true);
    return row;
}

// The colour is looked up in g_species, so the tests hold when a species gets another colour. They
// do rely on the species they compare having different colours.
std::string SolidBrushOf(const char* species) {
    const COLORREF c = g_species.GetColor(species);
    return "BS_SOLID RGB(" + std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) +
           "," + std::to_string(GetBValue(c)) + ")";
}

// A polygon as drawn, with the pen and brush that were selected for it.
struct DrawnPolygon {
    std::string pen;
    std::string brush;
    std::vector<POINT> points;
};

// Replays the log in order, keeping the last selected pen and brush, because a Polygon call does
// not name them. A fresh device context starts with the stock black pen and white brush. Calls
// logged under another dc number are skipped, so that their selections are not mistaken for those
// of the surface under test.
std::vector<DrawnPolygon> Polygons(const RecordingDC& dc) {
    std::vector<DrawnPolygon> drawn;
    std::string pen = "BLACK_PEN";
    std::string brush = "WHITE_BRUSH";
    for (const platform::RecordedCall& call : dc.Calls()) {
        if (call.dc != 0) {
            continue;
        }
        const std::string penPrefix = "SelectObject pen ";
        const std::string brushPrefix = "SelectObject brush ";
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        if (call.line.rfind(penPrefix, 0) == 0) {
            pen = call.line.substr(penPrefix.size());
        } else if (call.line.rfind(brushPrefix, 0) == 0) {
            brush = call.line.substr(brushPrefix.size());
        } else if (call.name == "Polygon") {
            drawn.push_back({pen, brush, call.points});
        }
    }
    return drawn;
}

// Keeps the drawing order, so where one polygon is drawn per segment, index 0 belongs to segment
// 1.
std::vector<DrawnPolygon> PolygonsWith(const RecordingDC& dc, const std::string& pen,
                                       const std::string& brush) {
    std::vector<DrawnPolygon> matching;
    for (const DrawnPolygon& polygon : Polygons(dc)) {
        if (polygon.pen == pen && polygon.brush == brush) {
            matching.push_back(polygon);
        }
    }
    return matching;
}

std::vector<POINT> Points(const CQuad& quad) {
    return {quad.m_pts.begin(), quad.m_pts.end()};
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The ring view's point at angle a on the circle of radius r, y upwards.
POINT Polar(int cx, int cy, double a, double r) {
    // Each offset is truncated toward zero before the centre is added; rounding, or truncating the
    // sum, could land one unit away. Subtracting the sine in a y-up mapping makes angles grow
    // clockwise: with the centre at y -2829, the outer point at -30 degrees has y -1665 and so
    // lies above it.
    return {cx + static_cast<int>(std::cos(a) * r), cy - static_cast<int>(std::sin(a) * r)};
}

// Drawing with solid colours keeps the texture library out of these tests.
class SolidColourDrawing : public ::testing::Test {
protected:
    // g_settings is shared by the whole test program, so both fields that tests here may change
    // are remembered first. Display quality 0 selects solid colours.
    void SetUp() override {
        m_quality = g_settings.m_nDisplayQuality;
        m_hole = g_settings.m_dCenteringHole;
        g_settings.m_nDisplayQuality = 0;
    }
    // Runs after a failed assertion too, so a changed quality or hole size does not leak into the
    // next test.
    void TearDown() override {
        g_settings.m_nDisplayQuality = m_quality;
        g_settings.m_dCenteringHole = m_hole;
    }

private:
    int m_quality = 0;
    double m_hole = 0.0;
};

// ---------------------------------------------------------------- vessel view

// A band 1000 pixels wide and 100 high, centred on x = 600.
CQuad Band() {
    // The left and right sides, x 100 and 1100, are the silhouettes of a ring of radius 500 seen
    // from the side.
    CQuad band;
    band.SetFromRect(RECT{100, 200, 1100, 300});
    return band;
}

// The vessel view's x for angle a on radius r about centre x 600.
int BandX(double a, double r = 500.0) {
    // Truncates the offset as the drawing does: 45 degrees gives 600 + 353 = 953, and 180 degrees
    // gives 100, the left silhouette.
    return 600 + static_cast<int>(std::cos(a) * r);
}

// Top and bottom are those of Band(), since segments differ only in x.
CQuad BandQuad(int leftX, int rightX) {
    CQuad quad;
    quad.SetFromRect(RECT{leftX, 200, rightX, 300});
    return quad;
}

class VesselBand : public SolidColourDrawing {};

// Segment i of a ring of twelve without gaps or spacers: the angles of its ends, summed in the
// order the drawing sums them so that truncation lands on the same pixel.
struct SegmentEnds {
    double k;  // the larger angle: the quad's left side
    double e;
};

SegmentEnds EndsOf(int i, int row, int rotation) {
    const double t = 30.0 * kDegToRad;
    // Odd rows start half a pitch, 15 degrees, further on. In C++ -1 % 2 is -1, so row -1 is
    // shifted by -15 degrees and not by +15. The zero term holds the place of the gap and keeps
    // the order of the sum.
    const double start = rotation * kDegToRad + row % 2 * t / 2.0 - 0.0 / 2.0;
    // Segment 3 in row 1 without rotation starts at 15 + 2 * 30 = 75 degrees and ends at 45.
    const double k = start + (i - 1) * t;
    return {k, k - t};
}

TEST_F(VesselBand, EvenRowPlacesSegmentsFromAngleZeroAndPinsThoseWrappingTheSide) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    RecordingDC dc;
    ring.DrawProfile(&dc, Band(), 2, 0, true);

    // Segment 1 spans -30 ... 0 degrees: only its end at 0 is in front, so it lies flat
    // against the right silhouette. Segment 8 (180 ... 210) lies against the left one.
    EXPECT_EQ(ring.GetIndividualSegment(1)->m_quad, BandQuad(1100, 1100));
    // Segment 2 spans 0 to 30 degrees and so ends exactly on the right silhouette; segment 7, from
    // 150 to 180, does the same on the left.
    EXPECT_EQ(ring.GetIndividualSegment(2)->m_quad, BandQuad(BandX(EndsOf(2, 2, 0).k), 1100));
    EXPECT_EQ(ring.GetIndividualSegment(4)->m_quad,
              BandQuad(BandX(EndsOf(4, 2, 0).k), BandX(EndsOf(4, 2, 0).e)));
    EXPECT_EQ(ring.GetIndividualSegment(7)->m_quad, BandQuad(100, BandX(EndsOf(7, 2, 0).e)));
    EXPECT_EQ(ring.GetIndividualSegment(8)->m_quad, BandQuad(100, 100));
    // Segments 9 to 12 lie between 210 and 330 degrees, on the far side. The separate wood and
    // spacer flags stay false because a ring without spacers has one quad per segment.
    for (int i = 1; i <= 12; ++i) {
        const CIndividualSegment& record = *ring.GetIndividualSegment(i);
        EXPECT_EQ(record.m_bDrawn, i <= 8) << "segment " << i;
        EXPECT_FALSE(record.m_bWoodDrawn);
        EXPECT_FALSE(record.m_bSpacerDrawn);
    }

    // Each drawn segment is filled in its species and outlined in grey with a hollow brush.
    const auto outlines = PolygonsWith(dc, kSegmentPen, "NULL_BRUSH");
    ASSERT_EQ(outlines.size(), 8u);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(outlines[i - 1].points, Points(ring.GetIndividualSegment(i)->m_quad)) << i;
    }
    const auto fills = PolygonsWith(dc, "NULL_PEN", SolidBrushOf("Ash"));
    // Compares with outlines[3], segment 4, to show that the fill and the outline use the same
    // four points.
    EXPECT_NE(std::find_if(fills.begin(), fills.end(),
                           [&](const DrawnPolygon& p) { return p.points == outlines[3].points; }),
              fills.end());

    EXPECT_TRUE(ring.m_bDrawn);
    CQuad outline;
    ring.GetOutline(outline);
    EXPECT_EQ(outline, Band());
}

TEST_F(VesselBand, OddRowsAreOffsetByHalfAPitchAndRotationTurnsTheRing) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    struct Case {
        int row;
        int rotation;
    };
    // Row 2 turned by 10 degrees puts segment 3 at 40 to 70, row 1 turned by -20 at 25 to 55, and
    // row -1 at 15 to 45. The same ring is drawn each time, so quads from the case before must be
    // replaced.
    for (const Case c : {Case{1, 0}, Case{3, 0}, Case{2, 10}, Case{1, -20}, Case{-1, 0}}) {
        RecordingDC dc;
        ring.DrawProfile(&dc, Band(), c.row, c.rotation, true);
        // Segment 3 lies wholly in front in every case.
        const SegmentEnds ends = EndsOf(3, c.row, c.rotation);
        EXPECT_EQ(ring.GetIndividualSegment(3)->m_quad, BandQuad(BandX(ends.k), BandX(ends.e)))
            << "row " << c.row << " rotation " << c.rotation;
    }
    // Row 1: segment 2 spans 15 ... 45 degrees.
    RecordingDC dc;
    ring.DrawProfile(&dc, Band(), 1, 0, true);
    // Written as plain numbers to check the helpers too: cos 45 * 500 = 353 gives x 953, and cos
    // 15 * 500 = 482 gives 1082.
    EXPECT_EQ(ring.GetIndividualSegment(2)->m_quad, BandQuad(953, 1082));
}

TEST_F(VesselBand, YUpMappingShowsTheOtherHalfOfTheRing) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    RecordingDC dc;
    // DrawProfile goes by the mapping mode: with y pointing up, the front half is the one with
    // negative sines.
    dc.SetMapMode(MM_HIENGLISH);
    ring.DrawProfile(&dc, Band(), 2, 0, true);
    // Segments 8 to 12 and 1 lie between 180 and 360 degrees. Segments 2 (0 to 30) and 7 (150 to
    // 180) touch that half with one end, which is enough to count as drawn.
    const std::vector<int> front = {1, 2, 7, 8, 9, 10, 11, 12};
    for (int i = 1; i <= 12; ++i) {
        const bool expected = std::find(front.begin(), front.end(), i) != front.end();
        EXPECT_EQ(ring.GetIndividualSegment(i)->m_bDrawn, expected) << "segment " << i;
    }
    // Segment 1 now runs from 0 degrees (right silhouette) to -30 in front.
    EXPECT_EQ(ring.GetIndividualSegment(1)->m_quad, BandQuad(1100, BandX(-30.0 * kDegToRad)));
}

TEST_F(VesselBand, SegmentsTurnedToTheFarSideLoseTheirFlags) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    RecordingDC dc;
    ring.DrawProfile(&dc, Band(), 2, 0, true);
    ASSERT_TRUE(ring.GetIndividualSegment(3)->m_bDrawn);
    // Half a turn moves segment 3 to 210 to 240 degrees, out of sight, and segment 10 to 420 to
    // 450, which is 60 to 90 again. Angles past 360 must therefore wrap before the front is
    // decided.
    ring.DrawProfile(&dc, Band(), 2, 180, true);
    EXPECT_FALSE(ring.GetIndividualSegment(3)->m_bDrawn);
    EXPECT_TRUE(ring.GetIndividualSegment(10)->m_bDrawn);
}

TEST_F(VesselBand, RecordsAboveALoweredCountAreNoLongerFlaggedDrawn) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    RecordingDC dc;
    // Turned by 90 degrees, segment 10 runs from 330 to 360 and touches the right side, so its
    // flag is set before the count drops.
    ring.DrawProfile(&dc, Band(), 2, 90, true);
    const std::vector<std::unique_ptr<CIndividualSegment>>& records = ring.GetIndividualSegments();
    ASSERT_TRUE(records[9]->m_bDrawn);  // segment 10
    // Lowering the count leaves the twelve records in place. Drawing then works on eight segments,
    // so the flags of records 9 to 12 have to be cleared separately or a hit test could still find
    // them.
    ring.SetSegmentCount(8);
    ring.DrawProfile(&dc, Band(), 2, 90, true);
    for (int i = 8; i < 12; ++i) {
        EXPECT_FALSE(records[i]->m_bDrawn) << "record " << i + 1;
    }
}

TEST_F(VesselBand, OutlineOnlyCallStoresTheOutlineAndKeepsTheSegmentQuads) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    RecordingDC dc;
    ring.DrawProfile(&dc, Band(), 2, 0, true);
    const CQuad before = ring.GetIndividualSegment(4)->m_quad;
    // Cleared by hand so that the outline-only call can be seen not to set it again.
    ring.m_bDrawn = false;
    dc.Clear();

    CQuad other;
    other.SetFromRect(RECT{50, 400, 1150, 480});
    // With the last argument false the call takes just the new outline. The rotation of 45 must
    // not move the segment quads, which still describe what was last painted.
    ring.DrawProfile(&dc, other, 2, 45, false);
    EXPECT_TRUE(dc.Calls().empty());
    CQuad outline;
    ring.GetOutline(outline);
    EXPECT_EQ(outline, other);
    EXPECT_EQ(ring.GetIndividualSegment(4)->m_quad, before);
    EXPECT_TRUE(ring.GetIndividualSegment(4)->m_bDrawn);
    EXPECT_FALSE(ring.m_bDrawn);
}

TEST_F(VesselBand, SpacerTakesTheEndAtTheLargerAngleInTheSpacerSpecies) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    // The cast holds because Row() made a Flat ring, whose object is a CFlatSegment.
    static_cast<CFlatSegment&>(ring).SetSpacerWidth(0.25);
    // Painting one segment Maple makes its wood fill the only one of that colour, so it can be
    // found by brush alone.
    ring.SetSegmentSpecies(4, "Maple");
    RecordingDC dc;
    ring.DrawProfile(&dc, Band(), 2, 0, true);

    const double t = 30.0 * kDegToRad;
    const double edge = CalcSpacerEdgeLength(12, 4.5, 0.25, 0);
    // The pitch of 30 degrees is shared out in proportion to edge lengths: the spacer gets its
    // edge over the sum of both edges. The ring then starts half a spacer angle further on, which
    // is the first term of k4.
    const double spacer = edge / (ring.GetUpperEdgeLength() + edge) * t;
    const double k4 = spacer / 2.0 + 3 * t;  // segment 4's end at the larger angle
    const CIndividualSegment& record = *ring.GetIndividualSegment(4);
    ASSERT_TRUE(record.m_bDrawn && record.m_bWoodDrawn && record.m_bSpacerDrawn);
    // m_quad covers the whole pitch, and the spacer and wood quads split it at k4 - spacer with no
    // space between them. The outline is drawn around the whole, so no grey line appears at the
    // split.
    EXPECT_EQ(record.m_quad, BandQuad(BandX(k4), BandX(k4 - t)));
    EXPECT_EQ(record.m_spacerQuad, BandQuad(BandX(k4), BandX(k4 - spacer)));
    EXPECT_EQ(record.m_woodQuad, BandQuad(BandX(k4 - spacer), BandX(k4 - t)));

    const auto spacers = PolygonsWith(dc, "NULL_PEN", SolidBrushOf("Walnut"));
    const auto maple = PolygonsWith(dc, "NULL_PEN", SolidBrushOf("Maple"));
    ASSERT_EQ(maple.size(), 1u);
    EXPECT_EQ(maple[0].points, Points(record.m_woodQuad));
    EXPECT_NE(std::find_if(
                  spacers.begin(), spacers.end(),
                  [&](const DrawnPolygon& p) { return p.points == Points(record.m_spacerQuad); }),
              spacers.end());
    const auto outlines = PolygonsWith(dc, kSegmentPen, "NULL_BRUSH");
    EXPECT_NE(
        std::find_if(outlines.begin(), outlines.end(),
                     [&](const DrawnPolygon& p) { return p.points == Points(record.m_quad); }),
        outlines.end());
}

TEST_F(VesselBand, SpacerPartBehindTheSideStaysUnflaggedWhileTheWoodIsDrawn) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    static_cast<CFlatSegment&>(ring).SetSpacerWidth(0.25);
    RecordingDC dc;
    // Turned so that segment 7's spacer lies wholly past 180 degrees, its wood not.
    ring.DrawProfile(&dc, Band(), 2, 10, true);
    const CIndividualSegment& record = *ring.GetIndividualSegment(7);
    EXPECT_TRUE(record.m_bDrawn);
    EXPECT_TRUE(record.m_bWoodDrawn);
    EXPECT_FALSE(record.m_bSpacerDrawn);
}

TEST_F(VesselBand, BandSidesAreDrawnAndAnInvalidRingIsCrossHatchedInRed) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    RecordingDC valid;
    ring.DrawProfile(&valid, Band(), 2, 0, true);
    EXPECT_FALSE(Contains(valid.Lines(), "SetBkMode TRANSPARENT"));

    // An inside diameter of 5 in an outside diameter of 4.5 leaves no wall. The ring is still
    // drawn and flagged as drawn, so the user can see the row that needs changing.
    static_cast<CFlatSegment&>(ring).SetInsideDiameter(5.0);
    RecordingDC dc;
    ring.DrawProfile(&dc, Band(), 2, 0, true);
    const std::vector<std::string> lines = dc.Lines();
    const std::vector<std::string> tail(lines.end() - 12, lines.end());
    // The hatch comes last, over the finished band. The background mode is transparent for it
    // because an opaque hatch brush would fill its gaps and hide the wood. Mode, brush and pen are
    // then put back, so whatever is drawn next starts from the usual state.
    const std::vector<std::string> expected = {
        "SelectObject pen PS_SOLID 1 RGB(80,80,80)",
        "MoveTo (100,200)",
        "LineTo (100,300)",
        "MoveTo (1100,200)",
        "LineTo (1100,300)",
        "SetBkMode TRANSPARENT",
        "SelectObject pen NULL_PEN",
        "SelectObject brush BS_HATCHED HS_CROSS RGB(255,0,0)",
        "Polygon (100,200) (1100,200) (1100,300) (100,300)",
        "SetBkMode OPAQUE",
        "SelectObject brush WHITE_BRUSH",
        "SelectObject pen BLACK_PEN",
    };
    EXPECT_EQ(tail, expected);
    EXPECT_TRUE(ring.m_bDrawn);
}

// A blank space paints nothing and is not flagged as drawn, but it still stores its outline, so
// the row keeps a known place in the vessel.
TEST_F(VesselBand, BlankSpaceOnlyKeepsItsOutline) {
    const auto row = Row(res::IDS_RING_BLANK_SPACE);
    CSegment& ring = *row->m_pSegment;
    RecordingDC dc;
    ring.DrawProfile(&dc, Band(), 2, 0, true);
    EXPECT_TRUE(dc.Calls().empty());
    CQuad outline;
    ring.GetOutline(outline);
    EXPECT_EQ(outline, Band());
    EXPECT_FALSE(ring.m_bDrawn);
}

// A disk is filled and outlined over the whole band, and the rotation has no effect on it.
// Although it is painted, m_bDrawn stays false, unlike the one-piece band of a ring with too many
// segments.
TEST_F(VesselBand, DiskIsOnePieceWithoutSegmentFlags) {
    const auto row = Row(res::IDS_RING_DISK);
    CSegment& ring = *row->m_pSegment;
    RecordingDC dc;
    ring.DrawProfile(&dc, Band(), 2, 30, true);
    const auto fills = PolygonsWith(dc, "NULL_PEN", SolidBrushOf("Ash"));
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].points, Points(Band()));
    const auto outlines = PolygonsWith(dc, kSegmentPen, "NULL_BRUSH");
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].points, Points(Band()));
    EXPECT_FALSE(ring.m_bDrawn);
    for (const auto& record : ring.GetIndividualSegments()) {
        EXPECT_FALSE(record->m_bDrawn);
    }
    const std::vector<std::string> lines = dc.Lines();
    EXPECT_EQ(lines.back(), "SelectObject pen BLACK_PEN");
    EXPECT_EQ(lines[lines.size() - 2], "SelectObject brush WHITE_BRUSH");
}

TEST_F(VesselBand, HugeSegmentCountDrawsOneBandQuicklyWithoutMakingRecords) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    // Far above kMaxDrawnSegments, so the ring is drawn as one piece; a loop over the count would
    // stall the paint and create a record per segment.
    ring.SetSegmentCount(1e9);
    RecordingDC dc;
    ring.DrawProfile(&dc, Band(), 2, 0, true);
    // The work done, not the clock: a handful of calls, whatever the count. Its board would be
    // 10^8 inches long, so the band is hatched as impossible too.
    EXPECT_LT(dc.Lines().size(), 30u);
    EXPECT_TRUE(Contains(dc.Lines(), "SelectObject brush BS_HATCHED HS_CROSS RGB(255,0,0)"));
    EXPECT_TRUE(ring.GetIndividualSegments().empty());
    EXPECT_EQ(PolygonsWith(dc, "NULL_PEN", SolidBrushOf("Ash")).size(), 1u);
    const auto outlines = PolygonsWith(dc, kSegmentPen, "NULL_BRUSH");
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].points, Points(Band()));
    EXPECT_TRUE(ring.m_bDrawn);
}

// The limit itself still belongs to the normal path: all segments get records, and those in front
// get outlines, roughly half of them. This pins the comparison against being off by one.
TEST_F(VesselBand, LargestDrawnCountStillDrawsEverySegment) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    ring.SetSegmentCount(CSegment::kMaxDrawnSegments);
    RecordingDC dc;
    ring.DrawProfile(&dc, Band(), 2, 0, true);
    EXPECT_EQ(ring.GetIndividualSegments().size(),
              static_cast<std::size_t>(CSegment::kMaxDrawnSegments));
    EXPECT_GT(PolygonsWith(dc, kSegmentPen, "NULL_BRUSH").size(), 400u);
}

TEST_F(VesselBand, DiametersThatAreNoNumberDrawTheBandAsOnePiece) {
    const auto row = Row(res::IDS_RING_OPEN_SEGMENT);
    CSegment& ring = *row->m_pSegment;
    // NaN makes ordered comparisons false, so a check such as "too large" lets it through. The
    // drawing has to catch it before angles are computed and turned into pixel positions.
    ring.SetUpperOutsideDiameter(kNaN);
    RecordingDC dc;
    ring.DrawProfile(&dc, Band(), 2, 0, true);
    EXPECT_EQ(PolygonsWith(dc, kSegmentPen, "NULL_BRUSH").size(), 1u);
    for (const auto& record : ring.GetIndividualSegments()) {
        EXPECT_FALSE(record->m_bDrawn);
    }
    EXPECT_TRUE(Contains(dc.Lines(), "SelectObject brush BS_HATCHED HS_CROSS RGB(255,0,0)"));
}

// An upright Compound wall and two half-ring segments have no finite board; such rings were
// drawn as if they could be cut.
TEST_F(VesselBand, ACompoundThatMeetsTan90IsHatchedAsImpossible) {
    const std::string hatch = "SelectObject brush BS_HATCHED HS_CROSS RGB(255,0,0)";
    // Both the slope and half the segment angle go through a tangent. A slope of 90 has no finite
    // value, and with two segments half the angle is 180 / 2 = 90 degrees. At 89 degrees the
    // tangent is about 57, large but finite, so that ring is not hatched.
    const struct {
        double count;
        double slope;
        bool hatched;
    } cases[] = {{12, 40, false}, {12, 90, true}, {2, 40, true}, {12, 89, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " at " << c.slope);
        const auto row = Row(res::IDS_RING_COMPOUND);
        // The ring reads its count and slope from the row's values, so writing them here is
        // enough.
        row->m_dValues[0] = c.count;
        row->m_dValues[1] = c.slope;
        RecordingDC dc;
        row->m_pSegment->DrawProfile(&dc, Band(), 2, 0, true);
        EXPECT_EQ(Contains(dc.Lines(), hatch), c.hatched);
    }
}

TEST_F(VesselBand, SpacersOnAZeroDiameterDrawTheBandAsOnePiece) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    static_cast<CFlatSegment&>(ring).SetSpacerWidth(0.25);
    // With no circumference there is nothing to share between wood and spacer, so no angles can be
    // worked out. The band is drawn whole, and the ring still counts as drawn.
    ring.SetUpperOutsideDiameter(0.0);
    RecordingDC dc;
    ring.DrawProfile(&dc, Band(), 2, 0, true);
    EXPECT_EQ(PolygonsWith(dc, kSegmentPen, "NULL_BRUSH").size(), 1u);
    EXPECT_TRUE(ring.m_bDrawn);
}

// A ring without segments cannot be made; it used to leave only its outline, so it could not be
// seen in the vessel. It is drawn as one band of its wood, hatched as impossible.
TEST_F(VesselBand, RingWithoutSegmentsIsOneHatchedBand) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    ring.SetSegmentCount(0);
    RecordingDC dc;
    ring.DrawProfile(&dc, Band(), 2, 0, true);
    EXPECT_EQ(PolygonsWith(dc, "NULL_PEN", SolidBrushOf("Ash")).size(), 1u);
    EXPECT_TRUE(Contains(dc.Lines(), "SelectObject brush BS_HATCHED HS_CROSS RGB(255,0,0)"));
    // A count of 0 must not reach the division of the circle into pitches, and it leaves no
    // segment records to hit.
    EXPECT_TRUE(ring.GetIndividualSegments().empty());
    CQuad outline;
    ring.GetOutline(outline);
    EXPECT_EQ(Points(outline), Points(Band()));
    EXPECT_TRUE(ring.m_bDrawn);
}

// ---------------------------------------------------------------- ring view

// The ring view's surface: 0.001 inch per unit, y upwards, on a 96-dpi screen or a 600-dpi
// printer; its log starts empty.
class RingViewDC : public RecordingDC {
public:
    explicit RingViewDC(bool printing = false) : RecordingDC(Caps(printing)) {
        // Setting the mode is itself logged. Clearing afterwards lets tests compare the whole log,
        // or expect it to be empty.
        SetMapMode(MM_HIENGLISH);
        Clear();
    }

private:
    // Static because it supplies an argument for the base constructor, before this object's own
    // members exist.
    static DeviceCaps Caps(bool printing) {
        if (printing) {
            return DeviceCaps{
                .width = 4800, .height = 6600, .dpiX = 600, .dpiY = 600, .printing = true};
        }
        return DeviceCaps{.width = 1920, .height = 1080};
    }
};

class RingView : public SolidColourDrawing {};

TEST_F(RingView, DefaultFlatRingReachesTwiceItsCornerRadius) {
    const auto row = Row(res::IDS_RING_FLAT);
    RingViewDC dc;
    // Twice (921.85 / cos 15 + 1375), truncated.
    EXPECT_EQ(row->m_pSegment->DrawRing(&dc, 2, 250, -500, true), 4658);
}

TEST_F(RingView, EvenRowStartsAtAngleZeroAndOddRowsAreOffsetByHalfAPitch) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    // The boards are straight, so their outer corners stand further out than the circle: about
    // 2329 units against an outside radius of 2250. The centre is placed by the corners, at (2579,
    // -2829), so that they do not cross the top left edge.
    const double corner = ring.GetBoardWidth() * 1000.0 / std::cos(15.0 * kDegToRad) + 1375.0;
    const int cx = 250 + static_cast<int>(corner);
    const int cy = -500 - static_cast<int>(corner);
    const double t = 30.0 * kDegToRad;
    for (const int rowNumber : {2, 1}) {
        RingViewDC dc;
        ring.DrawRing(&dc, rowNumber, 250, -500, false);
        const auto segments = PolygonsWith(dc, kScreenOutlinePen, "NULL_BRUSH");
        ASSERT_EQ(segments.size(), 12u);
        const double start = rowNumber % 2 * t / 2.0;
        for (int j = 0; j < 12; ++j) {
            const double k = j * t + start;
            // Corner order is outer and then inner, starting at the larger angle: outer k, outer k
            // - t, inner k - t, inner k. Tests for spacers and spokes index the points by this
            // order.
            const std::vector<POINT> expected = {
                Polar(cx, cy, k, corner), Polar(cx, cy, k - t, corner),
                Polar(cx, cy, k - t, 1375.0), Polar(cx, cy, k, 1375.0)};
            EXPECT_EQ(segments[j].points, expected) << "row " << rowNumber << " segment " << j + 1;
        }
    }
    // Spelled out once: segment 1 of row 2 runs from 0 down to -30 degrees.
    RingViewDC dc;
    ring.DrawRing(&dc, 2, 250, -500, false);
    // From the centre (2579, -2829): 2579 + 2329 = 4908 at 0 degrees, and 2579 + 2017 = 4596 at
    // -30. The inner corners use 1375 in the same way and give 3954 and 3769.
    EXPECT_EQ(PolygonsWith(dc, kScreenOutlinePen, "NULL_BRUSH")[0].points,
              (std::vector<POINT>{{4908, -2829}, {4596, -1665}, {3769, -2142}, {3954, -2829}}));
}

TEST_F(RingView, RecordsEachSegmentInDeviceCoordinatesAndFillsItsSpecies) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    ring.SetSegmentSpecies(3, "Maple");
    RingViewDC dc;
    ring.DrawRing(&dc, 2, 250, -500, true);
    const auto ash = PolygonsWith(dc, kScreenOutlinePen, SolidBrushOf("Ash"));
    const auto maple = PolygonsWith(dc, kScreenOutlinePen, SolidBrushOf("Maple"));
    ASSERT_EQ(ash.size(), 11u);
    ASSERT_EQ(maple.size(), 1u);
    std::vector<POINT> device = maple[0].points;
    // Polygons are logged in logical units while the records hold device pixels, the unit mouse
    // positions come in, so the copy has to be converted before comparing.
    dc.LPtoDP(device.data(), 4);
    EXPECT_EQ(Points(ring.GetIndividualSegment(3)->m_quad), device);
    // The plan shows the whole ring, so all twelve segments are flagged, unlike in the vessel
    // view, where the far side is not.
    for (int i = 1; i <= 12; ++i) {
        EXPECT_TRUE(ring.GetIndividualSegment(i)->m_bDrawn);
    }
}

TEST_F(RingView, DrawsCirclesNumbersAndCentreMarkAroundTheRingCentre) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    RingViewDC dc;
    ring.DrawRing(&dc, 2, 250, -500, false);
    const std::vector<std::string> lines = dc.Lines();
    // Centre (2579, -2829); inside radius 1375, outside 2250, centering hole 718; dotted.
    const auto dotted =
        std::find(lines.begin(), lines.end(), std::string("SelectObject pen ") + kDottedPen);
    ASSERT_NE(dotted, lines.end());
    // Two entries on, because a brush is selected between the pen and the first circle. The box is
    // the centre plus and minus 1375: 2579 - 1375 = 1204 and -2829 + 1375 = -1454.
    EXPECT_EQ(*(dotted + 2), "Ellipse [1204,-1454,3954,-4204]");
    EXPECT_TRUE(Contains(lines, "Ellipse [1204,-1454,3954,-4204]"));
    EXPECT_TRUE(Contains(lines, "Ellipse [329,-579,4829,-5079]"));
    EXPECT_TRUE(Contains(lines, "Ellipse [1861,-2111,3297,-3547]"));

    // Number k stands centred in the middle of segment k.
    const double t = 30.0 * kDegToRad;
    // The middle of the ring's wall: halfway between the radii 1375 and 2250 is 1812.5.
    const double numberRadius = (2.75 + 1.75 / 2.0) * 500.0;
    std::vector<platform::RecordedCall> drawn;
    for (const platform::RecordedCall& call : dc.CallsNamed("DrawText")) {
        // DrawText with DT_CALCRECT just measures the text and draws nothing, so those calls are
        // left out.
        if (call.line.find("DT_CALCRECT") == std::string::npos) {
            drawn.push_back(call);
        }
    }
    ASSERT_EQ(drawn.size(), 12u);
    for (int k = 1; k <= 12; ++k) {
        const platform::RecordedCall& call = drawn[k - 1];
        EXPECT_EQ(call.text, std::to_string(k));
        // The middle of segment k lies half a pitch below its larger angle: -15 degrees for number
        // 1 and 15 for number 2.
        const POINT anchor = Polar(2579, -2829, (k - 1) * t - t / 2.0, numberRadius);
        const int midX = (call.points[0].x + call.points[1].x) / 2;
        const int midY = (call.points[0].y + call.points[1].y) / 2;
        // One unit of tolerance, because halving the text size and the box can each lose a
        // fraction.
        EXPECT_NEAR(midX, anchor.x, 1) << k;
        EXPECT_NEAR(midY, anchor.y, 1) << k;
    }
    // Pens and brush as they were.
    EXPECT_EQ(lines[lines.size() - 2], "SelectObject brush WHITE_BRUSH");
    EXPECT_EQ(lines.back(), "SelectObject pen BLACK_PEN");
}

TEST_F(RingView, RingOfOneSegmentHasNoNumbers) {
    const auto row = Row(res::IDS_RING_FLAT);
    // A single segment needs no number to tell it from others, yet its outline is still drawn.
    row->m_pSegment->SetSegmentCount(1);
    RingViewDC dc;
    row->m_pSegment->DrawRing(&dc, 2, 250, -500, false);
    EXPECT_TRUE(dc.CallsNamed("DrawText").empty());
    EXPECT_EQ(PolygonsWith(dc, kScreenOutlinePen, "NULL_BRUSH").size(), 1u);
}

TEST_F(RingView, SelectedSegmentsAreOutlinedInRedFromTheirRecordedQuads) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    RingViewDC dc;
    // The first pass creates the records; before it there is no segment 5 to select.
    ring.DrawRing(&dc, 2, 250, -500, false);
    ring.GetIndividualSegment(5)->m_bSelected = true;
    dc.Clear();
    ring.DrawRing(&dc, 2, 250, -500, false);
    const auto selected = PolygonsWith(dc, kSelectionPen, "NULL_BRUSH");
    ASSERT_EQ(selected.size(), 1u);
    CQuad back = ring.GetIndividualSegment(5)->m_quad;
    // The red outline is built from the recorded device pixels turned back into logical units. On
    // a 96-dpi screen a pixel is about ten units, so it need not match the original polygon
    // exactly; the test makes the same round trip.
    dc.DPtoLP(back.m_pts.data(), 4);
    EXPECT_EQ(selected[0].points, Points(back));
}

TEST_F(RingView, VerticalSpacerSitsAtTheEndWithTheLargerAngle) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    static_cast<CFlatSegment&>(ring).SetSpacerWidth(0.25);
    RingViewDC dc;
    ring.DrawRing(&dc, 2, 250, -500, true);
    const auto segments = PolygonsWith(dc, kScreenOutlinePen, SolidBrushOf("Ash"));
    const auto spacers = PolygonsWith(dc, "NULL_PEN", SolidBrushOf("Walnut"));
    ASSERT_EQ(segments.size(), 12u);
    ASSERT_EQ(spacers.size(), 12u);

    const std::vector<POINT>& s = segments[0].points;  // outer K, outer s, inner s, inner K
    const double length = CalcSpacerEdgeLength(12, 4.5, 0.25, 0) * 1000.0;
    // Goes a fixed length along an edge and truncates like the drawing. The same length is used on
    // the outer and the inner edge, so the spacer keeps one width from outside to inside.
    const auto along = [&](POINT from, POINT to) {
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        const double d = std::hypot(dx, dy);
        return POINT{static_cast<int>(from.x + length * (dx / d)),
                     static_cast<int>(from.y + length * (dy / d))};
    };
    // The spacer reuses the segment's own corners at the larger angle, s[0] and s[3], so it lies
    // flush with that end.
    EXPECT_EQ(spacers[0].points,
              (std::vector<POINT>{along(s[0], s[1]), s[0], s[3], along(s[3], s[2])}));

    // The spacers shift the segments by half a spacer angle.
    const double t = 30.0 * kDegToRad;
    const double edge = CalcSpacerEdgeLength(12, 4.5, 0.25, 0);
    // Half the spacer's share of the pitch, the same rule as in the vessel view, so both views
    // place the joints at the same angles.
    const double start = edge / (ring.GetUpperEdgeLength() + edge) * t / 2.0;
    const double corner = ring.GetBoardWidth() * 1000.0 / std::cos(t / 2.0) + 1375.0;
    const int cx = 250 + static_cast<int>(corner);
    const int cy = -500 - static_cast<int>(corner);
    EXPECT_EQ(s[0], Polar(cx, cy, start, corner));
}

TEST_F(RingView, HollowDrawingLeavesSpacersUnfilled) {
    const auto row = Row(res::IDS_RING_FLAT);
    static_cast<CFlatSegment&>(*row->m_pSegment).SetSpacerWidth(0.25);
    RingViewDC dc;
    row->m_pSegment->DrawRing(&dc, 2, 250, -500, false);
    // Spacer polygons are still drawn in hollow mode, with neither pen nor fill, so they leave no
    // mark. The test fails if they pick up the spacer colour.
    EXPECT_EQ(PolygonsWith(dc, "NULL_PEN", "NULL_BRUSH").size(), 12u);
    EXPECT_TRUE(PolygonsWith(dc, "NULL_PEN", SolidBrushOf("Walnut")).empty());
}

TEST_F(RingView, WheelDrawsHalfSpokesThatMeetAtEachJoint) {
    const auto row = Row(res::IDS_RING_WHEEL);
    CSegment& ring = *row->m_pSegment;
    RingViewDC dc;
    const int extent = ring.DrawRing(&dc, 2, 250, -500, true);
    const auto segments = PolygonsWith(dc, kScreenOutlinePen, SolidBrushOf("Ash"));
    const auto black = PolygonsWith(dc, "NULL_PEN", "BLACK_BRUSH");
    const auto grey = PolygonsWith(dc, "NULL_PEN", "LTGRAY_BRUSH");
    ASSERT_EQ(segments.size(), 12u);
    // Two half spokes for each of the twelve segments, one at either end. The black part crosses
    // the segment and the grey part runs from its inner edge to the centre.
    ASSERT_EQ(black.size(), 24u);
    ASSERT_EQ(grey.size(), 24u);

    const POINT centre{250 + extent / 2, -500 - extent / 2};
    const std::vector<POINT>& s1 = segments[0].points;
    // Half a spoke: the edge length in inches times 1000 units, divided by two. The neighbouring
    // segment adds the other half at the same joint.
    const double half = CalcSpacerEdgeLength(12, 4.5, 0.5, 0) * 500.0;
    const auto along = [&](POINT from, POINT to, double length) {
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        const double d = std::hypot(dx, dy);
        return POINT{static_cast<int>(from.x + length * (dx / d)),
                     static_cast<int>(from.y + length * (dy / d))};
    };
    EXPECT_EQ(black[0].points, (std::vector<POINT>{along(s1[0], s1[1], half), s1[0], s1[3],
                                                   along(s1[3], s1[2], half)}));
    // The centre is given twice, so the four-point polygon is really a triangle that narrows to
    // the middle of the ring.
    EXPECT_EQ(grey[0].points,
              (std::vector<POINT>{centre, centre, s1[3], along(s1[3], s1[2], half)}));
    EXPECT_EQ(black[1].points, (std::vector<POINT>{along(s1[1], s1[0], half), s1[1], s1[2],
                                                   along(s1[2], s1[3], half)}));
    EXPECT_EQ(grey[1].points,
              (std::vector<POINT>{centre, centre, s1[2], along(s1[2], s1[3], half)}));

    // Segment 2's half spoke at its smaller angle stands on segment 1's larger-angle joint.
    const std::vector<POINT>& s2 = segments[1].points;
    // One joint is reached from two angles, k - t for one segment and k for the other, so
    // truncation may differ by one unit.
    EXPECT_NEAR(s2[1].x, s1[0].x, 1);
    EXPECT_NEAR(s2[1].y, s1[0].y, 1);
    // Polygons come in pairs per segment, the larger angle first, so index 3 is segment 2 at its
    // smaller angle.
    EXPECT_EQ(black[3].points[1], s2[1]);
}

TEST_F(RingView, PrinterGetsFiveUnitOutlinesAndTheScreenOnePixel) {
    for (const std::uint16_t type :
         {res::IDS_RING_FLAT, res::IDS_RING_DISK, res::IDS_RING_VENEER, res::IDS_RING_WHEEL}) {
        const auto row = Row(type);
        RingViewDC printer(true);
        row->m_pSegment->DrawRing(&printer, 2, 250, -500, true);
        EXPECT_TRUE(
            Contains(printer.Lines(), std::string("SelectObject pen ") + kPrinterOutlinePen))
            << type;
        // Checks that the thin pen is absent as well, since a single part drawn with it would be
        // hard to see on paper.
        EXPECT_FALSE(
            Contains(printer.Lines(), std::string("SelectObject pen ") + kScreenOutlinePen))
            << type;
        RingViewDC screen;
        row->m_pSegment->DrawRing(&screen, 2, 250, -500, true);
        EXPECT_TRUE(Contains(screen.Lines(), std::string("SelectObject pen ") + kScreenOutlinePen))
            << type;
    }
}

TEST_F(RingView, DiskIsOneCircleWithTheCentreMark) {
    const auto row = Row(res::IDS_RING_DISK);
    CSegment& ring = *row->m_pSegment;
    RingViewDC dc;
    EXPECT_EQ(ring.DrawRing(&dc, 2, 250, -500, true), 4000);
    // The box follows from the diameter: 250 + 4000 = 4250 and -500 - 4000 = -4500, centre (2250,
    // -2500). The centre mark reaches 718 units to each side, from 1532 to 2968. The whole log is
    // compared, so a disk must draw neither segments nor numbers.
    const std::vector<std::string> expected = {
        "SelectObject brush NULL_BRUSH",
        "SelectObject pen PS_SOLID 0 RGB(0,0,0)",
        "SelectObject brush " + SolidBrushOf("Ash"),
        "Ellipse [250,-500,4250,-4500]",
        "SelectObject brush NULL_BRUSH",
        "SelectObject pen PS_DOT 0 RGB(0,0,0)",
        "SelectObject brush NULL_BRUSH",
        "Ellipse [1532,-1782,2968,-3218]",
        "MoveTo (1532,-1782)",
        "LineTo (2968,-1782)",
        "LineTo (2968,-3218)",
        "LineTo (1532,-3218)",
        "LineTo (1532,-1782)",
        "MoveTo (2250,-1782)",
        "LineTo (2250,-3218)",
        "MoveTo (1532,-2500)",
        "LineTo (2968,-2500)",
        "SelectObject brush WHITE_BRUSH",
        "SelectObject pen BLACK_PEN",
    };
    EXPECT_EQ(dc.Lines(), expected);
    EXPECT_TRUE(ring.GetIndividualSegments().empty());
}

TEST_F(RingView, VeneerIsASolidRingWithDivisionLinesAndNumbers) {
    const auto row = Row(res::IDS_RING_VENEER);
    CSegment& ring = *row->m_pSegment;
    ring.SetSegmentCount(3);
    RingViewDC dc;
    EXPECT_EQ(ring.DrawRing(&dc, 1, 250, -500, true), 4500);
    const std::vector<std::string> lines = dc.Lines();
    const auto at = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    // Centre (2500, -2750): the ring in Ash, its hole in white.
    EXPECT_EQ(at("Ellipse [250,-500,4750,-5000]"),
              at("SelectObject brush " + SolidBrushOf("Ash")) + 1);
    // The hole is a white circle painted over the filled one, so the order matters: the other way
    // round, the Ash circle would cover it. The search finds the first selection of the white
    // brush, not the later one that restores it.
    EXPECT_EQ(at("Ellipse [750,-1000,4250,-4500]"), at("SelectObject brush WHITE_BRUSH") + 1);

    // Row 1: three divisions from 60 degrees on, numbers in between.
    const double t = 120.0 * kDegToRad;
    const auto moves = dc.CallsNamed("MoveTo");
    const auto lineTos = dc.CallsNamed("LineTo");
    for (int j = 0; j < 3; ++j) {
        // Divisions at 60, 180 and 300 degrees, each a line from radius 2250 in to 1750. They come
        // before the centre mark, so the first three MoveTo calls are theirs.
        const double a = j * t + t / 2.0;
        EXPECT_EQ(moves[j].points[0], Polar(2500, -2750, a, 2250.0)) << j;
        EXPECT_EQ(lineTos[j].points[0], Polar(2500, -2750, a, 1750.0)) << j;
    }
    std::vector<std::string> numbers;
    for (const platform::RecordedCall& call : dc.CallsNamed("DrawText")) {
        if (call.line.find("DT_CALCRECT") == std::string::npos) {
            numbers.push_back(call.text);
        }
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3"}));
    // A Veneer ring makes no segment records here, so there are no segment quads for a hit test.
    EXPECT_TRUE(ring.GetIndividualSegments().empty());
}

TEST_F(RingView, VeneerOfOneSegmentHasNoDivisionsOrNumbers) {
    const auto row = Row(res::IDS_RING_VENEER);
    row->m_pSegment->SetSegmentCount(1);
    RingViewDC dc;
    EXPECT_EQ(row->m_pSegment->DrawRing(&dc, 2, 250, -500, false), 4500);
    EXPECT_TRUE(dc.CallsNamed("DrawText").empty());
    // The three are the start of the square and of the two lines of the cross; a division line
    // would add a fourth.
    EXPECT_EQ(dc.CallsNamed("MoveTo").size(), 3u);  // the centre mark's alone
}

TEST_F(RingView, RingsThatCannotBeDrawnReturnZeroAndDrawNothing) {
    struct Case {
        const char* what;
        std::uint16_t type;
        int count;  // -1 keeps the default
        double diameter;
    };
    // Two closed segments have a half angle of 90 degrees, whose cosine of 0 would put the corners
    // at infinity. A count of 0 leaves no angle at all. NaN, infinity and 1e300 cannot be
    // converted to int, which C++ leaves undefined, so they must be refused before any coordinate
    // is made.
    const Case cases[] = {
        {"two segments without a gap", res::IDS_RING_FLAT, 2, 4.5},
        {"no segments", res::IDS_RING_FLAT, 0, 4.5},
        {"veneer without segments", res::IDS_RING_VENEER, 0, 4.5},
        {"diameter no number", res::IDS_RING_FLAT, -1, kNaN},
        {"diameter beyond any drawing", res::IDS_RING_STAVE, -1, 1e300},
        {"veneer diameter no number", res::IDS_RING_VENEER, -1, kNaN},
        {"disk diameter no number", res::IDS_RING_DISK, -1, kNaN},
        {"disk diameter infinite", res::IDS_RING_DISK, -1, std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        const auto row = Row(c.type);
        CSegment& ring = *row->m_pSegment;
        if (c.count >= 0) {
            ring.SetSegmentCount(c.count);
        }
        ring.SetUpperOutsideDiameter(c.diameter);
        RingViewDC dc;
        EXPECT_EQ(ring.DrawRing(&dc, 2, 250, -500, true), 0) << c.what;
        // The refusal has to come before the first pen is selected, so a failed drawing leaves
        // neither marks nor changed state behind.
        EXPECT_TRUE(dc.Calls().empty()) << c.what;
    }
}

TEST_F(RingView, RingThatCannotBeDrawnLeavesNoSegmentToHit) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    RingViewDC before;
    ring.DrawRing(&before, 2, 250, -500, false);
    // The first drawing flagged twelve segments. When the second one gives up, those flags must
    // still be cleared, or clicks would hit segments that are no longer shown.
    ring.SetSegmentCount(2);
    RingViewDC dc;
    EXPECT_EQ(ring.DrawRing(&dc, 2, 250, -500, false), 0);
    for (const auto& record : ring.GetIndividualSegments()) {
        EXPECT_FALSE(record->m_bDrawn) << record->m_nNumber;
    }
}

TEST_F(RingView, TwoSegmentsWithAGapAreStillDrawn) {
    const auto row = Row(res::IDS_RING_OPEN_SEGMENT);
    // The gap takes part of each half circle, so half the remaining angle stays under 90 degrees
    // and the corners are finite. A check on the count alone would refuse this ring.
    row->m_pSegment->SetSegmentCount(2);
    RingViewDC dc;
    EXPECT_GT(row->m_pSegment->DrawRing(&dc, 2, 250, -500, false), 0);
    EXPECT_EQ(PolygonsWith(dc, kScreenOutlinePen, "NULL_BRUSH").size(), 2u);
}

TEST_F(RingView, HugeSegmentCountDrawsOneBandQuicklyWithoutRecords) {
    const auto row = Row(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    RingViewDC before;
    // Draws the ring with twelve segments first, so the huge count meets existing records and
    // flags.
    ring.DrawRing(&before, 2, 250, -500, false);
    ASSERT_TRUE(ring.GetIndividualSegment(1)->m_bDrawn);

    ring.SetSegmentCount(1e9);
    RingViewDC dc;
    const int extent = ring.DrawRing(&dc, 2, 250, -500, true);
    // The work done, not the clock: a few calls for each of the dozen records, whatever the count.
    EXPECT_LT(dc.Lines().size(), 100u);
    // The corners of a segment this thin lie on the outside circle.
    EXPECT_EQ(extent, 4500);
    // The old records stay but lose their flags, and no new ones are made for the huge count. The
    // ring is painted as a plain filled circle, without polygons or numbers.
    EXPECT_EQ(ring.GetIndividualSegments().size(), 12u);
    EXPECT_FALSE(ring.GetIndividualSegments()[0]->m_bDrawn);
    EXPECT_TRUE(dc.CallsNamed("Polygon").empty());
    EXPECT_TRUE(dc.CallsNamed("DrawText").empty());
    EXPECT_TRUE(Contains(dc.Lines(), "SelectObject brush " + SolidBrushOf("Ash")));
    EXPECT_TRUE(Contains(dc.Lines(), "Ellipse [250,-500,4750,-5000]"));

    const auto veneer = Row(res::IDS_RING_VENEER);
    veneer->m_pSegment->SetSegmentCount(1e9);
    RingViewDC veneerDc;
    EXPECT_EQ(veneer->m_pSegment->DrawRing(&veneerDc, 2, 250, -500, true), 4500);
    EXPECT_TRUE(veneerDc.CallsNamed("DrawText").empty());
}

// ---------------------------------------------------------------- centre mark

class CentreMark : public SolidColourDrawing {};

TEST_F(CentreMark, IsACircleInASquareWithACross) {
    // A hole of 0.5 inch is 500 units, so the mark reaches 250 to each side of the centre (1000,
    // -1000).
    g_settings.m_dCenteringHole = 0.5;
    RingViewDC dc;
    CPen pen(PS_DOT, 0, RGB(0, 0, 0));
    CSegment::DrawCentreMark(&dc, 1000, -1000, &pen);
    // The log ends with the last line of the cross: DrawCentreMark does not put pen and brush
    // back, so its caller has to.
    const std::vector<std::string> expected = {
        "SelectObject pen PS_DOT 0 RGB(0,0,0)",
        "SelectObject brush NULL_BRUSH",
        "Ellipse [750,-750,1250,-1250]",
        "MoveTo (750,-750)",
        "LineTo (1250,-750)",
        "LineTo (1250,-1250)",
        "LineTo (750,-1250)",
        "LineTo (750,-750)",
        "MoveTo (1000,-750)",
        "LineTo (1000,-1250)",
        "MoveTo (750,-1000)",
        "LineTo (1250,-1000)",
    };
    EXPECT_EQ(dc.Lines(), expected);
}

TEST_F(CentreMark, HoleSizeThatIsNoNumberShrinksToAPoint) {
    // NaN cannot be turned into a coordinate, so the size falls to 0 and the box closes on the
    // centre itself.
    g_settings.m_dCenteringHole = kNaN;
    RingViewDC dc;
    CPen pen(PS_DOT, 0, RGB(0, 0, 0));
    CSegment::DrawCentreMark(&dc, 1000, -1000, &pen);
    EXPECT_TRUE(Contains(dc.Lines(), "Ellipse [1000,-1000,1000,-1000]"));
}

}  // namespace
