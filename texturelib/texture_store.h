#pragma once

#include <cstdint>
#include <vector>

namespace tvotexture {

// The packed bitmap of an id (low 16 bits only), painted on first request and kept for the
// life of the library; null when the id names no bitmap. Safe to call from several threads.
const std::vector<std::uint8_t>* PackedTexture(unsigned int id);

}  // namespace tvotexture
