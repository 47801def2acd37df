// The marker walk that tells what a JPEG's decode will cost before the decoder sees it: the
// frame, whether every coefficient is held, and the scans, from real encoders' files and from
// files cut or built wrong. Every byte is read once.
#include "platform/jpeg_layout.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "tests/support/tiny_pictures.h"

namespace {

// The layout of bytes, and how many bytes the walk asked for.
std::optional<platform::JpegLayout> Walk(const std::string& bytes, std::size_t* read = nullptr) {
    std::size_t at = 0;
    const std::optional<platform::JpegLayout> layout =
        platform::ReadJpegLayout([&](std::uint8_t* buffer, std::size_t count) {
            // Near the end this gives a short count, and 0 once everything is consumed, which is
            // how the walk learns that the data has run out.
            const std::size_t n = std::min(count, bytes.size() - at);
            std::memcpy(buffer, bytes.data() + at, n);
            at += n;
            return static_cast<std::ptrdiff_t>(n);
        });
    if (read != nullptr) {
        *read = at;
    }
    return layout;
}

// A photo-like picture as Qt's encoder writes it.
std::string Encoded(int width, int height, bool progressive) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The masks keep each channel within 0 to 255, and the different steps make the
            // colours vary across the picture.
            image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, (x ^ y) & 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    // The pixels and quality are the same either way, so the two kinds of file differ only through
    // this switch.
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes.toStdString();
}

TEST(JpegLayout, TellsTheFrameTheBufferAndTheScansOfRealFiles) {
    const std::string baseline = Encoded(300, 200, false);
    std::size_t read = 0;
    const std::optional<platform::JpegLayout> plain = Walk(baseline, &read);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->width, 300);
    EXPECT_EQ(plain->height, 200);
    EXPECT_EQ(plain->components, 3);
    EXPECT_FALSE(plain->progressive);
    EXPECT_FALSE(plain->wholeImageBuffered);
    // A baseline picture with a single scan can be decoded a few rows at a time, so no
    // coefficients need holding for the whole image.
    EXPECT_EQ(plain->BufferedBytes(), 0);
    EXPECT_EQ(plain->scans, 1);
    // The reader only moves forward, so equality means the walk went through the whole file.
    EXPECT_EQ(read, baseline.size());

    const std::optional<platform::JpegLayout> layered = Walk(Encoded(300, 200, true));
    ASSERT_TRUE(layered);
    EXPECT_TRUE(layered->progressive);
    EXPECT_TRUE(layered->wholeImageBuffered);
    EXPECT_GT(layered->scans, 1);
    EXPECT_LE(layered->scans, 20);
    // Luminance in full, colour halved each way (Qt's encoder), padded to whole 16 × 16 MCUs.
    EXPECT_EQ(layered->blocks, 38 * 26 + 2 * 19 * 13);
    // 300 × 200 is padded to 304 × 208, or 38 × 26 blocks of luminance. With colour that makes 988
    // + 494 = 1482 blocks of 64 two-byte coefficients, 189,696 bytes.
    EXPECT_EQ(layered->BufferedBytes(), layered->blocks * 128);

    const std::optional<platform::JpegLayout> hollow =
        Walk(testsupport::HollowProgressiveJpeg(8000, 8000, 300));
    ASSERT_TRUE(hollow);
    EXPECT_EQ(hollow->scans, 300);
    // 8000 / 8 gives 1000 blocks each way for each of three components. The 300 scans add nothing
    // to this, since they refine the same coefficients.
    EXPECT_EQ(hollow->blocks, 3 * 1000 * 1000);
}

// A layout is given once a valid frame and one complete scan header have been seen, even if the
// data then stops. Damage before that point gives none, and so does a second frame. Scans after
// the end marker are not counted, which is why the doubled file still has 3.
TEST(JpegLayout, FilesBuiltWrongOrCutShort) {
    const std::string good = testsupport::HollowProgressiveJpeg(64, 48, 3);
    const std::size_t frame = good.find("\xFF\xC2");
    // 0xFF 0xDA starts a scan. The first scan's marker and header take 14 bytes: 2 for the marker,
    // 2 for the length, 1 for the count, 3 × 2 for the components and 3 for the parameters. The
    // offsets in the cases rely on this.
    const std::size_t firstScan = good.find("\xFF\xDA");
    ASSERT_NE(frame, std::string::npos);
    // The segment is 2 bytes of marker and 17 of content: length 2, precision 1, height 2, width
    // 2, count 1 and 3 × 3 for the components.
    const std::string frameSegment = good.substr(frame, 19);
    // Offsets count from the marker's 0xFF: 1 is the marker code, 5 and 6 the height, 9 the
    // component count and 11 the first component's sampling. Clearing byte 6 alone makes the
    // height zero, because 48 has a high byte of 0 already.
    const auto withFrame = [&](std::size_t at, char value) {
        std::string bytes = good;
        bytes[frame + at] = value;
        return bytes;
    };
    const struct {
        const char* name;
        std::string bytes;
        bool readable;
        int scans;
    } cases[] = {
        {"nothing", "", false, 0},
        {"no start", good.substr(2), false, 0},
        {"only the start", good.substr(0, 2), false, 0},
        {"cut before the first scan", good.substr(0, firstScan), false, 0},
        {"cut inside the first scan's header", good.substr(0, firstScan + 6), false, 0},
        {"cut after the first scan", good.substr(0, firstScan + 14), true, 1},
        {"no end", good.substr(0, good.size() - 2), true, 3},
        {"zero height", withFrame(6, '\0'), false, 0},
        {"no components", withFrame(9, '\0'), false, 0},
        {"sampling of zero", withFrame(11, '\0'), false, 0},
        {"a lossless frame", withFrame(1, '\xC3'), false, 0},
        {"two frames", good.substr(0, firstScan) + frameSegment + good.substr(firstScan), false, 0},
        {"a scan before the frame",
         good.substr(0, frame) + good.substr(firstScan, 14) + good.substr(frame), false, 0},
        // Coded bytes that look like markers: stuffed 0xFF, fill bytes and restarts.
        {"markers inside coded data",
         good.substr(0, firstScan + 14) + std::string("\x12\xFF\x00\x34\xFF\xFF\xD0\x56", 8) +
             good.substr(firstScan + 14),
         true, 3},
        {"bytes after the end", good + good, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<platform::JpegLayout> layout = Walk(c.bytes);
        ASSERT_EQ(layout.has_value(), c.readable);
        // An unreadable file has no layout to look into, so the scans column matters only for
        // readable cases.
        if (layout) {
            EXPECT_EQ(layout->scans, c.scans);
        }
    }
}

}  // namespace
