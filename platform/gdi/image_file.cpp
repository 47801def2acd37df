#include "platform/gdi/image_file.h"

#include <atomic>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

// Read by decodes on other threads too.
std::atomic<ImageFileLoader> g_loader{nullptr};
std::atomic<ImageSizeReader> g_sizeReader{nullptr};
std::atomic<std::uint64_t> g_decodes{0};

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
    const ImageFileLoader loader = g_loader;
    if (loader == nullptr || (stop != nullptr && *stop) || !IsRegularFile(path)) {
        return ImageDecode::kUnreadable;
    }
    ++g_decodes;
    return loader(path, within, out, stop);
}

std::uint64_t ImageDecodeCount() {
    return g_decodes;
}

void SetImageSizeReader(ImageSizeReader reader) {
    g_sizeReader = reader;
}

bool ReadImageFileSize(const std::string& path, int* width, int* height) {
    const ImageSizeReader reader = g_sizeReader;
    if (reader == nullptr || width == nullptr || height == nullptr || !IsRegularFile(path)) {
        return false;
    }
    return reader(path, width, height);
}

}  // namespace platform
