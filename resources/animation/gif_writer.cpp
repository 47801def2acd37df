/*
 * Builds an animated GIF in memory. The constructor fixes the size and pads the colour table to a
 * power of two, AddFrame appends each frame to m_frames as finished blocks, and Bytes wraps those
 * in the header, colour table, loop block and trailer. GifLzwCompress turns a frame's indices into
 * codes, which BitPacker joins into bytes. The table width chosen in the constructor also sets the
 * code size of the frames, so the two must stay in step.
 */
#include "resources/animation/gif_writer.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int kMaxCode = 4095;  // codes are at most 12 bits wide

// Packs codes least significant bit first.
class BitPacker {
public:
    // At most 7 bits wait between calls, so a 12-bit code brings the buffer to 19 bits, well
    // inside its 32. Codes 4, 1 and 5 at width 3 give 4 + 8 + 320 = 332: byte 0x4C goes out and
    // one bit, a 1, waits.
    void Put(int code, int width) {
        m_buffer |= static_cast<std::uint32_t>(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.push_back(static_cast<std::uint8_t>(m_buffer & 0xFF));
            m_buffer >>= 8;
            m_bits -= 8;
        }
    }
    std::vector<std::uint8_t> Finish() {
        // The last byte is filled up with zero bits at its high end.
        if (m_bits > 0) {
            m_bytes.push_back(static_cast<std::uint8_t>(m_buffer & 0xFF));
        }
        m_buffer = 0;
        m_bits = 0;
        return std::move(m_bytes);
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint32_t m_buffer = 0;
    int m_bits = 0;
};

}  // namespace

std::vector<std::uint8_t> GifLzwCompress(const std::vector<std::uint8_t>& indices,
                                         int minCodeSize) {
    if (minCodeSize < 2 || minCodeSize > 8) {
        throw std::invalid_argument("GIF code size out of range");
    }
    const int symbols = 1 << minCodeSize;
    const int clearCode = symbols;
    const int endCode = clearCode + 1;
    // next[code * symbols + index]: the code for that string followed by the index, 0 for none
    // (0 is never a code that follows another).
    std::vector<std::uint16_t> next(static_cast<std::size_t>(kMaxCode + 1) * symbols, 0);
    int codeSize = minCodeSize + 1;
    int lastCode = endCode;

    BitPacker out;
    out.Put(clearCode, codeSize);
    if (indices.empty()) {
        out.Put(endCode, codeSize);
        return out.Finish();
    }
    // The mask keeps an index inside its row of the table: with minCodeSize 2, an index of 5 is
    // taken as 1.
    int current = indices[0] & (symbols - 1);
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const int index = indices[i] & (symbols - 1);
        // current is the code of the longest string matched so far. For indices 1, 1, 1 with
        // minCodeSize 2, the second 1 finds no entry, so code 1 goes out and the string "1 1"
        // becomes 6; the third 1 then finds 6, which is put after the loop.
        std::uint16_t& entry = next[static_cast<std::size_t>(current) * symbols + index];
        if (entry != 0) {
            current = entry;
            continue;
        }
        out.Put(current, codeSize);
        entry = static_cast<std::uint16_t>(++lastCode);
        // With minCodeSize 2 the width starts at 3 and becomes 4 when entry 8 is made. It stops at
        // 12, because the table is cleared at 4095, before 4096 is reached.
        if (lastCode >= (1 << codeSize)) {
            ++codeSize;  // the reader widens its codes at the same entry
        }
        if (lastCode == kMaxCode) {
            // The table is full: start afresh.
            out.Put(clearCode, codeSize);
            // The clear code above must go out at the old width, before codeSize is reset. Entries
            // left in the table would yield codes the reader has already dropped.
            std::fill(next.begin(), next.end(), 0);
            codeSize = minCodeSize + 1;
            lastCode = endCode;
        }
        current = index;
    }
    out.Put(current, codeSize);
    out.Put(clearCode, codeSize);
    out.Put(endCode, minCodeSize + 1);
    return out.Finish();
}

