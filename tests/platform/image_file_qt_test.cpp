// Image files through Qt's decoders. Guarded faults: colours or rows turned around on the way
// into a bitmap, transparency coming out black, pictures left lying on their side, and a file
// that claims a huge size exhausting memory before anything checks it.
#include "platform/qt/image_file_qt.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <sys/resource.h>

#include <string>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/image_file.h"
#include "scratch_folder.h"
#include "tests/support/crafted_bitmap.h"
#include "tests/support/tiny_pictures.h"

namespace {

// The whole picture; false when it cannot be had.
bool LoadImageFile(const std::string& path, CBitmap& out) {
    return platform::DecodeImageFile(path, SIZE{}, out) == platform::ImageDecode::kDone;
}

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

// Qt reports the height of a BMP stored top down as negative, an invalid size that no limit
// caught: the size is read as the decoder takes it, whichever way the rows are stored.
TEST_F(QtImageFile, ABitmapStoredTopDownIsAsTallAsItSays) {
    for (const bool topDown : {true, false}) {
        const std::string path = m_folder / (topDown ? "top-down.bmp" : "bottom-up.bmp");
        WriteWholeFile(path, testsupport::CraftedBitmap(topDown));
        int width = 0;
        int height = 0;
        ASSERT_TRUE(platform::ReadImageFileSize(path, &width, &height)) << path;
        EXPECT_EQ(width, testsupport::kCraftedWidth) << path;
        EXPECT_EQ(height, testsupport::kCraftedHeight) << path;
    }
    // An ordinary top-down bitmap still decodes, upright: the first row, stored first, white;
    // the second black.
    const std::string small = m_folder / "small.bmp";
    const std::string rows = {'\x80', 0, 0, 0, 0, 0, 0, 0};
    WriteWholeFile(small, testsupport::OneBitBitmap(1, -2, rows));
    CBitmap bitmap;
    ASSERT_TRUE(LoadImageFile(small, bitmap));
    EXPECT_EQ(bitmap.GetSize(), (SIZE{1, 2}));
    EXPECT_EQ(bitmap.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(bitmap.GetPixel(0, 1), RGB(0, 0, 0));
}

// A container that announces a small picture and holds a large one (an icon whose entry says
// 16 × 16 around a photo) is not decoded: no decoder may make more than the announced size
// needs.
TEST_F(QtImageFile, APictureLargerThanItsContainerAnnouncesIsNotDecoded) {
    QImage photo(2000, 2000, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(photo.save(&buffer, "PNG"));
    std::string icon(22, '\0');
    const auto put = [&icon](int at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            icon[at + i] = static_cast<char>(v >> (8 * i));
        }
    };
    put(2, 1, 2);   // an icon
    put(4, 1, 2);   // one entry
    put(6, 16, 1);  // 16 wide
    put(7, 16, 1);  // 16 high
    put(10, 1, 2);
    put(12, 32, 2);
    put(14, static_cast<std::uint32_t>(png.size()), 4);
    put(18, 22, 4);
    const std::string path = m_folder / "photo.ico";
    WriteWholeFile(path, icon + png.toStdString());

    int width = 0;
    int height = 0;
    ASSERT_TRUE(platform::ReadImageFileSize(path, &width, &height));
    EXPECT_EQ(width, 16);
    CBitmap bitmap;
    EXPECT_FALSE(LoadImageFile(path, bitmap));
    EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);

    // An entry of side 0 stands for 256 pixels, and its decoder takes the sides of the bitmap
    // header inside instead, whatever they say.
    std::string wide = icon;
    wide[6] = '\0';
    wide[7] = '\0';
    std::string header(40, '\0');
    header[0] = 40;
    header[4] = static_cast<char>(0x40);  // 40000 wide
    header[5] = static_cast<char>(0x9C);
    header[8] = static_cast<char>(0x80);  // 80000 high, the mask's rows included
    header[9] = static_cast<char>(0x38);
    header[10] = 1;
    header[12] = 1;
    header[14] = 32;
    const std::string huge = m_folder / "huge.ico";
    WriteWholeFile(huge, wide + header + std::string(64, '\0'));
    EXPECT_FALSE(LoadImageFile(huge, bitmap));
    EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);

