// Draws the animated picture of the project panel's "Fit to Overlay" button and writes it as a
// GIF: a stack of rings, cut as a plain cylinder, growing and shrinking row by row until each
// meets the overlay profile of a bowl drawn over it. Run at build time; the program embeds the
// result.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "resources/animation/gif_writer.h"

namespace {

constexpr int kWidth = 36;
constexpr int kHeight = 28;

enum Ink : std::uint8_t {
    kClear = 0,
    kAxis = 1,
    kProfile = 2,
    kWoodLight = 3,
    kWoodMid = 4,
    kGlue = 5,
    kOutline = 6,
};

const std::vector<GifWriter::Colour> kColours = {
    {0xF0, 0xF0, 0xF0},  // clear: never shown
    {0x70, 0x70, 0x78},  // the turning axis
    {0xD0, 0x20, 0x20},  // the overlay profile
    {0xD8, 0xA8, 0x60},  // light wood
    {0xB0, 0x78, 0x3C},  // darker wood
    {0x6A, 0x40, 0x1C},  // glue lines
    {0x40, 0x28, 0x10},  // the rings' outer edge
};

constexpr int kAxisX = 3;
constexpr int kTop = 2;
constexpr int kRows = 6;
constexpr int kRowHeight = 4;
constexpr int kStartEdge = 22;  // every ring's outer edge before fitting

// The bowl's outer wall: widest at the rim, closing in to the foot.
double ProfileX(double y) {
    const double t = std::clamp((y - kTop) / (kRows * kRowHeight), 0.0, 1.0);
    return 9.0 + 23.0 * std::sqrt(1.0 - 0.92 * t * t);
}

class Picture {
public:
    Picture() : m_pixels(kWidth * kHeight, kClear) {}
    void Put(int x, int y, Ink ink) {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) {
            m_pixels[static_cast<std::size_t>(y * kWidth + x)] = ink;
        }
    }
    const std::vector<std::uint8_t>& Pixels() const { return m_pixels; }

private:
    std::vector<std::uint8_t> m_pixels;
};

// One frame; progress 0 is the cylinder, 1 the fitted bowl.
Picture DrawFrame(double progress) {
    Picture picture;
    const double eased = progress * progress * (3.0 - 2.0 * progress);
    for (int row = 0; row < kRows; ++row) {
        const int top = kTop + row * kRowHeight;
        const double target = ProfileX(top + kRowHeight / 2.0);
        const int edge = static_cast<int>(std::lround(kStartEdge + (target - kStartEdge) * eased));
        for (int y = top; y < top + kRowHeight; ++y) {
            for (int x = kAxisX + 1; x <= edge; ++x) {
                Ink ink = (row % 2 == 0) ? kWoodLight : kWoodMid;
                if (y == top + kRowHeight - 1) {
                    ink = kGlue;
                } else if (x == edge) {
                    ink = kOutline;
                }
                picture.Put(x, y, ink);
            }
        }
    }
    // The axis, dashed, the whole height.
    for (int y = 0; y < kHeight; y += 1) {
        if (y % 3 != 2) {
            picture.Put(kAxisX, y, kAxis);
        }
    }
    // The overlay profile over everything, as the view draws it over the vessel.
    const int bottom = kTop + kRows * kRowHeight;
    int previous = static_cast<int>(std::lround(ProfileX(kTop)));
    for (int y = kTop; y <= bottom; ++y) {
        const int x = static_cast<int>(std::lround(ProfileX(y)));
        for (int between = std::min(previous, x); between <= std::max(previous, x); ++between) {
            picture.Put(between, y, kProfile);
        }
        previous = x;
    }
    for (int x = kAxisX + 1; x <= previous; ++x) {
        picture.Put(x, bottom, kProfile);
    }
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.gif\n", argv[0]);
        return 2;
    }
    GifWriter gif(kWidth, kHeight, kColours, kClear);
    constexpr int kSteps = 12;
    for (int step = 0; step <= kSteps; ++step) {
        // A pause on the cylinder and a longer one on the fitted bowl.
        const int delay = step == 0 ? 60 : (step == kSteps ? 150 : 9);
        gif.AddFrame(DrawFrame(static_cast<double>(step) / kSteps).Pixels(), delay);
    }
    const std::vector<std::uint8_t> bytes = gif.Bytes();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
