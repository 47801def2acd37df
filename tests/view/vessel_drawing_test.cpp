// The vessel and cutaway views: the scale that fits the plan into the window, the rows' bands,
// the cutaway's walls, the selection marks, the wall profile, the glue-line widths and the
// gradient, through the recorder (exact coordinates) and through images (colours).
//
// Faults guarded here: a row whose band lay at y 0 lost the glue line above it, because "a row
// below" was taken from its position; a Blank Space row shifted every glue-line label above it
// onto the wrong glue line, drew a wall across the space and, on top, a rim as wide as the
// window; and a plan without height divided by zero when fitted.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/quad.h"
#include "model/ring_types.h"
#include "model/settings.h"
#include "model/species.h"
#include "platform/gdi/recording_dc.h"
#include "platform/qt/qpainter_dc.h"
#include "resources/string_ids.h"
#include "view/ostrand_view.h"

namespace {

using platform::DeviceCaps;
using platform::RecordedCall;
using platform::RecordingDC;
using Values = std::array<double, kRowValueCount>;

constexpr const char* kWallPen = "SelectObject pen PS_DASH 1 RGB(0,255,128)";
constexpr const char* kGreenHatch = "SelectObject brush BS_HATCHED HS_DIAGCROSS RGB(0,255,128)";
constexpr const char* kRedHatch = "SelectObject brush BS_HATCHED HS_DIAGCROSS RGB(255,0,0)";
constexpr const char* kSegmentPen = "SelectObject pen PS_SOLID 2 RGB(255,0,0)";

Values Flat(double od, double id, double thickness = 0.75, int segments = 12) {
    return {static_cast<double>(segments), thickness, od, id, 0.0};
}
Values Disk(double od, double thickness = 0.5) {
    return {thickness, od};
}
Values Blank(double height = 0.25) {
    return {height};
}

// The recorder's lines without the "#n " of the memory context they were drawn into.
std::vector<std::string> Lines(const RecordingDC& dc) {
    std::vector<std::string> lines;
    for (std::string line : dc.Lines()) {
        if (line.starts_with('#')) {
            line.erase(0, line.find(' ') + 1);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::ptrdiff_t IndexOf(const std::vector<std::string>& lines, const std::string& line,
                       std::ptrdiff_t from = 0) {
    const auto it = std::find(lines.begin() + from, lines.end(), line);
    return it == lines.end() ? -1 : it - lines.begin();
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return IndexOf(lines, line) >= 0;
}

bool HasPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.starts_with(prefix); });
}

std::string PolygonLine(const std::array<POINT, 4>& pts) {
    std::string line = "Polygon";
    for (const POINT& p : pts) {
        line += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    }
    return line;
}

CQuad Quad(POINT tl, POINT tr, POINT br, POINT bl) {
    CQuad quad;
    quad.m_pts = {tl, tr, br, bl};
    return quad;
}

int ColorDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

class VesselDrawing : public testing::Test {
protected:
    VesselDrawing() : m_quality(g_settings.m_nDisplayQuality), m_units(g_settings.m_nDisplayUnits) {
        // Solid colours (no texture library needed) and fractions of an inch.
        g_settings.m_nDisplayQuality = 0;
        g_settings.m_nDisplayUnits = 2;
    }
    ~VesselDrawing() override {
        g_settings.m_nDisplayQuality = m_quality;
        g_settings.m_nDisplayUnits = m_units;
    }

    void SetUp() override {
        ASSERT_TRUE(m_doc.OnNewDocument());
        m_doc.m_bShowWallProfile = false;
        m_view.SetDocument(&m_doc);
    }

    // Makes an empty plan current, for the rows a test adds.
    void NewPlan() { m_doc.AddPlan("Test"); }

    CRowCollection* Add(std::uint16_t type, const Values& values, const char* species = "Ash") {
        return m_doc.AppendRow(0, type, values, nullptr, species, false);
    }

    std::vector<std::string> Record(int width, int height, int mode = VIEW_VESSEL,
                                    bool printing = false) {
        m_doc.m_nViewMode = mode;
        RecordingDC dc(DeviceCaps{.width = width, .height = height, .printing = printing});
        m_view.RenderTo(&dc, width, height);
        return Lines(dc);
    }