    // An icon as it should be is decoded.
    QImage small(32, 32, QImage::Format_ARGB32);
    small.fill(Qt::darkBlue);
    const std::string honest = m_folder / "honest.ico";
    ASSERT_TRUE(small.save(QString::fromStdString(honest), "ICO"));
    ASSERT_TRUE(LoadImageFile(honest, bitmap));
    EXPECT_EQ(bitmap.GetSize(), (SIZE{32, 32}));
}

// The peak memory of this process so far, in MiB.
long PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// A picture is decoded no larger than it is drawn, into one buffer: a JPEG shrinks while it is
// decoded, other formats are shrunk from their own pixels, a few rows at a time, each pixel the
// average of those it covers, translucent ones on white.
TEST_F(QtImageFile, DecodesNoLargerThanAskedKeepingProportionsAndColours) {
    QImage image(400, 200, QImage::Format_ARGB32);
    image.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 200; ++y) {
        for (int x = 200; x < 400; ++x) {
            image.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(0, 0, 255) : qRgba(0, 0, 0, 0));
        }
    }
    const std::string png = m_folder / "half.png";
    ASSERT_TRUE(image.save(QString::fromStdString(png)));
    CBitmap bitmap;
    ASSERT_EQ(platform::DecodeImageFile(png, SIZE{100, 100}, bitmap), platform::ImageDecode::kDone);
    EXPECT_EQ(bitmap.GetSize(), (SIZE{100, 50}));
    EXPECT_EQ(bitmap.GetPixel(10, 10), RGB(255, 0, 0));
    // Half blue, half white where it lay on white.
    const COLORREF mixed = bitmap.GetPixel(80, 30);
    EXPECT_NEAR(GetRValue(mixed), 128, 2);
    EXPECT_NEAR(GetBValue(mixed), 255, 2);

    QImage photo(800, 600, QImage::Format_RGB32);
    photo.fill(qRgb(40, 160, 80));
    const std::string jpeg = m_folder / "photo.jpg";
    ASSERT_TRUE(photo.save(QString::fromStdString(jpeg), "JPG", 95));
    ASSERT_EQ(platform::DecodeImageFile(jpeg, SIZE{200, 0}, bitmap), platform::ImageDecode::kDone);
    EXPECT_EQ(bitmap.GetSize(), (SIZE{200, 150}));
    const COLORREF green = bitmap.GetPixel(100, 75);
    EXPECT_NEAR(GetGValue(green), 160, 4);
    // Never enlarged.
    ASSERT_EQ(platform::DecodeImageFile(jpeg, SIZE{5000, 5000}, bitmap),
              platform::ImageDecode::kDone);
    EXPECT_EQ(bitmap.GetSize(), (SIZE{800, 600}));
}

// A 35-byte GIF announcing 8192 × 8192 pixels was decoded whole, some 550 MB. A picture whose
// decode in its own pixels would cost more than its bytes can stand for is refused undecoded;
// one that can (an 8 KB PNG of 16384 × 4096 pixels of one bit each, or a 70-byte BMP of
// 8192 × 8192 of one bit) is decoded in its own pixels and shrunk, never made whole in 32 bits.
TEST_F(QtImageFile, APictureCostsWhatItsBytesHoldAndWhatIsAskedForNotWhatItAnnounces) {
    const std::string gif = m_folder / "tiny.gif";
    WriteWholeFile(gif, testsupport::TinyGif(8192, 8192));
    const std::string bmp = m_folder / "tiny.bmp";
    WriteWholeFile(bmp, testsupport::TinyTopDownBitmap(8192, 8192));
    const std::string png = m_folder / "tiny.png";
    WriteWholeFile(png, testsupport::OneColourPng(16384, 4096));
    ASSERT_EQ(testsupport::TinyGif(8192, 8192).size(), 35u);
    ASSERT_EQ(testsupport::TinyTopDownBitmap(8192, 8192).size(), 70u);
    ASSERT_LT(testsupport::OneColourPng(16384, 4096).size(), 9000u);

    const long peakBefore = PeakMiB();
    CBitmap bitmap;
    EXPECT_EQ(platform::DecodeImageFile(gif, SIZE{256, 256}, bitmap),
              platform::ImageDecode::kTooLarge);
    EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
    ASSERT_EQ(platform::DecodeImageFile(bmp, SIZE{256, 256}, bitmap), platform::ImageDecode::kDone);
    EXPECT_EQ(bitmap.GetSize(), (SIZE{256, 256}));
    ASSERT_EQ(platform::DecodeImageFile(png, SIZE{256, 256}, bitmap), platform::ImageDecode::kDone);
    EXPECT_EQ(bitmap.GetSize(), (SIZE{256, 64}));
    // Whole in 32 bits, either would take 256 MB.
    EXPECT_LT(PeakMiB() - peakBefore, 64);
}