GifWriter::GifWriter(int width, int height, std::vector<Colour> colours, int transparentIndex)
    : m_width(width),
      m_height(height),
      m_tableBits(2),
      m_transparentIndex(transparentIndex),
      m_colours(std::move(colours)) {
    // The checks look at m_colours because the parameter has already been moved from. Width and
    // height are written as 16-bit words, hence the 0xFFFF limit.
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || m_colours.empty() ||
        m_colours.size() > 256) {
        throw std::invalid_argument("GIF size or colour table out of range");
    }
    // Starting at 2 bits, 7 colours give 3 bits and a table of 8, the last entry black; 256
    // colours give 8.
    while ((1u << m_tableBits) < m_colours.size()) {
        ++m_tableBits;
    }
    m_colours.resize(std::size_t{1} << m_tableBits, Colour{0, 0, 0});
}

// Low byte first: 300 is written as 0x2C, 0x01.
void GifWriter::PutWord(int value) {
    m_frames.push_back(static_cast<std::uint8_t>(value & 0xFF));
    m_frames.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void GifWriter::AddFrame(const std::vector<std::uint8_t>& pixels, int delay) {
    // Checked before anything is appended, so a refused frame leaves m_frames as it was.
    if (pixels.size() != static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height)) {
        throw std::invalid_argument("GIF frame of the wrong size");
    }
    // Graphic control: each frame is cleared to the background before the next one, so the
    // transparent parts of the next one show the background and not this frame.
    m_frames.insert(m_frames.end(), {0x21, 0xF9, 0x04});
    // Disposal method 2 sits above the transparency flag in bit 0: the byte is 9 with a
    // transparent index, 8 without.
    m_frames.push_back(static_cast<std::uint8_t>((2 << 2) | (m_transparentIndex >= 0 ? 1 : 0)));
    PutWord(std::clamp(delay, 0, 0xFFFF));
    m_frames.push_back(static_cast<std::uint8_t>(m_transparentIndex >= 0 ? m_transparentIndex : 0));
    m_frames.push_back(0x00);

    // Image descriptor: the whole screen, no local colour table, not interlaced.
    m_frames.push_back(0x2C);
    PutWord(0);
    PutWord(0);
    PutWord(m_width);
    PutWord(m_height);
    m_frames.push_back(0x00);

    const int minCodeSize = std::max(2, m_tableBits);
    m_frames.push_back(static_cast<std::uint8_t>(minCodeSize));
    const std::vector<std::uint8_t> data = GifLzwCompress(pixels, minCodeSize);
    // Image data goes out in blocks of at most 255 bytes, each led by its length: 600 bytes make
    // 255, 255 and 90. The zero length after the loop ends them.
    for (std::size_t start = 0; start < data.size(); start += 255) {
        const std::size_t length = std::min<std::size_t>(255, data.size() - start);
        m_frames.push_back(static_cast<std::uint8_t>(length));
        m_frames.insert(m_frames.end(), data.begin() + static_cast<std::ptrdiff_t>(start),
                        data.begin() + static_cast<std::ptrdiff_t>(start + length));
    }
    m_frames.push_back(0x00);
}

// Works on a copy and leaves m_frames alone, so frames can still be added afterwards and the file
// asked for again.
std::vector<std::uint8_t> GifWriter::Bytes() const {
    std::vector<std::uint8_t> file = {'G', 'I', 'F', '8', '9', 'a'};
    const auto word = [&file](int value) {
        file.push_back(static_cast<std::uint8_t>(value & 0xFF));
        file.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    };
    // Logical screen: a global colour table of 2^m_tableBits entries, 8 bits per primary.
    word(m_width);
    word(m_height);
    // The low three bits hold the table's bits less one: 8 entries give 0x80 | 0x70 | 2 = 0xF2.
    file.push_back(static_cast<std::uint8_t>(0x80 | (7 << 4) | (m_tableBits - 1)));
    file.push_back(static_cast<std::uint8_t>(m_transparentIndex >= 0 ? m_transparentIndex : 0));
    file.push_back(0x00);
    for (const Colour& colour : m_colours) {
        file.insert(file.end(), {colour.red, colour.green, colour.blue});
    }
    // Loop for ever.
    file.insert(file.end(), {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.',
                             '0', 0x03, 0x01, 0x00, 0x00, 0x00});
    file.insert(file.end(), m_frames.begin(), m_frames.end());
    file.push_back(0x3B);
    return file;
}
