// Texture fills on real pixels: the wood must land inside the outline only, tiles must repeat at
// their true size, and the caller's clip region must still hold after the fill.
#include <gtest/gtest.h>

#include <QImage>

#include <memory>

#include "model/quad.h"
#include "model/texture_bitmap.h"
#include "model/texture_fill.h"
#include "platform/gdi/dc.h"
#include "platform/qt/qpainter_dc.h"
#include "tests/support/drawing_objects.h"

namespace {

COLORREF At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A texture of 20 × 10 pixels, left half red and right half blue, covering 0.2 × 0.1 inch.
class TexturePixels : public ::testing::Test {
protected:
    void SetUp() override {
        m_image = QImage(200, 100, QImage::Format_RGB32);
        m_image.fill(Qt::white);
        m_dc = platform::CreateImageDC(m_image);
        ASSERT_NE(m_dc, nullptr);
        ASSERT_TRUE(m_texture.CreateBitmap(20, 10));
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 20; ++x) {
                testsupport::PaintPixel(m_texture, x, y, x < 10 ? kRed : kBlue);
            }
        }
        m_texture.UpdatePixelSize();
        m_texture.SetSizeInInches(0.2, 0.1);
    }

    QImage m_image;
    std::unique_ptr<CDC> m_dc;
    CTextureBitmap m_texture;
};

TEST_F(TexturePixels, TilesRepeatAtTrueSizeInsideTheOutlineOnly) {
    // 100 pixels across stand for 1 inch: each tile is 20 × 10 pixels.
    CQuad triangle;
    triangle.m_pts = {POINT{0, 0}, POINT{100, 0}, POINT{100, 100}, POINT{100, 100}};
    FillPolygonTexture(m_dc.get(), &m_texture, triangle, 1.0, 1.0, 0);
    m_dc.reset();

    EXPECT_EQ(At(m_image, 85, 5), kRed);  // the tile from 80: red to 90, then blue
    EXPECT_EQ(At(m_image, 95, 5), kBlue);
    EXPECT_EQ(At(m_image, 75, 5), kBlue);     // the tile from 60: blue from 70
    EXPECT_EQ(At(m_image, 95, 90), kBlue);    // deep in the triangle, lower rows alike
    EXPECT_EQ(At(m_image, 5, 90), kWhite);    // below the diagonal: outside the outline
    EXPECT_EQ(At(m_image, 150, 50), kWhite);  // beyond the box
}

TEST_F(TexturePixels, CallersClipRegionStillHoldsAfterTheFill) {
    CRgn leftHalf;
    ASSERT_TRUE(testsupport::CreateRectangleRegion(leftHalf, RECT{0, 0, 100, 100}));
    m_dc->SelectClipRgn(&leftHalf);
    FillPolygonTexture(m_dc.get(), &m_texture, CQuad().SetFromRect(RECT{50, 0, 150, 100}), 1.0, 1.0,
                       0);
    m_dc->FillSolidRect(0, 0, 200, 100, RGB(0, 255, 0));
    m_dc.reset();

    EXPECT_EQ(At(m_image, 10, 10), RGB(0, 255, 0));
    EXPECT_EQ(At(m_image, 120, 10), kWhite);  // neither the fill nor the later paint got here
}

TEST_F(TexturePixels, StretchedTextureCoversTheBoxOnce) {
    m_texture.m_bStretch = true;
    FillPolygonTexture(m_dc.get(), &m_texture, CQuad().SetFromRect(RECT{0, 0, 200, 100}), 1.0, 1.0,
                       0);
    m_dc.reset();
    EXPECT_EQ(At(m_image, 5, 50), kRed);
    EXPECT_EQ(At(m_image, 95, 50), kRed);
    EXPECT_EQ(At(m_image, 105, 50), kBlue);
    EXPECT_EQ(At(m_image, 195, 50), kBlue);
}

}  // namespace