// A progressive JPEG of 150 bytes announcing 8000 × 8000 pixels took 433 MB and seconds: the
// decoder holds every coefficient of a progressive picture, and goes over them all again for
// each scan, so a twin of 100 KB in 10-byte empty scans took nearly a minute. A JPEG is held to
// what its bytes stand for, its coefficients included, and to a number of scans no encoder
// exceeds; one at the limit, and real progressive and baseline pictures, still decode.
TEST_F(QtImageFile, AJpegCostsWhatItsBytesHoldWhateverItsScans) {
    const auto progressive = [](int quality, bool isProgressive) {
        QImage image(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(quality);
        writer.setProgressiveScanWrite(isProgressive);
        writer.write(image);
        return bytes.toStdString();
    };
    const struct {
        const char* name;
        std::string bytes;
        platform::ImageDecode expected;
    } cases[] = {
        {"hollow 8000 x 8000", testsupport::HollowProgressiveJpeg(8000, 8000, 1),
         platform::ImageDecode::kTooLarge},
        {"100 KB of empty scans", testsupport::HollowProgressiveJpeg(8000, 8000, 10226),
         platform::ImageDecode::kTooLarge},
        {"small, the most scans", testsupport::HollowProgressiveJpeg(64, 64, 64),
         platform::ImageDecode::kDone},
        {"small, one scan more", testsupport::HollowProgressiveJpeg(64, 64, 65),
         platform::ImageDecode::kTooLarge},
        {"small, far more scans", testsupport::HollowProgressiveJpeg(64, 64, 5000),
         platform::ImageDecode::kTooLarge},
        {"progressive photo", progressive(90, true), platform::ImageDecode::kDone},
        {"baseline photo", progressive(90, false), platform::ImageDecode::kDone},
    };
    ASSERT_EQ(testsupport::HollowProgressiveJpeg(8000, 8000, 1).size(), 150u);
    ASSERT_EQ(testsupport::HollowProgressiveJpeg(8000, 8000, 10226).size(), 100u * 1024);
    const long peakBefore = PeakMiB();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder / "picture.jpg";
        WriteWholeFile(path, c.bytes);
        CBitmap bitmap;
        EXPECT_EQ(platform::DecodeImageFile(path, SIZE{256, 256}, bitmap), c.expected);
        EXPECT_EQ(bitmap.GetSafeHandle() != nullptr, c.expected == platform::ImageDecode::kDone);
    }
    EXPECT_LT(PeakMiB() - peakBefore, 64);
}

// Qt's PNG reader inflates and keeps every text chunk and offers no way to leave them: a PNG of
// 140 KB in a thousand compressed texts took 5 s and 500 MB. The picture is read without them,
// as it would be read without them in the file.
TEST_F(QtImageFile, APngIsReadWithoutItsTextChunks) {
    const std::string path = m_folder / "texts.png";
    const std::string bytes = testsupport::PngFullOfText(1000, 100000);
    ASSERT_LT(bytes.size(), 150u * 1024);
    WriteWholeFile(path, bytes);
    const long peakBefore = PeakMiB();
    CBitmap bitmap;
    ASSERT_EQ(platform::DecodeImageFile(path, SIZE{}, bitmap), platform::ImageDecode::kDone);
    EXPECT_LT(PeakMiB() - peakBefore, 64);
    EXPECT_EQ(bitmap.GetSize(), (SIZE{16, 16}));
    EXPECT_EQ(bitmap.GetPixel(7, 7), RGB(30, 90, 150));
    // Cut inside a text chunk, it is as broken as it was.
    WriteWholeFile(path, bytes.substr(0, 1000));
    EXPECT_FALSE(LoadImageFile(path, bitmap));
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
