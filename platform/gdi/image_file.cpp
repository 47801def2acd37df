/*
 * Hands picture files to a decoder and a header reader installed at run time as function pointers.
 * Both routes first require an installed function and a regular file. The size query and the
 * judgement build on the header read, and the pointers and decode counter are atomics shared by
 * the whole process.
 */
#include "platform/gdi/image_file.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <limits>
#include <system_error>

namespace platform {
namespace {

// Read by decodes on other threads too.
std::atomic<ImageFileLoader> g_loader{nullptr};
std::atomic<ImageHeaderReader> g_headerReader{nullptr};
std::atomic<std::uint64_t> g_decodes{0};

// The error_code overload turns a failed status query into false instead of an exception.
bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

void SetImageFileLoader(ImageFileLoader loader) {
    g_loader = loader;
}

ImageDecode DecodeImageFile(const std::string& path, SIZE within, CBitmap& out,
                            const std::atomic<bool>* stop) {
    // Read once, so the null test and the call below use the same pointer even if another one is
    // installed meanwhile.
    const ImageFileLoader loader = g_loader;
    if (loader == nullptr || (stop != nullptr && *stop) || !IsRegularFile(path)) {
        return ImageDecode::kUnreadable;
    }
    // Counted before the call, so a decode that fails in the loader counts and a refused path does
    // not.
    ++g_decodes;
    return loader(path, within, out, stop);
}

std::uint64_t ImageDecodeCount() {
    return g_decodes;
}

void SetImageHeaderReader(ImageHeaderReader reader) {
    g_headerReader = reader;
}

std::optional<PictureHeader> ReadImageFileHeader(const std::string& path) {
    const ImageHeaderReader reader = g_headerReader;
    PictureHeader header;
    if (reader == nullptr || !IsRegularFile(path) || !reader(path, &header) || header.width <= 0 ||
        header.height <= 0) {
        return std::nullopt;
    }
    return header;
}

bool ReadImageFileSize(const std::string& path, int* width, int* height) {
    if (width == nullptr || height == nullptr) {
        return false;
    }
    const std::optional<PictureHeader> header = ReadImageFileHeader(path);
    if (!header) {
        return false;
    }
    // A side beyond what an int holds is as absurd as any: it stays absurd.
    const auto side = [](std::int64_t v) {
        // Clamped in 64 bits before the cast: 3000000000 gives 2147483647.
        return static_cast<int>(std::min<std::int64_t>(v, std::numeric_limits<int>::max()));
    };
    *width = side(header->width);
    *height = side(header->height);
    return true;
}

PictureJudgement JudgePictureFile(const std::string& path) {
    PictureJudgement judgement;
    // Without a header, fit stays at its default kFits, which is why Fits() tests readable too.
    if (const std::optional<PictureHeader> header = ReadImageFileHeader(path)) {
        judgement.readable = true;
        judgement.header = *header;
        judgement.fit = FitPicture(*header);
    }
    return judgement;
}

}  // namespace platform
