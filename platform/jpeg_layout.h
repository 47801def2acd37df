#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

// What decoding a JPEG will cost, told from its markers alone: the frame, how the coefficients
// are held while it is decoded, and how many scans go over them.
struct JpegLayout {
    int width = 0;
    int height = 0;
    int components = 0;
    bool progressive = false;
    // The decoder holds every coefficient of the picture until its last scan is read: a
    // progressive frame, or one whose first scan does not carry every component.
    bool wholeImageBuffered = false;
    // 8 × 8 blocks of all components, padded to whole MCUs as the decoder allocates them.
    std::int64_t blocks = 0;
    int scans = 0;

    // Bytes the decoder's coefficient buffer takes; none when it decodes row by row.
    std::int64_t BufferedBytes() const;
};

// Hands out up to count bytes of the file into buffer; 0 at its end, negative on failure.
using ByteReader = std::function<std::ptrdiff_t(std::uint8_t* buffer, std::size_t count)>;

// Walks the markers of the JPEG that read hands out, skipping the coded data between them: the
// work follows the file's bytes. Nothing when the bytes are no JPEG, or hold no frame the
// decoder takes (baseline, extended or progressive, Huffman or arithmetic coded) with a scan.
std::optional<JpegLayout> ReadJpegLayout(const ByteReader& read);

}  // namespace platform
