// The one rule for whether the program takes a picture.
//
// Faults guarded here: the header check let each side reach 16384 pixels while the decoder
// refused more than 64 megapixels, so a 9000 x 9000 lamination was copied and offered as a
// species only to be refused at its decode; and a valid 64 x 64 PNG with a 2 GB tail was
// copied whole into the project. The header check and the decode now judge by one function, its
// dimensions and its file's size together.
#include "platform/picture_fit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "platform/gdi/image_file.h"
#include "platform/qt/image_file_qt.h"
#include "scratch_folder.h"
#include "tests/support/crafted_bitmap.h"
#include "tests/support/tiny_pictures.h"

namespace {

using platform::FitPicture;
using platform::PictureFit;
using platform::PictureHeader;
using platform::PictureKind;

constexpr std::int64_t kMiB = std::int64_t{1} << 20;
constexpr std::int64_t kAllowance = 16 * kMiB;

TEST(PictureFit, NamedCases) {
    const auto png = [](std::int64_t w, std::int64_t h, std::int64_t bytes, int bits = 32) {
        return PictureHeader{PictureKind::kPng, w, h, bits, bytes};
    };
    const auto of = [](PictureKind kind, std::int64_t w, std::int64_t h, std::int64_t bytes) {
        return PictureHeader{kind, w, h, 32, bytes};
    };
    const struct {
        const char* name;
        PictureHeader header;
        PictureFit expected;
    } cases[] = {
        {"an ordinary photo", of(PictureKind::kJpeg, 4000, 3000, 3 * kMiB), PictureFit::kFits},
        {"a side at the limit", png(16384, 1, 100), PictureFit::kFits},
        {"a side one beyond", png(16385, 1, 100), PictureFit::kTooLarge},
        {"the other side one beyond", png(1, 16385, 100), PictureFit::kTooLarge},
        {"a strip millions long", png(3, 17825794, 70), PictureFit::kTooLarge},
        {"64 megapixels", png(8192, 8192, 256 * 1024), PictureFit::kFits},
        {"one row more than 64 megapixels", png(8192, 8193, 256 * 1024), PictureFit::kTooLarge},
        {"9000 x 9000", png(9000, 9000, 40 * kMiB), PictureFit::kTooLarge},
        {"both sides at the limit", png(16384, 16384, 2000 * kMiB), PictureFit::kTooLarge},
        {"no pixels", png(0, 10, 100), PictureFit::kTooLarge},
        {"a negative side", png(-5, 10, 100), PictureFit::kTooLarge},
        // 256 MB of pixels need 256 KB of file; below 64 MB any file will do.
        {"as many pixels as its bytes stand for", png(8192, 8192, 256 * 1024), PictureFit::kFits},
        {"a byte short of them", png(8192, 8192, 256 * 1024 - 1), PictureFit::kTooLarge},
        {"one bit a pixel in 8 KB", png(16384, 4096, 8 * 1024, 1), PictureFit::kFits},
        {"64 MB of pixels in a few bytes", png(4096, 4096, 57), PictureFit::kFits},
        {"a little more in a few bytes", png(4096, 4097, 57), PictureFit::kTooLarge},
        // The file against what its picture can need, per kind.
        {"PNG at its most", png(64, 64, 64 * 64 * 16 + kAllowance), PictureFit::kFits},
        {"PNG a byte beyond", png(64, 64, 64 * 64 * 16 + kAllowance + 1),
         PictureFit::kFileTooLarge},
        {"PNG with a 2 GB tail", png(64, 64, 2048 * kMiB), PictureFit::kFileTooLarge},
        {"BMP at its most", of(PictureKind::kBmp, 1000, 1000, 8'000'000 + kAllowance),
         PictureFit::kFits},
        {"BMP a byte beyond", of(PictureKind::kBmp, 1000, 1000, 8'000'000 + kAllowance + 1),
         PictureFit::kFileTooLarge},
        {"JPEG at its most", of(PictureKind::kJpeg, 1000, 1000, 16'000'000 + kAllowance),
         PictureFit::kFits},
        {"JPEG a byte beyond", of(PictureKind::kJpeg, 1000, 1000, 16'000'000 + kAllowance + 1),
         PictureFit::kFileTooLarge},
        {"another kind at its most", of(PictureKind::kOther, 1000, 1000, 32'000'000 + kAllowance),
         PictureFit::kFits},
        {"another kind a byte beyond",
         of(PictureKind::kOther, 1000, 1000, 32'000'000 + kAllowance + 1),
         PictureFit::kFileTooLarge},
        {"a small picture with its colour profile", png(16, 16, 3 * kMiB), PictureFit::kFits},
        {"too many pixels in too large a file", png(9000, 9000, 4096 * kMiB),
         PictureFit::kTooLarge},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitPicture(c.header), c.expected) << c.name;
    }
}