    QImage Render(int width, int height, int mode) {
        m_doc.m_nViewMode = mode;
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            std::unique_ptr<CDC> dc = platform::CreateImageDC(image);
            m_view.RenderTo(dc.get(), width, height);
        }
        return image;
    }

    static CQuad Outline(const CRowCollection* row) {
        CQuad outline;
        row->m_pSegment->GetOutline(outline);
        return outline;
    }

    // The glue-line labels in drawing order, with the y they are centred on.
    struct Label {
        std::string text;
        int y;
    };
    std::vector<Label> Labels(int width, int height) {
        m_doc.m_bShowGlueLine = true;
        RecordingDC dc(DeviceCaps{.width = width, .height = height});
        m_view.RenderTo(&dc, width, height);
        std::vector<Label> labels;
        for (const RecordedCall& call : dc.CallsNamed("DrawText")) {
            if (call.line.ends_with("DT_CENTER|DT_VCENTER")) {
                const int top = call.points[0].y;
                labels.push_back({call.text, top + (call.points[1].y - top) / 2});
            }
        }
        return labels;
    }

    COstrandDoc m_doc;
    COstrandView m_view;

private:
    int m_quality;
    int m_units;
};

// ---- Scale and layout ----

TEST_F(VesselDrawing, TheNewProjectsDiskIsScaledAsIfTheVesselWereEightInchesWide) {
    // 720 usable pixels across 8 inches: 90 pixels per inch, so the 4-inch disk spans 360.
    const std::vector<std::string> lines = Record(800, 600);
    EXPECT_EQ(Outline(m_doc.GetFirstRow()), Quad({220, 550}, {580, 550}, {580, 595}, {220, 595}));
    EXPECT_TRUE(Has(lines, "GradientFill V (0,0) RGB(255,255,255) (800,600) RGB(83,148,179)"));
    // The gradient covers the whole area: nothing is filled white first.
    EXPECT_FALSE(HasPrefix(lines, "PatBlt"));
}

