#include "app/startup/dib.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/archive.h"
#include "platform/byte_order.h"

namespace {

constexpr std::uint16_t kBitmapMagic = 0x4D42;  // "BM"
// Room kept after the headers read from a file: a whole colour table fits even when the file
// holds less of one than its header claims.
constexpr std::size_t kTableRoom = 1010;
constexpr std::size_t kChunk = 64 * 1024;

enum : std::size_t {
    kBiSize = 0,
    kBiWidth = 4,
    kBiHeight = 8,
    kBiBitCount = 14,
    kBiCompression = 16,
    kBiSizeImage = 20,
    kBiClrUsed = 32,
};

constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;

using platform::LittleU16;
using platform::LittleU32;
using platform::PutLittleU32;

// Up to count bytes, or fewer at the end of the data. Grows as the data comes, so a length
// read from a damaged file never becomes one huge allocation.
std::vector<std::uint8_t> ReadUpTo(platform::Archive& file, std::size_t count) {
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < count) {
        const std::size_t want = std::min(kChunk, count - bytes.size());
        const std::size_t at = bytes.size();
        bytes.resize(at + want);
        const std::size_t got = file.Read(bytes.data() + at, want);
        bytes.resize(at + got);
        if (got < want) {
            break;
        }
    }
    return bytes;
}

}  // namespace

void CDib::Free() {
    m_pBits.reset();
    m_pInfo.reset();
    m_pPalette.reset();
}

std::uint32_t CDib::HeaderField32(std::size_t offset) const {
    return LittleU32(m_pInfo->data() + offset);
}

std::uint16_t CDib::HeaderField16(std::size_t offset) const {
    return LittleU16(m_pInfo->data() + offset);
}

std::int32_t CDib::Width() const {
    return m_pInfo ? static_cast<std::int32_t>(HeaderField32(kBiWidth)) : 0;
}

std::int32_t CDib::Height() const {
    return m_pInfo ? static_cast<std::int32_t>(HeaderField32(kBiHeight)) : 0;
}

std::uint32_t CDib::NumColors() const {
    if (!m_pInfo) {
        return 0;
    }
    if (const std::uint32_t used = HeaderField32(kBiClrUsed); used != 0) {
        return used;
    }
    switch (HeaderField16(kBiBitCount)) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

std::size_t CDib::TableBytes() const {
    std::size_t bytes = std::size_t{4} * NumColors();
    if (HeaderField32(kBiCompression) == kBiBitfields &&
        HeaderField32(kBiSize) == kInfoHeaderSize) {
        bytes += 12;
    }
    return bytes;
}

bool CDib::CreatePalette() {
    if (!m_pInfo) {
        return false;
    }
    const std::uint32_t colors = NumColors();
    if (colors == 0) {
        return true;
    }
    // The table follows the header as the file holds it; a count beyond the block is a damaged
    // header, and no palette is made from bytes that are not there.
    const std::size_t start = HeaderField32(kBiSize);
    if (start > m_pInfo->size() || (m_pInfo->size() - start) / 4 < colors) {
        return false;
    }
    auto palette = std::make_unique<Palette>();
    palette->entries.reserve(colors);
    const std::uint8_t* quad = m_pInfo->data() + start;
    for (std::uint32_t i = 0; i < colors; ++i, quad += 4) {
        palette->entries.push_back(PaletteEntry{quad[2], quad[1], quad[0], 0});
    }
    m_pPalette = std::move(palette);
    return true;
}

std::size_t CDib::Read(platform::Archive& file) {
    Free();
    std::uint8_t fileHeader[kFileHeaderSize];
    if (file.Read(fileHeader, sizeof fileHeader) < sizeof fileHeader ||
        LittleU16(fileHeader) != kBitmapMagic) {
        return 0;
    }
    const std::uint32_t offBits = LittleU32(fileHeader + 10);
    // The pixels must start after a whole info header.
    if (offBits < kFileHeaderSize + kInfoHeaderSize) {
        return 0;
    }
    const std::size_t headerBytes = offBits - kFileHeaderSize;
    std::vector<std::uint8_t> info = ReadUpTo(file, headerBytes);
    if (info.size() < headerBytes) {
        return 0;
    }
    const std::uint32_t biSize = LittleU32(info.data());
    if (biSize < kInfoHeaderSize || biSize > headerBytes) {
        return 0;
    }
    info.resize(headerBytes + kTableRoom, 0);
    m_pInfo = std::move(info);
    m_pBits = ReadUpTo(file, std::numeric_limits<std::size_t>::max());
    CreatePalette();
    return offBits + m_pBits->size();
}

std::size_t CDib::Write(platform::Archive& file) {
    if (!m_pInfo) {
        return 0;
    }
    const std::uint32_t compression = HeaderField32(kBiCompression);
    std::uint64_t imageSize = 0;
    if (compression == kBiRle8 || compression == kBiRle4) {
        imageSize = HeaderField32(kBiSizeImage);
    } else {
        const std::uint64_t bits = HeaderField16(kBiBitCount);
        const std::uint64_t width = static_cast<std::uint64_t>(std::llabs(Width()));
        // A top-down bitmap has a negative height; its rows are as many.
        const std::uint64_t height = static_cast<std::uint64_t>(std::llabs(Height()));
        imageSize = (bits * width + 31) / 32 * 4 * height;
    }
    const std::uint32_t biSize = HeaderField32(kBiSize);
    const std::size_t table = TableBytes();
    const std::size_t bitsHeld = m_pBits ? m_pBits->size() : 0;
    const std::uint64_t total = kFileHeaderSize + std::uint64_t{biSize} + table + imageSize;
    // Never write past what the bitmap holds, nor a file its own header cannot describe.
    if (imageSize > bitsHeld || biSize + table > m_pInfo->size() ||
        total > std::numeric_limits<std::uint32_t>::max()) {
        return 0;
    }
    if (compression != kBiRle8 && compression != kBiRle4) {
        PutLittleU32(m_pInfo->data() + kBiSizeImage, static_cast<std::uint32_t>(imageSize));
    }

    std::uint8_t fileHeader[kFileHeaderSize] = {};
    fileHeader[0] = 'B';
    fileHeader[1] = 'M';
    PutLittleU32(fileHeader + 2, static_cast<std::uint32_t>(total));
    PutLittleU32(fileHeader + 10, static_cast<std::uint32_t>(kFileHeaderSize + biSize + table));
    file.Write(fileHeader, sizeof fileHeader);
    // The header as held, so the pixels land where the file header says they start.
    file.Write(m_pInfo->data(), biSize + table);
    if (imageSize > 0) {
        file.Write(m_pBits->data(), static_cast<std::size_t>(imageSize));
    }
    return static_cast<std::size_t>(total);
}

void CDib::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        Write(ar);
    } else {
        Read(ar);
    }
}
