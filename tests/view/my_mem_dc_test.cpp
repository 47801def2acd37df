// The off-screen surface of every display mode: what is drawn into it reaches the target once,
// at the target's place, magnified or shrunk by the zoom, and nothing is buffered on a printer.
// A surface whose bitmap cannot be made must still draw, not crash.
#include "view/my_mem_dc.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <memory>

#include "platform/gdi/recording_dc.h"
#include "platform/qt/qpainter_dc.h"
#include "tests/support/drawing_objects.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

COLORREF At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// A 40 × 30 image, blue before anything is drawn, and a context on it.
class ImageTarget : public ::testing::Test {
protected:
    void SetUp() override {
        m_image = QImage(40, 30, QImage::Format_RGB32);
        m_image.fill(QColor(0, 0, 255));
        m_dc = platform::CreateImageDC(m_image);
        ASSERT_TRUE(m_dc);
    }
    // Finishes the painting so the image can be read.
    const QImage& Result() {
        m_dc.reset();
        return m_image;
    }

    QImage m_image;
    std::unique_ptr<CDC> m_dc;
};

TEST_F(ImageTarget, AtScaleOneTheDrawingIsCopiedPixelForPixel) {
    {
        CMyMemDC mem(m_dc.get(), nullptr, CMyMemDC::kFillWhite, 1.0, nullptr);
        EXPECT_TRUE(mem.IsDrawingToMemory());
        EXPECT_EQ(mem.GetBitmapSize(), (SIZE{40, 30}));
        mem.GetDrawingDC()->FillSolidRect(10, 10, 10, 5, kRed);
    }
    const QImage& image = Result();
    EXPECT_EQ(At(image, 10, 10), kRed);
    EXPECT_EQ(At(image, 19, 14), kRed);
    EXPECT_EQ(At(image, 20, 14), kWhite);
    EXPECT_EQ(At(image, 0, 0), kWhite);
    EXPECT_EQ(At(image, 39, 29), kWhite);
}

TEST_F(ImageTarget, AQuarterZoomDrawsFourTimesTheAreaAndShrinksIt) {
    {
        CMyMemDC mem(m_dc.get(), nullptr, CMyMemDC::kFillWhite, 0.25, nullptr);
        EXPECT_EQ(mem.GetBitmapSize(), (SIZE{160, 120}));
        CDC* dc = mem.GetDrawingDC();
        dc->FillSolidRect(0, 0, 80, 60, kRed);
        // A one-pixel line survives the shrinking: dark pixels win.
        dc->FillSolidRect(121, 0, 1, 120, kBlack);
    }
    const QImage& image = Result();
    EXPECT_EQ(At(image, 0, 0), kRed);
    EXPECT_EQ(At(image, 19, 14), kRed);
    EXPECT_EQ(At(image, 20, 15), kWhite);
    EXPECT_EQ(At(image, 30, 20), kBlack);
    EXPECT_EQ(At(image, 29, 20), kWhite);
    EXPECT_EQ(At(image, 39, 29), kWhite);
}

TEST_F(ImageTarget, AZoomAboveOneMagnifiesTheTopLeftOfTheDrawing) {
    {
        CMyMemDC mem(m_dc.get(), nullptr, CMyMemDC::kFillWhite, 2.0, nullptr);
        EXPECT_EQ(mem.GetBitmapSize(), (SIZE{20, 15}));
        mem.GetDrawingDC()->FillSolidRect(5, 5, 5, 5, kRed);
    }
    const QImage& image = Result();
    EXPECT_EQ(At(image, 10, 10), kRed);
    EXPECT_EQ(At(image, 19, 19), kRed);
    EXPECT_EQ(At(image, 9, 9), kWhite);
    EXPECT_EQ(At(image, 20, 20), kWhite);
}

// In 0.001-inch units y grows upwards: the area's logical height is negative and the copy
// must not turn the picture upside down.
TEST_F(ImageTarget, AZoomedTrueSizeDrawingKeepsItsPlaceAndWay) {
    m_dc->SetMapMode(MM_HIENGLISH);
    {
        CMyMemDC mem(m_dc.get(), nullptr, CMyMemDC::kFillWhite, 2.0, nullptr);
        CDC* dc = mem.GetDrawingDC();
        EXPECT_EQ(dc->GetMapMode(), MM_HIENGLISH);
        // A tenth of an inch square at the top-left corner: about 10 pixels, 20 once magnified.
        dc->FillSolidRect(0, 0, 100, -100, kRed);
    }
    const QImage& image = Result();
    EXPECT_EQ(At(image, 1, 1), kRed);
    EXPECT_EQ(At(image, 17, 17), kRed);
    EXPECT_EQ(At(image, 24, 24), kWhite);
    EXPECT_EQ(At(image, 1, 28), kWhite);
}

TEST_F(ImageTarget, FillCodesGiveWhiteBlackNothingOrTheColour) {
    struct Case {
        COLORREF fill;
        COLORREF expected;
    };
    const Case cases[] = {
        {CMyMemDC::kFillWhite, kWhite},
        {CMyMemDC::kFillBlack, kBlack},
        {RGB(0, 128, 0), RGB(0, 128, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 255));
        {
            std::unique_ptr<CDC> dc = platform::CreateImageDC(image);
            CMyMemDC mem(dc.get(), nullptr, c.fill, 1.0, nullptr);
            // The fill colour does not stay behind as the background colour.
            EXPECT_EQ(mem.GetDrawingDC()->GetBkColor(), kWhite);
        }
        EXPECT_EQ(At(image, 0, 0), c.expected);
        EXPECT_EQ(At(image, 7, 7), c.expected);
    }
}