TEST_F(VesselDrawing, TheScaleFitsTheWidthOrTheHeightAndNeverDropsBelowTwo) {
    struct Case {
        int width;
        int height;
        double od;
        double thickness;
        CQuad expected;
    };
    const Case cases[] = {
        {800, 600, 4.0, 0.5, Quad({220, 550}, {580, 550}, {580, 595}, {220, 595})},  // 90 ppi
        {800, 600, 16.0, 0.5, Quad({40, 572}, {760, 572}, {760, 595}, {40, 595})},   // 45 ppi
        {800, 110, 4.0, 2.0, Quad({300, 5}, {500, 5}, {500, 105}, {300, 105})},      // 50 ppi
        // 14 / 8 would be 1.75 pixels per inch.
        {15, 20, 4.0, 0.5, Quad({3, 14}, {11, 14}, {11, 15}, {3, 15})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        NewPlan();
        const CRowCollection* disk = Add(res::IDS_RING_DISK, Disk(c.od, c.thickness));
        Record(c.width, c.height);
        EXPECT_EQ(Outline(disk), c.expected);
    }
}

// tan 90 degrees is some 10^16 in floating point: an upright Compound between different
// diameters made the bowl 1.5e16 inches high, so the vessel shrank to 2 pixels per inch and
// the rows above it went out of sight. Then it had no height at all: no band, no hatching and
// no frame, so it could only be reached through the Row box. It is now drawn hatched as thick
// as its board, the plan is fitted with it, and the rows above it stand on it.
TEST_F(VesselDrawing, AnUprightCompoundIsDrawnHatchedAsThickAsItsBoard) {
    NewPlan();
    const Values compound = {12.0, 40.0, 0.5, 6.5, 4.625, 0.0};
    Values upright = compound;
    upright[1] = 90.0;
    const CRowCollection* ordinary = Add(res::IDS_RING_COMPOUND, compound);
    const CRowCollection* impossible = Add(res::IDS_RING_COMPOUND, upright);
    const CRowCollection* flat = Add(res::IDS_RING_FLAT, Flat(4.5, 2.75));
    // tan 40 x (6.5 - 4.625) / 2 = 0.7867, the upright one's 0.5 board and the Flat ring's 0.75.
    EXPECT_NEAR(m_doc.GetBowlHeight(), 0.7867 + 0.5 + 0.75, 0.0001);

    // 90 pixels per inch (the 8-inch minimum width): the first Compound is ceil(70.8) = 71 high
    // and 6.5 x 45 = 292 to each side at the top, 4.625 x 45 = 208 at the bottom; the upright
    // one 45 high above it.
    const std::vector<std::string> lines = Record(800, 600);
    EXPECT_EQ(Outline(ordinary), Quad({108, 524}, {692, 524}, {608, 595}, {192, 595}));
    EXPECT_EQ(Outline(impossible), Quad({108, 480}, {692, 480}, {608, 525}, {192, 525}));
    EXPECT_EQ(Outline(flat), Quad({198, 412}, {602, 412}, {602, 480}, {198, 480}));
    const std::ptrdiff_t hatch =
        IndexOf(lines, "SelectObject brush BS_HATCHED HS_CROSS RGB(255,0,0)");
    ASSERT_GE(hatch, 0);
    EXPECT_EQ(IndexOf(lines, "Polygon (108,480) (692,480) (608,525) (192,525)", hatch), hatch + 1);
}

TEST_F(VesselDrawing, AShownOverlayWidensTheScale) {
    struct Case {
        double diameter;
        double height;
        bool shown;
        int left;
    };
    const Case cases[] = {
        {12.0, 1.0, true, 280},    // 720 / 12 = 60 ppi
        {2.0, 10.0, true, 282},    // 590 / 10 = 59 ppi
        {12.0, 10.0, false, 220},  // hidden: the disk alone, 90 ppi
    };
    for (int i = 0; i < 3; ++i) {
        m_doc.AddProfileNode(i * 10, i * 10, 0, 0);
    }
    for (const Case& c : cases) {
        m_doc.m_dProfileDiameter = c.diameter;
        m_doc.m_dProfileHeight = c.height;
        m_view.m_bShowOverlay = c.shown;
        EXPECT_EQ(m_view.IsOverlayShown(), c.shown);
        Record(800, 600);
        EXPECT_EQ(Outline(m_doc.GetFirstRow()).m_pts[CQuad::kTopLeft].x, c.left) << c.diameter;
    }
}

TEST_F(VesselDrawing, APlanWithoutRowsIsFittedByItsWidthAlone) {
    // Only 0 pixels of height are usable and the plan has no height: 0 / 0 must not become the
    // grid's spacing. The width gives 90 pixels per inch.
    NewPlan();
    m_doc.m_bShowGrid = true;
    const std::vector<std::string> lines = Record(800, 10);
    EXPECT_TRUE(Has(lines, "MoveTo (400,0)"));  // the centre line
    EXPECT_TRUE(Has(lines, "MoveTo (445,0)"));  // dotted, halfway
    EXPECT_TRUE(Has(lines, "MoveTo (490,0)"));  // one inch
    EXPECT_TRUE(Has(lines, "MoveTo (310,0)"));
    EXPECT_FALSE(HasPrefix(lines, "GradientFill"));  // the grid is drawn on white
    EXPECT_TRUE(HasPrefix(lines, "PatBlt (0,0) 800 10 WHITENESS"));
}

// ---- Texts ----

// The comment and the plan name are the user's own text: an "&" in them is drawn, not taken
// for a mnemonic prefix.
TEST_F(VesselDrawing, TheCommentStandsTopRightAndThePlanNameTopLeft) {
    m_doc.SetComment("For Anna & Ben", false);
    m_doc.GetCurrentPlan()->m_strName = "Bowl & Lid";
    const std::vector<std::string> lines = Record(800, 600);
    const std::ptrdiff_t font = IndexOf(lines, "SelectObject font \"\" 0 300 italic");
    ASSERT_GE(font, 0);
    EXPECT_EQ(lines[font + 1], "SetBkMode TRANSPARENT");
    EXPECT_EQ(lines[font + 2], "DrawText \"For Anna & Ben\" [0,5,795,600] DT_RIGHT|DT_NOPREFIX");
    EXPECT_EQ(lines[font + 3], "DrawText \"Bowl & Lid\" [5,5,800,600] DT_NOPREFIX");
    EXPECT_EQ(lines[font + 4], "SetBkMode OPAQUE");
}

namespace {

// Counts the characters the drawing measures: the work of laying its texts out.
class CountingMeasurer : public platform::FixedWidthMeasurer {
public:
    int Width(const platform::DeviceFont& font, std::string_view text) const override {
        m_nCharacters += text.size();
        return FixedWidthMeasurer::Width(font, text);
    }
    mutable std::size_t m_nCharacters = 0;
};

}  // namespace

// Fault guarded here: a comment of 16 MB on one line (no blank in it) was laid out whole for
// every paint of the vessel, 12 s and 663 MB, to show the few hundred characters at its end;
// a comment of many lines the same. Only what shows is laid out: the end of a line that runs
// past the window's left, the lines that reach into the window. A comment that fits is drawn
// as it is.
TEST_F(VesselDrawing, OnlyTheShownPartOfTheCommentIsLaidOut) {
    const std::string oneLine = std::string(16 << 20, 'w') + "the end";
    std::string manyLines;
    for (int i = 0; i < 200000; ++i) {
        manyLines += "line " + std::to_string(i) + "\r\n";
    }
    struct Case {
        const char* what;
        const std::string& comment;
        std::size_t shownAtMost;
        int widerThan;  // the line shown reaches past the box's left edge
    };
    const std::string ordinary = "For Anna & Ben\r\nturned in the spring";
    const Case cases[] = {
        {"one line", oneLine, 1000, 795},
        {"many lines", manyLines, 1000, 0},
        {"an ordinary comment", ordinary, ordinary.size(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc.SetComment(c.comment.c_str(), false);
        const auto measurer = std::make_shared<CountingMeasurer>();
        RecordingDC dc(DeviceCaps{.width = 800, .height = 600}, measurer);
        m_view.RenderTo(&dc, 800, 600);
        const std::vector<RecordedCall> texts = dc.CallsNamed("DrawText");
        const auto comment = std::find_if(texts.begin(), texts.end(), [](const RecordedCall& t) {
            return t.line.find("DT_RIGHT|DT_NOPREFIX") != std::string::npos;
        });
        ASSERT_NE(comment, texts.end());
        EXPECT_LE(comment->text.size(), c.shownAtMost);
        EXPECT_GT(comment->shownWidth, c.widerThan);
        EXPECT_LT(measurer->m_nCharacters, 10000u);
        // The part shown is the comment's own: the end of its one line, its first lines.
        EXPECT_TRUE(c.comment.ends_with(comment->text) || c.comment.starts_with(comment->text));
    }
    m_doc.SetComment(ordinary.c_str(), false);
    for (const std::string& line : Record(800, 600)) {
        if (line.starts_with("DrawText") && line.find("DT_RIGHT") != std::string::npos) {
            EXPECT_EQ(line,
                      "DrawText \"For Anna & Ben\\r\\nturned in the spring\" [0,5,795,600] "
                      "DT_RIGHT|DT_NOPREFIX");
        }
    }
}

// ---- Cutaway ----

TEST_F(VesselDrawing, TheCutawayFillsEachWallWithItsSpeciesColour) {
    NewPlan();
    Add(res::IDS_RING_DISK, Disk(4.0), "Ash");
    Add(res::IDS_RING_FLAT, Flat(4.5, 2.75), "Padouk");
    Add(res::IDS_RING_BLANK_SPACE, Blank());
    Add(res::IDS_RING_FLAT, Flat(4.5, 2.75), "Nonesuch");
    const std::vector<std::string> lines = Record(800, 600, VIEW_CUTAWAY);

    // A disk is solid across; a ring has two walls.
    const std::ptrdiff_t ash = IndexOf(lines, "SelectObject brush BS_SOLID RGB(244,210,130)");
    ASSERT_GE(ash, 0);
    EXPECT_EQ(lines[ash + 1], "Polygon (220,550) (580,550) (580,595) (220,595)");
    const std::ptrdiff_t padouk = IndexOf(lines, "SelectObject brush BS_SOLID RGB(162,49,26)");
    ASSERT_GE(padouk, 0);
    EXPECT_EQ(lines[padouk + 1], "Polygon (198,482) (277,482) (277,550) (198,550)");
    EXPECT_EQ(lines[padouk + 2], "Polygon (523,482) (602,482) (602,550) (523,550)");
    // A species the catalogue does not know is black.
    EXPECT_TRUE(Has(lines, "SelectObject brush BS_SOLID RGB(0,0,0)"));
    // The space has no wall: nothing reaches the window's edges.
    for (const std::string& line : lines) {
        if (line.starts_with("Polygon")) {
            EXPECT_EQ(line.find("(0,"), std::string::npos) << line;
            EXPECT_EQ(line.find("(800,"), std::string::npos) << line;
        }
    }
    // Only the outlines are kept: no segment is drawn.
    EXPECT_FALSE(HasPrefix(lines, "SetBrushOrg"));
}

// A turning cutaway shows the whole vessel turning, as the vessel view does. Fault guarded: it
// kept drawing its unchanging walls.
TEST_F(VesselDrawing, ATurningCutawayShowsTheWholeVesselTurning) {
    NewPlan();
    Add(res::IDS_RING_FLAT, Flat(4.5, 2.75), "Padouk");
    const auto polygons = [](const std::vector<std::string>& lines) {
        std::vector<std::string> kept;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(kept),
                     [](const std::string& l) { return l.starts_with("Polygon"); });
        return kept;
    };
    m_doc.m_nRotation = 10;
    const std::vector<std::string> still = Record(800, 600, VIEW_CUTAWAY);
    const std::vector<std::string> vessel = Record(800, 600, VIEW_VESSEL);
    m_view.m_bRotating = true;
    const std::vector<std::string> turning = Record(800, 600, VIEW_CUTAWAY);
    EXPECT_NE(turning, still);
    EXPECT_TRUE(HasPrefix(turning, "SetBrushOrg"));  // segments, not walls
    EXPECT_EQ(polygons(turning), polygons(vessel));
    // A paint draws; it does not turn by itself.
    EXPECT_EQ(m_doc.m_nRotation, 10);
    m_doc.m_nRotation = 11;
    EXPECT_NE(polygons(Record(800, 600, VIEW_CUTAWAY)), polygons(turning));

    // Paper gets the cutaway.
    m_view.m_bRotating = true;
    const std::vector<std::string> printed = Record(800, 600, VIEW_CUTAWAY, true);
    EXPECT_FALSE(HasPrefix(printed, "SetBrushOrg"));
}

// ---- Selection marks ----

TEST_F(VesselDrawing, SelectedRowsAreFramedAndTheCurrentRowIsBlueLast) {
    NewPlan();
    CRowCollection* a = Add(res::IDS_RING_FLAT, Flat(4.5, 2.75));
    CRowCollection* b = Add(res::IDS_RING_FLAT, Flat(4.5, 2.75));
    Add(res::IDS_RING_FLAT, Flat(4.5, 2.75));
    m_doc.SelectRow(a);
    m_doc.SelectRow(b);  // selected, current and active
    m_doc.m_pActiveRow = b;
    const std::vector<std::string> lines = Record(800, 600);

    const std::ptrdiff_t green = IndexOf(lines, "FrameRect [0,527,800,595] BS_SOLID RGB(0,255,0)");
    ASSERT_GE(green, 0);
    EXPECT_EQ(lines[green + 1], "FillRect [0,527,10,595] BS_SOLID RGB(0,255,0)");
    EXPECT_EQ(lines[green + 2], "FillRect [790,527,800,595] BS_SOLID RGB(0,255,0)");
    const std::ptrdiff_t red = IndexOf(lines, "FrameRect [0,460,800,528] BS_SOLID RGB(255,0,0)");
    const std::ptrdiff_t blue = IndexOf(lines, "FrameRect [0,460,800,528] BS_SOLID RGB(0,0,255)");
    EXPECT_GT(red, green);
    EXPECT_GT(blue, red);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("FrameRect"); }),
              3);
}

