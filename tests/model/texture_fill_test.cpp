// Filling outlines with wood. Guarded faults: textures at the wrong scale, grain shifts that do
// not repeat every half turn, fills that cost a texture load for outlines nobody sees, tiling
// that never ends (or stalls the paint) for degenerate sizes, and a fill that throws away the
// clip region its caller had set.
#include "model/texture_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/row_collection.h"
#include "model/segment.h"
#include "model/species.h"
#include "model/texture_bitmap.h"
#include "platform/gdi/recording_dc.h"
#include "resources/string_ids.h"
#include "tests/support/drawing_objects.h"
#include "texture_test_support.h"

namespace {

using platform::RecordingDC;
using texture_test::FakeImageLoads;
using texture_test::LibraryTextureSize;
using texture_test::ScopedDisplayQuality;
using texture_test::ScopedFakeImageLoader;
using texture_test::TempFile;

struct Blit {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The blits onto the recorder itself, in order.
std::vector<Blit> Blits(const RecordingDC& dc) {
    std::vector<Blit> blits;
    for (const auto& call : dc.Calls()) {
        if (call.dc != 0 || (call.name != "StretchBlt" && call.name != "BitBlt")) {
            continue;
        }
        std::istringstream words(call.line);
        std::string name;
        std::string at;
        Blit blit;
        words >> name >> at >> blit.width >> blit.height;
        blit.x = call.points.at(0).x;
        blit.y = call.points.at(0).y;
        blits.push_back(blit);
    }
    return blits;
}

CQuad Rect(int left, int top, int right, int bottom) {
    CQuad quad;
    quad.SetFromRect(RECT{left, top, right, bottom});
    return quad;
}

// A built-in-sized texture: 400 × 100 pixels at 140 pixels per inch, filled on a surface whose
// logical units need not be device pixels (one to one here), where the tiles are blitted one by
// one into the outline.
class TextureFill : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_texture.CreateBitmap(400, 100));
        m_texture.UpdatePixelSize();
        m_texture.SetSizeInInches(400 / 140.0, 100 / 140.0);
        m_dc.SetMapMode(MM_ANISOTROPIC);
        m_dc.Clear();
    }

    RecordingDC m_dc;
    CTextureBitmap m_texture;
};

TEST_F(TextureFill, TilesAtTrueScaleFromTheBoxCorner) {
    // 1000 units across stand for 1 inch and 800 down for 0.8 inch: 1000 units per inch.
    FillPolygonTexture(&m_dc, &m_texture, Rect(0, 0, 1000, 800), 1.0, 0.8, 0);
    const std::vector<Blit> blits = Blits(m_dc);
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0].x, 0);
    EXPECT_EQ(blits[0].y, 0);
    EXPECT_EQ(blits[0].width, 2857);
    EXPECT_EQ(blits[0].height, 714);
    EXPECT_EQ(blits[1].x, 0);
    EXPECT_EQ(blits[1].y, 714);
    EXPECT_NE(
        m_dc.Log().find("StretchBlt (0,0) 2857 714 from (0,0) 400 100 bitmap 400x100 SRCCOPY"),
        std::string::npos);
}

TEST_F(TextureFill, RowsAndColumnsCoverTheWholeBox) {
    // 300 units per inch: tiles 857 × 214 over a box 2000 × 500.
    FillPolygonTexture(&m_dc, &m_texture, Rect(100, 50, 2100, 550), 2000 / 300.0, 500 / 300.0, 0);
    const std::vector<Blit> blits = Blits(m_dc);
    ASSERT_EQ(blits.size(), 9u);
    for (std::size_t i = 0; i < blits.size(); ++i) {
        EXPECT_EQ(blits[i].x, 100 + static_cast<int>(i % 3) * 857) << i;
        EXPECT_EQ(blits[i].y, 50 + static_cast<int>(i / 3) * 214) << i;
        EXPECT_EQ(blits[i].width, 857);
        EXPECT_EQ(blits[i].height, 214);
    }
}

