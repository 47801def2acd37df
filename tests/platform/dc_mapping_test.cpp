// Logical-to-device mapping: the true-size views and the printout depend on these exact
// values, and every backend shares them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <utility>

#include "platform/gdi/dc.h"
#include "platform/gdi/recording_dc.h"

namespace {

using platform::DeviceCaps;
using platform::RecordingDC;

// Both axes get the same resolution, so the expected pixel counts in these tests depend on dpi
// alone.
DeviceCaps Screen(int dpi) {
    return DeviceCaps{.width = 1920, .height = 1080, .dpiX = dpi, .dpiY = dpi};
}

// One row of the table: a logical point and the device point it must land on at that resolution,
// with both origins at zero.
struct MappingCase {
    int dpi;
    POINT logical;
    POINT device;

    // GoogleTest finds this by argument-dependent lookup and uses it to show a failing parameter,
    // so a row reads "96dpi_1000_-1000" rather than a dump of its bytes.
    friend void PrintTo(const MappingCase& c, std::ostream* out) {
        *out << c.dpi << "dpi_" << c.logical.x << "_" << c.logical.y;
    }
};

class HiEnglishMapping : public ::testing::TestWithParam<MappingCase> {};

// With no origins set, x becomes x * dpi / 1000 and y becomes -y * dpi / 1000, each rounded to the
// nearest pixel. At 600 dpi (2421, -958) gives 1452.6 and 574.8, hence (1453, 575).
TEST_P(HiEnglishMapping, MapsThousandthsOfAnInchYUpToDevicePixels) {
    const MappingCase& c = GetParam();
    RecordingDC dc(Screen(c.dpi));
    dc.SetMapMode(MM_HIENGLISH);
    POINT p = c.logical;
    dc.LPtoDP(&p);
    EXPECT_EQ(p, c.device);
}

INSTANTIATE_TEST_SUITE_P(
    ExactValues, HiEnglishMapping,
    ::testing::Values(MappingCase{96, {1000, -1000}, {96, 96}},
                      MappingCase{96, {1500, -2000}, {144, 192}},
                      MappingCase{96, {-500, 250}, {-48, -24}},
                      MappingCase{96, {10, -10}, {1, 1}},  // 0.96 rounds up
                      MappingCase{600, {1000, -1000}, {600, 600}},
                      MappingCase{600, {1, -1}, {1, 1}},  // 0.6
                      MappingCase{600, {2421, -958}, {1453, 575}},
                      // Halves round away from zero, the same on both sides of the origin.
                      MappingCase{300, {5, -5}, {2, 2}}, MappingCase{300, {-5, 5}, {-2, -2}}));

TEST(DcMapping, DeviceToLogicalRoundsToTheNearestThousandth) {
    RecordingDC dc(Screen(96));
    dc.SetMapMode(MM_HIENGLISH);
    POINT points[] = {{96, 96}, {1, 1}, {-1, -1}, {0, 0}};
    dc.DPtoLP(points, 4);
    EXPECT_EQ(points[0], (POINT{1000, -1000}));
    EXPECT_EQ(points[1], (POINT{10, -10}));  // 10.42
    EXPECT_EQ(points[2], (POINT{-10, 10}));
    EXPECT_EQ(points[3], (POINT{0, 0}));
}

// This holds because a pixel is wider than a logical unit: 10.4 units at 96 dpi, 1.67 at 600.
// Rounding to a whole unit is off by at most half a unit, 0.3 of a pixel at 600 dpi, so the way
// back rounds to the same pixel. Above 1000 dpi several pixels would share one unit and the trip
// could not be exact.
TEST(DcMapping, EveryDevicePixelSurvivesTheRoundTripThroughLogicalUnits) {
    for (int dpi : {96, 600}) {
        RecordingDC dc(Screen(dpi));
        dc.SetMapMode(MM_HIENGLISH);
        dc.SetWindowOrg(123, -457);
        dc.SetViewportOrg(-7, 11);
        for (int d = -1500; d <= 1500; d += 7) {
            POINT p{d, -d / 3};
            dc.DPtoLP(&p);
            dc.LPtoDP(&p);
            ASSERT_EQ(p, (POINT{d, -d / 3})) << "dpi " << dpi;
        }
    }
}

TEST(DcMapping, WindowAndViewportOriginsShiftBothWays) {
    RecordingDC dc(Screen(96));
    dc.SetMapMode(MM_HIENGLISH);
    dc.SetWindowOrg(100, -200);
    dc.SetViewportOrg(10, 20);
    // The window origin comes off before scaling and the viewport origin goes on after it: 1100 -
    // 100 = 1000 units is 96 pixels, plus 10 is 106; -1200 + 200 = -1000 is 96 pixels down, plus
    // 20 is 116.
    POINT p{1100, -1200};
    dc.LPtoDP(&p);
    EXPECT_EQ(p, (POINT{106, 116}));
    dc.DPtoLP(&p);
    EXPECT_EQ(p, (POINT{1100, -1200}));

    RECT r{100, -200, 2100, -2200};
    dc.LPtoDP(&r);
    EXPECT_EQ(r, (RECT{10, 20, 202, 212}));
}

TEST(DcMapping, ChangingTheModeKeepsTheOriginsAndResetsTheScale) {
    RecordingDC dc(Screen(96));
    dc.SetViewportOrg(5, 6);
    // SetMapMode returns the mode it replaces, or 0 for one it refuses, in which case the current
    // mode stays.
    EXPECT_EQ(dc.SetMapMode(MM_HIENGLISH), MM_TEXT);
    POINT origin{0, 0};
    dc.LPtoDP(&origin);
    EXPECT_EQ(origin, (POINT{5, 6}));
    EXPECT_EQ(dc.SetMapMode(MM_TEXT), MM_HIENGLISH);
    POINT p{10, 10};
    dc.LPtoDP(&p);
    EXPECT_EQ(p, (POINT{15, 16}));
    EXPECT_EQ(dc.SetMapMode(7), 0);  // isotropic is not offered
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
}

TEST(DcMapping, SizesScaleWithoutTheAxisSign) {
    RecordingDC dc(Screen(96));
    dc.SetMapMode(MM_HIENGLISH);
    // A size has no direction, so the height stays positive where a point's y would flip: 7992 *
    // 96 / 1000 = 767.2 and 10472 * 96 / 1000 = 1005.3.
    SIZE page{7992, 10472};
    dc.LPtoDP(&page);
    EXPECT_EQ(page, (SIZE{767, 1005}));
    // The segment view's pen: two device pixels in logical units.
    SIZE pen{2, 2};
    dc.DPtoLP(&pen);
    EXPECT_EQ(pen, (SIZE{21, 21}));
}

TEST(DcMapping, ExtremeCoordinatesClampInsteadOfOverflowing) {
    RecordingDC dc(Screen(600));
    dc.SetMapMode(MM_HIENGLISH);
    dc.SetWindowOrg(-2000000000, 0);
    // The x distance from the window origin is 4,000,000,000, already past int before any scaling;
    // times 0.6 it is still too large, so it clamps. The y distance of 2^31 scales to
    // 1288490188.8, which fits and must come out rounded, not clamped.
    POINT p{2000000000, INT32_MIN};
    dc.LPtoDP(&p);
    EXPECT_EQ(p.x, INT32_MAX);
    EXPECT_EQ(p.y, 1288490189);
}

// Every fixed mode on any device, any coordinate: the device point is the exact product
// rounded half away from zero, on either side of the range that takes the short 64-bit way.
TEST(DcMapping, ScalingIsExactOnBothSidesOfTheShortWay) {
    // The reference answer, in 128 bits because twice the product of a 2^32 offset and a 2^31
    // resolution passes 64. Adding half the divisor and dividing rounds halves up; a negative
    // product is negated first, so -1500 / 1000 gives -((3000 + 1000) / 2000) = -2.
    const auto exact = [](std::int64_t v, int num, int den) {
        __extension__ using Wide = __int128;
        Wide p = static_cast<Wide>(v) * num;
        Wide d = den;
        if (d < 0) {
            p = -p;
            d = -d;
        }
        const Wide q = p >= 0 ? (2 * p + d) / (2 * d) : -((-2 * p + d) / (2 * d));
        return static_cast<int>(std::clamp<Wide>(q, INT32_MIN, INT32_MAX));
    };
    const std::int64_t edge = std::int64_t{1} << 30;
    const std::int64_t big = std::int64_t{1} << 31;
    // Values on and beside 2^30 and the ends of int, out to 2^32 - 1 either way, the widest
    // distance two ints can have.
    const std::int64_t offsets[] = {0,         1,        -1,        5,         -5,
                                    edge - 1,  edge,     edge + 1,  -edge + 1, -edge,
                                    -edge - 1, big - 1,  -big,      big + 5,   -big - 5,
                                    2 * big - 1, -2 * big + 1};
    const std::pair<int, int> modes[] = {{MM_LOMETRIC, 254}, {MM_HIMETRIC, 2540},
                                         {MM_LOENGLISH, 100}, {MM_HIENGLISH, 1000},
                                         {MM_TWIPS, 1440}};
    for (const auto& [mode, unitsPerInch] : modes) {
        for (const int dpi : {1, 7, 96, 600, 1 << 20, INT32_MAX}) {
            for (const std::int64_t v : offsets) {
                RecordingDC dc(DeviceCaps{.width = 100, .height = 100, .dpiX = dpi, .dpiY = dpi});
                dc.SetMapMode(mode);
                // The logical point less the window's origin is v, beyond int's range too.
                const std::int64_t origin = v > INT32_MAX ? INT32_MIN : v < INT32_MIN ? INT32_MAX : 0;
                // For v = 2^31 + 5 the origin is INT32_MIN and the point is 5, so both fit in int
                // while their difference is v.
                dc.SetWindowOrg(static_cast<int>(origin), static_cast<int>(origin));
                POINT p{static_cast<int>(v + origin), static_cast<int>(v + origin)};
                dc.LPtoDP(&p);
                EXPECT_EQ(p.x, exact(v, dpi, unitsPerInch)) << mode << " " << dpi << " " << v;
                // The y axis points up in these modes, so its expected value takes the negated
                // resolution.
                EXPECT_EQ(p.y, exact(v, -dpi, unitsPerInch)) << mode << " " << dpi << " " << v;
            }
        }
    }
}

TEST(DcDevice, CapsComeFromTheDevice) {
    RecordingDC dc(DeviceCaps{.width = 4800,
                              .height = 6300,
                              .dpiX = 600,
                              .dpiY = 600,
                              .physicalWidth = 5100,
                              .physicalHeight = 6600,
                              .offsetX = 150,
                              .offsetY = 150,
                              .printing = true});
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 4800);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 600);
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 203);  // 8 inches
    // 6300 / 600 is 10.5 inches, or 266.7 mm, so the size in millimetres is rounded, not cut off.
    EXPECT_EQ(dc.GetDeviceCaps(VERTSIZE), 267);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 5100);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETY), 150);

    // A memory context draws like its device but is not the printer.
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&dc));
    EXPECT_FALSE(memory.IsPrinting());
    EXPECT_EQ(memory.GetDeviceCaps(LOGPIXELSX), 600);
}

TEST(DcDevice, PointFontsHaveTheirSizeOnTheDeviceWhateverTheMapping) {
    for (int dpi : {96, 600}) {
        RecordingDC dc(Screen(dpi));
        dc.SetMapMode(MM_HIENGLISH);
        CFont font;
        // The size is in tenths of a point. At 96 dpi 12 points are 16 pixels, at 600 they are
        // 100, and both convert back to 166.7 logical units; the resolution cancels out. The
        // negative height asks for character height rather than cell height.
        ASSERT_TRUE(font.CreatePointFont(120, "Arial", &dc));
        LOGFONT lf;
        ASSERT_GT(font.GetLogFont(&lf), 0);
        EXPECT_EQ(lf.lfHeight, -167) << "12 points is 1/6 inch at " << dpi << " dpi";
        EXPECT_EQ(lf.lfFaceName, "Arial");
    }
    CFont screen;
    // With no context given, the height is in pixels at 96 dpi: 18 / 72 * 96 = 24.
    screen.CreatePointFont(180, "MS Sans Serif");
    LOGFONT lf;
    screen.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -24);
}

}  // namespace
