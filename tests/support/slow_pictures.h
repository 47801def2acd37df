#pragma once

// A picture that takes a decoder long to read: a progressive JPEG whose scans carry no data. Each
// scan makes the decoder walk every block of the picture again. The program takes no more scans
// than an encoder writes (64) and no more decoding than the file's bytes stand for, so the
// slowest picture it takes is the largest: 8000 x 8000 pixels in 64 scans, with comments that
// bring the file to the bytes such a picture is allowed. In the sanitizer build it decodes for
// most of a second, the last part of it after its last read: the pass that turns the held
// coefficients into pixels reads nothing, so a decode given up there runs to its end.
#include <algorithm>
#include <cstdint>
#include <string>

namespace testsupport {

// A progressive JPEG of width × height pixels in components components (1 or 3, none of them
// subsampled) with scans empty scans after its first, and comments of padding bytes in all
// between them. The first scan carries every component's DC; each empty scan one component's AC.
inline std::string ManyScanJpeg(int width, int height, int scans, int padding = 0,
                                int components = 1) {
    std::string bytes;
    const auto put16 = [&bytes](int v) {
        bytes += static_cast<char>((v >> 8) & 0xFF);
        bytes += static_cast<char>(v & 0xFF);
    };
    bytes += "\xFF\xD8";
    bytes += "\xFF\xDB";  // one quantisation table of ones
    put16(67);
    bytes += '\0';
    bytes += std::string(64, '\1');
    bytes += "\xFF\xC2";  // progressive, 8 bits
    put16(8 + 3 * components);
    bytes += '\x08';
    put16(height);
    put16(width);
    bytes += static_cast<char>(components);
    for (int c = 1; c <= components; ++c) {
        bytes += static_cast<char>(c);
        bytes += std::string("\x11\x00", 2);
    }
    for (const char table : {'\x00', '\x10'}) {  // a DC and an AC table of one code each
        bytes += "\xFF\xC4";
        put16(20);
        bytes += table;
        bytes += '\1';
        bytes += std::string(15, '\0');
        bytes += '\0';
    }
    const auto scan = [&bytes, &put16](int first, int count, char from, char to) {
        bytes += "\xFF\xDA";
        put16(6 + 2 * count);
        bytes += static_cast<char>(count);
        for (int c = first; c < first + count; ++c) {
            bytes += static_cast<char>(c);
            bytes += '\0';
        }
        bytes += from;
        bytes += to;
        bytes += '\0';
    };
    // The padding goes in comments before the scans, so that the decoder reads as it goes: a
    // decode given up is told so at its next read.
    const int each = scans > 0 ? std::min(padding / scans, 65533) : 0;
    const auto comment = [&bytes, &put16](int length) {
        bytes += "\xFF\xFE";
        put16(length + 2);
        bytes += std::string(static_cast<std::size_t>(length), ' ');
    };
    scan(1, components, '\x00', '\x00');
    for (int i = 0; i < scans; ++i) {
        if (each > 0) {
            comment(each);
        }
        scan(1 + i % components, 1, '\x01', '\x3F');
    }
    bytes += "\xFF\xD9";
    return bytes;
}

// The slowest picture the program decodes: see above.
inline std::string SlowestJpeg() {
    return ManyScanJpeg(8000, 8000, 63, 256 * 1024);
}

// The most a decode the checks let in holds: a colour JPEG of the largest size decoded
// (64 megapixels) in 64 scans, whose coefficients (384 MB, every component whole) and pixels
// (256 MB) its 660 KB of file just stand for.
inline std::string LargestJpeg() {
    return ManyScanJpeg(8192, 8192, 63, 660 * 1024, 3);
}

}  // namespace testsupport
