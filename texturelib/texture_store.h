#pragma once

#include <cstdint>
#include <span>

namespace tvotexture {

// The packed bitmap of an id (low 16 bits only), embedded in the library and valid for its
// life; empty when the id names no bitmap.
std::span<const std::uint8_t> PackedTexture(unsigned int id);

}  // namespace tvotexture
