#pragma once

// The texture library's bitmaps as a table of resources, held in a section of the library file
// of its own (kSectionName). The library's code reaches the section through its symbols; the
// program reads the same bytes out of the file as data, without loading the library as code,
// so everything here is checked against the bytes it is given.
//
// Layout, all numbers little-endian 32-bit:
//   header   the 8 bytes of kTableMagic, the number of bitmaps, the checksum (TableChecksum) of
//            the entries
//   entries  one per bitmap: its id, its offset from the start of the section, its size, the
//            checksum of its bytes
//   bitmaps  the packed bitmaps (layout in tvotexture.h), one after another
//
// The header and the entries are small and checked at once; each bitmap carries its own
// checksum, so a reader takes only the bitmaps it draws and checks each as it takes it.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tvotexture {

inline constexpr char kSectionName[] = ".tvotexture";
inline constexpr unsigned char kTableMagic[8] = {'T', 'V', 'O', 'T', 'E', 'X', 0, 2};
inline constexpr std::size_t kTableHeaderSize = 16;
inline constexpr std::size_t kTableEntrySize = 16;
// Far more than the library has; a count beyond it is damage, not a library.
inline constexpr std::uint32_t kMaxTableEntries = 4096;

inline std::uint32_t ReadTableU32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// FNV-1a taken eight little-endian bytes a step (the last few one by one) with the length mixed
// in, folded to 32 bits: a bitmap is checked on its first draw, where a byte at a time cost more
// than decoding it.
inline std::uint32_t TableChecksum(std::span<const std::uint8_t> bytes) {
    constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t hash = 14695981039346656037ull;
    std::size_t at = 0;
    for (; bytes.size() - at >= 8; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, sizeof word);
        if constexpr (std::endian::native == std::endian::big) {
            word = __builtin_bswap64(word);
        }
        hash = (hash ^ word) * kPrime;
    }
    for (; at < bytes.size(); ++at) {
        hash = (hash ^ bytes[at]) * kPrime;
    }
    hash = (hash ^ bytes.size()) * kPrime;
    return static_cast<std::uint32_t>(hash ^ hash >> 32);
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
        put(entry + 12, TableChecksum(bitmaps[i].second));
        section.insert(section.end(), bitmaps[i].second.begin(), bitmaps[i].second.end());
    }
    put(12, TableChecksum(
                std::span(section).subspan(kTableHeaderSize, kTableEntrySize * bitmaps.size())));
    return section;
}

// Where one bitmap lies in the section, and the checksum its bytes must have.
struct ResourceEntry {
    std::uint32_t id = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t checksum = 0;

    bool Holds(std::span<const std::uint8_t> bytes) const {
        return bytes.size() == size && TableChecksum(bytes) == checksum;
    }
};

// The checked entries of a section's table.
class ResourceTable {
public:
    // The number of entries a table header announces, or nothing when these bytes are no table
    // header or announce more than a library holds.
    static std::optional<std::uint32_t> EntryCount(std::span<const std::uint8_t> header) {
        if (header.size() < kTableHeaderSize ||
            !std::equal(std::begin(kTableMagic), std::end(kTableMagic), header.begin())) {
            return std::nullopt;
        }
        const std::uint32_t count = ReadTableU32(header.data() + 8);
        if (count > kMaxTableEntries) {
            return std::nullopt;
        }
        return count;
    }

    // The table at the start of a section of sectionSize bytes, given the header and at least
    // all of its entries; nothing when they are damaged or an entry lies outside the section.
    static std::optional<ResourceTable> Parse(std::span<const std::uint8_t> head,
                                              std::uint64_t sectionSize) {
        const std::optional<std::uint32_t> count = EntryCount(head);
        if (!count) {
            return std::nullopt;
        }
        const std::size_t entriesSize = kTableEntrySize * std::size_t{*count};
        if (head.size() - kTableHeaderSize < entriesSize ||
            sectionSize < kTableHeaderSize + entriesSize ||
            ReadTableU32(head.data() + 12) !=
                TableChecksum(head.subspan(kTableHeaderSize, entriesSize))) {
            return std::nullopt;
        }
        std::vector<ResourceEntry> entries(*count);
        for (std::uint32_t i = 0; i < *count; ++i) {
            const std::uint8_t* at = head.data() + kTableHeaderSize + kTableEntrySize * i;
            ResourceEntry& entry = entries[i];
            entry = {ReadTableU32(at), ReadTableU32(at + 4), ReadTableU32(at + 8),
                     ReadTableU32(at + 12)};
            if (entry.offset > sectionSize || entry.size > sectionSize - entry.offset) {
                return std::nullopt;
            }
        }
        return ResourceTable(std::move(entries));
    }

    // The entry of id (only its low 16 bits count); nothing when the table has none.
    std::optional<ResourceEntry> Find(std::uint32_t id) const {
        id &= 0xFFFFu;
        for (const ResourceEntry& entry : m_entries) {
            if (entry.id == id) {
                return entry;
            }
        }
        return std::nullopt;
    }

private:
    explicit ResourceTable(std::vector<ResourceEntry> entries) : m_entries(std::move(entries)) {}

    std::vector<ResourceEntry> m_entries;
};

}  // namespace tvotexture
