// The QPainter device context on an image: where pixels land must match the device-context
// rules the drawings were designed against, above all in the y-up true-size mapping, where a
// plain QPainter transform would mirror text and scale hatches and textures.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/recording_dc.h"
#include "platform/qt/qpainter_dc.h"
#include "tests/support/drawing_objects.h"

namespace {

// Draws through device contexts onto small in-memory images and checks chosen pixels, so it pins
// where ink lands, not which calls were made. The usual path is to fill an image with a known
// colour, create a context on it in an inner block, draw, leave the block so the context is
// destroyed, and then read the image back. Many cases use MM_HIENGLISH, where a unit is 0.001 inch
// and y grows upwards: a device pixel is units x dpi / 1000, with y negated. The last cases check
// resolution, a bitmap-backed memory context, font names and pixel exchange instead.
constexpr QRgb kWhite = 0xFFFFFFFF;

QImage WhiteImage(int width, int height) {
    // QImage leaves new pixels uninitialised, hence the fill. RGB32 has no transparency, so
    // pixel() returns alpha 0xFF and can be compared directly with kWhite.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// QRgb keeps red in its high colour byte and COLORREF keeps it in the lowest, so the channels are
// repacked before comparing with RGB(). Alpha is dropped.
COLORREF At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Judges by weighted grey, so strong colours count as ink as well as black: pure blue comes to
// about 39 and RGB(0, 160, 0) to 80, both below 160. Faint antialiasing fringes on white stay
// above the threshold.
bool IsInk(QRgb p) {
    return qGray(p) < 160;
}

// QRect's right() and bottom() are the last column and row inside it, hence the <= in both loops.
// The area must lie within the image, because pixel() has no valid answer outside it.
bool AnyInk(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (IsInk(image.pixel(x, y))) {
                return true;
            }
        }
    }
    return false;
}