struct ShiftCase {
    int angle;
    int boxWidth;  // at 1000 units per inch
    int firstX;

    // The test list shows the case's values, not its bytes.
    friend void PrintTo(const ShiftCase& c, std::ostream* out) {
        *out << "first tile at x " << c.firstX;
    }
};

class TextureFillShift : public TextureFill, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(TextureFillShift, GrainShiftRepeatsEveryHalfTurn) {
    const ShiftCase c = GetParam();
    FillPolygonTexture(&m_dc, &m_texture, Rect(0, 0, c.boxWidth, 500), c.boxWidth / 1000.0, 0.5,
                       c.angle);
    const std::vector<Blit> blits = Blits(m_dc);
    ASSERT_FALSE(blits.empty());
    EXPECT_EQ(blits[0].x, c.firstX);
    EXPECT_EQ(blits[0].width, 2857);
}

// At 90 degrees the shift is half the tiled width across the box, counted in whole tiles.
INSTANTIATE_TEST_SUITE_P(Angles, TextureFillShift,
                         ::testing::Values(ShiftCase{0, 1000, 0}, ShiftCase{180, 1000, 0},
                                           ShiftCase{360, 1000, 0}, ShiftCase{-180, 1000, 0},
                                           ShiftCase{45, 1000, -714}, ShiftCase{-45, 1000, -714},
                                           ShiftCase{225, 1000, -714}, ShiftCase{90, 1000, -1428},
                                           ShiftCase{90, 3000, -2857}),
                         [](const ::testing::TestParamInfo<ShiftCase>& info) {
                             const ShiftCase& c = info.param;
                             return std::string(c.angle < 0 ? "Minus" : "") + "Angle" +
                                    std::to_string(std::abs(c.angle)) + "Box" +
                                    std::to_string(c.boxWidth);
                         });

TEST_F(TextureFill, ZeroWidthTopEdgeCountsAsOneUnit) {
    CQuad triangle;
    triangle.m_pts = {POINT{500, 0}, POINT{500, 0}, POINT{1000, 800}, POINT{0, 800}};
    // One unit standing for 0.001 inch is 1000 units per inch, as if the edge had a width.
    FillPolygonTexture(&m_dc, &m_texture, triangle, 0.001, 0.8, 0);
    const std::vector<Blit> blits = Blits(m_dc);
    ASSERT_FALSE(blits.empty());
    EXPECT_EQ(blits[0].width, 2857);
    EXPECT_EQ(blits[0].height, 714);
}

TEST_F(TextureFill, StretchedTextureCoversTheBoxOnce) {
    m_texture.m_bStretch = true;
    FillPolygonTexture(&m_dc, &m_texture, Rect(10, 20, 610, 320), 1.0, 1.0, 90);
    const std::vector<Blit> blits = Blits(m_dc);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].x, 10);
    EXPECT_EQ(blits[0].y, 20);
    EXPECT_EQ(blits[0].width, 600);
    EXPECT_EQ(blits[0].height, 300);
}

// Sizes that give no drawable tile (zero, not finite, or a flood of tiles) end at once with the
// texture stretched over the box, never in a loop of one-unit steps.
TEST_F(TextureFill, DegenerateSizesStretchOnceInsteadOfTiling) {
    struct Case {
        double realWidth;
        double realHeight;
        double tileWidth;
        double tileHeight;
    };
    for (const Case c :
         {Case{0.0, 1.0, 2.0, 1.0}, Case{1.0, 0.0, 2.0, 1.0}, Case{-1.0, 1.0, 2.0, 1.0},
          Case{1e6, 1.0, 2.0, 1.0}, Case{1.0, 1.0, 0.0, 0.0}, Case{1.0, 1.0, NAN, 1.0},
          Case{1.0, 1.0, 0.0005, 0.0005}}) {
        m_dc.Clear();
        m_texture.SetSizeInInches(c.tileWidth, c.tileHeight);
        FillPolygonTexture(&m_dc, &m_texture, Rect(0, 0, 1000, 800), c.realWidth, c.realHeight, 90);
        const std::vector<Blit> blits = Blits(m_dc);
        ASSERT_EQ(blits.size(), 1u) << c.realWidth << " " << c.tileWidth;
        EXPECT_EQ(blits[0].x, 0);
        EXPECT_EQ(blits[0].width, 1000);
        EXPECT_EQ(blits[0].height, 800);
    }
}

