#include "platform/gdi/image_file.h"

#include <filesystem>
#include <system_error>

namespace platform {
namespace {

ImageFileLoader g_loader = nullptr;
ImageSizeReader g_sizeReader = nullptr;

}  // namespace

void SetImageFileLoader(ImageFileLoader loader) {
    g_loader = loader;
}

bool LoadImageFile(const std::string& path, CBitmap& out) {
    if (g_loader == nullptr || path.empty()) {
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return false;
    }
    return g_loader(path, out);
}

void SetImageSizeReader(ImageSizeReader reader) {
    g_sizeReader = reader;
}

bool ReadImageFileSize(const std::string& path, int* width, int* height) {
    if (g_sizeReader == nullptr || path.empty() || width == nullptr || height == nullptr) {
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return false;
    }
    return g_sizeReader(path, width, height);
}

}  // namespace platform
