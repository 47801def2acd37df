// The recorder is how drawing code is tested: its log must hold every call with the exact
// logical arguments, and its clip and text answers must follow the device-context rules.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/recording_dc.h"
#include "tests/support/drawing_objects.h"

namespace {

using platform::DeviceCaps;
using platform::RecordingDC;

TEST(RecordingDC, LogsASmallDrawingWithExactArguments) {
    RecordingDC dc;
    // Under this mode a unit is a thousandth of an inch and y grows upwards, so points below the
    // origin have negative y; the log keeps these numbers unconverted.
    dc.SetMapMode(MM_HIENGLISH);
    CPen pen(PS_SOLID, 5, RGB(0, 0, 0));
    CPen dotted(PS_DOT, 0, RGB(0, 0, 0));
    CBrush hatch(HS_CROSS, RGB(255, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    // The last two expected lines show what a fresh context holds: the objects handed back here
    // are WHITE_BRUSH and BLACK_PEN.
    CGdiObject* oldBrush = dc.SelectStockObject(GRAY_BRUSH);
    const POINT quad[] = {{1500, 2000}, {1500, 795}, {2421, 1042}, {2421, 1753}};
    dc.Polygon(quad, 4);
    // The result is dropped on purpose: it is the first test pen, while oldPen already holds the
    // one to restore.
    dc.SelectObject(&dotted);
    dc.SetArcDirection(AD_CLOCKWISE);
    dc.Arc(2300, -1500, 2500, -1700, 2421, -1500, 2421, -1700);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(&hatch);
    dc.Ellipse(-100, 100, 100, -100);
    RECT title{300, -250, 6000, -499};
    dc.DrawText("Row: 2", &title, DT_RIGHT);
    dc.MoveTo(0, 0);
    dc.LineTo(100, -100);
    // The pens and the brush are destroyed before dc, being declared after it, so the original
    // objects go back in first.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);

    const std::vector<std::string> expected = {
        "SetMapMode MM_HIENGLISH",
        "SelectObject pen PS_SOLID 5 RGB(0,0,0)",
        "SelectObject brush GRAY_BRUSH",
        "Polygon (1500,2000) (1500,795) (2421,1042) (2421,1753)",
        "SelectObject pen PS_DOT 0 RGB(0,0,0)",
        "SetArcDirection AD_CLOCKWISE",
        "Arc [2300,-1500,2500,-1700] (2421,-1500) (2421,-1700)",
        "SetBkMode TRANSPARENT",
        "SelectObject brush BS_HATCHED HS_CROSS RGB(255,0,0)",
        "Ellipse [-100,100,100,-100]",
        "DrawText \"Row: 2\" [300,-250,6000,-499] DT_RIGHT",
        "MoveTo (0,0)",
        "LineTo (100,-100)",
        "SelectObject brush WHITE_BRUSH",
        "SelectObject pen BLACK_PEN",
    };
    // Comparing the whole log also catches an extra, missing or reordered call.
    EXPECT_EQ(dc.Lines(), expected);

    // A recorded call also keeps its arguments as data, so a test can check points or text without
    // parsing the log line.
    const auto polygons = dc.CallsNamed("Polygon");
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].points, std::vector<POINT>(std::begin(quad), std::end(quad)));
    EXPECT_EQ(dc.CallsNamed("DrawText")[0].text, "Row: 2");
}

TEST(RecordingDC, MemoryContextsRecordIntoTheSameLogUnderTheirNumber) {
    RecordingDC dc;
    CDC memory;
    // Creating the memory context from dc ties it to dc's log, where its own calls carry the
    // prefix "#1" and those of dc carry none.
    ASSERT_TRUE(memory.CreateCompatibleDC(&dc));
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 640, 480);
    // The bitmap handed back is the 1x1 one a new memory context starts with, as the last expected
    // line shows.
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.PatBlt(0, 0, 640, 480, WHITENESS);
    dc.BitBlt(0, 0, 640, 480, &memory, 0, 0, SRCCOPY);
    dc.SetStretchBltMode(COLORONCOLOR);
    dc.StretchBlt(0, 0, 320, 240, &memory, 0, 0, 640, 480, SRCCOPY);
    // The bitmap is destroyed before the memory context, so it must be deselected first.
    memory.SelectObject(old);
    const std::vector<std::string> expected = {
        "#1 CreateCompatibleDC",
        "#1 SelectObject bitmap 640x480",
        "#1 PatBlt (0,0) 640 480 WHITENESS",
        "BitBlt (0,0) 640 480 from (0,0) bitmap 640x480 SRCCOPY",
        "SetStretchBltMode COLORONCOLOR",
        "StretchBlt (0,0) 320 240 from (0,0) 640 480 bitmap 640x480 SRCCOPY",
        "#1 SelectObject bitmap 1x1",
    };
    EXPECT_EQ(dc.Lines(), expected);
}

