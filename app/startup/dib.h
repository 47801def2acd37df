#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Archive;
}

// A device-independent bitmap as a BMP file holds it: the info header with its colour table,
// the pixel rows, and a palette made from the colour table. Read and written as a BMP file.
class CDib {
public:
    struct PaletteEntry {
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;
        std::uint8_t flags = 0;
    };
    struct Palette {
        std::uint16_t version = 0x300;
        std::vector<PaletteEntry> entries;
    };

    static constexpr std::size_t kFileHeaderSize = 14;
    static constexpr std::size_t kInfoHeaderSize = 40;

    CDib() = default;
    ~CDib() { Free(); }
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    void Free();

    std::int32_t Width() const;
    std::int32_t Height() const;
    // Colours of the colour table: biClrUsed, or all a 1, 4 or 8-bit pixel can index.
    std::uint32_t NumColors() const;
    bool CreatePalette();

    // Reads a BMP file from the archive's position to its end: the bytes taken, 0 when it is
    // no bitmap this class can hold (then it holds none).
    std::size_t Read(platform::Archive& file);
    // Writes the bitmap as a BMP file: the bytes written, 0 when there is nothing to write or
    // the header promises more than the bitmap holds.
    std::size_t Write(platform::Archive& file);
    void Serialize(platform::Archive& ar);

    // The header block (info header, colour table, room after it); nothing without a bitmap.
    const std::optional<std::vector<std::uint8_t>>& Info() const { return m_pInfo; }
    const std::optional<std::vector<std::uint8_t>>& Bits() const { return m_pBits; }
    const Palette* GetPalette() const { return m_pPalette.get(); }

private:
    std::uint32_t HeaderField32(std::size_t offset) const;
    std::uint16_t HeaderField16(std::size_t offset) const;
    // Bytes between the info header and the pixels: the colour table, and the three channel
    // masks that follow a plain info header of a bit-field bitmap.
    std::size_t TableBytes() const;

    std::optional<std::vector<std::uint8_t>> m_pBits;
    std::optional<std::vector<std::uint8_t>> m_pInfo;
    std::unique_ptr<Palette> m_pPalette;
};
