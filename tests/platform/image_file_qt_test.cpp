// Image files through Qt's decoders. Guarded faults: colours or rows turned around on the way
// into a bitmap, transparency coming out black, pictures left lying on their side, and a file
// that claims a huge size exhausting memory before anything checks it.
#include "platform/qt/image_file_qt.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageWriter>
#include <QString>

#include <string>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/image_file.h"
#include "scratch_folder.h"

namespace {

using platform::LoadImageFile;

class QtImageFile : public ::testing::Test {
protected:
    void SetUp() override { platform::InstallQtImageFileLoader(); }
    void TearDown() override { platform::SetImageFileLoader(nullptr); }

    ScratchFolder m_folder;
};

TEST_F(QtImageFile, DecodesIntoATopDownBitmapWithTranslucencyOverWhite) {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 255));
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(2, 1, qRgb(0, 128, 0));
    image.setPixel(1, 1, qRgba(0, 0, 0, 0));
    const std::string path = m_folder / "wood.png";
    ASSERT_TRUE(image.save(QString::fromStdString(path)));

    CBitmap bitmap;
    ASSERT_TRUE(LoadImageFile(path, bitmap));
    EXPECT_EQ(bitmap.GetSize(), (SIZE{3, 2}));
    EXPECT_EQ(bitmap.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(bitmap.GetPixel(1, 0), RGB(0, 0, 255));
    EXPECT_EQ(bitmap.GetPixel(2, 1), RGB(0, 128, 0));
    EXPECT_EQ(bitmap.GetPixel(1, 1), RGB(255, 255, 255));
}

TEST_F(QtImageFile, FollowsTheFilesOwnOrientation) {
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    const std::string path = m_folder / "turned.jpg";
    QImageWriter writer(QString::fromStdString(path), "jpeg");
    if (!writer.supportsOption(QImageIOHandler::ImageTransformation)) {
        GTEST_SKIP() << "this Qt writes no orientation into JPEG files";
    }
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(image));

    CBitmap bitmap;
    ASSERT_TRUE(LoadImageFile(path, bitmap));
    EXPECT_EQ(bitmap.GetSize(), (SIZE{2, 4}));
}

TEST_F(QtImageFile, RefusesHugeImagesBeforeDecodingThem) {
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(5, 5));
    // A header claiming 20000 × 20000 pixels (400 megapixels) with almost nothing behind it.
    const std::string path = m_folder / "bomb.ppm";
    WriteWholeFile(path, "P6\n20000 20000\n255\n" + std::string(64, '\x7f'));
    EXPECT_FALSE(LoadImageFile(path, bitmap));
    EXPECT_EQ(bitmap.GetSize(), (SIZE{5, 5}));
}

TEST_F(QtImageFile, FailuresLeaveTheBitmapAsItWas) {
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(5, 5));
    const std::string garbage = m_folder / "garbage.png";
    WriteWholeFile(garbage, "this is no picture");
    for (const std::string& path : {garbage, m_folder / "missing.png", m_folder.Path(),
                                    std::string("/dev/zero"), std::string()}) {
        EXPECT_FALSE(LoadImageFile(path, bitmap)) << path;
    }
    EXPECT_EQ(bitmap.GetSize(), (SIZE{5, 5}));

    // Nothing decodes without a decoder installed.
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::string good = m_folder / "good.png";
    ASSERT_TRUE(image.save(QString::fromStdString(good)));
    platform::SetImageFileLoader(nullptr);
    EXPECT_FALSE(LoadImageFile(good, bitmap));
}

}  // namespace