TEST(RecordingDC, ABlitFromAContextWithoutABitmapFails) {
    RecordingDC dc;
    RecordingDC other;
    // Unlike a memory context, which starts with a 1x1 bitmap, a plain recorder has none to copy
    // from; a refused blit returns false and leaves no log entry.
    EXPECT_FALSE(dc.BitBlt(0, 0, 10, 10, &other, 0, 0, SRCCOPY));
    EXPECT_FALSE(dc.BitBlt(0, 0, 10, 10, nullptr, 0, 0, SRCCOPY));
    EXPECT_TRUE(dc.Calls().empty());
}

TEST(RecordingDC, FillSolidRectLeavesItsColourAsTheBackground) {
    RecordingDC dc;
    const RECT r{0, 0, 10, 10};
    dc.FillSolidRect(&r, RGB(96, 96, 96));
    // Asking for the colour is not logged, so the fill is still the last line below.
    EXPECT_EQ(dc.GetBkColor(), RGB(96, 96, 96));
    EXPECT_EQ(dc.Lines().back(), "FillSolidRect [0,0,10,10] RGB(96,96,96)");
}

TEST(RecordingDC, ClipBoxIsInLogicalUnitsAndFollowsTheClipRegion) {
    RecordingDC dc(DeviceCaps{.width = 960, .height = 480});
    dc.SetMapMode(MM_HIENGLISH);
    RECT box;
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    // At 96 dpi a pixel is 1000/96 units: 960 pixels make 10000 and 480 make 5000, negative
    // because y grows upwards.
    EXPECT_EQ(box, (RECT{0, 0, 10000, -5000}));

    // Regions are in device pixels.
    CRgn region;
    const POINT quad[] = {{96, 96}, {192, 96}, {192, 192}, {96, 192}};
    region.CreatePolygonRgn(quad, 4, ALTERNATE);
    // A polygon region counts as complex even though these points form an upright rectangle.
    // Pixels 96 to 192 become 1000 to 2000 units.
    EXPECT_EQ(dc.SelectClipRgn(&region), COMPLEXREGION);
    dc.GetClipBox(&box);
    EXPECT_EQ(box, (RECT{1000, -1000, 2000, -2000}));
    const RECT inside{1200, -1200, 1500, -1500};
    const RECT outside{3000, -3000, 4000, -4000};
    EXPECT_TRUE(dc.RectVisible(&inside));
    EXPECT_FALSE(dc.RectVisible(&outside));

    CRgn band;
    testsupport::CreateRectangleRegion(band, RECT{0, 0, 960, 120});
    // RGN_AND intersects with the polygon instead of replacing it. The band ends at pixel 120, or
    // 1250 units, so only the bottom edge moves, from -2000 to -1250.
    dc.SelectClipRgn(&band, RGN_AND);
    dc.GetClipBox(&box);
    EXPECT_EQ(box, (RECT{1000, -1000, 2000, -1250}));

    // A null region lifts the clip, so the rectangle refused above, which lies within the 10000 by
    // 5000 surface, is visible again.
    EXPECT_EQ(dc.SelectClipRgn(nullptr), SIMPLEREGION);
    EXPECT_TRUE(dc.RectVisible(&outside));
    EXPECT_EQ(dc.Lines().back(), "SelectClipRgn NULL");
}

