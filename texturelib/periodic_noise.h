#pragma once

#include <cstdint>
#include <vector>

namespace tvotexture {

// Small deterministic generator, so the woods come out the same on every build and machine.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t Next();
    // Uniform in [0, 1).
    double Uniform();
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // Roughly normal, mean 0 and deviation 1.
    double Normal();

private:
    std::uint64_t m_state;
};

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed);

// A random number in [0, 1) fixed by the arguments.
double HashUnit(std::uint32_t x, std::uint32_t y, std::uint32_t seed);

// Gradient noise on a lattice that wraps after periodX cells across and periodY cells down,
// so whatever is painted with it tiles without a seam. Values lie roughly in [-1, 1].
class PeriodicNoise {
public:
    PeriodicNoise(std::uint32_t seed, int periodX, int periodY);

    double At(double u, double v) const;

private:
    // Corner (ix, iy), already wrapped, dotted with the offset (fx, fy) from it.
    double Gradient(int ix, int iy, double fx, double fy) const;

    std::uint32_t m_seed;
    int m_periodX;
    int m_periodY;
};

// Fractal noise over a tile of width × height pixels, periodic over the tile. The first octave's
// cells are about cellWidth × cellHeight pixels; stretching them along x gives streaks along the
// grain.
class TileNoise {
public:
    TileNoise(std::uint32_t seed, int width, int height, double cellWidth, double cellHeight,
              int octaves = 1, double gain = 0.5);

    double At(double x, double y) const;

private:
    struct Octave {
        PeriodicNoise noise;
        double scaleX;  // lattice cells per pixel
        double scaleY;
        double weight;
    };
    std::vector<Octave> m_octaves;
};

}  // namespace tvotexture
