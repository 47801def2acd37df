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
    const std::span<const std::uint8_t> baked(
        tvotexture_baked_begin,
        static_cast<std::size_t>(tvotexture_baked_end - tvotexture_baked_begin));
    // A stale or damaged bake hands out nothing rather than bitmaps cut in the wrong places.
    static const std::optional<ResourceTable> table = ResourceTable::Parse(baked, baked.size());
    const std::optional<ResourceEntry> entry = table ? table->Find(id) : std::nullopt;
    if (!entry) {
        return {};
    }
    const std::span<const std::uint8_t> bytes = baked.subspan(entry->offset, entry->size);
    return entry->Holds(bytes) ? bytes : std::span<const std::uint8_t>{};
}

}  // namespace tvotexture
