#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The one rule for whether the program takes a picture, judged from what its file says of
// itself before anything decodes or copies it: the header check of a picture named to the
// program, every decode, and every picture brought into a project go by it.
namespace platform {

// Kinds of picture file that differ in how many bytes a pixel may take in them.
enum class PictureKind { kOther, kBmp, kPng, kJpeg };

// The kind named by a decoder's format name ("png", "jpeg") or a file extension (".jpg").
PictureKind PictureKindNamed(std::string_view name);

// What a picture's header tells, and the size of the file it is in.
struct PictureHeader {
    PictureKind kind = PictureKind::kOther;
    std::int64_t width = 0;
    std::int64_t height = 0;
    // Bits a pixel takes decoded in the format's own pixels; 0 when not told (32 is taken).
    int bitsPerPixel = 0;
    std::int64_t fileBytes = 0;
};

enum class PictureFit {
    kFits,
    // A side or a pixel count beyond what the program draws, or more pixels than the file's
    // bytes can stand for.
    kTooLarge,
    // The file holds far more bytes than its picture can need.
    kFileTooLarge,
};

inline constexpr std::int64_t kMaxPictureSide = 16384;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{64} * 1024 * 1024;

// The most bytes a file of kind can need for a width × height picture: for each pixel at least
// twice what the format stores one in at its deepest (so that no poor encoder or unlucky picture
// is taken for padding), plus 16 MiB for what rides along (colour profiles, metadata, previews,
// a motion photo's video). Beyond it the file is mostly something other than its picture.
std::int64_t MostPictureFileBytes(PictureKind kind, std::int64_t width, std::int64_t height);

// The most decoded bytes a file of fileBytes can stand for: 64 MiB whatever it holds, and
// beyond that 1024 bytes for each of its bytes (the most deflate packs into one).
std::int64_t MostDecodedBytes(std::int64_t fileBytes);

// Whether the picture fits: each side 1..kMaxPictureSide pixels, at most kMaxPicturePixels, its
// decoded pixels within what its file's bytes stand for, and its file within what it can need.
PictureFit FitPicture(const PictureHeader& header);

// Why a picture of width × height pixels that does not fit is refused, as the end of a sentence
// for the user ("its picture of 9000 x 9000 pixels is too large."); empty when it fits.
std::string PictureFitReason(PictureFit fit, std::int64_t width, std::int64_t height);

}  // namespace platform
