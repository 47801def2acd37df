/*
 * Turns bytes into base64 text and back, streaming both ways through fixed buffers held in the
 * objects. Encoding first completes a group left over from the previous call, then converts whole
 * groups by table up to each line end; Finish must follow to pad the rest and hand over the last
 * text. Decoding takes runs of plain groups on a fast path and leaves everything else to a slower
 * one that gathers four characters, even across calls. Full blocks go out through WriteFileRetry,
 * and Flush writes the remainder.
 */
#include "document/base64_codec.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <thread>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two output characters per 12 input bits: half the lookups of one per 6 bits.
constexpr std::array<std::array<char, 2>, 4096> MakePairs() {
    std::array<std::array<char, 2>, 4096> pairs{};
    for (int i = 0; i < 4096; ++i) {
        pairs[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
    }
    return pairs;
}
constexpr auto kPairs = MakePairs();

constexpr std::uint8_t kSkip = 0xFF;
// Alphabet values are 0 to 63, so this and kSkip are the only table values with either of the top
// two bits set. Decode tests a whole group for both with one 0xC0 mask.
constexpr std::uint8_t kPad = 64;

constexpr std::array<std::uint8_t, 256> MakeValues() {
    std::array<std::uint8_t, 256> values{};
    for (auto& v : values) {
        v = kSkip;
    }
    for (int i = 0; i < 64; ++i) {
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    }
    values['='] = kPad;
    return values;
}
constexpr auto kValues = MakeValues();

constexpr int kRetries = 16;
constexpr std::chrono::milliseconds kRetryDelay{100};

}  // namespace

namespace base64 {

void SleepPause(std::chrono::milliseconds delay) {
    std::this_thread::sleep_for(delay);
}

}  // namespace base64

// --- Encoder ---

void CBase64Encoder::Begin(Sink sink, void* context) {
    m_pfnSink = sink;
    m_pSinkContext = context;
    // Bytes still pending and text not yet delivered from an unfinished run are dropped here.
    m_nState = 1;
    m_nColumn = 0;
    m_nOut = 0;
}

void CBase64Encoder::Deliver() {
    if (m_nOut > 0 && m_pfnSink != nullptr) {
        m_pfnSink(m_out, m_nOut, m_pSinkContext);
    }
    // The buffer is reused from here on, so the sink has to be done with the text when it returns.
    // Without a sink the text is discarded.
    m_nOut = 0;
}

void CBase64Encoder::PutChars(const char* chars) {
    // Asks for five places, not four, so that PutGroup can add a line feed without checking again.
    if (kOutSize - m_nOut < 5) {
        Deliver();
    }
    std::memcpy(m_out + m_nOut, chars, 4);
    m_nOut += 4;
}

void CBase64Encoder::PutGroup(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
    // Bytes 4D 61 6E give v = 0x4D616E; the halves 0x4D6 and 0x16E look up "TW" and "Fu".
    const unsigned v = (unsigned{b0} << 16) | (unsigned{b1} << 8) | b2;
    const char chars[4] = {kPairs[v >> 12][0], kPairs[v >> 12][1], kPairs[v & 0xFFF][0],
                           kPairs[v & 0xFFF][1]};
    PutChars(chars);
    m_nColumn += 4;
    if (m_nColumn > 75) {
        m_out[m_nOut++] = '\n';
        m_nColumn = 0;
    }
}

void CBase64Encoder::Encode(const std::uint8_t* bytes, std::size_t count) {
    const std::uint8_t* p = bytes;
    const std::uint8_t* const end = bytes + count;

    while (p < end && m_nState != 1) {
        if (m_nState == 2) {
            m_pending[1] = *p++;
            m_nState = 3;
        } else {
            PutGroup(m_pending[0], m_pending[1], *p++);
            m_nState = 1;
        }
    }

    // Whole groups, up to the end of the current line at a time, straight into the buffer.
    while (end - p >= 3) {
        // The column is a multiple of 4 and at most 72 here, so at least one group fits and the
        // loop advances. A fresh line takes 19 groups, 57 bytes.
        const std::size_t groups =
            std::min<std::size_t>((kLineChars - static_cast<std::size_t>(m_nColumn)) / 4,
                                  static_cast<std::size_t>(end - p) / 3);
        if (kOutSize - m_nOut < groups * 4 + 1) {
            Deliver();
        }
        char* out = m_out + m_nOut;
        for (std::size_t g = 0; g < groups; ++g, p += 3, out += 4) {
            const unsigned v = (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2];
            std::memcpy(out, kPairs[v >> 12].data(), 2);
            std::memcpy(out + 2, kPairs[v & 0xFFF].data(), 2);
        }
        m_nOut += groups * 4;
        m_nColumn += static_cast<int>(groups * 4);
        if (m_nColumn > 75) {
            m_out[m_nOut++] = '\n';
            m_nColumn = 0;
        }
    }

    // At most two bytes remain, and no older ones are pending: the first loop leaves input over
    // only after completing its group.
    if (p < end) {
        m_pending[0] = *p++;
        m_nState = 2;
        if (p < end) {
            m_pending[1] = *p++;
            m_nState = 3;
        }
    }
}

void CBase64Encoder::Finish() {
    if (m_nState == 2) {
        const std::uint8_t b0 = m_pending[0];
        // A lone 4D becomes "TQ==": 77 >> 2 is 19, and its low two bits shifted up give 16.
        const char chars[4] = {kAlphabet[b0 >> 2], kAlphabet[(b0 & 3) << 4], '=', '='};
        PutChars(chars);
    } else if (m_nState == 3) {
        const std::uint8_t b0 = m_pending[0];
        const std::uint8_t b1 = m_pending[1];
        const char chars[4] = {kAlphabet[b0 >> 2], kAlphabet[((b0 & 3) << 4) | (b1 >> 4)],
                               kAlphabet[(b1 & 15) << 2], '='};
        PutChars(chars);
    }
    // The buffer can be exactly full when the last line's feed took the final place, so room is
    // made for the closing one.
    if (m_nOut == kOutSize) {
        Deliver();
    }
    m_out[m_nOut++] = '\n';
    Deliver();
    m_nState = 1;
    m_nColumn = 0;
}

