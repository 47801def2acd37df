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
