#include "platform/texture_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/ui.h"
#include "texturelib/tvotexture.h"

namespace platform {
namespace {

struct TextureLibrary {
    bool tried = false;
    std::optional<std::string> overridePath;
    TVOTextureFindResourceFn findResource = nullptr;
};

TextureLibrary& Library() {
    static TextureLibrary library;
    return library;
}

// Never a path relative to the working folder: code is loaded only from where the program
// itself lives, or from the system's own library folders.
std::vector<std::string> Candidates() {
    std::vector<std::string> candidates;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.is_absolute()) {
        const std::filesystem::path folder = exe.parent_path();
        candidates.push_back((folder / TVOTEXTURE_LIBRARY_NAME).string());
        candidates.push_back(
            (folder.parent_path() / "lib" / "tornivo" / TVOTEXTURE_LIBRARY_NAME).string());
    }
    candidates.emplace_back(TVOTEXTURE_LIBRARY_NAME);
    return candidates;
}

TVOTextureFindResourceFn Open(const std::vector<std::string>& candidates) {
    for (const std::string& candidate : candidates) {
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            continue;
        }
        auto find =
            reinterpret_cast<TVOTextureFindResourceFn>(dlsym(handle, "TVOTextureFindResource"));
        if (find != nullptr) {
            return find;  // stays loaded: the bitmaps it hands out live in it
        }
        dlclose(handle);
    }
    return nullptr;
}

TVOTextureFindResourceFn FindFunction() {
    TextureLibrary& library = Library();
    if (!library.tried) {
        library.tried = true;
        library.findResource = Open(
            library.overridePath ? std::vector<std::string>{*library.overridePath} : Candidates());
        if (library.findResource == nullptr) {
            // The first request comes from a paint: the message waits until that is over.
            CurrentUi().PostMessageBox("Unable to load " TVOTEXTURE_LIBRARY_NAME,
                                       MB_OK | MB_ICONERROR);
        }
    }
    return library.findResource;
}

}  // namespace

bool SetTextureLibraryPath(const std::string& path) {
    TextureLibrary& library = Library();
    if (library.tried) {
        return false;
    }
    library.overridePath = path;
    return true;
}

const unsigned char* FindTextureResource(unsigned id, std::size_t* size) {
    if (size != nullptr) {
        *size = 0;
    }
    TVOTextureFindResourceFn find = FindFunction();
    if (find == nullptr) {
        return nullptr;
    }
    unsigned long bytes = 0;
    const unsigned char* resource = find(id, &bytes);
    if (resource == nullptr) {
        return nullptr;
    }
    if (size != nullptr) {
        *size = static_cast<std::size_t>(bytes);
    }
    return resource;
}

}  // namespace platform
