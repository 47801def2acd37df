#include "platform/picture_fit.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace platform {
namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kAllowanceBytes = std::int64_t{16} * 1024 * 1024;
constexpr std::int64_t kFreeDecodedBytes = std::int64_t{64} * 1024 * 1024;
constexpr std::int64_t kDecodedBytesPerFileByte = 1024;

// Bytes a pixel may take in a file of kind.
std::int64_t FileBytesPerPixel(PictureKind kind) {
    switch (kind) {
        case PictureKind::kBmp:
            return 8;  // 32 bits a pixel at most (an RLE run of one pixel takes 2 bytes)
        case PictureKind::kPng:
            return 16;  // 16-bit RGBA, 8 bytes, and deflate's stored or fixed blocks on top
        case PictureKind::kJpeg:
            return 16;  // four full-resolution components, whose coded data can outgrow them
        case PictureKind::kOther:
            break;
    }
    // Animations hold more frames than the one decoded; text formats (PPM, XPM) spell each
    // pixel out.
    return 32;
}

std::int64_t SaturatedProduct(std::int64_t a, std::int64_t b) {
    if (a <= 0 || b <= 0) {
        return 0;
    }
    return a > kLargest / b ? kLargest : a * b;
}

}  // namespace

PictureKind PictureKindNamed(std::string_view name) {
    if (!name.empty() && name.front() == '.') {
        name.remove_prefix(1);
    }
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "png") {
        return PictureKind::kPng;
    }
    if (lower == "jpeg" || lower == "jpg") {
        return PictureKind::kJpeg;
    }
    if (lower == "bmp" || lower == "dib") {
        return PictureKind::kBmp;
    }
    return PictureKind::kOther;
}

std::int64_t MostPictureFileBytes(PictureKind kind, std::int64_t width, std::int64_t height) {
    const std::int64_t pixels = SaturatedProduct(width, height);
    const std::int64_t bytes = SaturatedProduct(pixels, FileBytesPerPixel(kind));
    return bytes > kLargest - kAllowanceBytes ? kLargest : bytes + kAllowanceBytes;
}

std::int64_t MostDecodedBytes(std::int64_t fileBytes) {
    return std::max(kFreeDecodedBytes, SaturatedProduct(fileBytes, kDecodedBytesPerFileByte));
}

PictureFit FitPicture(const PictureHeader& header) {
    const std::int64_t width = header.width;
    const std::int64_t height = header.height;
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide ||
        width * height > kMaxPicturePixels) {
        return PictureFit::kTooLarge;
    }
    // A few bytes announcing millions of pixels would cost the decoder far more than they hold.
    const std::int64_t depth = header.bitsPerPixel > 0 ? header.bitsPerPixel : 32;
    const std::int64_t decoded = (width * height * depth + 7) / 8;
    if (decoded > MostDecodedBytes(header.fileBytes)) {
        return PictureFit::kTooLarge;
    }
    if (header.fileBytes > MostPictureFileBytes(header.kind, width, height)) {
        return PictureFit::kFileTooLarge;
    }
    return PictureFit::kFits;
}

std::string PictureFitReason(PictureFit fit, std::int64_t width, std::int64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    switch (fit) {
        case PictureFit::kTooLarge:
            return "its picture of " + size + " is too large.";
        case PictureFit::kFileTooLarge:
            return "its file is far larger than its picture of " + size + " needs.";
        case PictureFit::kFits:
            break;
    }
    return {};
}

}  // namespace platform