// The default measurer: a 16-pixel cell at 96 dpi, characters 8 pixels wide.
TEST(RecordingDC, CalcRectGrowsDownwardsWhenYGrowsUpwards) {
    RecordingDC dc;
    dc.SetMapMode(MM_HIENGLISH);
    RECT r{1000, -1000, 1000, -1000};
    // DT_CALCRECT measures and writes the result into r, so the log shows the rectangle before and
    // after. Two characters are 16 pixels wide, 16 * 1000 / 96 = 166.7, rounded to 167; the height
    // is negative because the bottom lies at a smaller y than the top.
    const int height = dc.DrawText("12", &r, DT_CALCRECT);
    EXPECT_EQ(r, (RECT{1000, -1000, 1167, -1167}));
    EXPECT_EQ(height, -167);
    EXPECT_EQ(dc.Lines().back(),
              "DrawText \"12\" [1000,-1000,1000,-1000] DT_CALCRECT -> [1000,-1000,1167,-1167]");

    // In MM_TEXT a unit is one pixel and y grows downwards, so the same text gives a plain 16.
    dc.SetMapMode(MM_TEXT);
    r = RECT{10, 10, 10, 10};
    EXPECT_EQ(dc.DrawText("12", &r, DT_CALCRECT), 16);
    EXPECT_EQ(r, (RECT{10, 10, 26, 26}));
    EXPECT_EQ(dc.GetTextExtent("abc"), (SIZE{24, 16}));
}

// One text with its format flags and the rectangle, in pixels from the origin, that measuring it
// must give.
struct LayoutCase {
    const char* text;
    unsigned format;
    int width;  // of the rectangle, pixels
    RECT expected;

    // Test names keep to letters and digits.
    friend void PrintTo(const LayoutCase& c, std::ostream* out) {
        // The cast matters because isalnum is undefined for negative char values. "\nRow" with
        // format 1 prints as "_Row_format_1".
        for (const char* p = c.text; *p != 0; ++p) {
            *out << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
        }
        *out << "_format_" << c.format;
    }
};

class DrawTextLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DrawTextLayout, CalcRectBoundsTheLinesTheFormatMakes) {
    const LayoutCase& c = GetParam();
    RecordingDC dc;
    // The height starts at zero since measuring sets the bottom. The right edge is replaced too;
    // the width given matters for word breaking.
    RECT r{0, 0, c.width, 0};
    dc.DrawText(c.text, &r, c.format | DT_CALCRECT);
    EXPECT_EQ(r, c.expected) << c.text;
}

// Sizes are characters times 8 by lines times 16. "Thick-" is the longest of three lines, giving
// 48 by 48; a closing break adds no line. The tab runs to column 8, so "a\tb" is 64 + 8 = 72 wide.
// At width 60 "aaa bbb" (56) fits and "ccc" wraps; at 20 each word takes a line and the result
// widens to 24.
INSTANTIATE_TEST_SUITE_P(
    Formats, DrawTextLayout,
    ::testing::Values(
        LayoutCase{"\nRow", DT_CENTER, 0, {0, 0, 24, 32}},  // a leading break is a line
        LayoutCase{"Board\nThick-\nness", 0, 0, {0, 0, 48, 48}},
        LayoutCase{"ends with a break\n", 0, 0, {0, 0, 136, 16}},
        LayoutCase{"one\r\ntwo", 0, 0, {0, 0, 24, 32}},
        LayoutCase{"one\ntwo", DT_SINGLELINE, 0, {0, 0, 48, 16}},
        LayoutCase{"Fish & Chips", 0, 0, {0, 0, 88, 16}},  // "&" marks the next character
        LayoutCase{"Fish && Chips", 0, 0, {0, 0, 96, 16}},
        LayoutCase{"Fish & Chips", DT_NOPREFIX, 0, {0, 0, 96, 16}},
        LayoutCase{"a\tb", DT_EXPANDTABS, 0, {0, 0, 72, 16}},
        LayoutCase{"aaa bbb ccc", DT_WORDBREAK, 60, {0, 0, 56, 32}},
        LayoutCase{"aaa bbb ccc", DT_WORDBREAK, 20, {0, 0, 24, 48}},  // words never split
        LayoutCase{"", 0, 50, {0, 0, 0, 0}}));

TEST(RecordingDC, PrintingDeviceReportsPrinting) {
    // At 600 dpi this page is 8 by 10.5 inches.
    RecordingDC dc(
        DeviceCaps{.width = 4800, .height = 6300, .dpiX = 600, .dpiY = 600, .printing = true});
    EXPECT_TRUE(dc.IsPrinting());
    dc.EndPage();
    dc.StartPage();
    EXPECT_EQ(dc.Lines(), (std::vector<std::string>{"EndPage", "StartPage"}));
}

}  // namespace
