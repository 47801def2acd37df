#include "platform/jpeg_layout.h"

#include <algorithm>
#include <array>
#include <vector>

namespace platform {
namespace {

// One byte at a time from read, through a buffer of its own.
class Bytes {
public:
    explicit Bytes(const ByteReader& read) : m_read(read) {}

    // The next byte, or -1 at the end (or on a failed read).
    int Next() {
        if (m_at == m_end && !Fill()) {
            return -1;
        }
        return m_buffer[m_at++];
    }

    bool Skip(std::int64_t count) {
        while (count > 0) {
            if (m_at == m_end && !Fill()) {
                return false;
            }
            const std::size_t step =
                static_cast<std::size_t>(std::min<std::int64_t>(count, m_end - m_at));
            m_at += step;
            count -= static_cast<std::int64_t>(step);
        }
        return true;
    }

    // Two bytes, most significant first; -1 at the end.
    int Next16() {
        const int high = Next();
        const int low = Next();
        return high < 0 || low < 0 ? -1 : high << 8 | low;
    }

private:
    bool Fill() {
        if (m_done) {
            return false;
        }
        const std::ptrdiff_t got = m_read(m_buffer.data(), m_buffer.size());
        if (got <= 0) {
            m_done = true;
            return false;
        }
        m_at = 0;
        m_end = static_cast<std::size_t>(got);
        return true;
    }

    const ByteReader& m_read;
    std::array<std::uint8_t, 64 * 1024> m_buffer{};
    std::size_t m_at = 0;
    std::size_t m_end = 0;
    bool m_done = false;
};

constexpr int kSoi = 0xD8;
constexpr int kEoi = 0xD9;
constexpr int kSos = 0xDA;
constexpr int kTem = 0x01;
constexpr int kMaxComponents = 4;

bool IsRestart(int marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// Frames the decoder takes: baseline, extended and progressive, Huffman or arithmetic coded.
bool IsDecodedFrame(int marker) {
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}

// Any other start of frame: lossless and hierarchical ones, which it refuses.
bool IsOtherFrame(int marker) {
    return marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC &&
           !IsDecodedFrame(marker);
}

struct Component {
    int h = 0;
    int v = 0;
};

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return (a + b - 1) / b;
}

std::int64_t PaddedBlocks(const JpegLayout& frame, const std::vector<Component>& components) {
    int hMax = 1;
    int vMax = 1;
    for (const Component& c : components) {
        hMax = std::max(hMax, c.h);
        vMax = std::max(vMax, c.v);
    }
    std::int64_t blocks = 0;
    for (const Component& c : components) {
        const std::int64_t wide = CeilDiv(std::int64_t{frame.width} * c.h, 8 * hMax);
        const std::int64_t high = CeilDiv(std::int64_t{frame.height} * c.v, 8 * vMax);
        blocks += CeilDiv(wide, c.h) * c.h * CeilDiv(high, c.v) * c.v;
    }
    return blocks;
}

// The marker after the coded data of a scan (restart markers and stuffed bytes belong to it);
// -1 at the end.
int MarkerAfterScan(Bytes& in) {
    for (;;) {
        int b = in.Next();
        if (b < 0) {
            return -1;
        }
        if (b != 0xFF) {
            continue;
        }
        do {
            b = in.Next();
        } while (b == 0xFF);
        if (b < 0) {
            return -1;
        }
        if (b != 0x00 && !IsRestart(b)) {
            return b;
        }
    }
}

// The next marker, passing over stray bytes before it as the decoder does; -1 at the end.
int NextMarker(Bytes& in) {
    for (;;) {
        int b = in.Next();
        while (b >= 0 && b != 0xFF) {
            b = in.Next();
        }
        do {
            b = in.Next();
        } while (b == 0xFF);
        if (b != 0x00) {
            return b;
        }
    }
}

}  // namespace

std::int64_t JpegLayout::BufferedBytes() const {
    // 64 coefficients of 16 bits a block.
    return wholeImageBuffered ? blocks * 128 : 0;
}

std::optional<JpegLayout> ReadJpegLayout(const ByteReader& read) {
    Bytes in(read);
    if (in.Next() != 0xFF || in.Next() != kSoi) {
        return std::nullopt;
    }
    JpegLayout layout;
    std::vector<Component> components;
    bool haveFrame = false;
    int marker = NextMarker(in);
    while (marker >= 0 && marker != kEoi) {
        if (marker == kSoi || IsOtherFrame(marker)) {
            return std::nullopt;
        }
        if (IsRestart(marker) || marker == kTem) {
            marker = NextMarker(in);
            continue;
        }
        const int length = in.Next16();
        if (length < 2) {
            break;  // cut short: what came before is all there is
        }
        const int payload = length - 2;
        if (IsDecodedFrame(marker)) {
            if (haveFrame || payload < 6) {
                return std::nullopt;
            }
            in.Next();  // sample precision
            layout.height = in.Next16();
            layout.width = in.Next16();
            layout.components = in.Next();
            if (layout.height <= 0 || layout.width <= 0 || layout.components < 1 ||
                layout.components > kMaxComponents || payload != 6 + 3 * layout.components) {
                return std::nullopt;
            }
            for (int i = 0; i < layout.components; ++i) {
                in.Next();  // id
                const int sampling = in.Next();
                in.Next();  // quantisation table
                const Component c{sampling >> 4, sampling & 0x0F};
                if (sampling < 0 || c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4) {
                    return std::nullopt;
                }
                components.push_back(c);
            }
            layout.progressive = marker == 0xC2 || marker == 0xCA;
            layout.blocks = PaddedBlocks(layout, components);
            haveFrame = true;
            marker = NextMarker(in);
            continue;
        }
        if (marker == kSos) {
            if (!haveFrame || payload < 1) {
                return std::nullopt;
            }
            const int inScan = in.Next();
            if (!in.Skip(payload - 1)) {
                break;  // a scan without its whole header is none
            }
            if (layout.scans == 0 && (layout.progressive || inScan < layout.components)) {
                layout.wholeImageBuffered = true;
            }
            ++layout.scans;
            marker = MarkerAfterScan(in);
            continue;
        }
        if (!in.Skip(payload)) {
            break;
        }
        marker = NextMarker(in);
    }
    if (!haveFrame || layout.scans == 0) {
        return std::nullopt;
    }
    return layout;
}

}  // namespace platform
