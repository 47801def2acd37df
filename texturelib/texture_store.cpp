#include "texturelib/texture_store.h"

#include <array>
#include <cstddef>

#include "texturelib/dib.h"
#include "texturelib/wood_table.h"

extern "C" {
extern const std::uint8_t tvotexture_baked_begin[];
extern const std::uint8_t tvotexture_baked_end[];
}

namespace tvotexture {

namespace {

// Where each bitmap starts in the embedded bytes. The sizes follow from the table, so the
// bytes need no index of their own; if they do not add up (a stale bake), nothing is handed
// out rather than bitmaps cut in the wrong places.
struct Offsets {
    std::array<std::size_t, kTextureCount + 1> at{};
    bool valid = false;
};

const Offsets& TheOffsets() {
    static const Offsets offsets = [] {
        Offsets o;
        for (int i = 0; i < kTextureCount; ++i) {
            o.at[i + 1] = o.at[i] + DibSize(kTextures[i].width, kTextures[i].height);
        }
        o.valid = o.at[kTextureCount] ==
                  static_cast<std::size_t>(tvotexture_baked_end - tvotexture_baked_begin);
        return o;
    }();
    return offsets;
}

}  // namespace

std::span<const std::uint8_t> PackedTexture(unsigned int id) {
    const int index = FindTexture(static_cast<int>(id & 0xFFFFu));
    const Offsets& offsets = TheOffsets();
    if (index < 0 || !offsets.valid) {
        return {};
    }
    return {tvotexture_baked_begin + offsets.at[index], offsets.at[index + 1] - offsets.at[index]};
}

}  // namespace tvotexture
