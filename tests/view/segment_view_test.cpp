// The segment view: the true-size template of each ring type, through the recorder.
//
// Faults guarded here: the Disk's and the Veneer Ring's last labels lay below the recorded
// drawing height and the Flat's angle label right of the recorded width, so scrolling and
// printing cut them off; a Blank Space row kept the height of
// the template drawn before it; and the Flat mark's angle was formatted under the Blade Tilt
// label, so the blade-tilt complement flag turned the miter angle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/dimension.h"
#include "model/ring_types.h"
#include "model/settings.h"
#include "platform/gdi/recording_dc.h"
#include "resources/string_ids.h"
#include "tests/support/ring_defaults.h"
#include "view/ostrand_view.h"

namespace {

using platform::DeviceCaps;
using platform::RecordedCall;
using platform::RecordingDC;
using Values = testsupport::RowValues;

using testsupport::Defaults;

// A length as the view writes it in the units the test chose.
std::string Inches(double value) {
    // The expected text comes from the formatter, so the tests need not spell out digits. The
    // board-width label serves for lengths and diameters here as well.
    return CDimension(value).Format(res::IDS_BOARD_WIDTH);
}

// Must match the recorder's spelling of a point exactly, without a space after the comma, because
// recorded lines are compared as strings.
std::string Pt(int x, int y) {
    return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

// A test adds rows, calls Record, then looks the result up with Has, HasPrefix, Text or
// TitleHeight. Record has to come first: until then m_dc is null and m_lines is empty.
class SegmentView : public testing::Test {
protected:
    // The three global settings are saved in the initialiser list, before the body overwrites
    // them, and the destructor puts them back for the tests that follow.
    SegmentView()
        : m_units(g_settings.m_nDisplayUnits),
          m_miter(g_settings.GetAngleFlags(0)),
          m_tilt(g_settings.GetAngleFlags(1)) {
        g_settings.m_nDisplayUnits = 0;  // decimal inches
        g_settings.SetAngleFlags(0, 0);
        g_settings.SetAngleFlags(1, 0);
    }
    ~SegmentView() override {
        g_settings.m_nDisplayUnits = m_units;
        g_settings.SetAngleFlags(0, m_miter);
        g_settings.SetAngleFlags(1, m_tilt);
    }

    void SetUp() override {
        ASSERT_TRUE(m_doc.OnNewDocument());
        m_doc.AddPlan("Test");
        m_view.SetDocument(&m_doc);
    }

    CRowCollection* Add(std::uint16_t type) { return Add(type, Defaults(type)); }
    CRowCollection* Add(std::uint16_t type, const Values& values) {
        return m_doc.AppendRow(0, type, values, nullptr, "Ash", false);
    }

    // Draws the segment view into a new recorder and replaces the lines of the previous drawing.
    // Pointers obtained from Text belong to the old recorder, so they have to be looked up again
    // after each call.
    void Record() {
        m_doc.m_nViewMode = VIEW_SEGMENT;
        m_dc = std::make_unique<RecordingDC>(DeviceCaps{.width = 1000, .height = 800});
        m_view.RenderTo(m_dc.get(), 1000, 800);
        m_lines.clear();
        for (std::string line : m_dc->Lines()) {
            // Drops a leading "#..." word with the space after it, so tests can name the call
            // alone: "#3 Polygon (1,2)" becomes "Polygon (1,2)". Without a space, find gives npos,
            // npos + 1 wraps to 0 and nothing is erased.
            if (line.starts_with('#')) {
                line.erase(0, line.find(' ') + 1);
            }
            m_lines.push_back(std::move(line));
        }
    }

    bool Has(const std::string& line) const {
        return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
    }
    bool HasPrefix(const std::string& prefix) const {
        return std::any_of(m_lines.begin(), m_lines.end(),
                           [&](const std::string& l) { return l.starts_with(prefix); });
    }
    // The first DrawText call of that text.
    const RecordedCall* Text(const std::string& text) const {
        for (const RecordedCall& call : m_dc->Calls()) {
            if (call.name == "DrawText" && call.text == text) {
                return &call;
            }
        }
        return nullptr;
    }
    // The height the title's box was given: the text height the view measured.
    int TitleHeight(const std::string& title) const {
        // Top minus bottom is positive because y is negative downwards: a box from -250 to -499
        // gives 249. A missing title gives -1, which a test can tell from a real height.
        const RecordedCall* call = Text(title);
        return call == nullptr ? -1 : call->points[0].y - call->points[1].y;
    }

    // The document is declared before the view that points to it, so the view is destroyed first.
    COstrandDoc m_doc;
    COstrandView m_view;
    std::unique_ptr<RecordingDC> m_dc;
    std::vector<std::string> m_lines;

private:
    int m_units;
    std::uint8_t m_miter;
    std::uint8_t m_tilt;
};

TEST_F(SegmentView, TheDefaultFlatSegmentHasItsFourCornersAtTrueSize) {
    Add(res::IDS_RING_FLAT);
    Record();
    const int h = TitleHeight("Flat Top View");
    ASSERT_GT(h, 0);
    // The title's height depends on the recorder's text measure, so the expected corners are
    // worked out from it and not written as fixed numbers.
    const int ya = -1500 - h;
    // Coordinates are thousandths of an inch. The board is 921 wide (0.9219 truncated) and the
    // outer edge 1205 long. A 15 degree miter over that width takes 247 off each end, which leaves
    // an inner edge of 958 - 247 = 711.
    EXPECT_TRUE(Has("Polygon " + Pt(1500, ya) + " " + Pt(1500, ya - 1205) + " " +
                    Pt(2421, ya - 958) + " " + Pt(2421, ya - 247)));
    EXPECT_TRUE(Has("DrawText \"Row: 1\" [300,-250,6000,-499] DT_RIGHT"));
    // The board-width dimension 250 below the lower corner, and its label.
    EXPECT_TRUE(Has("MoveTo " + Pt(1500, ya - 1205 - 312)));
    EXPECT_TRUE(Has("LineTo " + Pt(2421, ya - 1205 - 312)));
    const RecordedCall* label = Text("Board Width: " + Inches(0.9219));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->points[0].y, ya - 1205 - 500);
    // The height ends 250 below the label's box: a bottom at -3700 gives an extent of 3950.
    EXPECT_EQ(m_view.m_nExtentY, std::abs(label->points[1].y - 250));
    // The width takes in every label: the angle right of the segment and the row's title.
    const RecordedCall* angle = Text(CDimension(15.0).Format(res::IDS_MITER_ANGLE));
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->points[0].x, 2921);
    // The widest of three right ends counts: the board-width label's box, the angle text that
    // starts 500 right of the segment (2421 + 500), and the row title's box at 6000.
    EXPECT_EQ(m_view.m_nExtentX,
              std::max<int>({label->points[1].x, 2921 + angle->shownWidth, 6000}));
    // Starting at -1 makes sure the range was really written by the view.
    int minPos = -1;
    int maxPos = -1;
    m_view.GetScrollRange(SB_VERT, &minPos, &maxPos);
    EXPECT_EQ(maxPos, m_view.m_nExtentY);
    m_view.GetScrollRange(SB_HORZ, &minPos, &maxPos);
    EXPECT_EQ(maxPos, m_view.m_nExtentX);
}

