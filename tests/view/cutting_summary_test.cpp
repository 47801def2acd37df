// The cutting summary's layout, through the recorder: header columns as wide as their widest
// title line, rows from the top of the vessel down in two passes (numbers, then samples and
// texts), the frame with its shadow, the legend, the extents, and the pages of a printout. A
// page too small for one row once made the page count loop for ever, and a long note without a
// blank lost its first character; both are guarded here.
//
// The recorder measures every character as half its cell: on the 96-dpi screen a 12-point
// character is 10 pixels (105 units, 104.2 rounded up) wide and its line 19 pixels (198 units)
// high; an 18-point line is 292 units and an 8-point line 136 units. So the title band ends at
// yH = -532 - 292 = -824, the bold header lines end at B = yH - 3 * 198 = -1418 and row k's
// cells start at B - 128 - 594k.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/dimension.h"
#include "model/ring_types.h"
#include "model/settings.h"
#include "model/species.h"
#include "platform/gdi/recording_dc.h"
#include "platform/qt/qpainter_dc.h"
#include "resources/string_ids.h"
#include "tests/support/ring_defaults.h"
#include "view/cutting_summary.h"
#include "view/ostrand_view.h"

namespace {

using platform::RecordedCall;
using platform::RecordingDC;
using Values = testsupport::RowValues;

constexpr int kYH = -824;
constexpr int kB = -1418;
constexpr int kLh = 198;
constexpr int kRight = 10504;  // right side of the Slope column

using testsupport::Defaults;

class SummaryTest : public testing::Test {
protected:
    SummaryTest()
        : m_units(g_settings.m_nDisplayUnits),
          m_quality(g_settings.m_nDisplayQuality),
          m_kerf(g_settings.m_dSawKerf) {
        g_settings.m_nDisplayUnits = 0;
        g_settings.m_nDisplayQuality = 1;
        g_settings.m_dSawKerf = 0.125;
        m_doc.AddPlan("Walls");
    }
    ~SummaryTest() override {
        g_settings.m_nDisplayUnits = m_units;
        g_settings.m_nDisplayQuality = m_quality;
        g_settings.m_dSawKerf = m_kerf;
        g_species.PurgeProjectSpecies();
    }

    CRowCollection* Add(std::uint16_t type, const char* species = "Ash",
                        const char* notes = nullptr) {
        return m_doc.AppendRow(0, type, Defaults(type), notes, species, false);
    }
    void AddFlats(int count) {
        for (int i = 0; i < count; ++i) {
            Add(res::IDS_RING_FLAT);
        }
    }