TEST_F(TextureFill, TextureWithoutBitmapDrawsNothing) {
    CTextureBitmap empty;
    FillPolygonTexture(&m_dc, &empty, Rect(0, 0, 1000, 800), 1.0, 1.0, 0);
    FillPolygonTexture(&m_dc, nullptr, Rect(0, 0, 1000, 800), 1.0, 1.0, 0);
    FillPolygonTexture(nullptr, &m_texture, Rect(0, 0, 1000, 800), 1.0, 1.0, 0);
    EXPECT_TRUE(m_dc.Calls().empty()) << m_dc.Log();
}

TEST_F(TextureFill, ClipsToTheOutlineAndKeepsTheCallersClipRegion) {
    CRgn earlier;
    ASSERT_TRUE(testsupport::CreateRectangleRegion(earlier, RECT{100, 100, 900, 700}));
    m_dc.SelectClipRgn(&earlier);
    CQuad quad;
    quad.m_pts = {POINT{0, 0}, POINT{1000, 0}, POINT{800, 800}, POINT{200, 800}};
    FillPolygonTexture(&m_dc, &m_texture, quad, 1.0, 0.8, 0);

    EXPECT_NE(m_dc.Log().find("SelectClipRgn RGN_AND polygon (0,0) (1000,0) (800,800) (200,800)"),
              std::string::npos)
        << m_dc.Log();
    RECT clip;
    m_dc.GetClipBox(&clip);
    EXPECT_EQ(clip, (RECT{100, 100, 900, 700}));
    EXPECT_EQ(m_dc.GetStretchBltMode(), COLORONCOLOR);

    // Without an earlier region the surface is whole again afterwards.
    RecordingDC plain;
    plain.SetMapMode(MM_ANISOTROPIC);
    FillPolygonTexture(&plain, &m_texture, quad, 1.0, 0.8, 0);
    plain.GetClipBox(&clip);
    EXPECT_EQ(clip, (RECT{0, 0, 1920, 1080}));
}

TEST_F(TextureFill, RepeatedFillsIntoOneTargetShareTheMemoryContext) {
    FillPolygonTexture(&m_dc, &m_texture, Rect(0, 0, 100, 100), 1.0, 0.5, 0);
    FillPolygonTexture(&m_dc, &m_texture, Rect(200, 0, 300, 100), 1.0, 0.5, 0);
    EXPECT_EQ(m_dc.CallsNamed("CreateCompatibleDC").size(), 1u);
    EXPECT_EQ(Blits(m_dc).size(), 2u);
}

// Where logical units are device pixels the outline is filled once, with the texture as a
// pattern stretched to the tile size and starting where the first tile would: the same pixels
// as the tiles, at the cost of the outline's pixels only.
struct PixelTileCase {
    const char* name;
    CQuad quad;
    double realWidth;
    double realHeight;
    int angle;
    bool stretch;
    const char* brush;   // the pattern brush selected
    const char* origin;  // its origin, in device pixels

    // The test list shows the case's name, not its bytes.
    friend void PrintTo(const PixelTileCase& c, std::ostream* out) { *out << c.name; }
};

CQuad Trapezoid() {
    CQuad quad;
    quad.m_pts = {POINT{100, 50}, POINT{1100, 50}, POINT{900, 850}, POINT{300, 850}};
    return quad;
}

class TextureFillInPixels : public TextureFill,
                            public ::testing::WithParamInterface<PixelTileCase> {
protected:
    void SetUp() override {
        TextureFill::SetUp();
        m_dc.SetMapMode(MM_TEXT);
    }
};