TEST_F(VesselDrawing, SelectedSegmentsAreOutlinedInRedInTheVesselOnly) {
    NewPlan();
    CRowCollection* row = Add(res::IDS_RING_FLAT, Flat(4.5, 2.75));
    m_doc.m_nSelectionMode = SEL_SEGMENTS;
    CIndividualSegment* front = row->m_pSegment->GetIndividualSegment(4);
    front->m_bSelected = true;

    std::vector<std::string> lines = Record(800, 600);
    ASSERT_TRUE(front->m_bDrawn);
    const std::ptrdiff_t pen = IndexOf(lines, kSegmentPen);
    ASSERT_GE(pen, 0);
    EXPECT_EQ(lines[pen + 1], "SelectObject brush NULL_BRUSH");
    EXPECT_EQ(lines[pen + 2], PolygonLine(front->m_quad.m_pts));

    lines = Record(800, 600, VIEW_CUTAWAY);
    EXPECT_FALSE(Has(lines, kSegmentPen));
}

TEST_F(VesselDrawing, PrintingLeavesOutSelectionMarksAndPrintsTheVesselOnWhite) {
    NewPlan();
    CRowCollection* row = Add(res::IDS_RING_FLAT, Flat(4.5, 2.75));
    Add(res::IDS_RING_FLAT, Flat(4.5, 2.75));
    row->m_pSegment->GetIndividualSegment(4)->m_bSelected = true;
    m_doc.SelectRow(row);
    m_doc.m_bShowWallProfile = true;
    for (const int mode : {VIEW_VESSEL, VIEW_CUTAWAY}) {
        for (const int selection : {SEL_ROWS, SEL_SEGMENTS}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", selection " +
                         std::to_string(selection));
            m_doc.m_nSelectionMode = selection;
            const std::vector<std::string> lines = Record(800, 600, mode, true);
            EXPECT_FALSE(HasPrefix(lines, "FrameRect"));
            EXPECT_FALSE(HasPrefix(lines, "FillRect"));
            EXPECT_FALSE(Has(lines, kSegmentPen));
            EXPECT_EQ(HasPrefix(lines, "GradientFill"), mode == VIEW_CUTAWAY);
            // The wall profile is printed as an outline.
            const std::ptrdiff_t wall = IndexOf(lines, kWallPen);
            ASSERT_GE(wall, 0);
            EXPECT_EQ(lines[wall + 1], "SelectObject brush NULL_BRUSH");
            EXPECT_FALSE(HasPrefix(lines, "SelectObject brush BS_HATCHED"));
        }
    }
}

