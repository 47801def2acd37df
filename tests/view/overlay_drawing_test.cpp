// The overlay profile over the vessel: markers, the closed curve through the nodes and its
// mirror image, the polyline kept for fitting, and the show/hide command.
//
// Faults guarded here: a profile read from a file could announce any number of curve steps
// (billions of line calls per paint, or a division by zero for none) and any coordinates; an
// overlay not sized yet (no scale) made every later radius query divide zero by zero; and
// points where the curve overshoots the axis were recorded at the centre line's distance from
// the window edge, so fitting read a huge radius there.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "platform/gdi/recording_dc.h"
#include "view/ostrand_view.h"

namespace {

using platform::DeviceCaps;
using platform::RecordingDC;

struct Node {
    int x;
    int y;
    int anchor;
};

// The drawing calls only, without the memory context's "#n ".
std::vector<std::string> Figures(const RecordingDC& dc) {
    std::vector<std::string> lines;
    for (std::string line : dc.Lines()) {
        if (line.starts_with('#')) {
            line.erase(0, line.find(' ') + 1);
        }
        if (line.starts_with("MoveTo") || line.starts_with("LineTo") ||
            line.starts_with("Ellipse")) {
            lines.push_back(line);
        }
    }
    return lines;
}

class OverlayDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_doc.OnNewDocument());
        m_view.SetDocument(&m_doc);
    }

    // A profile at one pixel per unit when drawn at 100 pixels per inch.
    void SetProfile(const std::vector<Node>& nodes, int steps = 10) {
        m_doc.FreeProfile();
        for (const Node& n : nodes) {
            m_doc.AddProfileNode(n.x, n.y, 0, n.anchor);
        }
        m_doc.m_nProfileNodes = static_cast<int>(nodes.size());
        m_doc.m_nProfileSteps = steps;
        m_doc.m_dProfileScale = 0.01;
    }

    std::vector<std::string> Draw(const RECT& client = {0, 0, 400, 300}) {
        RecordingDC dc;
        m_view.DrawOverlay(&dc, &m_doc, 100.0, client);
        return Figures(dc);
    }

    COstrandDoc m_doc;
    COstrandView m_view;
};

TEST_F(OverlayDrawing, ThreeAnchoredNodesGiveMarkersAClosedTriangleAndItsMirror) {
    SetProfile({{100, 0, 1}, {100, 100, 1}, {0, 100, 1}});
    // Centre 200; the lowest node 5 pixels above the bottom: base 300 - 100 - 5 = 195. The
    // markers reach 4 units (pen width 2 + 2) round each node.
    const std::vector<std::string> expected = {
        "MoveTo (300,195)",
        "Ellipse [296,191,304,199]",
        "Ellipse [296,291,304,299]",
        "Ellipse [196,291,204,299]",
        "LineTo (300,195)",
        // Node 1 to 2, 2 to 0 (the window wraps round), 0 to 1.
        "MoveTo (300,295)",
        "LineTo (200,295)",
        "MoveTo (200,295)",
        "LineTo (300,195)",
        "MoveTo (300,195)",
        "LineTo (300,295)",
        // The mirror image on the left.
        "MoveTo (100,195)",
        "Ellipse [104,191,96,199]",
        "Ellipse [104,291,96,299]",
        "Ellipse [204,291,196,299]",
        "LineTo (100,195)",
        "MoveTo (100,295)",
        "LineTo (200,295)",
        "MoveTo (200,295)",
        "LineTo (100,195)",
        "MoveTo (100,195)",
        "LineTo (100,295)",
    };
    EXPECT_EQ(Draw(), expected);
    EXPECT_DOUBLE_EQ(m_view.m_dOverlayScale, 1.0);
    // Only the right half is kept, closed by a copy of its first point.
    const std::vector<DP> points = {
        {0, 295, 0, 0}, {100, 195, 0, 0}, {100, 295, 0, 0}, {0, 295, 0, 0}};
    EXPECT_EQ(m_view.m_overlayPoints, points);
}

