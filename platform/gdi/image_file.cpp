#include "platform/gdi/image_file.h"

#include <filesystem>
#include <system_error>

namespace platform {
namespace {

ImageFileLoader g_loader = nullptr;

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

}  // namespace platform
