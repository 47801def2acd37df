// The library's exported functions. Everything else in it is hidden.
#include "texturelib/tvotexture.h"

#include <cstring>
#include <new>

#include "texturelib/texture_store.h"

#define TVOTEXTURE_EXPORT __attribute__((visibility("default")))

extern "C" {

TVOTEXTURE_EXPORT void* GetBitmap(unsigned int id) {
    const std::span<const std::uint8_t> dib = tvotexture::PackedTexture(id);
    if (dib.empty()) {
        return nullptr;
    }
    auto* copy = new (std::nothrow) unsigned char[dib.size()];
    if (copy != nullptr) {
        std::memcpy(copy, dib.data(), dib.size());
    }
    return copy;
}

TVOTEXTURE_EXPORT int DeleteBitmap(void* bitmap) {
    if (bitmap == nullptr) {
        return 0;
    }
    delete[] static_cast<unsigned char*>(bitmap);
    return 1;
}

TVOTEXTURE_EXPORT const unsigned char* TVOTextureFindResource(unsigned int id,
                                                              unsigned long* size) {
    const std::span<const std::uint8_t> dib = tvotexture::PackedTexture(id);
    if (size != nullptr) {
        *size = dib.size();
    }
    return dib.empty() ? nullptr : dib.data();
}

// Carried over from the version block of the library's first release, which the program never
// reads; kept for anyone who asks which library they have.
TVOTEXTURE_EXPORT const char* TVOTextureVersion(void) {
    return "1, 0, 0, 1";
}

}  // extern "C"
