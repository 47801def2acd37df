/*
 * Turns a painted image into one contiguous buffer: a 40-byte header followed directly by the
 * pixel rows. The image holds its rows top first in red-green-blue order and the bitmap wants them
 * bottom first in blue-green-red, so the copy reverses both. PaintDib chains the steps for a table
 * row: choose the look, paint the wood, pack the result.
 */
#include "texturelib/dib.h"

#include <cmath>

#include "texturelib/wood_look.h"

namespace tvotexture {

namespace {

// The header is written byte by byte so that it is little-endian whatever the machine.
void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

}  // namespace

std::vector<std::uint8_t> PackDib(const WoodImage& image) {
    // Rounds a row up to whole 4-byte words: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives 16.
    // DibSize sizes the buffer with the same formula, so the two must change together.
    const std::size_t stride = (static_cast<std::size_t>(image.width) * 3 + 3) & ~std::size_t{3};
    const std::size_t pixelBytes = stride * static_cast<std::size_t>(image.height);
    // The zero fill also sets the row padding, which the copy loop skips.
    std::vector<std::uint8_t> dib(DibSize(image.width, image.height), 0);

    // 140 / 0.0254 is about 5511.8, stored as 5512.
    const auto pixelsPerMetre = static_cast<std::uint32_t>(std::lround(kPixelsPerInch / 0.0254));
    std::uint8_t* h = dib.data();
    Put32(h + 0, kDibHeaderSize);
    Put32(h + 4, static_cast<std::uint32_t>(image.width));
    Put32(h + 8, static_cast<std::uint32_t>(image.height));  // positive: bottom-up
    Put16(h + 12, 1);                                        // planes
    Put16(h + 14, 24);                                       // bits per pixel
    Put32(h + 16, 0);                                        // BI_RGB
    Put32(h + 20, static_cast<std::uint32_t>(pixelBytes));
    Put32(h + 24, pixelsPerMetre);
    Put32(h + 28, pixelsPerMetre);
    Put32(h + 32, 0);  // colours used: none, no table
    Put32(h + 36, 0);

    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* src = image.rgb.data() + static_cast<std::size_t>(y) * image.width * 3;
        std::uint8_t* dst =
            dib.data() + kDibHeaderSize + static_cast<std::size_t>(image.height - 1 - y) * stride;
        for (int x = 0; x < image.width; ++x) {
            dst[3 * x + 0] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x + 0];
        }
    }
    return dib;
}

std::vector<std::uint8_t> PaintDib(const TextureRow& row) {
    return PackDib(PaintWood(row, LookFor(row)));
}

}  // namespace tvotexture
