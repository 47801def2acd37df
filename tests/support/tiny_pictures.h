#pragma once

// Picture files of a few bytes that announce millions of pixels, as a hostile sender makes them.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/crafted_bitmap.h"

namespace testsupport {

// A 35-byte GIF of width × height pixels: a two-colour table and two bytes of picture.
inline std::string TinyGif(int width, int height) {
    std::string bytes = "GIF89a";
    const auto put16 = [&bytes](int v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8);
    };
    put16(width);
    put16(height);
    bytes += std::string("\x80\x00\x00", 3);  // a table of two colours
    bytes += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
    bytes += ',';
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    bytes += '\0';
    bytes += std::string("\x02\x02\x4C\x01\x00\x3B", 6);
    return bytes;
}

// A 70-byte BMP of width × height pixels stored top down: one bit a pixel and 8 bytes of rows.
inline std::string TinyTopDownBitmap(int width, int height) {
    return OneBitBitmap(width, -height, std::string(8, '\0'));
}

// A PNG of width × height pixels of one colour, one bit each: about 8 KB for 16384 × 4096.
inline std::string OneColourPng(int width, int height) {
    QImage image(width, height, QImage::Format_Mono);
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A progressive JPEG of width × height pixels in three components with no coded data at all:
// its tables, its frame and a first scan of the DC coefficients (150 bytes), then `scans` - 1
// further scans of one component's AC coefficients, each 10 bytes and empty.
inline std::string HollowProgressiveJpeg(int width, int height, int scans) {
    std::string bytes("\xFF\xD8", 2);
    const auto segment = [&bytes](unsigned char marker, const std::string& payload) {
        const std::size_t length = payload.size() + 2;
        bytes += '\xFF';
        bytes += static_cast<char>(marker);
        bytes += static_cast<char>(length >> 8);
        bytes += static_cast<char>(length & 0xFF);
        bytes += payload;
    };
    segment(0xDB, std::string(1, '\0') + std::string(64, '\x01'));  // one quantisation table
    // One DC and one AC table, each of a single one-bit code for symbol 0.
    const std::string oneCode = std::string("\x01", 1) + std::string(15, '\0') + '\0';
    segment(0xC4, '\x00' + oneCode);
    segment(0xC4, '\x10' + oneCode);
    std::string frame("\x08", 1);
    frame += static_cast<char>(height >> 8);
    frame += static_cast<char>(height & 0xFF);
    frame += static_cast<char>(width >> 8);
    frame += static_cast<char>(width & 0xFF);
    frame += std::string("\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00", 10);
    segment(0xC2, frame);
    segment(0xDA, std::string("\x03\x01\x00\x02\x00\x03\x00\x00\x00\x00", 10));
    for (int i = 1; i < scans; ++i) {
        segment(0xDA, std::string("\x01\x01\x00\x01\x3F\x00", 6));
    }
    return bytes + std::string("\xFF\xD9", 2);
}

inline std::string Big32(std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A PNG chunk of that type and payload: its length, type, payload and check.
inline std::string PngChunk(const std::string& type, const std::string& payload) {
    const std::string checked = type + payload;
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char ch : checked) {
        c ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k) {
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
    }
    return Big32(static_cast<std::uint32_t>(payload.size())) + checked + Big32(~c);
}

// The 77 bytes of a PNG that announces width × height pixels of 8-bit RGB and holds none: its
// signature, its header chunk, an empty stream of pixels and its end.
inline std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    const std::string header = Big32(width) + Big32(height) + std::string("\x08\x02\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", header) +
           PngChunk("IDAT", std::string("\x78\x9C\x03\x00\x00\x00\x00\x01", 8)) +
           PngChunk("IEND", "");
}

// A 16 × 16 PNG with `chunks` compressed text chunks after its header, each of a few hundred
// bytes that inflate to `inflated` bytes of text.
inline std::string PngFullOfText(int chunks, int inflated) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(30, 90, 150));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // qCompress puts the length before the zlib stream.
    const QByteArray text = qCompress(QByteArray(inflated, ' '), 9).mid(4);
    const std::string whole =
        PngChunk("zTXt", "Comment" + std::string(2, '\0') + text.toStdString());
    const std::string bytes = png.toStdString();
    const std::size_t afterHeader = 8 + 25;  // signature, then the header chunk
    std::string out = bytes.substr(0, afterHeader);
    for (int i = 0; i < chunks; ++i) {
        out += whole;
    }
    return out + bytes.substr(afterHeader);
}

// count such pictures in folder, in turn a 35-byte GIF and a 70-byte top-down BMP of
// 8192 × 8192 pixels and an 8 KB PNG of 16384 × 4096; their paths.
inline std::vector<std::string> WriteTinyPictures(const std::string& folder, int count) {
    const std::string png = OneColourPng(16384, 4096);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        static const char* const kExtensions[] = {".gif", ".bmp", ".png"};
        const std::string path = folder + "/tiny" + std::to_string(i) + kExtensions[i % 3];
        const std::string bytes = i % 3 == 0   ? TinyGif(8192, 8192)
                                  : i % 3 == 1 ? TinyTopDownBitmap(8192, 8192)
                                               : png;
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        paths.push_back(path);
    }
    return paths;
}

}  // namespace testsupport
