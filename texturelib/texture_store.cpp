#include "texturelib/texture_store.h"

#include <cstddef>
#include <optional>

#include "texturelib/resource_table.h"

extern "C" {
extern const std::uint8_t tvotexture_baked_begin[];
extern const std::uint8_t tvotexture_baked_end[];
}

namespace tvotexture {

std::span<const std::uint8_t> PackedTexture(unsigned int id) {
    // A stale or damaged bake hands out nothing rather than bitmaps cut in the wrong places.
    static const std::optional<ResourceTable> table = ResourceTable::Parse(
        {tvotexture_baked_begin,
         static_cast<std::size_t>(tvotexture_baked_end - tvotexture_baked_begin)});
    return table ? table->Find(id) : std::span<const std::uint8_t>{};
}

}  // namespace tvotexture