TEST(PictureFit, KindsAreNamedByFormatOrExtensionAndReasonsNameTheSize) {
    EXPECT_EQ(platform::PictureKindNamed("png"), PictureKind::kPng);
    EXPECT_EQ(platform::PictureKindNamed(".PNG"), PictureKind::kPng);
    EXPECT_EQ(platform::PictureKindNamed("jpeg"), PictureKind::kJpeg);
    EXPECT_EQ(platform::PictureKindNamed(".jpg"), PictureKind::kJpeg);
    EXPECT_EQ(platform::PictureKindNamed("bmp"), PictureKind::kBmp);
    EXPECT_EQ(platform::PictureKindNamed("gif"), PictureKind::kOther);
    EXPECT_EQ(platform::PictureKindNamed(""), PictureKind::kOther);

    EXPECT_EQ(platform::PictureFitReason(PictureFit::kTooLarge, 9000, 9000),
              "its picture of 9000 x 9000 pixels is too large.");
    EXPECT_EQ(platform::PictureFitReason(PictureFit::kFileTooLarge, 64, 64),
              "its file is far larger than its picture of 64 x 64 pixels needs.");
    EXPECT_EQ(platform::PictureFitReason(PictureFit::kFits, 64, 64), "");
    // No product overflows, whatever the header says.
    EXPECT_EQ(platform::MostPictureFileBytes(PictureKind::kOther, INT64_MAX, INT64_MAX), INT64_MAX);
    EXPECT_EQ(platform::MostDecodedBytes(INT64_MAX), INT64_MAX);
}

// Over random sizes and file sizes, in real files: whatever the header check admits the decode
// admits, and whatever it refuses the decode refuses for the same reason.
TEST(PictureFit, TheHeaderCheckAndTheDecodeAgree) {
    platform::InstallQtImageFileLoader();
    ScratchFolder folder;
    std::mt19937_64 random(20261218);
    // Sides and file sizes spread over many orders of magnitude.
    const auto spread = [&random](double low, double high) {
        std::uniform_real_distribution<double> exponent(std::log(low), std::log(high));
        return static_cast<std::int64_t>(std::exp(exponent(random)));
    };
    int admitted = 0;
    int tooLarge = 0;
    int fileTooLarge = 0;
    for (int i = 0; i < 300; ++i) {
        const bool isPng = i % 2 == 0;
        const auto width = static_cast<std::int32_t>(spread(1, 100000));
        const auto height = static_cast<std::int32_t>(spread(1, 100000));
        const std::string bytes = isPng ? testsupport::PngHeader(width, height)
                                        : testsupport::OneBitBitmap(width, height, "");
        const std::int64_t fileBytes =
            std::max<std::int64_t>(spread(1, 3.0 * (1LL << 30)), bytes.size());
        const std::string path = folder / (isPng ? "p.png" : "p.bmp");
        WriteWholeFile(path, bytes);
        ASSERT_TRUE(QFile::resize(QString::fromStdString(path), fileBytes));  // sparse
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " in " +
                     std::to_string(fileBytes) + " bytes, " + (isPng ? "PNG" : "BMP"));

        const platform::PictureJudgement judged = platform::JudgePictureFile(path);
        ASSERT_TRUE(judged.readable);
        EXPECT_EQ(judged.header.fileBytes, fileBytes);
        const platform::ImageDecode decode = platform::AdmitPicture(QString::fromStdString(path));
        switch (judged.fit) {
            case PictureFit::kFits:
                ++admitted;
                EXPECT_EQ(decode, platform::ImageDecode::kDone);
                break;
            case PictureFit::kTooLarge:
                ++tooLarge;
                EXPECT_EQ(decode, platform::ImageDecode::kTooLarge);
                break;
            case PictureFit::kFileTooLarge:
                ++fileTooLarge;
                EXPECT_EQ(decode, platform::ImageDecode::kFileTooLarge);
                break;
        }
    }
    // The draw reached every verdict.
    EXPECT_GT(admitted, 10);
    EXPECT_GT(tooLarge, 10);
    EXPECT_GT(fileTooLarge, 10);
    platform::SetImageFileLoader(nullptr);
}

}  // namespace