// The bounding box of the dark pixels, right and bottom exclusive; empty when there are none.
QRect InkBox(const QImage& image) {
    // The starting values lie beyond the opposite edges, so the first ink pixel replaces all four.
    // A right still at -1 means no ink was found.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (IsInk(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // The two-point QRect constructor takes both corners as inside the rectangle, so right() and
    // bottom() give the last inked column and row. Expected boxes are written the same way: a fill
    // from 96 up to 192 is QPoint(96, 96) to QPoint(191, 191).
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

TEST(QPainterDC, FillsAPolygonsInsidePixelsWithoutItsRightAndBottomEdges) {
    QImage image = WhiteImage(60, 60);
    {
        auto dc = platform::CreateImageDC(image);
        ASSERT_NE(dc, nullptr);
        CBrush red(RGB(255, 0, 0));
        // Without a pen only the fill is tested. An outline through x = 30 and y = 30 would paint
        // the edges that must stay white.
        dc->SelectStockObject(NULL_PEN);
        dc->SelectObject(&red);
        const POINT square[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
        dc->Polygon(square, 4);
    }
    EXPECT_EQ(At(image, 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(At(image, 29, 29), RGB(255, 0, 0));
    EXPECT_EQ(At(image, 30, 20), RGB(255, 255, 255));
    EXPECT_EQ(At(image, 20, 30), RGB(255, 255, 255));
    EXPECT_EQ(At(image, 9, 20), RGB(255, 255, 255));
}

// At 96 dpi 1000 units are 96 pixels and 2000 are 192. The negative y values lie below the origin,
// so the square covers device rows and columns 96 to 191.
TEST(QPainterDC, MapsAYUpPolygonOntoTheRightDevicePixels) {
    QImage image = WhiteImage(300, 300);
    {
        auto dc = platform::CreateImageDC(image, 96);
        dc->SetMapMode(MM_HIENGLISH);
        CBrush blue(RGB(0, 0, 255));
        dc->SelectStockObject(NULL_PEN);
        dc->SelectObject(&blue);
        const POINT square[] = {{1000, -1000}, {2000, -1000}, {2000, -2000}, {1000, -2000}};
        dc->Polygon(square, 4);
    }
    EXPECT_EQ(InkBox(image), QRect(QPoint(96, 96), QPoint(191, 191)));
}

// At 600 dpi the thin line runs from device x = 600 to 1200 on row 600, and the thick one on row
// 900. A pen of width zero ignores the mapping and stays one pixel wide, while a width of 5 units
// is scaled.
TEST(QPainterDC, AWidthZeroPenIsOneDevicePixelAndLeavesOutTheLastPoint) {
    QImage image = WhiteImage(1400, 1400);
    {
        auto dc = platform::CreateImageDC(image, 600);
        dc->SetMapMode(MM_HIENGLISH);
        CPen thin(PS_SOLID, 0, RGB(0, 0, 0));
        CPen thick(PS_SOLID, 5, RGB(0, 0, 0));  // 0.005 inch: 3 pixels at 600 dpi
        dc->SelectObject(&thin);
        dc->MoveTo(1000, -1000);
        dc->LineTo(2000, -1000);
        dc->SelectObject(&thick);
        dc->MoveTo(1000, -1500);
        dc->LineTo(2000, -1500);
    }
    EXPECT_EQ(At(image, 600, 600), RGB(0, 0, 0));
    EXPECT_EQ(At(image, 1199, 600), RGB(0, 0, 0));
    // LineTo stops short of its end point, so 1199 is the last black pixel and 1200 stays white.
    EXPECT_EQ(At(image, 1200, 600), RGB(255, 255, 255));
    EXPECT_EQ(At(image, 900, 599), RGB(255, 255, 255));
    EXPECT_EQ(At(image, 900, 601), RGB(255, 255, 255));
    // Counts ink down one column halfway along the thick line, from 20 rows above its centre to 19
    // below. The thin line at row 600 is out of reach.
    int thickness = 0;
    for (int y = 880; y < 920; ++y) {
        thickness += IsInk(image.pixel(900, y)) ? 1 : 0;
    }
    EXPECT_EQ(thickness, 3);
}

TEST(QPainterDC, DottedLinesFillTheirGapsOnlyInOpaqueMode) {
    QImage image = WhiteImage(100, 20);
    // On red, a gap filled with the white background colour can be told from a gap left alone. On
    // a white image the two would look the same.
    image.fill(Qt::red);
    {
        auto dc = platform::CreateImageDC(image);
        // The background mode is not set before the first line, which therefore relies on a new
        // context being opaque. The second line switches to transparent.
        CPen dotted(PS_DOT, 0, RGB(0, 0, 0));
        dc->SelectObject(&dotted);
        dc->SetBkColor(RGB(255, 255, 255));
        dc->MoveTo(0, 5);
        dc->LineTo(60, 5);
        dc->SetBkMode(TRANSPARENT);
        dc->MoveTo(0, 10);
        dc->LineTo(60, 10);
    }
    // Three on, three off.
    for (int y : {5, 10}) {
        EXPECT_EQ(At(image, 0, y), RGB(0, 0, 0));
        EXPECT_EQ(At(image, 2, y), RGB(0, 0, 0));
        EXPECT_EQ(At(image, 6, y), RGB(0, 0, 0));
    }
    // Pixels 0 to 2 are on, 3 to 5 off, and 6 starts the next dot, so x = 4 is in the middle of a
    // gap.
    EXPECT_EQ(At(image, 4, 5), RGB(255, 255, 255));
    EXPECT_EQ(At(image, 4, 10), RGB(255, 0, 0));
}

// Rows of the column x that the brush painted.
std::vector<int> PaintedRows(const QImage& image, int x, int from, int to) {
    // Compares with exact white instead of using IsInk, so even a faintly tinted row counts as
    // painted. The range runs from `from` up to but not including `to`.
    std::vector<int> rows;
    for (int y = from; y < to; ++y) {
        if (image.pixel(x, y) != kWhite) {
            rows.push_back(y);
        }
    }
    return rows;
}

// Paints one hatch in plain pixels and again under the true-size mapping, then compares the
// painted rows. The first goes through FillRect with the brush passed in, the second through
// Rectangle with the brush selected, so both routes must place the hatch alike.
TEST(QPainterDC, HatchBrushesStayInDevicePixelsUnderTheTrueSizeMapping) {
    QImage plain = WhiteImage(200, 200);
    QImage trueSize = WhiteImage(200, 200);
    CBrush hatch(HS_HORIZONTAL, RGB(0, 0, 255));
    {
        auto dc = platform::CreateImageDC(plain, 600);
        dc->SetBkMode(TRANSPARENT);
        const RECT r{0, 0, 200, 200};
        dc->FillRect(&r, &hatch);
    }
    {
        auto dc = platform::CreateImageDC(trueSize, 600);
        dc->SetMapMode(MM_HIENGLISH);
        dc->SetBkMode(TRANSPARENT);
        dc->SelectStockObject(NULL_PEN);
        dc->SelectObject(&hatch);
        dc->Rectangle(0, 0, 400, -400);  // 240 pixels square: beyond the image
    }
    const std::vector<int> rows = PaintedRows(plain, 50, 0, 200);
    // A period of 8 gives about 25 rows in 200. The minimum keeps the spacing loop from passing on
    // an empty or nearly empty list.
    ASSERT_GE(rows.size(), 20u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i] - rows[i - 1], 8);
    }
    // Equal lists mean equal phase as well as equal spacing: the hatch must start from the same
    // device row in both images. A pattern scaled with the mapping would shrink to 0.6 pixel per
    // unit at 600 dpi.
    EXPECT_EQ(PaintedRows(trueSize, 50, 0, 200), rows);
}

TEST(QPainterDC, DiagonalHatchesLeanAsNamed) {
    // HS_BDIAGONAL rises from left to right, HS_FDIAGONAL falls.
    for (int hatch : {HS_BDIAGONAL, HS_FDIAGONAL}) {
        QImage image = WhiteImage(32, 32);
        {
            auto dc = platform::CreateImageDC(image);
            CBrush brush(hatch, RGB(0, 0, 0));
            const RECT r{0, 0, 32, 32};
            dc->FillRect(&r, &brush);
        }
        // Image rows count downwards, so a line rising to the right has its next pixel one column
        // right and one row up, hence -1.
        const int step = hatch == HS_BDIAGONAL ? -1 : 1;
        int painted = 0;
        // The loops stop one pixel short of the borders so that x + 1 and y + step stay within the
        // 32 x 32 image for both directions.
        for (int y = 1; y < 31; ++y) {
            for (int x = 0; x < 31; ++x) {
                if (IsInk(image.pixel(x, y))) {
                    ++painted;
                    ASSERT_TRUE(IsInk(image.pixel(x + 1, y + step))) << x << "," << y;
                }
            }
        }
        // Guards against a blank image, on which the neighbour check would never run.
        EXPECT_GT(painted, 60);
    }
}

TEST(QPainterDC, PatternBrushesTileFromTheBrushOriginInDevicePixels) {
    CBitmap tile;
    ASSERT_TRUE(tile.CreateBitmap(4, 4));
    // The 16 tile pixels get 16 different colours, so a tile that is shifted, mirrored or scaled
    // shows up as a wrong colour.
    auto colourAt = [](int x, int y) { return RGB(40 + x * 50, 40 + y * 50, 100); };
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            testsupport::PaintPixel(tile, x, y, colourAt(x, y));
        }
    }
    CBrush pattern(&tile);
    for (int mapMode : {MM_TEXT, MM_HIENGLISH}) {
        QImage image = WhiteImage(40, 40);
        {
            auto dc = platform::CreateImageDC(image, 600);
            dc->SetMapMode(mapMode);
            // The origin is expected to count in device pixels in both mappings. Device pixel (1,
            // 2) then shows tile pixel (0, 0).
            dc->SetBrushOrg(1, 2);
            RECT r{0, 0, 40, 40};
            // Turns the 40 x 40 device square into logical units, so that FillRect covers the same
            // pixels in both modes. Under MM_TEXT it changes nothing.
            dc->DPtoLP(&r);
            dc->FillRect(&r, &pattern);
        }
        // Steps of 3 and 5 share no factor with the tile size of 4, so the samples still meet
        // every tile row and column.
        for (int y = 0; y < 40; y += 3) {
            for (int x = 0; x < 40; x += 5) {
                // Adding 3 and 2 is subtracting the origin (1, 2) modulo 4 without going negative.
                // Device (0, 0) must show tile (3, 2), which is RGB(190, 140, 100).
                ASSERT_EQ(At(image, x, y), colourAt((x + 3) % 4, (y + 2) % 4))
                    << "(" << x << "," << y << ") mode " << mapMode;
            }
        }
    }
}

