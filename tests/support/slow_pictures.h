#pragma once

// A picture that takes a decoder long to read: a progressive JPEG whose scans carry no data. Each
// scan makes the decoder walk every block of the picture again. The program takes no more scans
// than an encoder writes (64) and no more decoding than the file's bytes stand for, so the
// slowest picture it takes is the largest: 8000 x 8000 pixels in 64 scans, with a comment that
// brings the file to the bytes such a picture is allowed, decodes for a second or two.
#include <algorithm>
#include <cstdint>
#include <string>

namespace testsupport {

// A one-component progressive JPEG of width × height pixels with scans empty scans after its
// first, and comments of padding bytes in all.
inline std::string ManyScanJpeg(int width, int height, int scans, int padding = 0) {
    std::string bytes;
    const auto put16 = [&bytes](int v) {
        bytes += static_cast<char>((v >> 8) & 0xFF);
        bytes += static_cast<char>(v & 0xFF);
    };
    bytes += "\xFF\xD8";
    for (int left = padding; left > 0; left -= 65533) {
        const int length = std::min(left, 65533);
        bytes += "\xFF\xFE";
        put16(length + 2);
        bytes += std::string(static_cast<std::size_t>(length), ' ');
    }
    bytes += "\xFF\xDB";  // one quantisation table of ones
    put16(67);
    bytes += '\0';
    bytes += std::string(64, '\1');
    bytes += "\xFF\xC2";  // progressive, 8 bits, one component
    put16(11);
    bytes += '\x08';
    put16(height);
    put16(width);
    bytes += std::string("\x01\x01\x11\x00", 4);
    for (const char table : {'\x00', '\x10'}) {  // a DC and an AC table of one code each
        bytes += "\xFF\xC4";
        put16(20);
        bytes += table;
        bytes += '\1';
        bytes += std::string(15, '\0');
        bytes += '\0';
    }
    const auto scan = [&bytes, &put16](char first, char last) {
        bytes += "\xFF\xDA";
        put16(8);
        bytes += std::string("\x01\x01\x00", 3);
        bytes += first;
        bytes += last;
        bytes += '\0';
    };
    scan('\x00', '\x00');
    for (int i = 0; i < scans; ++i) {
        scan('\x01', '\x3F');
    }
    bytes += "\xFF\xD9";
    return bytes;
}

// The slowest picture the program decodes: see above.
inline std::string SlowestJpeg() {
    return ManyScanJpeg(8000, 8000, 63, 256 * 1024);
}

}  // namespace testsupport
