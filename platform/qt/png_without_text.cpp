/*
 * Filters a PNG while it is read, chunk by chunk. Each turn of the read loop first empties
 * m_pending, then passes on m_passing bytes straight from the source, and only then reads the next
 * chunk header, which is either queued with its data or skipped. The source's position carries
 * over between reads, so nothing else may move it meanwhile.
 */
#include "platform/qt/png_without_text.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_order.h"

namespace platform {
namespace {

constexpr int kChunkHeader = 8;  // length and type
constexpr int kChunkCheck = 4;

bool IsLeftOut(const char* type) {
    for (const char* left : {"tEXt", "zTXt", "iTXt", "sPLT"}) {
        if (std::memcmp(type, left, 4) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

PngWithoutText::PngWithoutText(QIODevice& source) : m_source(source) {
    open(QIODevice::ReadOnly);
}

qint64 PngWithoutText::readData(char* data, qint64 maxSize) {
    qint64 done = 0;
    while (done < maxSize) {
        if (!m_pending.isEmpty()) {
            const qint64 n = std::min<qint64>(maxSize - done, m_pending.size());
            std::memcpy(data + done, m_pending.constData(), static_cast<std::size_t>(n));
            m_pending.remove(0, n);
            done += n;
            continue;
        }
        if (m_passing > 0) {
            const qint64 n = m_source.read(data + done, std::min(maxSize - done, m_passing));
            if (n <= 0) {
                m_ended = true;
                break;
            }
            done += n;
            m_passing -= n;
            continue;
        }
        if (m_ended) {
            break;
        }
        QByteArray header = m_source.read(kChunkHeader);
        if (header.size() < kChunkHeader) {
            // What is left of a file cut short goes on as it is: the reader tells it is broken.
            m_ended = true;
            m_pending = header;
            continue;
        }
        const qint64 length = BigU32(header.constData());
        if (IsLeftOut(header.constData() + 4)) {
            // The header is already read, so a length of 10 skips 14 bytes: data and check.
            if (!m_source.seek(m_source.pos() + length + kChunkCheck)) {
                m_ended = true;
            }
            continue;
        }
        // Reading the type consumed the header, so it is queued to go out before the data; a
        // length of 13 then leaves 17 bytes to pass.
        m_pending = header;
        m_passing = length + kChunkCheck;
    }
    return done > 0 ? done : -1;
}

}  // namespace platform