TEST(QPainterDC, TextInTheTrueSizeMappingIsUprightLikeInPixels) {
    QImage pixels = WhiteImage(120, 80);
    QImage trueSize = WhiteImage(120, 80);
    {
        auto dc = platform::CreateImageDC(pixels, 96);
        CFont font;
        font.CreateFont(-38, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
        dc->SelectObject(&font);
        dc->TextOut(10, 10, "L");
    }
    {
        auto dc = platform::CreateImageDC(trueSize, 96);
        dc->SetMapMode(MM_HIENGLISH);
        CFont font;
        // 396 units at 96 dpi are 38.016 pixels, matching the -38 of the pixel version. A negative
        // height asks for the character height rather than the cell height.
        font.CreateFont(-396, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
        dc->SelectObject(&font);
        dc->TextOut(104, -104, "L");  // device (10, 10)
    }
    // Demands identical images, antialiasing included, so the text must be set at the same device
    // size and position, not drawn small and scaled.
    EXPECT_EQ(pixels, trueSize);
    // And "L" stands the right way up: its foot runs to the right at the bottom.
    const QRect ink = InkBox(trueSize);
    ASSERT_FALSE(ink.isEmpty());
    auto rightmostInk = [&](int y) {
        int right = -1;
        for (int x = ink.left(); x <= ink.right(); ++x) {
            right = IsInk(trueSize.pixel(x, y)) ? x : right;
        }
        return right;
    };
    // The foot makes the bottom row reach well past the stem. In a vertically mirrored L the foot
    // would be on the top row and the comparison would fail.
    EXPECT_GT(rightmostInk(ink.bottom()), rightmostInk(ink.top()) + 8);
}

TEST(QPainterDC, CalcRectBoundsTheTextThatDrawTextDraws) {
    QImage image = WhiteImage(400, 200);
    // Both rectangles start with no width or height. DT_CALCRECT extends them from the given
    // corner without drawing, and the later DT_LEFT call draws into the computed r.
    RECT r{1000, -500, 1000, -500};
    RECT two{1000, -1200, 1000, -1200};
    int height = 0;
    int twoHeight = 0;
    {
        auto dc = platform::CreateImageDC(image, 96);
        dc->SetMapMode(MM_HIENGLISH);
        CFont font;
        // CreatePointFont takes tenths of a point, so 120 is 12 points, or 16 pixels at 96 dpi. It
        // needs the context to convert that into the current mapping's units, so SetMapMode comes
        // first.
        ASSERT_TRUE(font.CreatePointFont(120, "Arial", dc.get()));
        dc->SelectObject(&font);
        height = dc->DrawText("Cutting Summary", &r, DT_CALCRECT);
        twoHeight = dc->DrawText("Cutting\nSummary", &two, DT_CALCRECT);
        dc->DrawText("Cutting Summary", &r, DT_LEFT);
    }
    // The returned height has the sign of the downward direction, which is negative when y grows
    // upwards.
    EXPECT_LT(height, 0);
    EXPECT_NEAR(twoHeight, 2 * height, 1);  // each rounded up on its own
    RECT device = r;
    // The image's context is already gone, so a recorder with the same map mode converts the
    // rectangle back to pixels. This depends on the recorder's default resolution matching the 96
    // dpi used above.
    platform::RecordingDC mapping;
    mapping.SetMapMode(MM_HIENGLISH);
    mapping.LPtoDP(&device);
    // RECT leaves out its right and bottom edges while QRect's corner points are inside, hence the
    // two subtractions.
    const QRect box(QPoint(device.left, device.top), QPoint(device.right - 1, device.bottom - 1));
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(box.contains(ink))
        << "ink " << ink.left() << "," << ink.top() << " " << ink.right() << "," << ink.bottom();
    // Containment alone would also accept a far too large box, so the ink must fill 85% of its
    // width. Half the height is enough, because the cell also holds room that these letters do not
    // fill.
    EXPECT_GE(ink.width(), box.width() * 85 / 100);
    EXPECT_GE(ink.height(), box.height() / 2);
    // 12 points at 96 dpi: Arial's cell is about 18 pixels.
    EXPECT_GE(box.height(), 17);
    EXPECT_LE(box.height(), 20);
}

TEST(QPainterDC, SingleLineTextCentresInItsRectangle) {
    QImage image = WhiteImage(200, 100);
    {
        auto dc = platform::CreateImageDC(image);
        RECT r{20, 10, 180, 90};
        // DT_VCENTER takes effect only together with DT_SINGLELINE. The rectangle's middle is
        // (100, 50).
        dc->DrawText("MMMM", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), 100, 2);
    // It is the text cell that gets centred, not the ink in it, so the vertical tolerance is wider
    // than the horizontal one.
    EXPECT_NEAR(ink.center().y(), 50, 4);
}

TEST(QPainterDC, TheRecorderWithTheQtMeasurerLaysTextOutAlike) {
    QImage image = WhiteImage(100, 100);
    auto dc = platform::CreateImageDC(image, 96);
    // The recorder paints nothing, so it needs a measurer to lay out text. With Qt's, a recorded
    // drawing must get exactly the rectangles and extents that the painting context gets.
    platform::RecordingDC recorder(platform::DeviceCaps{.width = 100, .height = 100},
                                   platform::CreateQtTextMeasurer());
    for (CDC* context : {static_cast<CDC*>(dc.get()), static_cast<CDC*>(&recorder)}) {
        context->SetMapMode(MM_HIENGLISH);
    }
    RECT a{0, 0, 0, 0};
    RECT b{0, 0, 0, 0};
    dc->DrawText("Segment Edge Length", &a, DT_CALCRECT);
    recorder.DrawText("Segment Edge Length", &b, DT_CALCRECT);
    EXPECT_EQ(a, b);
    EXPECT_EQ(dc->GetTextExtent("od = Outside"), recorder.GetTextExtent("od = Outside"));
}

TEST(QPainterDC, ClipRegionsKeepDrawingInside) {
    QImage image = WhiteImage(40, 40);
    {
        auto dc = platform::CreateImageDC(image);
        CRgn outer;
        CRgn hole;
        testsupport::CreateRectangleRegion(outer, RECT{10, 10, 20, 20});
        testsupport::CreateRectangleRegion(hole, RECT{12, 12, 14, 14});
        dc->SelectClipRgn(&outer);
        // RGN_DIFF subtracts the hole from the clip already selected, so the outer region must be
        // selected first. What remains is 10 to 19 each way without 12 and 13.
        dc->SelectClipRgn(&hole, RGN_DIFF);
        dc->FillSolidRect(0, 0, 40, 40, RGB(255, 0, 0));
        // A null region removes the clip. Without this the blue square at (30, 30) would fall
        // outside it and not appear.
        dc->SelectClipRgn(nullptr);
        dc->FillSolidRect(30, 30, 5, 5, RGB(0, 0, 255));
    }
    EXPECT_EQ(At(image, 15, 15), RGB(255, 0, 0));
    EXPECT_EQ(At(image, 13, 13), RGB(255, 255, 255));
    EXPECT_EQ(At(image, 25, 15), RGB(255, 255, 255));
    EXPECT_EQ(At(image, 20, 15), RGB(255, 255, 255));
    EXPECT_EQ(At(image, 32, 32), RGB(0, 0, 255));
}

TEST(QPainterDC, PolygonClipRegionsClipToTheDeviceOutline) {
    QImage image = WhiteImage(40, 40);
    {
        auto dc = platform::CreateImageDC(image);
        CRgn triangle;
        const POINT points[] = {{0, 0}, {30, 0}, {0, 30}};
        triangle.CreatePolygonRgn(points, 3, ALTERNATE);
        dc->SelectClipRgn(&triangle);
        dc->FillSolidRect(0, 0, 40, 40, RGB(0, 128, 0));
    }
    EXPECT_EQ(At(image, 5, 5), RGB(0, 128, 0));
    // (20, 20) lies inside the triangle's 30 x 30 bounding box but beyond its slanted side, where
    // x + y = 30. Clipping to the bounding box would paint it.
    EXPECT_EQ(At(image, 20, 20), RGB(255, 255, 255));
}

TEST(QPainterDC, VerticalGradientRunsFromTheTopColourToTheBottomColour) {
    for (int mapMode : {MM_TEXT, MM_HIENGLISH}) {
        QImage image = WhiteImage(100, 100);
        image.fill(Qt::black);
        {
            auto dc = platform::CreateImageDC(image, 96);
            dc->SetMapMode(mapMode);
            POINT corner{100, 100};
            // At 96 dpi in the y-up mapping, device (100, 100) becomes roughly (1042, -1042), so
            // the same gradient covers the whole image in both modes.
            dc->DPtoLP(&corner);
            TRIVERTEX v[2];
            // Vertex colours have 16 bits a channel with the 8-bit value in the high byte: 0xFF00
            // is 255, and 83 << 8 is 83.
            v[0].Red = v[0].Green = v[0].Blue = 0xFF00;
            v[1].x = corner.x;
            v[1].y = corner.y;
            v[1].Red = 83 << 8;
            v[1].Green = 148 << 8;
            v[1].Blue = 179 << 8;
            GRADIENT_RECT mesh{0, 1};
            ASSERT_TRUE(dc->GradientFill(v, 2, &mesh, 1, GRADIENT_FILL_RECT_V));
        }
        const QRgb top = image.pixel(50, 0);
        const QRgb bottom = image.pixel(50, 99);
        const QRgb middle = image.pixel(50, 50);
        EXPECT_GE(qBlue(top), 250);
        EXPECT_GE(qRed(top), 250);
        EXPECT_NEAR(qRed(bottom), 83, 4);
        EXPECT_NEAR(qGreen(bottom), 148, 4);
        EXPECT_NEAR(qBlue(bottom), 179, 4);
        // Halfway down, red should be near (255 + 83) / 2 = 169. The tolerance covers rounding and
        // row 50 not being the exact centre.
        EXPECT_NEAR(qRed(middle), (255 + 83) / 2, 5);
        EXPECT_EQ(image.pixel(0, 50), image.pixel(99, 50));
    }
}

TEST(QPainterDC, StretchBltScalesAndMirrorsAMemoryBitmap) {
    QImage image = WhiteImage(60, 60);
    {
        auto dc = platform::CreateImageDC(image);
        CDC memory;
        ASSERT_TRUE(memory.CreateCompatibleDC(dc.get()));
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(dc.get(), 2, 2));
        CBitmap* old = memory.SelectObject(&bitmap);
        memory.FillSolidRect(0, 0, 1, 1, RGB(255, 0, 0));
        memory.FillSolidRect(1, 0, 1, 1, RGB(0, 255, 0));
        memory.FillSolidRect(0, 1, 1, 1, RGB(0, 0, 255));
        memory.FillSolidRect(1, 1, 1, 1, RGB(255, 255, 0));
        // Repeats source pixels instead of blending them, so exact colours can be expected. Each
        // one becomes a 10 x 10 block.
        dc->SetStretchBltMode(COLORONCOLOR);
        ASSERT_TRUE(dc->StretchBlt(0, 0, 20, 20, &memory, 0, 0, 2, 2, SRCCOPY));
        // A negative width extends to the left from x = 59 and mirrors the picture, so the red
        // left half of the source lands on the right.
        ASSERT_TRUE(dc->StretchBlt(59, 30, -20, 20, &memory, 0, 0, 2, 2, SRCCOPY));
        // Puts the earlier bitmap back before `bitmap` goes out of scope, which happens before
        // `memory` is destroyed.
        memory.SelectObject(old);
    }
    EXPECT_EQ(At(image, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(At(image, 9, 9), RGB(255, 0, 0));
    EXPECT_EQ(At(image, 10, 0), RGB(0, 255, 0));
    EXPECT_EQ(At(image, 5, 15), RGB(0, 0, 255));
    EXPECT_EQ(At(image, 19, 19), RGB(255, 255, 0));
    EXPECT_EQ(At(image, 20, 20), RGB(255, 255, 255));
    // Mirrored across: red on the right.
    EXPECT_EQ(At(image, 55, 35), RGB(255, 0, 0));
    EXPECT_EQ(At(image, 42, 35), RGB(0, 255, 0));
}

TEST(QPainterDC, ShrinkingInBlackOnWhiteModeKeepsThinDarkLines) {
    QImage image = WhiteImage(10, 10);
    {
        auto dc = platform::CreateImageDC(image);
        CDC memory;
        memory.CreateCompatibleDC(dc.get());
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(dc.get(), 40, 40);
        memory.SelectObject(&bitmap);
        memory.PatBlt(0, 0, 40, 40, WHITENESS);
        memory.MoveTo(0, 21);
        memory.LineTo(40, 21);  // one pixel line the shrink must not drop
        // No mode has been set, so this also pins the default that the copy below depends on.
        EXPECT_EQ(dc->GetStretchBltMode(), BLACKONWHITE);
        dc->StretchBlt(0, 0, 10, 10, &memory, 0, 0, 40, 40, SRCCOPY);
    }
    // The shrink is four to one, so target row 5 stands for source rows 20 to 23 and row 4 for 16
    // to 19. The line at 21 must darken the whole of row 5, even if sampling one source row would
    // have missed it.
    EXPECT_EQ(At(image, 5, 5), RGB(0, 0, 0));
    EXPECT_EQ(At(image, 5, 4), RGB(255, 255, 255));
}

TEST(QPainterDC, AMemoryContextInTheTrueSizeMappingCopiesBackInPlace) {
    // How every view paints: off screen with the target's mapping and window origin, then
    // one copy to the target.
    QImage image = WhiteImage(200, 200);
    {
        auto dc = platform::CreateImageDC(image, 96);
        dc->SetMapMode(MM_HIENGLISH);
        dc->SetViewportOrg(-20, -30);  // scrolled
        RECT clip;
        dc->GetClipBox(&clip);
        CDC memory;
        memory.CreateCompatibleDC(dc.get());
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(dc.get(), 200, 200);
        memory.SelectObject(&bitmap);
        memory.SetMapMode(MM_HIENGLISH);
        // Makes the logical top-left corner of the visible area fall on the bitmap's pixel (0, 0).
        // The bitmap then holds just the scrolled view, and the same logical coordinates serve for
        // drawing and for both sides of the copy.
        memory.SetWindowOrg(clip.left, clip.top);
        // The height is negative here because bottom lies below top in a y-up mapping. The clear
        // must accept that and still cover the bitmap.
        memory.PatBlt(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top,
                      WHITENESS);
        CBrush green(RGB(0, 160, 0));
        memory.SelectStockObject(NULL_PEN);
        memory.SelectObject(&green);
        memory.Rectangle(500, -500, 1500, -1500);
        dc->BitBlt(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, &memory,
                   clip.left, clip.top, SRCCOPY);
    }
    // 500 and 1500 units are 48 and 144 pixels. Less the scroll of (20, 30), the box runs from
    // (28, 18) to (124, 114). Its right and bottom edges are left out, and a rectangle without a
    // pen loses one further pixel there, which gives 122 and 112.
    EXPECT_EQ(InkBox(image), QRect(QPoint(28, 18), QPoint(122, 112)));
}

TEST(QPainterDC, ArcDirectionIsAsSeenWhateverTheMapping) {
    // From the top of a circle to its bottom: clockwise passes on the right.
    for (int direction : {AD_CLOCKWISE, AD_COUNTERCLOCKWISE}) {
        QImage image = WhiteImage(200, 200);
        {
            auto dc = platform::CreateImageDC(image, 96);
            dc->SetMapMode(MM_HIENGLISH);
            dc->SetArcDirection(direction);
            // The circle spans device pixels 48 to 144 with its centre at 96, and the arc goes
            // from its top to its bottom. The y-up mapping flips the sense of rotation, so the
            // context has to allow for that.
            dc->Arc(500, -500, 1500, -1500, 1000, -500, 1000, -1500);
        }
        // The two probes straddle the circle's rightmost and leftmost points, near x = 144 and 48.
        // Checking both sides also rejects a full circle.
        const bool right = AnyInk(image, QRect(QPoint(138, 90), QPoint(145, 100)));
        const bool left = AnyInk(image, QRect(QPoint(46, 90), QPoint(53, 100)));
        EXPECT_EQ(right, direction == AD_CLOCKWISE);
        EXPECT_EQ(left, direction == AD_COUNTERCLOCKWISE);
    }
}

TEST(QPainterDC, RectangleOutlinesCoverExactlyTheBox) {
    QImage image = WhiteImage(40, 40);
    {
        auto dc = platform::CreateImageDC(image);
        dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(10, 10, 20, 20);
    }
    // The context's default pen draws the outline, one pixel wide. Right and bottom are left out
    // of the box, so 19 is the last inked column and row.
    EXPECT_EQ(InkBox(image), QRect(QPoint(10, 10), QPoint(19, 19)));
}

TEST(QPainterDC, OpaqueTextFillsItsCellWithTheBackgroundColour) {
    QImage image = WhiteImage(100, 40);
    image.fill(Qt::red);
    {
        auto dc = platform::CreateImageDC(image);
        dc->SetBkColor(RGB(0, 255, 0));
        dc->TextOut(5, 5, "i");
        dc->SetBkMode(TRANSPARENT);
        dc->TextOut(50, 5, "i");
    }
    // The probe is at the left edge of the cell, one row below its top, clear of the letter's own
    // ink. It turns green because a new context starts in opaque mode.
    EXPECT_EQ(At(image, 5, 6), RGB(0, 255, 0));
    EXPECT_EQ(At(image, 50, 6), RGB(255, 0, 0));
}

TEST(QPainterDC, APaintDeviceContextTakesTheDevicesSizeAndResolution) {
    QImage image = WhiteImage(300, 200);
    // 23622 dots per metre are 599.999 dpi, so 600 comes out only if the conversion rounds instead
    // of truncating.
    image.setDotsPerMeterX(23622);  // 600 dpi
    image.setDotsPerMeterY(23622);
    auto dc = platform::CreatePaintDeviceDC(image);
    ASSERT_NE(dc, nullptr);
    EXPECT_FALSE(dc->IsPrinting());
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 300);
    EXPECT_EQ(dc->GetDeviceCaps(VERTRES), 200);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 600);
}

TEST(QPainterDC, AScreenMemoryContextPaintsIntoItsBitmap) {
    // CreateCompatibleDC(nullptr) asks for a context matching the screen, so the screen device is
    // installed first.
    platform::InstallScreenDevice();
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&memory, 20, 10));
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.PatBlt(0, 0, 20, 10, WHITENESS);
    CBrush red(RGB(255, 0, 0));
    memory.SelectObject(&red);
    memory.SelectStockObject(NULL_PEN);
    memory.Ellipse(0, 0, 20, 10);
    // Read while the bitmap is still selected, so drawing must already have reached its pixels.
    // (10, 5) is the ellipse's centre, and the corner (0, 0) lies outside the curve.
    EXPECT_EQ(bitmap.GetPixel(10, 5), RGB(255, 0, 0));
    EXPECT_EQ(bitmap.GetPixel(0, 0), RGB(255, 255, 255));
    memory.SelectObject(old);
    // Deselected, the bitmap no longer changes.
    memory.PatBlt(0, 0, 20, 10, BLACKNESS);
    EXPECT_EQ(bitmap.GetPixel(0, 0), RGB(255, 255, 255));
}

