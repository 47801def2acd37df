#pragma once

#include <cstdint>
#include <vector>

#include "texturelib/wood_look.h"
#include "texturelib/wood_table.h"

namespace tvotexture {

// A painted texture: rows top first, three bytes (red, green, blue) per pixel, no padding.
struct WoodImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Paints the wood of a bitmap. The result depends on nothing but the arguments, and it tiles
// without a seam in both directions.
WoodImage PaintWood(const TextureRow& row, const WoodLook& look);

}  // namespace tvotexture
