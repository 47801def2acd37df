#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// A BMP of one bit a pixel, black and white, with these rows (each padded to 4 bytes) after its
// header: as many or as few as the test wants, whatever the header announces. A negative
// height stores the rows top down.
inline std::string OneBitBitmap(std::int32_t width, std::int32_t height, const std::string& rows) {
    std::string bytes(62, '\0');
    const auto put32 = [&bytes](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<char>(v >> (8 * i));
        }
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bytes.size() + rows.size()));
    put32(10, 62);  // pixels after the header and two palette entries
    put32(14, 40);  // header size
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;  // planes
    bytes[28] = 1;  // bits per pixel
    put32(46, 2);   // colours used: black, then white
    put32(58, 0xFFFFFF);
    return bytes + rows;
}

inline constexpr int kCraftedWidth = 3;
inline constexpr int kCraftedHeight = 17825794;

// A 70-byte BMP that announces a picture of 3 × 17,825,794 pixels, which its decoder accepts
// and makes into some 214 MB; stored top down (a negative height) or bottom up. Nothing absurd
// for a texture may get as far as that decoder.
inline std::string CraftedBitmap(bool topDown) {
    return OneBitBitmap(kCraftedWidth, topDown ? -kCraftedHeight : kCraftedHeight,
                        std::string(8, '\0'));
}

}  // namespace testsupport