// --- Decoder ---

void CBase64Decoder::Begin(platform::ByteSink& file) {
    m_hFile = &file;
    m_bActive = true;
    m_nCount = 0;
    m_pWrite = m_block;
    m_bFailed = false;
    m_nError = 0;
    m_strError.clear();
}

void CBase64Decoder::WriteBlock() {
    const std::size_t count = static_cast<std::size_t>(m_pWrite - m_block);
    // Rewound even when nothing gets written, so decoding after a failure still has room to store
    // its bytes.
    m_pWrite = m_block;
    // Once bytes are lost the file is spoilt; more retries would only stall the load.
    if (count == 0 || m_hFile == nullptr || m_bFailed) {
        return;
    }
    if (WriteFileRetry(*m_hFile, m_block, count, m_pfnPause) < count) {
        m_bFailed = true;
        // Read before ErrorText is called, while errno still holds what WriteFileRetry left.
        m_nError = errno != 0 ? errno : EIO;
        m_strError = platform::ErrorText(m_nError);
    }
}

void CBase64Decoder::Decode(const char* text, std::size_t count) {
    if (!m_bActive) {
        return;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* const end = p + count;
    std::uint8_t* const blockEnd = m_block + kBlockSize;
    auto put = [&](std::uint8_t byte) {
        *m_pWrite++ = byte;
        if (m_pWrite == blockEnd) {
            WriteBlock();
        }
    };
    while (p < end) {
        // Whole groups of plain alphabet characters, the bulk of any text, go straight through.
        if (m_nCount == 0) {
            std::uint8_t* w = m_pWrite;
            // 256 is not a multiple of 3: from an empty block, 85 groups fill 255 bytes, and the
            // slower path below splits the next group across two blocks.
            while (end - p >= 4 && blockEnd - w >= 3) {
                const unsigned a = kValues[p[0]];
                const unsigned b = kValues[p[1]];
                const unsigned c = kValues[p[2]];
                const unsigned d = kValues[p[3]];
                if (((a | b | c | d) & 0xC0) != 0) {
                    break;  // a pad mark or a character to skip
                }
                const unsigned v = (a << 18) | (b << 12) | (c << 6) | d;
                w[0] = static_cast<std::uint8_t>(v >> 16);
                w[1] = static_cast<std::uint8_t>(v >> 8);
                w[2] = static_cast<std::uint8_t>(v);
                w += 3;
                p += 4;
                if (w == blockEnd) {
                    // WriteBlock takes its byte count from m_pWrite and rewinds it, so the local
                    // copy is stored before the call and reloaded after.
                    m_pWrite = w;
                    WriteBlock();
                    w = m_pWrite;
                }
            }
            m_pWrite = w;
        }
        if (p == end) {
            break;
        }
        const std::uint8_t value = kValues[*p++];
        if (value == kSkip) {
            continue;
        }
        // An incomplete group stays here until the next call; Flush discards it.
        m_quad[m_nCount++] = value;
        if (m_nCount < 4) {
            continue;
        }
        m_nCount = 0;
        // '=' before the last place does not end the data; there it counts as 63.
        const unsigned a = m_quad[0] == kPad ? 63u : m_quad[0];
        const unsigned b = m_quad[1] == kPad ? 63u : m_quad[1];
        const unsigned c = m_quad[2] == kPad ? 63u : m_quad[2];
        put(static_cast<std::uint8_t>((a << 2) | (b >> 4)));
        // "TWE=" yields two bytes, 4D 61, and "TQ==" only 4D. Later text is then ignored, while
        // the bytes in the block wait for Flush.
        if (m_quad[3] == kPad) {
            if (m_quad[2] != kPad) {
                put(static_cast<std::uint8_t>(((b & 15) << 4) | (c >> 2)));
            }
            m_bActive = false;
            return;
        }
        put(static_cast<std::uint8_t>(((b & 15) << 4) | (c >> 2)));
        put(static_cast<std::uint8_t>(((c & 3) << 6) | m_quad[3]));
    }
}

void CBase64Decoder::Flush() {
    WriteBlock();
    m_bActive = false;
    m_nCount = 0;
    m_hFile = nullptr;
}

// --- Output ---

std::size_t WriteFileRetry(platform::ByteSink& file, const std::uint8_t* bytes, std::size_t count,
                           base64::RetryPause pause) {
    std::size_t written = 0;
    int retriesLeft = kRetries;
    int lastError = 0;
    while (written < count) {
        // Cleared so that a value left by an earlier call is not taken for this write's error.
        errno = 0;
        const std::ptrdiff_t n = file.Write(bytes + written, count - written);
        // A partial write only moves the start forward and uses up no retry.
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        // A write that takes nothing counts as failed, or the loop would never end.
        lastError = (n == 0 || errno == 0) ? EIO : errno;
        // The budget covers the whole call and is not renewed by progress: the 17th failure ends
        // it, after 16 pauses or 1.6 seconds of waiting.
        if (retriesLeft == 0) {
            break;
        }
        --retriesLeft;
        if (pause != nullptr) {
            pause(kRetryDelay);
        }
    }
    if (written < count) {
        // Set again because the pause may have changed errno since the failure.
        errno = lastError;
    }
    return written;
}