TEST_F(OverlayDrawing, EachNodeIntervalIsSteppedUnlessAnAnchorMakesItStraight) {
    struct Case {
        int anchoredNode;  // -1: none
        int steps;
        std::size_t points;  // recorded, with the closing copy
    };
    const Case cases[] = {
        {-1, 10, 4 * 10 + 1},    {-1, 12, 4 * 12 + 1},
        {2, 10, 2 * 10 + 2 + 1},  // the intervals 1-2 and 2-3 are straight
        {-1, 0, 4 + 1},           // no steps: straight lines, not a division by zero
        {-1, -7, 4 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        std::vector<Node> square = {{100, 0, 0}, {150, 50, 0}, {100, 100, 0}, {50, 50, 0}};
        if (c.anchoredNode >= 0) {
            square[c.anchoredNode].anchor = 1;
        }
        SetProfile(square, c.steps);
        Draw();
        EXPECT_EQ(m_view.m_overlayPoints.size(), c.points);
    }
}

TEST_F(OverlayDrawing, TheSmoothCurvePassesThroughEveryNode) {
    // Eight steps: eighths add up exactly, so each interval's last step lands on its end node.
    SetProfile({{100, 0, 0}, {150, 50, 0}, {100, 100, 0}, {50, 50, 0}}, 8);
    Draw();
    const auto& p = m_view.m_overlayPoints;
    ASSERT_EQ(p.size(), 33u);
    EXPECT_EQ(p[7], (DP{100, 295, 0, 0}));
    EXPECT_EQ(p[15], (DP{50, 245, 0, 0}));
    EXPECT_EQ(p[23], (DP{100, 195, 0, 0}));
    EXPECT_EQ(p[31], (DP{150, 245, 0, 0}));
    // Between the nodes it bulges outwards: halfway from (100, 0) to (150, 50) it lies at
    // (131.25, 18.75), off the straight line where x - y would be 100.
    EXPECT_EQ(p[27], (DP{131, 213, 0, 0}));
}

TEST_F(OverlayDrawing, PointsWhereTheCurveOvershootsTheAxisAreOnTheAxis) {
    // Between two nodes close to the axis the curve swings past it.
    SetProfile({{100, 0, 0}, {5, 0, 0}, {5, 100, 0}, {100, 100, 0}});
    Draw();
    ASSERT_FALSE(m_view.m_overlayPoints.empty());
    for (const DP& point : m_view.m_overlayPoints) {
        EXPECT_GE(point.x, 0.0);
        EXPECT_LE(point.x, 120.0);
    }
    EXPECT_TRUE(std::any_of(m_view.m_overlayPoints.begin(), m_view.m_overlayPoints.end(),
                            [](const DP& point) { return point.x == 0.0; }));
}

TEST_F(OverlayDrawing, APrinterPageCentresTheProfileOnThePage) {
    SetProfile({{100, 0, 1}, {100, 100, 1}, {0, 100, 1}});
    RecordingDC printer(DeviceCaps{.width = 1000, .height = 800, .printing = true});
    m_view.DrawOverlay(&printer, &m_doc, 100.0, RECT{0, 0, 400, 300});
    // Centre 500, base 800 - 100 - 5.
    EXPECT_EQ(Figures(printer).front(), "MoveTo (600,695)");
}

TEST_F(OverlayDrawing, ProfilesThatCannotBeDrawnDrawNothingAndKeepTheLastPolyline) {
    SetProfile({{100, 0, 1}, {100, 100, 1}, {0, 100, 1}});
    Draw();
    const std::vector<DP> drawn = m_view.m_overlayPoints;
    ASSERT_FALSE(drawn.empty());

    SetProfile({{100, 0, 1}, {100, 100, 1}});
    EXPECT_TRUE(Draw().empty());
    // The command stays available for such a profile.
    EXPECT_TRUE(m_view.OnUpdateViewShow3dOverlay().enabled);

    // A count below 3 announced by the source, whatever the list holds.
    SetProfile({{100, 0, 1}, {100, 100, 1}, {0, 100, 1}});
    m_doc.m_nProfileNodes = 2;
    EXPECT_TRUE(Draw().empty());

    // Not sized yet, or sized to nothing a screen can show.
    for (const double scale : {0.0, -0.01, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()}) {
        SetProfile({{100, 0, 1}, {100, 100, 1}, {0, 100, 1}});
        m_doc.m_dProfileScale = scale;
        EXPECT_TRUE(Draw().empty()) << scale;
    }
    EXPECT_EQ(m_view.m_overlayPoints, drawn);
}

TEST_F(OverlayDrawing, AHostileProfileIsDrawnWithinBounds) {
    // Far more steps and nodes announced than any profile needs, at the ends of the int range.
    SetProfile({{INT_MAX, INT_MIN, 0}, {INT_MIN, INT_MAX, 0}, {0, 0, 0}, {INT_MAX, INT_MAX, 0}},
               INT_MAX);
    m_doc.m_nProfileNodes = INT_MAX;
    m_doc.m_dProfileScale = 1e300;
    const std::vector<std::string> lines = Draw();
    // Four intervals of at most kMaxProfileSteps steps, twice, plus a few moves and markers.
    EXPECT_LE(lines.size(), 2u * (4 * overlay::kMaxProfileSteps + 4 + 4 + 2));
}

TEST(OverlaySteps, StayWithinTheBoundsForAnyProfile) {
    EXPECT_EQ(overlay::DrawnProfileSteps(10, 4), 10);
    EXPECT_EQ(overlay::DrawnProfileSteps(0, 4), 1);
    EXPECT_EQ(overlay::DrawnProfileSteps(INT_MAX, 4), overlay::kMaxProfileSteps);
    EXPECT_EQ(overlay::DrawnProfileSteps(12, 50000), 2);
    EXPECT_EQ(overlay::DrawnProfileSteps(12, overlay::kMaxCurvePoints), 1);
    EXPECT_EQ(overlay::DrawnProfileSteps(12, overlay::kMaxCurvePoints + 1), 0);
}

TEST_F(OverlayDrawing, TheToggleHidesTheOverlayAndKeepsTheProfile) {
    // Without a profile the command is disabled; its check mark follows the show flag.
    EXPECT_EQ(m_view.OnUpdateViewShow3dOverlay(), (CommandState{false, true}));
    SetProfile({{100, 0, 1}, {100, 100, 1}, {0, 100, 1}});
    EXPECT_EQ(m_view.OnUpdateViewShow3dOverlay(), (CommandState{true, true}));

    const auto drawsOverlay = [this] {
        RecordingDC dc(DeviceCaps{.width = 400, .height = 300});
        m_view.RenderTo(&dc, 400, 300);
        return !dc.CallsNamed("Ellipse").empty();
    };
    EXPECT_TRUE(drawsOverlay());

    m_view.OnViewShow3dOverlay();
    EXPECT_FALSE(m_view.IsOverlayShown());
    EXPECT_EQ(m_view.OnUpdateViewShow3dOverlay(), (CommandState{true, false}));
    EXPECT_FALSE(drawsOverlay());
    EXPECT_TRUE(m_doc.HasProfile());

    m_view.OnViewShow3dOverlay();
    EXPECT_TRUE(drawsOverlay());
}

}  // namespace