TEST(QPainterDC, TheProgramsFaceNamesResolveToInstalledFamilies) {
    EXPECT_EQ(platform::FontFamilyFor("Arial"), "Liberation Sans");
    EXPECT_EQ(platform::FontFamilyFor("MS Sans Serif"), "Liberation Sans");
    EXPECT_EQ(platform::FontFamilyFor("Times New Roman"), "DejaVu Sans");
    EXPECT_EQ(platform::FontFamilyFor(""), "DejaVu Sans");
    for (const char* family : {"Liberation Sans", "DejaVu Sans"}) {
        QFont font;
        font.setFamilies({family});
        // QFontInfo reports the family that was actually matched, not the one requested. The test
        // therefore needs both fonts installed on the machine that runs it.
        EXPECT_EQ(QFontInfo(font).family(), family);
    }
}

TEST(QPainterDC, BitmapsAndImagesExchangePixels) {
    QImage source(3, 2, QImage::Format_ARGB32);
    // Starts fully transparent black, so a conversion that merely dropped alpha would give black
    // where white is expected.
    source.fill(qRgba(0, 0, 0, 0));
    source.setPixel(1, 1, qRgb(10, 20, 30));
    CBitmap bitmap;
    ASSERT_TRUE(platform::BitmapFromImage(source, &bitmap));
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(bitmap.GetSize(), (SIZE{3, 2}));
    EXPECT_EQ(bitmap.GetPixel(1, 1), RGB(10, 20, 30));
    EXPECT_EQ(bitmap.GetPixel(0, 0), RGB(255, 255, 255));  // transparent lies on white
    const QImage back = platform::ImageFromBitmap(bitmap);
    EXPECT_EQ(back.pixel(1, 1), qRgb(10, 20, 30));
}

}  // namespace