// ---- Wall profile and glue lines ----

TEST_F(VesselDrawing, TwoRowsGiveAGlueLineAndARimWithOneWallBandEachSide) {
    NewPlan();
    Add(res::IDS_RING_FLAT, Flat(4.5, 2.75));
    Add(res::IDS_RING_FLAT, Flat(4.5, 2.75));
    m_doc.m_bShowWallProfile = true;
    const std::vector<std::string> lines = Record(800, 600);

    // Row 1 spans y 527..595, row 2 y 460..528; the walls run from x 198 to 277 on the left
    // and, mirrored about x 399.5, from 601 to 522 on the right.
    const std::ptrdiff_t wall = IndexOf(lines, kWallPen);
    ASSERT_GE(wall, 0);
    const std::vector<std::string> expected = {
        kGreenHatch, "Polygon (198,528) (277,528) (277,528) (198,528)",
        kGreenHatch, "Polygon (198,460) (277,460) (277,528) (198,528)",
        kGreenHatch, "Polygon (601,528) (522,528) (522,528) (601,528)",
        kGreenHatch, "Polygon (601,460) (522,460) (522,528) (601,528)",
    };
    const std::vector<std::string> drawn(lines.begin() + wall + 2,
                                         lines.begin() + wall + 2 + expected.size());
    EXPECT_EQ(lines[wall + 1], "SetBkMode TRANSPARENT");
    EXPECT_EQ(drawn, expected);

    // Each label is centred on its glue line's wall.
    m_doc.m_bShowGlueLine = true;
    RecordingDC dc(DeviceCaps{.width = 800, .height = 600});
    m_view.RenderTo(&dc, 800, 600);
    const SIZE extent = dc.GetTextExtent("7/8\"");
    std::vector<std::string> labels;
    for (const RecordedCall& call : dc.CallsNamed("DrawText")) {
        if (call.line.ends_with("DT_CENTER|DT_VCENTER")) {
            labels.push_back(call.line);
        }
    }
    const auto label = [&](int y) {
        return "DrawText \"7/8\"\" [" + std::to_string(237 - extent.cx / 2) + "," +
               std::to_string(y - extent.cy / 2) + "," + std::to_string(237 + extent.cx / 2 + 1) +
               "," + std::to_string(y + extent.cy / 2 + 1) + "] DT_CENTER|DT_VCENTER";
    };
    EXPECT_EQ(labels, (std::vector<std::string>{label(528), label(460)}));
}

