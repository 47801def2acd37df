#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A small writer of animated GIF files (GIF89a): one global colour table, every frame the full
// picture in indexed colours, LZW-compressed, shown for its own time and looped for ever. Qt
// reads GIFs but cannot write them, so the program's animated picture is made with this.
class GifWriter {
public:
    struct Colour {
        std::uint8_t red, green, blue;
    };

    // colours: at most 256; index transparentIndex (or none, -1) lets the background show.
    GifWriter(int width, int height, std::vector<Colour> colours, int transparentIndex);

    // A frame of width × height colour indices, row by row, shown for delay hundredths of a
    // second.
    void AddFrame(const std::vector<std::uint8_t>& pixels, int delay);

    // The whole file.
    std::vector<std::uint8_t> Bytes() const;

private:
    void PutWord(int value);

    int m_width;
    int m_height;
    int m_tableBits;  // the colour table holds 2^m_tableBits entries
    int m_transparentIndex;
    std::vector<Colour> m_colours;
    std::vector<std::uint8_t> m_frames;  // every frame's extension, descriptor and data
};

// The LZW code stream of one image's indices, in the GIF's packing: codes of growing width,
// least significant bit first, with a clear code first and an end code last. minCodeSize is the
// bits per index (2 to 8).
std::vector<std::uint8_t> GifLzwCompress(const std::vector<std::uint8_t>& indices, int minCodeSize);