// Flag set 0 belongs to the miter angle and set 1 to the blade tilt. A value of 1 shows the
// complement, 90 - 15 = 75 degrees, so only the third case may change the text.
TEST_F(SegmentView, TheFlatAngleMarkFollowsTheMiterAngleFlagNotTheBladeTiltFlag) {
    Add(res::IDS_RING_FLAT);
    struct Case {
        std::uint8_t miter;
        std::uint8_t tilt;
        const char* text;
    };
    for (const Case& c :
         {Case{0, 0, "15\xC2\xB0"}, Case{0, 1, "15\xC2\xB0"}, Case{1, 0, "75\xC2\xB0"}}) {
        g_settings.SetAngleFlags(0, c.miter);
        g_settings.SetAngleFlags(1, c.tilt);
        Record();
        const int ya = -1500 - TitleHeight("Flat Top View");
        bool found = false;
        for (const std::string& line : m_lines) {
            // The label is found by its box, not by its text, so a wrong angle is reported with
            // the line that holds it. found catches the case where no label has that box.
            if (line.starts_with("DrawText ") &&
                line.ends_with("[2921," + std::to_string(ya) + ",6421," +
                               std::to_string(ya - TitleHeight("Flat Top View")) + "] DT_LEFT")) {
                found = true;
                EXPECT_NE(line.find(c.text), std::string::npos) << line;
            }
        }
        EXPECT_TRUE(found) << c.text;
    }
}