TEST_F(VesselDrawing, OneRowHasNoWallProfileAndNoGlueLine) {
    m_doc.m_bShowWallProfile = true;
    const std::vector<std::string> lines = Record(800, 600);
    EXPECT_FALSE(HasPrefix(lines, "SelectObject brush BS_HATCHED"));
    EXPECT_TRUE(Labels(800, 600).empty());
}

TEST_F(VesselDrawing, RingsThatDoNotOverlapGlueNowhereAndShowARedWall) {
    NewPlan();
    Add(res::IDS_RING_FLAT, Flat(4.5, 2.75));
    Add(res::IDS_RING_FLAT, Flat(8.0, 6.0));
    m_doc.m_bShowWallProfile = true;
    const std::vector<std::string> lines = Record(800, 600);
    const std::ptrdiff_t wall = IndexOf(lines, kWallPen);
    ASSERT_GE(wall, 0);
    // The glue line's ends cross over (inner 130 left of outer 198): both bands touch it.
    EXPECT_EQ(lines[wall + 2], kRedHatch);
    EXPECT_EQ(lines[wall + 3], "Polygon (198,528) (130,528) (130,528) (198,528)");
    EXPECT_EQ(lines[wall + 4], kRedHatch);
    EXPECT_EQ(lines[wall + 6], kRedHatch);

    const std::vector<Label> labels = Labels(800, 600);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, "0\"");
    EXPECT_EQ(labels[1].text, "1\"");  // the top ring's own wall
}

