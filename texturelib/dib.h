#pragma once

#include <cstdint>
#include <vector>

#include "texturelib/wood_painter.h"

namespace tvotexture {

inline constexpr int kDibHeaderSize = 40;
inline constexpr int kPixelsPerInch = 140;

// The packed device-independent bitmap of an image (layout in tvotexture.h).
std::vector<std::uint8_t> PackDib(const WoodImage& image);

}  // namespace tvotexture