TEST_P(TextureFillInPixels, FillsTheOutlineOnceWithTheTilesAsAPattern) {
    const PixelTileCase& c = GetParam();
    m_texture.m_bStretch = c.stretch;
    m_dc.SetBrushOrg(7, 9);
    CPen* const pen = m_dc.GetCurrentPen();
    CBrush* const brush = m_dc.GetCurrentBrush();
    m_dc.Clear();
    FillPolygonTexture(&m_dc, &m_texture, c.quad, c.realWidth, c.realHeight, c.angle);
    const std::string polygon = "Polygon (" + std::to_string(c.quad.m_pts[0].x) + "," +
                                std::to_string(c.quad.m_pts[0].y) + ")";
    const std::vector<std::string> expected = {
        "SetStretchBltMode COLORONCOLOR",
        std::string("SetBrushOrg ") + c.origin,
        "SelectObject pen NULL_PEN",
        std::string("SelectObject brush ") + c.brush,
    };
    const std::vector<std::string> lines = m_dc.Lines();
    ASSERT_GE(lines.size(), expected.size() + 1) << m_dc.Log();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[i], expected[i]) << m_dc.Log();
    }
    EXPECT_TRUE(lines[expected.size()].starts_with(polygon)) << m_dc.Log();
    EXPECT_TRUE(Blits(m_dc).empty());
    EXPECT_TRUE(m_dc.CallsNamed("SelectClipRgn").empty());
    // Pen, brush and brush origin are the caller's again.
    EXPECT_EQ(m_dc.GetBrushOrg(), (POINT{7, 9}));
    EXPECT_EQ(m_dc.GetCurrentBrush(), brush);
    EXPECT_EQ(m_dc.GetCurrentPen(), pen);
}

// The tile sizes and first corners are those of the blitted tiles above.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextureFillInPixels,
    ::testing::Values(PixelTileCase{"TrueScale", Rect(0, 0, 1000, 800), 1.0, 0.8, 0, false,
                                    "BS_PATTERN 400x100 tile 2857x714", "(0,0)"},
                      PixelTileCase{"FromTheBoxCorner", Rect(100, 50, 2100, 550), 2000 / 300.0,
                                    500 / 300.0, 0, false, "BS_PATTERN 400x100 tile 857x214",
                                    "(100,50)"},
                      PixelTileCase{"GrainShiftAt90", Rect(0, 0, 3000, 500), 3.0, 0.5, 90, false,
                                    "BS_PATTERN 400x100 tile 2857x714", "(-2857,0)"},
                      PixelTileCase{"Trapezoid", Trapezoid(), 1.0, 0.8, 45, false,
                                    "BS_PATTERN 400x100 tile 2857x714", "(-614,50)"},
                      PixelTileCase{"Stretched", Rect(10, 20, 610, 320), 1.0, 1.0, 90, true,
                                    "BS_PATTERN 400x100 tile 600x300", "(10,20)"},
                      PixelTileCase{"NoDrawableTileStretches", Rect(0, 0, 1000, 800), 1e6, 1.0, 90,
                                    false, "BS_PATTERN 400x100 tile 1000x800", "(0,0)"}),
    [](const ::testing::TestParamInfo<PixelTileCase>& info) {
        return std::string(info.param.name);
    });

