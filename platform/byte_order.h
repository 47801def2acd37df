#pragma once

#include <cstdint>
#include <type_traits>

// Numbers as files and messages store them, a byte at a time: the program's own records and the
// headers of BMP and icon files least significant byte first, PNG's chunks most significant
// first. Callers check that the bytes are there before reading them.
namespace platform {

template <typename Byte>
concept ByteType = sizeof(Byte) == 1 && std::is_integral_v<Byte>;

template <ByteType Byte>
constexpr std::uint16_t LittleU16(const Byte* p) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(p[0]) |
                                      static_cast<std::uint8_t>(p[1]) << 8);
}

template <ByteType Byte>
constexpr std::uint32_t LittleU32(const Byte* p) {
    return std::uint32_t{static_cast<std::uint8_t>(p[0])} |
           std::uint32_t{static_cast<std::uint8_t>(p[1])} << 8 |
           std::uint32_t{static_cast<std::uint8_t>(p[2])} << 16 |
           std::uint32_t{static_cast<std::uint8_t>(p[3])} << 24;
}

template <ByteType Byte>
constexpr std::int32_t LittleI32(const Byte* p) {
    return static_cast<std::int32_t>(LittleU32(p));
}

template <ByteType Byte>
constexpr std::uint32_t BigU32(const Byte* p) {
    return std::uint32_t{static_cast<std::uint8_t>(p[0])} << 24 |
           std::uint32_t{static_cast<std::uint8_t>(p[1])} << 16 |
           std::uint32_t{static_cast<std::uint8_t>(p[2])} << 8 |
           std::uint32_t{static_cast<std::uint8_t>(p[3])};
}

constexpr void PutLittleU16(std::uint8_t* p, std::uint16_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

constexpr void PutLittleU32(std::uint8_t* p, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace platform