TEST_F(SegmentView, TheOpenSegmentsInnerEdgeIsShortenedByTheWiderCornerAngle) {
    Add(res::IDS_RING_OPEN_SEGMENT);
    Record();
    const int ya = -1500 - TitleHeight("Open Segment Top View");
    // Each end of the inner edge lies 189 in from the outer edge's end, so 941 shrinks to 941 - 2
    // * 189 = 563. The prefix match leaves open what follows the fourth corner.
    EXPECT_TRUE(HasPrefix("Polygon " + Pt(1500, ya) + " " + Pt(1500, ya - 941) + " " +
                          Pt(2404, ya - 941 + 189) + " " + Pt(2404, ya - 189)));
}

TEST_F(SegmentView, TheDefaultStaveShowsItsSideAndItsBevelledEnd) {
    Add(res::IDS_RING_STAVE);
    Record();
    const int h = TitleHeight("Stave Side View");
    const int ya = -1250 - h;
    EXPECT_TRUE(Has("Polygon " + Pt(2000, ya) + " " + Pt(2000, ya - 1500) + " " +
                    Pt(3239, ya - 1500) + " " + Pt(3239, ya)));
    // Equal diameters: the end view is seen from below, on the lower edge.
    const RecordedCall* end = Text("Bottom View");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(Text("Top View"), nullptr);
    const int eh = end->points[0].y - end->points[1].y;
    // Going down from the side view: its height of 1500, a gap of 750, the end view's title, then
    // 1000 to the lower edge of the end view.
    const int yb = ya - 1500 - 750 - eh - 1000;
    const int yt = yb + 750;
    // The lower edge is 1239 long, as wide as the side view. A 15 degree bevel over the thickness
    // of 750 moves each upper corner in by 200, which leaves 839.
    EXPECT_TRUE(Has("Polygon " + Pt(1700, yt) + " " + Pt(1500, yb) + " " + Pt(2739, yb) + " " +
                    Pt(2539, yt)));
    EXPECT_TRUE(Has("MoveTo " + Pt(1438, yb)));
    EXPECT_TRUE(Has("LineTo " + Pt(438, yb)));
    const RecordedCall* tilt = Text("15\xC2\xB0");
    ASSERT_NE(tilt, nullptr);
    // The angle's box ends 62 left of the lower corner and 62 above the line drawn out from it.
    EXPECT_EQ(tilt->points[1], (POINT{1438, yb + 62}));
    EXPECT_EQ(m_view.m_nExtentY, std::abs(yb));
}