// A picture far larger than its tiles is read every few pixels, nearest pixel, so a fill never
// strides through a whole photo; the small built-in textures are used as they are.
TEST(TexturePixels, PhotosAreTiledFromEveryFewPixelsTexturesAsTheyAre) {
    CTextureBitmap photo;
    ASSERT_TRUE(photo.CreateBitmap(4000, 3000));
    testsupport::PaintPixel(photo, 32, 64, RGB(1, 2, 3));
    photo.UpdatePixelSize();
    const std::shared_ptr<const DibPixels> reduced = photo.GetTilePixels(80, 60);
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(reduced->width, 125);  // 4000 / 32, still at least 80
    EXPECT_EQ(reduced->height, 94);  // 3000 / 32, rounded up as the decoder rounds
    EXPECT_EQ(reduced->At(1, 2), PixelFromColor(RGB(1, 2, 3)));
    EXPECT_EQ(photo.GetTilePixels(80, 60), reduced);  // made once
    EXPECT_EQ(photo.GetTilePixels(4000, 3000).get(), photo.Pixels());

    // A photo decoded at an eighth of its size is still far larger than a copy of 100 x 75
    // pixels, and larger than a processor's cache holds: read every 4th pixel.
    CTextureBitmap eighth;
    ASSERT_TRUE(eighth.CreateBitmap(500, 375));
    eighth.UpdatePixelSize();
    const std::shared_ptr<const DibPixels> quarter = eighth.GetTilePixels(100, 75);
    ASSERT_NE(quarter, nullptr);
    EXPECT_EQ(quarter->width, 125);
    EXPECT_EQ(quarter->height, 94);

    // The largest built-in texture and smaller ones are used as they are.
    for (const auto& [width, height] : {std::pair{400, 100}, std::pair{426, 206}}) {
        CTextureBitmap texture;
        ASSERT_TRUE(texture.CreateBitmap(width, height));
        texture.UpdatePixelSize();
        EXPECT_EQ(texture.GetTilePixels(10, 10).get(), texture.Pixels()) << width;
    }
}

// Fills through the catalogue use the process-wide species and display quality.
class SpeciesFill : public ::testing::Test {
protected:
    RecordingDC m_dc;
};

TEST_F(SpeciesFill, InvisibleOutlineDrawsAndLoadsNothing) {
    ScopedFakeImageLoader loader;
    TempFile image("tornivo_fill_invisible", "fake 8 8");
    g_species.AddSpecies(cSpecies::CSPECIESNODE(
        "Unseen Burl", RGB(1, 2, 3), cSpecies::SPECIES_PROJECT, image.Path().c_str(), 1.0, 1.0));
    const int loads = FakeImageLoads();
    FillPolygonSpecies(&m_dc, nullptr, "Unseen Burl", Rect(3000, 3000, 4000, 4000), 1.0, 1.0, 0);
    EXPECT_EQ(FakeImageLoads(), loads);
    EXPECT_TRUE(m_dc.Calls().empty()) << m_dc.Log();

    // The same outline in view is filled with the image.
    FillPolygonSpecies(&m_dc, nullptr, "Unseen Burl", Rect(0, 0, 100, 100), 1.0, 1.0, 0);
    EXPECT_EQ(FakeImageLoads(), loads + 1);
    EXPECT_NE(m_dc.Log().find("SelectObject brush BS_PATTERN 8x8 tile 100x100"), std::string::npos)
        << m_dc.Log();
    EXPECT_EQ(m_dc.CallsNamed("Polygon").size(), 1u);
    g_species.DeleteSpecies(g_species.Find("Unseen Burl"));
}

TEST_F(SpeciesFill, BrushFillHasNoOutlineAndRestoresPenAndBrush) {
    ScopedDisplayQuality quality(0);
    CGdiObject* penBefore = m_dc.GetCurrentPen();
    CGdiObject* brushBefore = m_dc.GetCurrentBrush();
    CQuad quad;
    quad.m_pts = {POINT{100, 50}, POINT{400, 50}, POINT{420, 300}, POINT{80, 300}};
    FillPolygonSpecies(&m_dc, nullptr, "Walnut", quad, 1.0, 1.0, 0);

    const std::vector<std::string> lines = m_dc.Lines();
    ASSERT_EQ(lines.size(), 6u) << m_dc.Log();
    EXPECT_EQ(lines[0], "SelectObject pen NULL_PEN");
    EXPECT_EQ(lines[1], "SetBrushOrg (80,50)");
    EXPECT_EQ(lines[2], "SelectObject brush BS_SOLID RGB(152,112,107)");
    EXPECT_EQ(lines[3], "Polygon (100,50) (400,50) (420,300) (80,300)");
    EXPECT_EQ(m_dc.GetCurrentPen(), penBefore);
    EXPECT_EQ(m_dc.GetCurrentBrush(), brushBefore);
}