    static std::vector<std::string> Texts(const RecordingDC& dc) {
        std::vector<std::string> texts;
        for (const RecordedCall& call : dc.CallsNamed("DrawText")) {
            texts.push_back(call.text);
        }
        return texts;
    }
    static std::vector<std::string> LinesStartingWith(const RecordingDC& dc,
                                                      const std::string& start) {
        std::vector<std::string> lines;
        for (const std::string& line : dc.Lines()) {
            if (line.rfind(start, 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // The rectangle a text was drawn in, as the recorder wrote it.
    static std::string RectOf(const RecordingDC& dc, const std::string& text) {
        for (const RecordedCall& call : dc.CallsNamed("DrawText")) {
            if (call.text == text) {
                const std::size_t open = call.line.find(" [", call.line.rfind('"'));
                return call.line.substr(open + 1, call.line.find(']', open) - open);
            }
        }
        return "not drawn";
    }
    // Row numbers drawn, in order.
    static std::vector<std::string> RowNumbers(const RecordingDC& dc) {
        std::vector<std::string> numbers;
        for (const RecordedCall& call : dc.CallsNamed("DrawText")) {
            if (!call.points.empty() && call.points[0].x == 187) {
                numbers.push_back(call.text);
            }
        }
        return numbers;
    }

    int m_units;
    int m_quality;
    double m_kerf;
    COstrandDoc m_doc;
    SummaryViewState m_state;
};

TEST_F(SummaryTest, HeaderColumnsAreAsWideAsTheirWidestTitleLine) {
    Add(res::IDS_RING_DISK);
    RecordingDC dc;
    DrawCuttingSummary(&dc, &m_doc, true, m_state);

    const std::vector<std::string> fills = LinesStartingWith(dc, "#1 FillSolidRect");
    ASSERT_GE(fills.size(), 13u);
    // "Row" is 3 characters (313 units) from 250; "     Type     " 14 (1459) from 563 + 125;
    // "Segs" 4 (417); the first column's fill starts at its left side, the others 63 before it.
    EXPECT_EQ(fills[0], "#1 FillSolidRect [250,-824,625,-1482] RGB(96,96,96)");
    EXPECT_EQ(fills[1], "#1 FillSolidRect [625,-824,2209,-1482] RGB(96,96,96)");
    EXPECT_EQ(fills[2], "#1 FillSolidRect [2209,-824,2751,-1482] RGB(96,96,96)");
    EXPECT_EQ(fills[12], "#1 FillSolidRect [9920,-824,10566,-1482] RGB(96,96,96)");
    EXPECT_EQ(RectOf(dc, "\n     Type     "), "[688,-824,2147,-1418]");
    EXPECT_EQ(RectOf(dc, "Economy\n   Board   \nLength"), "[7420,-824,8566,-1418]");
    EXPECT_EQ(RectOf(dc, "\nSlope"), "[9983,-824,10504,-1418]");

    // The titles are white on the grey, the rest black on white.
    const std::vector<std::string> lines = dc.Lines();
    const auto white = std::find(lines.begin(), lines.end(), "#1 SetTextColor RGB(255,255,255)");
    const auto firstTitle = std::find(lines.begin(), lines.end(),
                                      "#1 DrawText \"\\nRow\" [250,-824,563,-1418] "
                                      "DT_CENTER|DT_EXPANDTABS");
    const auto black = std::find(lines.begin(), lines.end(), "#1 SetTextColor RGB(0,0,0)");
    EXPECT_LT(white, firstTitle);
    EXPECT_LT(firstTitle, black);
    EXPECT_NE(black, lines.end());
}

TEST_F(SummaryTest, TitleNamesThePlanOrTheDocumentForTheDefaultPlan) {
    RecordingDC dc;
    DrawCuttingSummary(&dc, &m_doc, true, m_state);
    EXPECT_EQ(RectOf(dc, "Cutting Summary Walls"), "[0,-500,10504,-792]");

    m_doc.GetCurrentPlan()->m_strName = "My Plan";
    m_doc.SetPathName("/home/turner/projects/Bowl 3.tvo");
    RecordingDC again;
    DrawCuttingSummary(&again, &m_doc, true, m_state);
    EXPECT_NE(RectOf(again, "Cutting Summary Bowl 3.tvo"), "not drawn");
}

TEST_F(SummaryTest, RowsRunFromTheTopOfTheVesselDownInTwoPasses) {
    Add(res::IDS_RING_DISK, "Ash");
    Add(res::IDS_RING_FLAT, "Chakte-kok", "glue with care");
    Add(res::IDS_RING_STAVE, "Maple");
    RecordingDC dc;
    DrawCuttingSummary(&dc, &m_doc, true, m_state);

    EXPECT_EQ(RowNumbers(dc), (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(RectOf(dc, "3"), "[187,-1546,626,-2140]");
    EXPECT_EQ(RectOf(dc, "1"), "[187,-2734,626,-3328]");
    // Diameters carry their mark: upper and lower for a stave, outside and inside for others.
    EXPECT_NE(RectOf(dc, "4.62\"\nuod"), "not drawn");
    EXPECT_NE(RectOf(dc, "4.62\"\nlod"), "not drawn");
    EXPECT_NE(RectOf(dc, "2.75\"\nid"), "not drawn");
    EXPECT_NE(RectOf(dc, "4\"\nod"), "not drawn");

    // Separators under the header and under each row, three lines of text apart.
    const std::vector<std::string> lines = dc.Lines();
    for (const int y : {kB - 64, kB - 64 - 3 * kLh, kB - 64 - 6 * kLh, kB - 64 - 9 * kLh}) {
        const std::string move = "#1 MoveTo (250," + std::to_string(y) + ")";
        const std::string line =
            "#1 LineTo (" + std::to_string(kRight + 64) + "," + std::to_string(y) + ")";
        const auto at = std::find(lines.begin(), lines.end(), move);
        ASSERT_NE(at, lines.end()) << y;
        EXPECT_EQ(*(at + 1), line);
    }

    // The second pass comes after every number: a sample, the caption centred in the Type
    // column, the species below it and the notes from the Board Thickness column.
    const auto lastNumber = std::find(
        lines.begin(), lines.end(), "#1 DrawText \"1\" [187,-2734,626,-3328] DT_CENTER|DT_VCENTER");
    const auto firstSample = std::find(lines.begin(), lines.end(), "#1 SetMapMode MM_TEXT");
    EXPECT_LT(lastNumber, firstSample);
    EXPECT_EQ(RectOf(dc, "Stave"), "[1157,-1546,1678,-1744]");
    EXPECT_EQ(RectOf(dc, "Maple"), "[656,-1744,2179,-1942]");
    EXPECT_EQ(RectOf(dc, "Disk"), "[1209,-2734,1626,-2932]");
    EXPECT_EQ(RectOf(dc, "glue with care"), "[2814,-2338,4273,-2536]");
    EXPECT_EQ(
        LinesStartingWith(dc, "#1 FillSolidRect [2814,-2338,4273,-2536]"),
        std::vector<std::string>{"#1 FillSolidRect [2814,-2338,4273,-2536] RGB(240,240,240)"});
    EXPECT_EQ(LinesStartingWith(dc, "#1 SetMapMode MM_TEXT").size(), 3u);
}

// tan 90 degrees is finite in floating point: a Compound at a slope of 90, or of two segments,
// showed a board width or an economy board length of some 15310536893620660 inches.
TEST_F(SummaryTest, ImpossibleCompoundsShowNoAbsurdLengthInEveryMode) {
    CRowCollection* upright = Add(res::IDS_RING_COMPOUND);
    upright->m_dValues[1] = 90.0;
    CRowCollection* halves = Add(res::IDS_RING_COMPOUND);
    halves->m_dValues[0] = 2.0;
    for (int units = 0; units <= 4; ++units) {
        SCOPED_TRACE(units);
        g_settings.m_nDisplayUnits = units;
        RecordingDC dc;
        DrawCuttingSummary(&dc, &m_doc, true, m_state);
        int lengths = 0;
        for (const std::string& text : Texts(dc)) {
            const std::optional<double> inches =
                CDimension::Read(text.substr(0, text.find('\n')), res::IDS_OUTSIDE_DIAMETER);
            if (inches) {
                ++lengths;
                EXPECT_LE(*inches, 1000.0) << text;
            }
        }
        EXPECT_GT(lengths, 10);
    }
}

TEST_F(SummaryTest, AWideSpeciesNameStartsInTheRowColumn) {
    Add(res::IDS_RING_FLAT, "Very Long Species Name Here");  // 27 characters, 2813 units
    RecordingDC dc;
    DrawCuttingSummary(&dc, &m_doc, true, m_state);
    EXPECT_EQ(RectOf(dc, "Very Long Species Name Here"), "[313,-1744,3126,-1942]");
}

TEST_F(SummaryTest, FrameAndShadowCloseTheTableAndTheLegendFollows) {
    Add(res::IDS_RING_DISK);
    RecordingDC dc;
    DrawCuttingSummary(&dc, &m_doc, true, m_state);
    const int yE = kB - 64 - 3 * kLh;
    const std::vector<std::string> lines = dc.Lines();
    const auto top = std::find(lines.begin(), lines.end(), "#1 MoveTo (250,-824)");
    ASSERT_NE(top, lines.end());
    EXPECT_EQ(*(top + 1), "#1 LineTo (10566,-824)");
    EXPECT_EQ(*(top + 3), "#1 LineTo (250," + std::to_string(yE) + ")");
    EXPECT_EQ(*(top + 4), "#1 MoveTo (625,-824)");  // right side of "Row"
    // 13 column lines, then 31 steps of shadow, two lines each.
    EXPECT_EQ(*(top + 28), "#1 MoveTo (10566,-824)");
    EXPECT_EQ(*(top + 30), "#1 MoveTo (10567,-825)");
    EXPECT_EQ(*(top + 31), "#1 LineTo (10567," + std::to_string(yE - 1) + ")");
    EXPECT_EQ(*(top + 32), "#1 MoveTo (251," + std::to_string(yE - 1) + ")");
    EXPECT_EQ(*(top + 33), "#1 LineTo (10567," + std::to_string(yE - 1) + ")");
    EXPECT_EQ(*(top + 30 + 4 * 30 + 3), "#1 LineTo (10597," + std::to_string(yE - 31) + ")");
    EXPECT_EQ(*(top + 30 + 4 * 31), "#1 SetMapMode MM_TEXT");

    const std::string legend =
        "od = Outside Diameter, id = Inside Diameter, uod = Upper Outside Diameter, lod = Lower "
        "Outside Diameter";
    EXPECT_EQ(RectOf(dc, legend), "[250,-2140,10504,-2276]");
    // Extents: the legend's box and its drawn height below the last row, and the frame's
    // right side; on screen these are the scroll ranges too.
    EXPECT_EQ(m_state.m_nExtentY, 2 + 2276 + 136);
    EXPECT_EQ(m_state.m_nExtentX, 10566);
    EXPECT_TRUE(m_state.m_bScrollRangesSet);
    EXPECT_EQ(m_state.m_nVScrollMax, 2276 + 136);
    EXPECT_EQ(m_state.m_nHScrollMax, 10566);
    EXPECT_FALSE(m_state.m_bLastPrintPage);
}

TEST_F(SummaryTest, SolidColourQualityDrawsNeitherShadowNorSamples) {
    g_settings.m_nDisplayQuality = 0;
    Add(res::IDS_RING_DISK);
    RecordingDC dc;
    DrawCuttingSummary(&dc, &m_doc, true, m_state);
    EXPECT_TRUE(LinesStartingWith(dc, "#1 MoveTo (10567").empty());
    EXPECT_TRUE(dc.CallsNamed("Polygon").empty());
    EXPECT_TRUE(LinesStartingWith(dc, "#1 SetMapMode MM_TEXT").empty());
}

TEST_F(SummaryTest, SampleIsFilledWithTheRingSpeciesInDevicePixels) {
    g_species.AddSpecies(
        cSpecies::CSPECIESNODE("Greenheart Test", RGB(10, 200, 30), cSpecies::SPECIES_PROJECT, 0));
    Add(res::IDS_RING_FLAT, "Greenheart Test");
    RecordingDC dc;
    DrawCuttingSummary(&dc, &m_doc, true, m_state);
    // The Type column runs from 688 to 2147; the sample reaches 32 beyond it, from 32 above the
    // row's top to two lines and 63 below it: 63..209 by 145..192 pixels.
    const std::vector<std::string> lines = dc.Lines();
    const auto polygon =
        std::find(lines.begin(), lines.end(), "#1 Polygon (63,145) (209,145) (209,192) (63,192)");
    ASSERT_NE(polygon, lines.end());
    EXPECT_EQ(*(polygon - 1), "#1 SelectObject brush BS_SOLID RGB(10,200,30)");
    EXPECT_EQ(*(polygon + 3), "#1 SetMapMode MM_HIENGLISH");
}

TEST_F(SummaryTest, LayingOutWithoutDrawingDrawsNothing) {
    Add(res::IDS_RING_DISK, "Ash", "a note");
    RecordingDC dc;
    DrawCuttingSummary(&dc, &m_doc, false, m_state);
    for (const char* name : {"DrawText", "LineTo", "FillSolidRect", "Polygon"}) {
        EXPECT_TRUE(dc.CallsNamed(name).empty()) << name;
    }
    // The legend's box still counts, its drawn height does not.
    EXPECT_EQ(m_state.m_nExtentY, 2 + 2276);
}

TEST_F(SummaryTest, ZoomDrawsIntoTheViewsSmallerBitmap) {
    Add(res::IDS_RING_DISK);
    RecordingDC dc;
    CDC* asked = nullptr;
    m_state.m_dZoom = 2.0;
    m_state.getZoomBitmap = [&asked](CDC* target) {
        asked = target;
        return nullptr;
    };
    DrawCuttingSummary(&dc, &m_doc, true, m_state);
    EXPECT_EQ(asked, &dc);
    EXPECT_EQ(LinesStartingWith(dc, "#1 SelectObject bitmap").front(),
              "#1 SelectObject bitmap 960x540");
}

// ---- Notes

// A note too long for one line takes two in smaller type, so that both end above the row's
// bottom line at -2076 (they once covered it): 15-pixel lines of 157 units, 8-pixel characters,
// 92 of which fit between 2814 and 10504.
TEST_F(SummaryTest, ALongNoteBreaksOnceAtTheLastBlankThatFits) {
    std::string note;
    for (int i = 0; i < 10; ++i) {
        note += "abcdefghi ";
    }
    note.pop_back();
    note += "X";
    Add(res::IDS_RING_FLAT, "Ash", note.c_str());
    RecordingDC dc;
    DrawCuttingSummary(&dc, &m_doc, true, m_state);
    std::string broken = note;
    broken[89] = '\n';  // the last blank among the first 92 characters
    EXPECT_EQ(RectOf(dc, broken), "[2814,-1744,10504,-2058]");
    EXPECT_EQ(LinesStartingWith(dc, "#1 FillSolidRect [2814,-1744,10504,-2058]").size(), 1u);
}

TEST_F(SummaryTest, ALongNoteWithoutBlanksKeepsEveryCharacter) {
    const std::string note(150, 'w');
    Add(res::IDS_RING_FLAT, "Ash", note.c_str());
    RecordingDC dc;
    DrawCuttingSummary(&dc, &m_doc, true, m_state);
    const std::string broken = std::string(92, 'w') + "\n" + std::string(58, 'w');
    EXPECT_EQ(RectOf(dc, broken), "[2814,-1744,10504,-2058]");
}

TEST_F(SummaryTest, ANoteBreaksBetweenCharactersNeverInsideOne) {
    std::string note;
    for (int i = 0; i < 150; ++i) {
        note += "\xC3\xA9";  // é, two bytes
    }
    Add(res::IDS_RING_FLAT, "Ash", note.c_str());
    RecordingDC dc;
    DrawCuttingSummary(&dc, &m_doc, true, m_state);
    std::string broken = note;
    broken.insert(92 * 2, "\n");
    EXPECT_EQ(RectOf(dc, broken), "[2814,-1744,10504,-2058]");
}

// ---- Printing

// A printer page of 8.5 inches at 100 dots per inch: P = trunc(216 mm × 39.37) = 8503 units.
// There a 12-point line is 200 units and the header ends at -1422, so row k's top lies at
// -1550 - 600k and rows fit while it stays at or above 800 - 8503: 11 rows per page.
platform::DeviceCaps Printer(int heightPixels = 850) {
    return platform::DeviceCaps{
        .width = 1100, .height = heightPixels, .dpiX = 100, .dpiY = 100, .printing = true};
}

TEST_F(SummaryTest, PagesHoldElevenRowsEach) {
    struct Case {
        int rows;
        int pages;
    };
    for (const Case c :
         {Case{0, 1}, Case{1, 1}, Case{11, 1}, Case{12, 2}, Case{22, 2}, Case{23, 3}}) {
        COstrandDoc doc;
        doc.AddPlan("Walls");
        for (int i = 0; i < c.rows; ++i) {
            doc.AppendRow(0, res::IDS_RING_FLAT, Defaults(res::IDS_RING_FLAT), nullptr, "Ash",
                          false);
        }
        RecordingDC printer(Printer());
        SummaryViewState state;
        EXPECT_EQ(CountCuttingSummaryPages(&printer, &doc, state), c.pages) << c.rows;
        EXPECT_EQ(state.m_nPrintPage, 0);
        EXPECT_FALSE(state.m_bLastPrintPage);
        // Counting draws nothing.
        EXPECT_TRUE(printer.CallsNamed("DrawText").empty());
    }
}

TEST_F(SummaryTest, APrintedPageShowsItsRowsAndItsNumber) {
    AddFlats(25);
    RecordingDC printer(Printer());
    m_state.m_nPrintPage = 2;
    DrawCuttingSummary(&printer, &m_doc, true, m_state);
    std::vector<std::string> expected;
    for (int n = 14; n >= 4; --n) {
        expected.push_back(std::to_string(n));
    }
    std::vector<std::string> numbers;
    for (const RecordedCall& call : printer.CallsNamed("DrawText")) {
        if (call.line.find(" [187,") != std::string::npos) {
            numbers.push_back(call.text);
        }
    }
    EXPECT_EQ(numbers, expected);
    const std::vector<std::string> texts = Texts(printer);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Cutting Summary Walls Page.2"), texts.end());
    // Not the last page: no legend, no last-page flag, and the scroll bars are left alone.
    EXPECT_FALSE(m_state.m_bLastPrintPage);
    EXPECT_FALSE(m_state.m_bScrollRangesSet);
    EXPECT_TRUE(printer.CallsNamed("CreateCompatibleDC").empty());  // straight onto the page

    RecordingDC last(Printer());
    m_state.m_nPrintPage = 3;
    DrawCuttingSummary(&last, &m_doc, true, m_state);
    EXPECT_TRUE(m_state.m_bLastPrintPage);
    const std::vector<std::string> lastTexts = Texts(last);
    EXPECT_NE(lastTexts.back().find("od = Outside Diameter"), std::string::npos);
}

TEST_F(SummaryTest, APageTooSmallForOneRowStillTakesOneRowSoCountingEnds) {
    AddFlats(4);
    RecordingDC tiny(Printer(100));
    EXPECT_EQ(CountCuttingSummaryPages(&tiny, &m_doc, m_state), 4);
    for (int page = 1; page <= 4; ++page) {
        RecordingDC printer(Printer(100));
        m_state.m_nPrintPage = page;
        m_state.m_bLastPrintPage = false;
        DrawCuttingSummary(&printer, &m_doc, true, m_state);
        std::vector<std::string> numbers;
        for (const RecordedCall& call : printer.CallsNamed("DrawText")) {
            if (call.line.find(" [187,") != std::string::npos) {
                numbers.push_back(call.text);
            }
        }
        EXPECT_EQ(numbers, std::vector<std::string>{std::to_string(5 - page)}) << page;
        EXPECT_EQ(m_state.m_bLastPrintPage, page == 4);
    }
}

// ---- Pixels

int CountColour(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        }
    }
    return count;
}

// The topmost row holding a pixel of the colour, or -1.
int TopOf(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                return y;
            }
        }
    }
    return -1;
}

// The summary as the window paints it into a client area of 1200 by 600 pixels.
QImage PaintSummary(COstrandDoc& doc) {
    COstrandView view;
    view.SetDocument(&doc);
    doc.m_nViewMode = VIEW_SUMMARY;
    QImage image(1200, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (std::unique_ptr<CDC> dc = platform::CreateImageDC(image)) {
        view.RenderTo(dc.get(), image.width(), image.height());
    }
    return image;
}

TEST_F(SummaryTest, SpeciesColoursAppearInTheSamples) {
    g_species.AddSpecies(
        cSpecies::CSPECIESNODE("Greenwood Test", RGB(10, 200, 30), cSpecies::SPECIES_PROJECT, 0));
    g_species.AddSpecies(
        cSpecies::CSPECIESNODE("Bluewood Test", RGB(20, 40, 220), cSpecies::SPECIES_PROJECT, 0));
    Add(res::IDS_RING_FLAT, "Bluewood Test");
    Add(res::IDS_RING_FLAT, "Greenwood Test");
    const QImage image = PaintSummary(m_doc);
    ASSERT_FALSE(image.isNull());
    const QRgb green = qRgb(10, 200, 30);
    const QRgb blue = qRgb(20, 40, 220);
    // A sample is about 1.6 by 0.5 inches: well over a thousand pixels, less the texts on it.
    EXPECT_GT(CountColour(image, green), 1000);
    EXPECT_GT(CountColour(image, blue), 1000);
    // The top of the vessel comes first.
    EXPECT_LT(TopOf(image, green), TopOf(image, blue));
    EXPECT_GT(CountColour(image, qRgb(96, 96, 96)), 1000);  // the header

    g_settings.m_nDisplayQuality = 0;
    const QImage plain = PaintSummary(m_doc);
    EXPECT_EQ(CountColour(plain, green), 0);
    EXPECT_EQ(CountColour(plain, blue), 0);
}

}  // namespace
