#pragma once

// The texture library's bitmaps as a table of resources, held in a section of the library file
// of its own (kSectionName). The library's code reaches the section through its symbols; the
// program reads the same bytes out of the file as data, without loading the library as code,
// so everything here is checked against the bytes it is given.
//
// Layout, all numbers little-endian 32-bit:
//   header   the 8 bytes of kTableMagic, the number of bitmaps, the checksum (FNV-1a) of every
//            byte after the header
//   entries  one per bitmap: its id, its offset from the start of the section, its size
//   bitmaps  the packed bitmaps (layout in tvotexture.h), one after another

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tvotexture {

inline constexpr char kSectionName[] = ".tvotexture";
inline constexpr unsigned char kTableMagic[8] = {'T', 'V', 'O', 'T', 'E', 'X', 0, 1};
inline constexpr std::size_t kTableHeaderSize = 16;
inline constexpr std::size_t kTableEntrySize = 12;
// Far more than the library has; a count beyond it is damage, not a library.
inline constexpr std::uint32_t kMaxTableEntries = 4096;

inline std::uint32_t ReadTableU32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::uint32_t TableChecksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t hash = 2166136261u;
    for (const std::uint8_t byte : bytes) {
        hash = (hash ^ byte) * 16777619u;
    }
    return hash;
}

// The section for these bitmaps, each given with its id.
inline std::vector<std::uint8_t> MakeResourceSection(
    const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& bitmaps) {
    std::vector<std::uint8_t> section(kTableHeaderSize + kTableEntrySize * bitmaps.size());
    const auto put = [&section](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            section[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    std::copy(std::begin(kTableMagic), std::end(kTableMagic), section.begin());
    put(8, static_cast<std::uint32_t>(bitmaps.size()));
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        const std::size_t entry = kTableHeaderSize + kTableEntrySize * i;
        put(entry, bitmaps[i].first);
        put(entry + 4, static_cast<std::uint32_t>(section.size()));
        put(entry + 8, static_cast<std::uint32_t>(bitmaps[i].second.size()));
        section.insert(section.end(), bitmaps[i].second.begin(), bitmaps[i].second.end());
    }
    put(12, TableChecksum(std::span(section).subspan(kTableHeaderSize)));
    return section;
}

// A checked view of a section; it holds no copy, so the bytes must outlive it.
class ResourceTable {
public:
    // The table of these bytes, or nothing when they are not a whole, undamaged table whose
    // every entry lies inside them.
    static std::optional<ResourceTable> Parse(std::span<const std::uint8_t> section) {
        if (section.size() < kTableHeaderSize ||
            !std::equal(std::begin(kTableMagic), std::end(kTableMagic), section.begin())) {
            return std::nullopt;
        }
        const std::uint32_t count = ReadTableU32(section.data() + 8);
        if (count > kMaxTableEntries ||
            section.size() < kTableHeaderSize + kTableEntrySize * std::size_t{count} ||
            ReadTableU32(section.data() + 12) != TableChecksum(section.subspan(kTableHeaderSize))) {
            return std::nullopt;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* entry = section.data() + kTableHeaderSize + kTableEntrySize * i;
            const std::uint64_t offset = ReadTableU32(entry + 4);
            const std::uint64_t size = ReadTableU32(entry + 8);
            if (offset > section.size() || size > section.size() - offset) {
                return std::nullopt;
            }
        }
        return ResourceTable(section, count);
    }

    // The bitmap of id (only its low 16 bits count); empty when the table has none.
    std::span<const std::uint8_t> Find(std::uint32_t id) const {
        id &= 0xFFFFu;
        for (std::uint32_t i = 0; i < m_count; ++i) {
            const std::uint8_t* entry = m_section.data() + kTableHeaderSize + kTableEntrySize * i;
            if (ReadTableU32(entry) == id) {
                return m_section.subspan(ReadTableU32(entry + 4), ReadTableU32(entry + 8));
            }
        }
        return {};
    }

private:
    ResourceTable(std::span<const std::uint8_t> section, std::uint32_t count)
        : m_section(section), m_count(count) {}

    std::span<const std::uint8_t> m_section;
    std::uint32_t m_count;
};

}  // namespace tvotexture
