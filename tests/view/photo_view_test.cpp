// The photo view: the project photo at its own pixel size, shrunk to at most 90 % of the window
// each way, centred and framed 2 pixels outside; a white view without a photo.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <string>

#include "document/ostrand_doc.h"
#include "platform/gdi/image_file.h"
#include "platform/gdi/recording_dc.h"
#include "platform/qt/image_file_qt.h"
#include "platform/qt/qpainter_dc.h"
#include "view/ostrand_view.h"

namespace {

struct FitCase {
    RECT area;
    int width;
    int height;
    RECT expected;
};

TEST(PhotoFit, ShrinksToNinetyPercentAndCentres) {
    const FitCase cases[] = {
        // Wide photo: the width decides, 0.45.
        {{0, 0, 1000, 800}, 2000, 1000, {50, 175, 951, 626}},
        // Smaller than 90 % both ways: its own size.
        {{0, 0, 1000, 800}, 300, 200, {350, 300, 651, 501}},
        // Tall photo: the height decides after the width passed, 0.36.
        {{0, 0, 1000, 800}, 100, 2000, {482, 40, 519, 761}},
        // Too thin to keep a pixel across once shrunk: one pixel wide.
        {{0, 0, 100, 100}, 1, 1000, {50, 5, 51, 96}},
        // The area's own corner counts (a printed page starts at its top).
        {{10, 20, 1010, 820}, 2000, 1000, {60, 195, 961, 646}},
    };
    for (const FitCase& c : cases) {
        const RECT r = COstrandView::FitPhoto(c.area, c.width, c.height);
        EXPECT_EQ(r.left, c.expected.left) << c.width << "x" << c.height;
        EXPECT_EQ(r.top, c.expected.top) << c.width << "x" << c.height;
        EXPECT_EQ(r.right, c.expected.right) << c.width << "x" << c.height;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.width << "x" << c.height;
    }
}

class PhotoView : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::InstallQtImageFileLoader(); }

    void SetUp() override {
        ASSERT_TRUE(m_doc.OnNewDocument());
        m_doc.m_nViewMode = VIEW_PHOTO;
        m_view.SetDocument(&m_doc);
        ASSERT_TRUE(m_dir.isValid());
    }

    // A photo file of one colour.
    std::string WritePhoto(int width, int height, QColor color) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        const std::string path = m_dir.filePath("photo.png").toStdString();
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }

    QImage Paint(int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::gray);
        std::unique_ptr<CDC> dc = platform::CreateImageDC(image);
        m_view.RenderTo(dc.get(), width, height);
        return image;
    }

    QTemporaryDir m_dir;
    COstrandDoc m_doc;
    COstrandView m_view;
};

TEST_F(PhotoView, AWidePhotoIsShrunkByItsWidthAndFramedOutsideIt) {
    ASSERT_TRUE(m_view.LoadPhoto(WritePhoto(2000, 1000, Qt::red)));
    EXPECT_EQ(m_view.GetPhoto().GetPixelWidth(), 2000);
    EXPECT_EQ(m_view.GetPhoto().GetPixelHeight(), 1000);

    platform::RecordingDC dc(platform::DeviceCaps{.width = 1000, .height = 800});
    m_view.RenderTo(&dc, 1000, 800);
    const std::string log = dc.Log();
    EXPECT_NE(log.find("StretchBlt (50,175) 901 451 from (0,0) 2000 1000 bitmap 2000x1000"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Rectangle [48,173,953,628]"), std::string::npos) << log;
}

TEST_F(PhotoView, ThePixelsShowThePhotoCentredInsideABlackFrameOnWhite) {
    ASSERT_TRUE(m_view.LoadPhoto(WritePhoto(2000, 1000, Qt::red)));
    const QImage image = Paint(1000, 800);
    EXPECT_EQ(image.pixelColor(500, 400), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(52, 177), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(948, 623), QColor(Qt::red));
    // The frame's 2-pixel pen runs along the rectangle grown by 2.
    EXPECT_EQ(image.pixelColor(500, 173), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(48, 400), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(500, 700), QColor(Qt::white));
}

TEST_F(PhotoView, ASmallPhotoKeepsItsSize) {
    ASSERT_TRUE(m_view.LoadPhoto(WritePhoto(300, 200, Qt::blue)));
    platform::RecordingDC dc(platform::DeviceCaps{.width = 1000, .height = 800});
    m_view.RenderTo(&dc, 1000, 800);
    EXPECT_NE(dc.Log().find("(350,300) 301 201 from (0,0) 300 200"), std::string::npos) << dc.Log();
}

TEST_F(PhotoView, WithoutAPhotoTheViewIsWhiteAndUnframed) {
    const QImage image = Paint(200, 150);
    for (const QPoint p : {QPoint(0, 0), QPoint(100, 75), QPoint(199, 149)}) {
        EXPECT_EQ(image.pixelColor(p), QColor(Qt::white));
    }
    platform::RecordingDC dc(platform::DeviceCaps{.width = 200, .height = 150});
    m_view.RenderTo(&dc, 200, 150);
    EXPECT_EQ(dc.Log().find("Rectangle"), std::string::npos);
}

// An 8 KB PNG of 16384 × 4096 pixels as the photo took 547 MB, decoded whole for a window of a
// few hundred pixels. The photo is decoded for a screen's worth, and again, once, when a larger
// area (a printed page) shows more of it.
TEST_F(PhotoView, ThePhotoIsDecodedNoLargerThanItIsShown) {
    const std::uint64_t before = platform::ImageDecodeCount();
    ASSERT_TRUE(m_view.LoadPhoto(WritePhoto(2400, 1200, Qt::red)));
    EXPECT_EQ(m_view.GetPhoto().GetPixelWidth(), 2400) << "its own size";
    platform::RecordingDC window(platform::DeviceCaps{.width = 1000, .height = 800});
    m_view.RenderTo(&window, 1000, 800);
    EXPECT_NE(window.Log().find("from (0,0) 2048 1024 bitmap 2048x1024"), std::string::npos)
        << window.Log();
    EXPECT_EQ(platform::ImageDecodeCount() - before, 1u);

    for (int paint = 0; paint < 2; ++paint) {
        platform::RecordingDC page(platform::DeviceCaps{.width = 3000, .height = 2000});
        m_view.RenderTo(&page, 3000, 2000);
        EXPECT_NE(page.Log().find("2401 1201 from (0,0) 2400 1200 bitmap 2400x1200"),
                  std::string::npos)
            << page.Log();
    }
    EXPECT_EQ(platform::ImageDecodeCount() - before, 2u);
}

TEST_F(PhotoView, AFileThatIsNotAnImageLeavesNoPhoto) {
    ASSERT_TRUE(m_view.LoadPhoto(WritePhoto(20, 10, Qt::red)));
    EXPECT_FALSE(m_view.LoadPhoto(m_dir.filePath("missing.png").toStdString()));
    EXPECT_EQ(m_view.GetPhoto().GetPixelHeight(), 0);
    EXPECT_FALSE(m_view.GetPhoto().IsLoaded());
}

}  // namespace
