#pragma once

#include <array>

namespace tvotexture {

// A colour with channels in 0..255, kept in floating point while painting.
struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

// One bitmap of the library: its resource id, its size in pixels and the species it shows,
// with the species' catalogue colour (the colour a segment gets when drawn without texture).
struct TextureRow {
    int id;
    int width;
    int height;
    const char* name;
    Rgb color;
};

inline constexpr int kTextureCount = 64;
extern const std::array<TextureRow, kTextureCount> kTextures;

// Index of the row with this id in kTextures, or -1.
int FindTexture(int id);

}  // namespace tvotexture