TEST_F(VesselDrawing, ARowAtTheTopOfTheWindowKeepsTheGlueLineAboveIt) {
    // Five pixels of window: the first row's band ends at y 0 and the scale stays at 2.
    NewPlan();
    CRowCollection* first = Add(res::IDS_RING_FLAT, Flat(4.5, 2.75));
    Add(res::IDS_RING_FLAT, Flat(4.5, 2.75));
    const std::vector<Label> labels = Labels(800, 5);
    ASSERT_EQ(Outline(first).m_pts[CQuad::kBottomLeft].y, 0);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].y, -1);  // the glue line
    EXPECT_EQ(labels[1].y, -3);  // the rim
}

TEST_F(VesselDrawing, LabelsAboveABlankSpaceStayOnTheirOwnGlueLines) {
    NewPlan();
    Add(res::IDS_RING_FLAT, Flat(4.5, 2.75));  // y 527..595
    Add(res::IDS_RING_FLAT, Flat(4.5, 2.75));  // y 460..528
    Add(res::IDS_RING_BLANK_SPACE, Blank());   // y 437..460
    Add(res::IDS_RING_FLAT, Flat(6.0, 3.5));   // y 370..438
    Add(res::IDS_RING_FLAT, Flat(6.5, 4.5));   // y 302..370
    Add(res::IDS_RING_BLANK_SPACE, Blank());   // on top: no rim of its own
    const std::vector<Label> labels = Labels(800, 600);
    ASSERT_EQ(labels.size(), 5u);
    const std::pair<std::string, int> expected[] = {
        {"7/8\"", 528},    // the first two rings' glue line
        {"7/8\"", 460},    // the rim below the space
        {"1-1/4\"", 438},  // the bottom face of the ring on the space
        {"3/4\"", 370},    // 6 over 4.5 on 6 over 3.5
        {"1\"", 302},      // the top ring's rim
    };
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i].text, expected[i].first) << i;
        EXPECT_EQ(labels[i].y, expected[i].second) << i;
    }
}

