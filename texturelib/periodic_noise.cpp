/*
 * Supplies repeatable random numbers and noise that tiles without a seam. Random steps through a
 * sequence, so its results depend on call order, whereas Hash depends only on its arguments and
 * can be asked for lattice points in any order. PeriodicNoise hashes wrapped corner indices to
 * pick gradients and blends the four corner values. TileNoise sums such layers, each with twice
 * the cells of the one before.
 */
#include "texturelib/periodic_noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tvotexture {

std::uint64_t Random::Next() {
    // splitmix64
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Random::Uniform() {
    // Keeps the top 53 bits, as many as a double holds exactly, so the largest result is 1 - 2^-53
    // and never rounds up to 1.
    return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

double Random::Normal() {
    // Sum of four uniforms: close enough to normal for scattering, and free of library
    // differences between distributions.
    double sum = Uniform() + Uniform() + Uniform() + Uniform();
    // Four uniforms have mean 2 and variance 4/12, so this scaling gives deviation 1; results stay
    // within about ±3.46.
    return (sum - 2.0) * std::sqrt(3.0);
}

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= x * 0x85EBCA77u;
    h = (h ^ (h >> 15)) * 0x2C1B3C6Du;
    h ^= y * 0xC2B2AE3Du;
    h = (h ^ (h >> 16)) * 0x7FEB352Du;
    h = (h ^ (h >> 15)) * 0x846CA68Bu;
    return h ^ (h >> 16);
}

double HashUnit(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    return static_cast<double>(Hash(x, y, seed)) * 0x1.0p-32;
}

namespace {

// Gradient directions, spread evenly round the circle; computed once.
struct GradientTable {
    static constexpr int kSize = 64;
    double x[kSize];
    double y[kSize];
    GradientTable() {
        for (int i = 0; i < kSize; ++i) {
            double a = 2.0 * std::numbers::pi * (i + 0.5) / kSize;
            x[i] = std::cos(a);
            y[i] = std::sin(a);
        }
    }
};

const GradientTable kGradients;

// Slope and curvature are zero at t = 0 and t = 1, so neighbouring cells join without a crease.
double Fade(double t) {
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

int Wrap(int i, int period) {
    // The remainder keeps the sign of the dividend: -1 % 4 is -1, which becomes 3.
    int r = i % period;
    return r < 0 ? r + period : r;
}

}  // namespace

// Periods below 1 become 1, since Wrap divides by them.
PeriodicNoise::PeriodicNoise(std::uint32_t seed, int periodX, int periodY)
    : m_seed(seed), m_periodX(std::max(1, periodX)), m_periodY(std::max(1, periodY)) {}

inline double PeriodicNoise::Gradient(int ix, int iy, double fx, double fy) const {
    const GradientTable& g = kGradients;
    std::uint32_t h = Hash(static_cast<std::uint32_t>(ix), static_cast<std::uint32_t>(iy), m_seed);
    // The mask picks a valid index only while kSize is a power of two.
    int k = static_cast<int>(h & (GradientTable::kSize - 1));
    return g.x[k] * fx + g.y[k] * fy;
}

double PeriodicNoise::At(double u, double v) const {
    double fu = std::floor(u);
    double fv = std::floor(v);
    // The lattice wraps: corner indices are taken modulo the periods.
    int x0 = Wrap(static_cast<int>(fu), m_periodX);
    int y0 = Wrap(static_cast<int>(fv), m_periodY);
    int x1 = x0 + 1 == m_periodX ? 0 : x0 + 1;
    int y1 = y0 + 1 == m_periodY ? 0 : y0 + 1;
    // Measured from the unwrapped floor, so the offset stays within the cell even when the corner
    // index has wrapped.
    double dx = u - fu;
    double dy = v - fv;
    double n00 = Gradient(x0, y0, dx, dy);
    double n10 = Gradient(x1, y0, dx - 1.0, dy);
    double n01 = Gradient(x0, y1, dx, dy - 1.0);
    double n11 = Gradient(x1, y1, dx - 1.0, dy - 1.0);
    double sx = Fade(dx);
    double sy = Fade(dy);
    double a = n00 + sx * (n10 - n00);
    double b = n01 + sx * (n11 - n01);
    // Gradient noise peaks near ±0.7; scale it to about ±1.
    return 1.4 * (a + sy * (b - a));
}

TileNoise::TileNoise(std::uint32_t seed, int width, int height, double cellWidth, double cellHeight,
                     int octaves, double gain) {
    // Cell counts are whole so that the lattice closes exactly at the tile edge: width 256 with
    // cellWidth 30 gives 9 cells of about 28.4 pixels.
    int cellsX = std::max(1, static_cast<int>(std::lround(width / std::max(cellWidth, 0.5))));
    int cellsY = std::max(1, static_cast<int>(std::lround(height / std::max(cellHeight, 0.5))));
    double weight = 1.0;
    double total = 0.0;
    for (int o = 0; o < std::max(1, octaves); ++o) {
        Octave octave{PeriodicNoise(seed + 7919u * static_cast<std::uint32_t>(o), cellsX, cellsY),
                      static_cast<double>(cellsX) / width, static_cast<double>(cellsY) / height,
                      weight};
        m_octaves.push_back(octave);
        total += weight;
        weight *= gain;
        cellsX *= 2;
        cellsY *= 2;
    }
    // Makes the weights sum to 1, so adding octaves does not widen the range: 1, 0.5 and 0.25
    // become about 0.57, 0.29 and 0.14.
    for (Octave& octave : m_octaves) {
        octave.weight /= total;
    }
}

double TileNoise::At(double x, double y) const {
    double sum = 0.0;
    for (const Octave& octave : m_octaves) {
        sum += octave.weight * octave.noise.At(x * octave.scaleX, y * octave.scaleY);
    }
    return sum;
}

}  // namespace tvotexture