TEST_F(ImageTarget, FillCodeTwoKeepsWhatTheCachedBitmapHeld) {
    CBitmap cached;
    ASSERT_TRUE(cached.CreateCompatibleBitmap(m_dc.get(), 40, 30));
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            testsupport::PaintPixel(cached, x, y, RGB(0, 200, 0));
        }
    }
    {
        CMyMemDC mem(m_dc.get(), nullptr, CMyMemDC::kFillNone, 1.0, &cached);
        mem.GetDrawingDC()->FillSolidRect(0, 0, 5, 5, kRed);
    }
    const QImage& image = Result();
    EXPECT_EQ(At(image, 2, 2), kRed);
    EXPECT_EQ(At(image, 20, 20), RGB(0, 200, 0));
    // The drawing went into the cached bitmap itself.
    EXPECT_EQ(cached.GetPixel(2, 2), kRed);
}

TEST_F(ImageTarget, ABitmapTooLargeToMakeDrawsStraightOntoTheTarget) {
    {
        CMyMemDC mem(m_dc.get(), nullptr, CMyMemDC::kFillWhite, 1e-6, nullptr);
        EXPECT_FALSE(mem.IsDrawingToMemory());
        EXPECT_EQ(mem.GetDrawingDC(), m_dc.get());
        mem.GetDrawingDC()->FillSolidRect(0, 0, 5, 5, kRed);
    }
    const QImage& image = Result();
    EXPECT_EQ(At(image, 2, 2), kRed);
    EXPECT_EQ(At(image, 20, 20), kBlue);
}

TEST(MyMemDc, OnAPrinterDrawsStraightOntoThePage) {
    platform::RecordingDC printer(platform::DeviceCaps{
        .width = 800, .height = 1000, .dpiX = 100, .dpiY = 100, .printing = true});
    {
        CMyMemDC mem(&printer, nullptr, CMyMemDC::kFillWhite, 0.5, nullptr);
        EXPECT_FALSE(mem.IsDrawingToMemory());
        EXPECT_EQ(mem.GetDrawingDC(), &printer);
        mem.GetDrawingDC()->MoveTo(0, 0);
        mem.GetDrawingDC()->LineTo(10, 10);
    }
    const std::string log = printer.Log();
    EXPECT_EQ(log.find("CreateCompatibleDC"), std::string::npos);
    EXPECT_EQ(log.find("PatBlt"), std::string::npos);
    EXPECT_EQ(log.find("Blt"), std::string::npos);
    EXPECT_NE(log.find("LineTo"), std::string::npos);
}

TEST(MyMemDc, ShrinkingSetsBlackOnWhiteOnlyForTheCopy) {
    platform::RecordingDC screen(platform::DeviceCaps{.width = 100, .height = 80});
    screen.SetStretchBltMode(COLORONCOLOR);
    { CMyMemDC mem(&screen, nullptr, CMyMemDC::kFillWhite, 0.5, nullptr); }
    EXPECT_EQ(screen.GetStretchBltMode(), COLORONCOLOR);
    std::vector<std::string> lines;
    for (const auto& call : screen.Calls()) {
        if (call.dc == 0) {
            lines.push_back(call.line);
        }
    }
    // The memory bitmap of 200 × 160 pixels goes onto the 100 × 80 area.
    const std::vector<std::string> expected = {
        "SetStretchBltMode COLORONCOLOR",
        "SetStretchBltMode BLACKONWHITE",
        "StretchBlt (0,0) 100 80 from (0,0) 200 160 bitmap 200x160 SRCCOPY",
        "SetStretchBltMode COLORONCOLOR",
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace

// A widget that paints through the surface as a view does: fill, a red square, and what the
// surface chose.
class SurfaceWidget : public QWidget {
public:
    explicit SurfaceWidget(double scale) : m_scale(scale) { resize(40, 30); }
    bool m_drewToMemory = true;

protected:
    void paintEvent(QPaintEvent*) override {
        std::unique_ptr<CDC> dc = platform::CreatePaintDeviceDC(*this);
        ASSERT_TRUE(dc);
        CMyMemDC mem(dc.get(), nullptr, kBlue, m_scale, nullptr);
        m_drewToMemory = mem.IsDrawingToMemory();
        mem.GetDrawingDC()->FillSolidRect(10, 10, 10, 5, kRed);
    }

private:
    double m_scale;
};

// The window system keeps a window's surface off screen until its paint is over: at scale 1 the
// drawing goes straight onto it, filled as asked, with no bitmap of its own; a zoom still needs
// one to stretch.
TEST(MyMemDc, OnAWindowAtScaleOneDrawsStraightAndAZoomStillBuffers) {
    SurfaceWidget straight(1.0);
    const QImage drawn = straight.grab().toImage();
    EXPECT_FALSE(straight.m_drewToMemory);
    EXPECT_EQ(At(drawn, 0, 0), kBlue);
    EXPECT_EQ(At(drawn, 39, 29), kBlue);
    EXPECT_EQ(At(drawn, 10, 10), kRed);
    EXPECT_EQ(At(drawn, 19, 14), kRed);
    EXPECT_EQ(At(drawn, 20, 14), kBlue);

    SurfaceWidget zoomed(2.0);
    const QImage magnified = zoomed.grab().toImage();
    EXPECT_TRUE(zoomed.m_drewToMemory);
    EXPECT_EQ(At(magnified, 20, 20), kRed);
    EXPECT_EQ(At(magnified, 19, 19), kBlue);
}