TEST_F(SpeciesFill, BrushOriginMovesBackByTheGrainShiftInDeviceUnits) {
    ScopedDisplayQuality quality(0);
    CQuad quad;
    quad.m_pts = {POINT{100, 50}, POINT{400, 50}, POINT{420, 300}, POINT{80, 300}};
    // 300 device units across: 90 degrees shifts half of it, 45 a quarter.
    const std::pair<int, const char*> cases[] = {{90, "SetBrushOrg (-70,50)"},
                                                 {-90, "SetBrushOrg (-70,50)"},
                                                 {45, "SetBrushOrg (5,50)"},
                                                 {180, "SetBrushOrg (80,50)"}};
    for (const auto& [angle, expected] : cases) {
        m_dc.Clear();
        FillPolygonSpecies(&m_dc, nullptr, "Walnut", quad, 1.0, 1.0, angle);
        ASSERT_GE(m_dc.Lines().size(), 2u);
        EXPECT_EQ(m_dc.Lines()[1], expected) << angle;
    }

    // In a zoomed mapping (two pixels a unit, y growing upwards from the surface's foot) the
    // origin is in device pixels.
    RecordingDC zoomed(
        platform::DeviceCaps{.width = 1920, .height = 1080, .dpiX = 200, .dpiY = 200});
    zoomed.SetMapMode(MM_LOENGLISH);
    zoomed.SetViewportOrg(0, 1000);
    zoomed.Clear();
    FillPolygonSpecies(&zoomed, nullptr, "Walnut", quad, 1.0, 1.0, 90);
    ASSERT_GE(zoomed.Lines().size(), 2u);
    EXPECT_EQ(zoomed.Lines()[1], "SetBrushOrg (-140,900)");
}

TEST_F(SpeciesFill, BuiltInTextureIsTiledAtDisplayQualityTwo) {
    ScopedDisplayQuality quality(2);
    m_dc.SetMapMode(MM_ANISOTROPIC);
    FillPolygonSpecies(&m_dc, nullptr, "Oak", Rect(0, 0, 1000, 800), 1.0, 0.8, 0);
    const SIZE oak = LibraryTextureSize(214);
    const std::vector<Blit> blits = Blits(m_dc);
    ASSERT_FALSE(blits.empty()) << m_dc.Log();
    EXPECT_EQ(blits[0].width, static_cast<int>(oak.cx / 140.0 * 1000));
    EXPECT_TRUE(m_dc.CallsNamed("Polygon").empty());
}

TEST_F(SpeciesFill, SegmentIsFilledWithItsOwnSpeciesElseTheRings) {
    ScopedDisplayQuality quality(0);
    CRowCollection row;
    row.SetType(res::IDS_RING_FLAT, true);
    CSegment& ring = *row.m_pSegment;
    ring.SetSegmentCount(12);
    ring.SetSpecies("Ash");
    ring.SetSegmentSpecies(2, "Walnut");
    FillSegmentPolygon(&m_dc, &ring, 2, Rect(0, 0, 100, 100), 1.0, 1.0, 0);
    FillSegmentPolygon(&m_dc, &ring, 3, Rect(0, 0, 100, 100), 1.0, 1.0, 0);
    const auto brushes = m_dc.CallsNamed("SelectObject");
    std::vector<std::string> solid;
    for (const auto& call : brushes) {
        if (call.line.rfind("SelectObject brush BS_SOLID", 0) == 0) {
            solid.push_back(call.line);
        }
    }
    ASSERT_EQ(solid.size(), 2u) << m_dc.Log();
    EXPECT_EQ(solid[0], "SelectObject brush BS_SOLID RGB(152,112,107)");
    EXPECT_EQ(solid[1], "SelectObject brush BS_SOLID RGB(244,210,130)");
}

TEST(FileExists, TellsWhetherAnythingIsAtThePath) {
    TempFile file("tornivo_file_exists", "x");
    EXPECT_TRUE(FileExists(file.Path().c_str()));
    EXPECT_TRUE(FileExists("/"));
    EXPECT_FALSE(FileExists("/no/such/file"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(nullptr));
}

}  // namespace