TEST_F(SegmentView, AStaveNarrowerBelowIsSeenFromTheTopOnItsUpperEdge) {
    Values values = Defaults(res::IDS_RING_STAVE);
    values[4] = 3.5;  // lower outside diameter
    CRowCollection* row = Add(res::IDS_RING_STAVE, values);
    Record();
    ASSERT_NE(Text("Top View"), nullptr);
    EXPECT_EQ(Text("Bottom View"), nullptr);
    // Truncated to whole thousandths by the cast, and taken from the segment itself so that the
    // test does not repeat the stave geometry.
    const int wide = static_cast<int>(1000.0 * row->m_pSegment->GetUpperEdgeLength());
    bool found = false;
    for (const RecordedCall& call : m_dc->CallsNamed("Polygon")) {
        // Picks the end view. In the default stave its second corner is at x 1500, while the side
        // view's is at 2000.
        if (call.points.size() == 4 && call.points[1].x == 1500) {
            found = true;
            EXPECT_EQ(call.points[2].x, 1500 + wide);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(SegmentView, TheDefaultVeneerPieceIsRaisedToTheTopAndBracketedByItsChord) {
    Add(res::IDS_RING_VENEER);
    Record();
    // Both arcs are centred on (2750,-2449), with radii 1750 and 2250. The ends lie at x 2750 -
    // 875, half the inner radius from the centre, so the piece spans 120 degrees, a third of the
    // ring. Its highest corner is at -500, just under the title's box.
    EXPECT_TRUE(Has("Arc [1000,-699,4500,-4199] (1875,-933) (1875,-3965)"));
    EXPECT_TRUE(Has("Arc [500,-199,5000,-4699] (1875,-933) (1875,-3965)"));
    EXPECT_TRUE(Has("MoveTo (1875,-933)"));
    EXPECT_TRUE(Has("LineTo (1624,-500)"));
    EXPECT_TRUE(Has("MoveTo (1875,-3965)"));
    EXPECT_TRUE(Has("LineTo (1624,-4397)"));
    EXPECT_TRUE(Has("DrawText \"Length: " + Inches(3.898) + "\" [300,-250,6000,-499] DT_LEFT"));
    const RecordedCall* label = Text("Veneer Width: " + Inches(1.375));
    ASSERT_NE(label, nullptr);
    const int yv = -4397 - 250;
    EXPECT_EQ(label->points[0], (POINT{500, yv - 250}));
    // The label's whole box lies inside the recorded height.
    EXPECT_GE(m_view.m_nExtentY, std::abs(yv - 750));
}

// The template is cut to the count the ring is: its nearest whole number.
TEST_F(SegmentView, AVeneerRingWithAFractionalCountUsesItsNearestWholeCount) {
    Values values = Defaults(res::IDS_RING_VENEER);
    // 3.3 counts as 3, so the arc is the same 120 degrees as in the test above. Unrounded it would
    // span about 109 degrees and its ends would move.
    values[0] = 3.3;
    Add(res::IDS_RING_VENEER, values);
    Record();
    EXPECT_TRUE(HasPrefix("Arc [1000,-699,4500,-4199] (1875,-933) (1875,-3965)"));
}

TEST_F(SegmentView, TheDisksHeightReachesBelowItsDiameterLabel) {
    Values values = Defaults(res::IDS_RING_DISK);
    values[1] = 4.0;
    Add(res::IDS_RING_DISK, values);
    Record();
    const int h = TitleHeight("Disk Top View");
    const int y1 = -750 - h;
    EXPECT_TRUE(
        Has("Ellipse [500," + std::to_string(y1) + ",4500," + std::to_string(y1 - 4000) + "]"));
    const RecordedCall* label = Text("Outside Diameter: " + Inches(4.0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->points[0].y, y1 - 4000 - 500);
    // Here the height ends exactly at the label's bottom, without the 250 the Flat adds.
    EXPECT_EQ(m_view.m_nExtentY, std::abs(label->points[1].y));
    EXPECT_GT(m_view.m_nExtentY, std::abs(y1 - 4000));
    EXPECT_EQ(m_view.m_nExtentX, 6000);  // the row's title ends there

    // A wider disk reaches beyond the title.
    values[1] = 8.0;
    // Changes the current row in place and draws again. label and the heights above describe the
    // first drawing only.
    m_doc.GetCurrentRow()->m_dValues = values;
    Record();
    // The circle starts at 500, so a diameter of 8000 ends at 8500, right of the title's 6000.
    EXPECT_EQ(m_view.m_nExtentX, 8500);
}

TEST_F(SegmentView, ABlankSpaceShowsOnlyItsTitleAndResetsTheExtents) {
    Add(res::IDS_RING_FLAT);
    Add(res::IDS_RING_BLANK_SPACE);
    // Stale extents, as a larger template drawn before would leave them. The title alone must not
    // count: its box reaches 6000, yet both extents have to become 0.
    m_view.m_nExtentX = 7000;
    m_view.m_nExtentY = 9000;
    Record();
    EXPECT_TRUE(Has("DrawText \"Row: 2\" [300,-250,6000,-499] DT_RIGHT"));
    EXPECT_EQ(m_dc->CallsNamed("DrawText").size(), 1u);
    EXPECT_FALSE(HasPrefix("Polygon"));
    EXPECT_EQ(m_view.m_nExtentX, 0);
    EXPECT_EQ(m_view.m_nExtentY, 0);
    int minPos = -1;
    int maxPos = -1;
    m_view.GetScrollRange(SB_VERT, &minPos, &maxPos);
    EXPECT_EQ(maxPos, 0);
}

// The plan has no row here, so Record finds nothing to draw. Unlike a Blank Space, this case must
// leave the extents of the last drawing alone.
TEST_F(SegmentView, WithoutACurrentRowNothingIsDrawnAndTheExtentsStay) {
    m_view.m_nExtentX = 7000;
    m_view.m_nExtentY = 9000;
    Record();
    EXPECT_FALSE(HasPrefix("DrawText"));
    EXPECT_EQ(m_view.m_nExtentX, 7000);
    EXPECT_EQ(m_view.m_nExtentY, 9000);
}

}  // namespace
