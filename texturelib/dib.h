#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "texturelib/wood_painter.h"

namespace tvotexture {

inline constexpr int kDibHeaderSize = 40;
inline constexpr int kPixelsPerInch = 140;

// The packed device-independent bitmap of an image (layout in tvotexture.h).
std::vector<std::uint8_t> PackDib(const WoodImage& image);

// A bitmap of the table painted and packed: what the library holds for that row.
std::vector<std::uint8_t> PaintDib(const TextureRow& row);

// The size in bytes of the packed bitmap of a width × height picture; rows are padded to
// whole 4-byte words.
constexpr std::size_t DibSize(int width, int height) {
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    return kDibHeaderSize + stride * static_cast<std::size_t>(height);
}

}  // namespace tvotexture