TEST_F(VesselDrawing, TheWallProfileStopsAtABlankSpace) {
    NewPlan();
    Add(res::IDS_RING_FLAT, Flat(4.5, 2.75));
    Add(res::IDS_RING_FLAT, Flat(4.5, 2.75));
    Add(res::IDS_RING_BLANK_SPACE, Blank());
    Add(res::IDS_RING_FLAT, Flat(6.0, 3.5));
    m_doc.m_bShowWallProfile = true;
    m_doc.m_nViewMode = VIEW_VESSEL;
    RecordingDC dc(DeviceCaps{.width = 800, .height = 600});
    m_view.RenderTo(&dc, 800, 600);

    // Every wall band lies between the glue lines of one part: none spans the space between
    // the rim at y 460 and the upper ring's bottom at y 438.
    bool inWall = false;
    int bands = 0;
    for (const RecordedCall& call : dc.Calls()) {
        if (call.line == kWallPen) {
            inWall = true;
        }
        if (!inWall || call.name != "Polygon") {
            continue;
        }
        ++bands;
        const auto [low, high] =
            std::minmax_element(call.points.begin(), call.points.end(),
                                [](const POINT& a, const POINT& b) { return a.y < b.y; });
        EXPECT_FALSE(low->y <= 438 && high->y >= 460) << call.line;
        for (const POINT& p : call.points) {
            EXPECT_GT(p.x, 0) << call.line;
            EXPECT_LT(p.x, 799) << call.line;
        }
    }
    EXPECT_EQ(bands, 8);  // glue line, rim, bottom face, rim; on each side
}

// ---- Pixels ----

TEST_F(VesselDrawing, TheBackgroundRunsFromWhiteAtTheTopToBlueAtTheBottom) {
    for (const int mode : {VIEW_VESSEL, VIEW_CUTAWAY}) {
        SCOPED_TRACE(mode);
        const QImage image = Render(200, 150, mode);
        EXPECT_LE(ColorDistance(image.pixel(0, 0), qRgb(255, 255, 255)), 2);
        EXPECT_LE(ColorDistance(image.pixel(0, 149), qRgb(83, 148, 179)), 3);
        EXPECT_LE(ColorDistance(image.pixel(199, 149), qRgb(83, 148, 179)), 3);
    }
}

TEST_F(VesselDrawing, TheVesselShowsTheRingsSpeciesAndTheCutawayItsInside) {
    // 45 pixels per inch in 400 × 300: the ring spans y 261..295, its left wall x 99..139,
    // and segment 4 of row 1 faces the viewer at the centre.
    NewPlan();
    Add(res::IDS_RING_FLAT, Flat(4.5, 2.75), "Padouk");
    const QRgb padouk = qRgb(162, 49, 26);

    const QImage vessel = Render(400, 300, VIEW_VESSEL);
    EXPECT_LE(ColorDistance(vessel.pixel(200, 278), padouk), 2);
    EXPECT_LE(ColorDistance(vessel.pixel(180, 278), padouk), 2);

    const QImage cutaway = Render(400, 300, VIEW_CUTAWAY);
    EXPECT_LE(ColorDistance(cutaway.pixel(119, 278), padouk), 2);  // the left wall
    EXPECT_LE(ColorDistance(cutaway.pixel(280, 278), padouk), 2);  // the right wall
    // Inside the walls the background shows through.
    const QRgb inside = cutaway.pixel(200, 278);
    EXPECT_GT(ColorDistance(inside, padouk), 60);
    EXPECT_GT(qBlue(inside), qRed(inside));
}

}  // namespace
