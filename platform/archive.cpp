/*
 * Builds the typed reads and writes of an archive on the virtual Read and Write, and implements
 * those two over a byte vector. Fixed-size reads end in ReadExactly, so data that stops too early
 * surfaces as an EndOfFile exception and not as a half-filled value. Multi-byte integers go
 * through the little-endian helpers, low byte first. A memory archive gets its direction from the
 * constructor used, and a call in the other direction throws.
 */
#include "platform/archive.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/byte_order.h"

namespace platform {

// Read may deliver less than was asked, so this keeps asking for the rest; only a return of 0
// counts as the end. Bytes taken before the exception stay consumed.
void Archive::ReadExactly(void* buffer, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t got = Read(out + done, count - done);
        if (got == 0) {
            throw FileException(FileException::EndOfFile, "Unexpected end of file.");
        }
        done += got;
    }
}

std::uint8_t Archive::ReadByte() {
    std::uint8_t b = 0;
    ReadExactly(&b, 1);
    return b;
}

std::uint16_t Archive::ReadUInt16() {
    std::uint8_t b[2];
    ReadExactly(b, 2);
    return LittleU16(b);
}

std::uint32_t Archive::ReadUInt32() {
    std::uint8_t b[4];
    ReadExactly(b, 4);
    return LittleU32(b);
}

std::int32_t Archive::ReadInt32() {
    return static_cast<std::int32_t>(ReadUInt32());
}

void Archive::WriteByte(std::uint8_t value) {
    Write(&value, 1);
}

void Archive::WriteInt32(std::int32_t value) {
    std::uint8_t b[4];
    PutLittleU32(b, static_cast<std::uint32_t>(value));
    Write(b, 4);
}

namespace {

// Appends one code point in one to four bytes: 0x20AC, for example, becomes E2 82 AC. The caller
// has already replaced surrogates, and the largest value a pair can give is 0x10FFFF, so four
// bytes suffice.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string Archive::ReadString() {
    // No 32-bit length exceeds this limit, so the optional always holds a string here.
    return *ReadString(UINT32_MAX);
}

std::optional<std::string> Archive::ReadString(std::uint32_t maxLength) {
    bool wide = false;
    std::uint32_t length = ReadByte();
    if (length == 0xFF) {
        length = ReadUInt16();
        if (length == 0xFFFE) {
            // 16-bit characters follow; the length comes again in the usual form.
            wide = true;
            length = ReadByte();
            if (length == 0xFF) {
                length = ReadUInt16();
                if (length == 0xFFFF) {
                    length = ReadUInt32();
                }
            }
        } else if (length == 0xFFFF) {
            length = ReadUInt32();
        }
    }
    // Counts bytes for a plain string but 16-bit units for a wide one.
    if (length > maxLength) {
        return std::nullopt;
    }
    std::string text;
    if (!wide) {
        // Read in pieces so that an absurd length in a short file fails at its end, not in
        // one giant allocation.
        char piece[4096];
        while (length > 0) {
            const std::size_t n = length < sizeof piece ? length : sizeof piece;
            ReadExactly(piece, n);
            text.append(piece, n);
            length -= static_cast<std::uint32_t>(n);
        }
        return text;
    }
    for (std::uint32_t i = 0; i < length; ++i) {
        std::uint32_t unit = ReadUInt16();
        // A high surrogate in the last place must not read on, as the next two bytes lie beyond
        // the string; it becomes U+FFFD below.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length) {
            const std::uint32_t low = ReadUInt16();
            ++i;
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            } else {
                unit = 0xFFFD;
            }
        } else if (unit >= 0xD800 && unit < 0xE000) {
            unit = 0xFFFD;
        }
        AppendUtf8(text, unit);
    }
    return text;
}

// The length counts bytes: 254 is written as FE, 255 as FF FF 00. The 16-bit form stops at 0xFFFD
// because 0xFFFE there would be read as the wide marker.
void Archive::WriteString(const std::string& text) {
    const std::size_t n = text.size();
    if (n < 0xFF) {
        WriteByte(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteByte(0xFF);
        std::uint8_t b[2];
        PutLittleU16(b, static_cast<std::uint16_t>(n));
        Write(b, 2);
    } else {
        WriteByte(0xFF);
        const std::uint8_t b[2] = {0xFF, 0xFF};
        Write(b, 2);
        WriteInt32(static_cast<std::int32_t>(n));
    }
    Write(text.data(), n);
}

MemoryArchive::MemoryArchive(std::vector<std::uint8_t> bytes)
    : m_storing(false), m_bytes(std::move(bytes)) {}

MemoryArchive::MemoryArchive() : m_storing(true) {}

std::size_t MemoryArchive::Read(void* buffer, std::size_t count) {
    if (m_storing) {
        throw FileException(FileException::Generic, "The archive is not open for reading.");
    }
    // The position never passes the size, so the subtraction cannot wrap; at the end it yields 0.
    const std::size_t n = std::min(count, m_bytes.size() - m_position);
    if (n > 0) {
        std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
    }
    return n;
}

void MemoryArchive::Write(const void* buffer, std::size_t count) {
    if (!m_storing) {
        throw FileException(FileException::Generic, "The archive is not open for writing.");
    }
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    m_bytes.insert(m_bytes.end(), p, p + count);
}

}  // namespace platform
