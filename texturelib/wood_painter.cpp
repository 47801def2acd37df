/*
 * Paints a seamless tile of wood grain from a table row and a WoodLook. Painter first builds a
 * field that shifts each pixel across the grain, and most later layers read their position through
 * that field, so rings, fibres and stripes bend together. Rings and surface texture add to a tone
 * per pixel, while pores, rays, stripes and flecks go into masks of their own. Compose then merges
 * tone and masks into colour and scales the result to the wanted brightness. The steps share one
 * random generator seeded from the row's id, and each relies on fields filled before it, so their
 * order is part of the result.
 */
#include "texturelib/wood_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "texturelib/periodic_noise.h"

namespace tvotexture {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Eases from 0 at e0 to 1 at e1 with a flat slope at both ends; a quarter of the way gives about
// 0.16. The difference of the bounds is a divisor, so they must not be equal.
double Smoothstep(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Uses floor, not truncation, so the share stays positive below zero: -0.25 gives 0.75.
double Frac(double x) {
    return x - std::floor(x);
}

int WrapIndex(int i, int n) {
    // The % operator keeps the sign of i, so -1 in a row of 5 gives -1 and needs n added to become
    // 4. n must be positive.
    int r = i % n;
    return r < 0 ? r + n : r;
}

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Darker wood is also deeper in colour: a negative tone raises each channel to a power above
// one (saturating it) as well as scaling it down; a positive tone does the reverse.
Rgb ToneMap(const Rgb& c, double t) {
    // At a tone of -0.5 the power is about 1.49 and the scale 0.84, so a channel of 128 falls to
    // about 77 and one of 64 to about 27. The gap between channels widens from 2 to 1 to nearly 3
    // to 1, which is the deeper colour.
    const double power = std::exp(-0.8 * t);
    const double scale = std::exp(0.35 * t);
    auto channel = [&](double v) {
        // The clamp keeps a negative base away from pow, which would return NaN for a fractional
        // power. A positive tone can still push the result above 255; SoftClip deals with that
        // once the gain is applied.
        return 255.0 * std::pow(std::clamp(v / 255.0, 0.0, 1.0), power) * scale;
    };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

// Keeps highlights from clipping flat after the mean is brought to the species colour.
double SoftClip(double v) {
    constexpr double knee = 228.0;
    if (v <= knee) {
        return std::max(v, 0.0);
    }
    // The curve leaves the knee with slope 1, so there is no visible join, and approaches 255
    // without reaching it: an input of 255 gives 228 + 27 / 2 = 241.5.
    double over = v - knee;
    return knee + over / (1.0 + over / (255.0 - knee));
}

// A row of bands of uneven width that repeats every `length` pixels: growth rings, stripes.
class Bands {
public:
    Bands(Random& rng, double length, double spacing, double uneven) : m_length(length) {
        // The band count is rounded to a whole number and the widths are then scaled to fill the
        // length exactly, so the real mean width can differ from spacing: 100 pixels at a spacing
        // of 30 give 3 bands of 33.3 on average. spacing must be above zero; the callers return
        // early otherwise.
        int count = std::max(1, static_cast<int>(std::lround(length / spacing)));
        std::vector<double> widths(count);
        double total = 0.0;
        for (double& w : widths) {
            // The floor keeps widths positive however large uneven is. Phase divides by them and
            // needs the starts in ascending order.
            w = std::max(0.15, 1.0 + uneven * (2.0 * rng.Uniform() - 1.0));
            total += w;
        }
        double at = 0.0;
        for (double w : widths) {
            m_starts.push_back(at);
            m_widths.push_back(w * length / total);
            at += w * length / total;
        }
    }

    int Count() const { return static_cast<int>(m_starts.size()); }
    double Width(int band) const { return m_widths[band]; }

    // Continuous band coordinate of a position: band index plus the share crossed of it.
    double Phase(double position) const {
        // Whole turns are split off first, so the coordinate keeps rising from one repeat to the
        // next. With bands starting at 0, 40 and 70 in a length of 100, position 85 gives 2.5, 185
        // gives 5.5 and -15 gives -0.5.
        double turns = std::floor(position / m_length);
        double p = position - turns * m_length;
        auto it = std::upper_bound(m_starts.begin(), m_starts.end(), p);
        int band = std::max(0, static_cast<int>(it - m_starts.begin()) - 1);
        return turns * Count() + band + (p - m_starts[band]) / m_widths[band];
    }

    int BandOf(double phase) const {
        // Rounds down before the cast, since truncation would put -0.5 in band 0 instead of the
        // last band.
        return WrapIndex(static_cast<int>(std::floor(phase)), Count());
    }

private:
    double m_length;
    std::vector<double> m_starts;
    std::vector<double> m_widths;
};

// Holds the working fields for one image, row by row with one value per pixel. It keeps references
// to the row and the look, so both must outlive it. Layers are added up in place and nothing
// resets them, so an object is good for a single call of Paint.
class Painter {
public:
    Painter(const TextureRow& row, const WoodLook& look)
        : m_row(row),
          m_look(look),
          m_w(row.width),
          m_h(row.height),
          m_seed(static_cast<std::uint32_t>(row.id) * 2654435761u),
          m_rng(0x7E77A5EEDull ^ static_cast<std::uint64_t>(row.id) * 0x9E3779B97F4A7C15ull),
          m_shift(Size(), 0.0),
          m_phase(Size(), 0.0),
          m_tone(Size(), 0.0),
          m_dark(Size(), 0.0),
          m_ray(Size(), 0.0),
          m_stripe(Size(), 0.0),
          m_fleck(Size(), 0.0),
          m_alt(Size(), 0.0) {}

    WoodImage Paint() {
        // Grain assigns the shift and Eyes adds to it, so they come first and in this order. Pores
        // needs the ring phases from Rings, and Specks needs the centres from Eyes. Moving a step
        // that draws from m_rng also changes the random numbers the later steps get, and with them
        // the picture.
        Grain();
        Eyes();
        Rings();
        Surface();
        Stripes();
        Pores();
        Rays();
        Flecks();
        Specks();
        return Compose();
    }

private:
    std::size_t Size() const { return static_cast<std::size_t>(m_w) * m_h; }
    // Wraps both coordinates, so callers may pass positions outside the tile: in a width of 100, x
    // = -1 lands on 99. This is what carries shapes and slopes across the seams.
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(WrapIndex(y, m_h)) * m_w + WrapIndex(x, m_w);
    }
    // Position across the grain: contour lines of this follow the grain.
    double Across(int x, int y) const { return y + m_shift[Index(x, y)]; }
    // Each noise field passes a number of its own. Sharing one would give two fields the same
    // seed, and their patterns could line up.
    std::uint32_t Seed(std::uint32_t n) const { return m_seed + n * 0x632BE5ABu; }

    // Unit vector along the grain at a pixel.
    void GrainDirection(int x, int y, double* dx, double* dy) const {
        // Central differences give the slope of the shift. The gradient of Across is (gx, 1 + gy),
        // and the grain runs at right angles to it, along (1 + gy, -gx). A shift that grows by 0.5
        // per pixel in x gives (1, -0.5), or about (0.89, -0.45) at unit length.
        double gx = 0.5 * (m_shift[Index(x + 1, y)] - m_shift[Index(x - 1, y)]);
        double gy = 0.5 * (m_shift[Index(x, y + 1)] - m_shift[Index(x, y - 1)]);
        double tx = 1.0 + gy;
        double ty = -gx;
        double n = std::hypot(tx, ty);
        // Where the gradient vanishes there is no direction to normalise, so the grain is taken as
        // horizontal.
        if (n < 1e-9) {
            *dx = 1.0;
            *dy = 0.0;
            return;
        }
        *dx = tx / n;
        *dy = ty / n;
    }

    // The long waves and the wander of the grain, as a shift across it.
    void Grain() {
        struct Wave {
            int kx, ky;
            double amp, phase;
        };
        std::vector<Wave> waves;
        // Gentle waves a few inches long. A narrow tile repeats them sooner, so their slope
        // along the grain is held down or they would look like ripples on water.
        for (int i = 0; i < 3; ++i) {
            // Whole numbers of cycles over the width and height make the wave meet itself at the
            // tile's edges. kx starts at 1 because the amplitude is divided by it.
            int kx = 1 + static_cast<int>(m_rng.Uniform() * 2.0);
            int ky = static_cast<int>(m_rng.Uniform() * 3.0) - 1;
            // The steepest slope of such a wave along the grain is kTwoPi * kx * amp / m_w, so the
            // second bound limits it to 0.1. At a width of 200 and kx = 1 that is about 3.2
            // pixels.
            double amp = std::min(m_look.grainWave * m_rng.Uniform(0.4, 1.0) / kx,
                                  0.1 * m_w / (kTwoPi * kx));
            waves.push_back({kx, ky, amp, m_rng.Uniform(0.0, kTwoPi)});
        }
        // A slanting wave whose slope across the grain stays below one, so that the rings
        // bunch and spread without ever folding over; about one per 0.8 inch of height.
        const int ky = std::max(1, static_cast<int>(std::lround(m_h / 110.0)));
        // The first bound makes the slope across the grain equal to stretch, capped at 0.9; the
        // second holds the slope along the grain to 0.15. On a tile 200 wide and 220 high, ky is
        // 2, a stretch of 0.35 allows 6.1 pixels and the width allows 4.8, so the width decides.
        const double amp = std::min(std::clamp(m_look.stretch, 0.0, 0.9) * m_h / (kTwoPi * ky),
                                    0.15 * m_w / kTwoPi);
        waves.push_back({1, ky, amp, m_rng.Uniform(0.0, kTwoPi)});
        TileNoise warp(Seed(1), m_w, m_h, 180, 40, 3, 0.4);
        // Tiles narrower than 300 pixels get proportionally less wander: half of it at 150.
        const double warpAmount = m_look.grainWarp * std::min(1.0, m_w / 300.0);
        TileNoise burl(Seed(14), m_w, m_h, 26, 22, 3, 0.5);
        for (int y = 0; y < m_h; ++y) {
            for (int x = 0; x < m_w; ++x) {
                double s = warpAmount * warp.At(x, y);
                if (m_look.burl > 0) {
                    s += m_look.burl * burl.At(x, y);
                }
                for (const Wave& w : waves) {
                    s += w.amp *
                         std::sin(kTwoPi * (w.kx * double(x) / m_w + w.ky * double(y) / m_h) +
                                  w.phase);
                }
                m_shift[Index(x, y)] = s;
            }
        }
    }

    // Burl eyes and pin knots: the grain swirls round each, with a dark core.
    void Eyes() {
        if (m_look.eyes <= 0) {
            return;
        }
        // About five eyes share a cluster, with at least one cluster: 12 eyes make 2. The eyes are
        // dealt out to the clusters in turn below.
        int clusters = std::max(1, m_look.eyes / 5);
        std::vector<std::pair<double, double>> centres;
        for (int c = 0; c < clusters; ++c) {
            centres.emplace_back(m_rng.Uniform(0, m_w), m_rng.Uniform(0, m_h));
        }
        for (int e = 0; e < m_look.eyes; ++e) {
            auto [cx0, cy0] = centres[e % clusters];
            double cx = cx0 + 14.0 * m_rng.Normal();
            double cy = cy0 + 8.0 * m_rng.Normal();
            double radius = m_rng.Uniform(3.0, 7.0) * (0.6 + 0.4 * m_look.eyeSize);
            // The random sign makes the shift a hump or a dip, so neighbouring eyes can push the
            // grain in opposite directions.
            double lift = m_look.swirl * m_rng.Uniform(0.5, 1.0) * (m_rng.Uniform() < 0.5 ? -1 : 1);
            // At three radii the bell curve has dropped to exp(-9), about 0.0001, so cutting it
            // off there leaves no visible rim.
            int reach = static_cast<int>(std::ceil(radius * 3.0));
            for (int y = static_cast<int>(cy) - reach; y <= static_cast<int>(cy) + reach; ++y) {
                for (int x = static_cast<int>(cx) - reach; x <= static_cast<int>(cx) + reach; ++x) {
                    double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                    m_shift[Index(x, y)] += lift * std::exp(-d2 / (radius * radius));
                }
            }
            // The centre may lie outside the tile. Specks draws the dark core there through
            // Spindle, which wraps it to the same place as this bend.
            m_eyes.push_back({cx, cy});
        }
    }

    void Rings() {
        if (m_look.ringSpacing <= 0) {
            return;
        }
        // The bands repeat over the tile height because Across grows by exactly m_h from the top
        // edge to its repeat. The phase then grows by a whole number of rings, which leaves both
        // Frac and BandOf unchanged at the seam.
        Bands rings(m_rng, m_h, m_look.ringSpacing, m_look.ringUneven);
        std::vector<double> contrast(rings.Count());
        std::vector<double> latewood(rings.Count());
        for (int k = 0; k < rings.Count(); ++k) {
            // A variety of 0.5 scales the contrast by 0.5 to 1.5. The floor stops a large variety
            // from turning latewood lighter than earlywood.
            contrast[k] = std::max(0.0, 1.0 + m_look.ringVariety * (2.0 * m_rng.Uniform() - 1.0));
            latewood[k] = m_look.latewood * m_rng.Uniform(0.75, 1.25);
        }
        TileNoise wander(Seed(2), m_w, m_h, 120, m_look.ringSpacing, 2, 0.5);
        TileNoise thickness(Seed(13), m_w, m_h, 60, m_look.ringSpacing, 2, 0.5);
        for (int y = 0; y < m_h; ++y) {
            for (int x = 0; x < m_w; ++x) {
                double across = Across(x, y);
                // The noise is read at the shifted position, not at y, so its patches follow the
                // bends of the grain.
                double p = rings.Phase(across) + m_look.ringWarp * wander.At(x, across);
                m_phase[Index(x, y)] = p;
                int k = rings.BandOf(p);
                double f = Frac(p);
                // The step from one ring's latewood to the next one's earlywood: sharp in
                // ring-porous woods and softwoods, yet never jagged.
                double edge = std::min(0.5, m_look.ringEdge / rings.Width(k));
                double lw = latewood[k] * std::max(0.2, 1.0 + 0.6 * thickness.At(x, across));
                // With latewood 0.3, softness 0.4 and edge 0.06, the ring starts to darken at 0.3
                // of its width, is fully dark from 0.7 to 0.94 and is light again at 1.
                double late = Smoothstep(1.0 - lw - m_look.ringSoftness, 1.0 - lw, f) *
                              (1.0 - Smoothstep(1.0 - edge, 1.0, f));
                // A poreZone of 0.3 gives a band at full strength up to 0.12 that is gone by 0.3.
                // The second factor fades it in from the ring's start, over the same edge width
                // that ends the latewood.
                double zone = (1.0 - Smoothstep(m_look.poreZone * 0.4, m_look.poreZone, f)) *
                              Smoothstep(0.0, edge, f);
                m_tone[Index(x, y)] -=
                    m_look.ringContrast * contrast[k] * late + m_look.zoneTone * zone;
            }
        }
        m_hasRings = true;
    }

    // Share of the ring's large-pore band at a pixel, 0 when the wood has no rings.
    double PoreZoneAt(int x, int y) const {
        if (!m_hasRings) {
            return 0.0;
        }
        // Fades out a little later than the toned band in Rings: with a poreZone of 0.3 it falls
        // from 1 at 0.15 to 0 at 0.33.
        double f = Frac(m_phase[Index(x, y)]);
        return 1.0 - Smoothstep(m_look.poreZone * 0.5, m_look.poreZone * 1.1, f);
    }

    void Surface() {
        TileNoise fibre(Seed(3), m_w, m_h, m_look.fibreLength, 1.3, 2, 0.6);
        TileNoise mottle(Seed(4), m_w, m_h, 100, 35, 3, 0.55);
        TileNoise drift(Seed(5), m_w, m_h, 150, 50, 2, 0.5);
        TileNoise curlWobble(Seed(6), m_w, m_h, 60, 25, 2, 0.5);
        TileNoise curlStrength(Seed(7), m_w, m_h, 90, 40, 1, 0.5);
        TileNoise ribbonWobble(Seed(8), m_w, m_h, 120, 40, 2, 0.5);
        // A whole number of bands lets the curl repeat at the seam, so the period is adjusted
        // slightly: 200 pixels at 9 give 22 bands. lround returns a long, hence 1L, as std::max
        // needs both arguments of one type.
        const double curlBands = std::max(1L, std::lround(m_w / m_look.curlPeriod));
        const double ribbonBands =
            std::max(1L, std::lround(m_h / std::max(1.0, m_look.ribbonSpacing)));
        for (int y = 0; y < m_h; ++y) {
            for (int x = 0; x < m_w; ++x) {
                double across = Across(x, y);
                double t =
                    m_look.fibre * fibre.At(x, across) + m_look.mottle * mottle.At(x, across);
                if (m_look.curl != 0) {
                    // curlTilt is an integer, so the slant adds a whole number of bands over the
                    // tile height and the seam still matches.
                    double phase = curlBands * x / m_w + m_look.curlTilt * across / m_h +
                                   0.6 * curlWobble.At(x, across);
                    double strength = std::clamp(0.55 + 0.8 * curlStrength.At(x, across), 0.0, 1.0);
                    t += m_look.curl * strength * std::sin(kTwoPi * phase);
                }
                if (m_look.ribbon != 0) {
                    double phase = ribbonBands * across / m_h + 0.3 * ribbonWobble.At(x, across);
                    // tanh flattens the sine into plateaus near 0.96 and -0.96 with quick changes
                    // between them, which reads as stripes and not as soft waves.
                    t += m_look.ribbon * std::tanh(2.0 * std::sin(kTwoPi * phase));
                }
                double noise = HashUnit(static_cast<std::uint32_t>(x),
                                        static_cast<std::uint32_t>(y), Seed(9)) -
                               0.5;
                t += 2.0 * m_look.speckle * noise;
                m_tone[Index(x, y)] += t;
                if (m_look.altAmount > 0) {
                    // Where the drift noise is below -0.25 the base colour stays pure; above 0.35
                    // the share reaches altAmount.
                    m_alt[Index(x, y)] =
                        m_look.altAmount * Smoothstep(-0.25, 0.35, drift.At(x, across));
                }
            }
        }
    }

    void Stripes() {
        if (m_look.stripeSpacing <= 0) {
            return;
        }
        Bands bands(m_rng, m_h, m_look.stripeSpacing, m_look.stripeIrregular);
        struct Stripe {
            double offset, width, strength;
        };
        std::vector<Stripe> stripes;
        for (int k = 0; k < bands.Count(); ++k) {
            double period = bands.Width(k);
            double edge = m_look.stripeSoft / period;
            double width = std::clamp(
                m_look.stripeWidth * (1.0 + m_look.stripeIrregular * (2.0 * m_rng.Uniform() - 1.0)),
                0.04, 0.9);
            // The stripe is placed so that it and its soft edges fit inside its own band, because
            // a pixel looks at one band and anything past the border would be cut off. With a
            // period of 20, an edge of 0.05 and a width of 0.3, the room is 0.6 and the offset
            // runs from 0.05 to 0.65; the latest stripe then ends at 1.
            double room = std::max(0.0, 1.0 - width - 2.0 * edge);
            double offset = edge + room * m_rng.Uniform();
            double strength =
                m_look.stripeStrength * (1.0 - 0.6 * m_look.stripeIrregular * m_rng.Uniform());
            stripes.push_back({offset, width, strength});
        }
        TileNoise wander(Seed(10), m_w, m_h, 90, m_look.stripeSpacing, 3, 0.5);
        TileNoise thickness(Seed(11), m_w, m_h, 50, m_look.stripeSpacing, 2, 0.5);
        TileNoise fade(Seed(12), m_w, m_h, 80, m_look.stripeSpacing * 1.5, 2, 0.5);
        for (int y = 0; y < m_h; ++y) {
            for (int x = 0; x < m_w; ++x) {
                double across = Across(x, y);
                // stripeWarp counts stripe periods, so it is multiplied by the spacing to give
                // pixels.
                double at =
                    across + m_look.stripeWarp * m_look.stripeSpacing * wander.At(x, across);
                double p = bands.Phase(at);
                int k = bands.BandOf(p);
                double f = Frac(p);
                const Stripe& s = stripes[k];
                double edge = m_look.stripeSoft / bands.Width(k);
                double width =
                    s.width * std::max(0.1, 1.0 + m_look.stripeIrregular * thickness.At(x, across));
                // The product of a rising and a falling step leaves the stripe between them, each
                // step centred on its nominal edge.
                double mask =
                    Smoothstep(s.offset - edge, s.offset + edge, f) *
                    (1.0 - Smoothstep(s.offset + width - edge, s.offset + width + edge, f));
                // With stripeBreak at 1 the stripe vanishes where the fade noise is above 0.35; at
                // 0 it runs unbroken.
                double keep =
                    1.0 - m_look.stripeBreak * Smoothstep(-0.15, 0.35, fade.At(x, across));
                m_stripe[Index(x, y)] = std::clamp(mask * s.strength * keep, 0.0, 1.0);
            }
        }
    }

    // Adds an anti-aliased spindle (an ellipse along (dx, dy)) to a mask, keeping the larger
    // cover where spindles overlap. The mask wraps round the tile.
    void Spindle(std::vector<double>& mask, double cx, double cy, double dx, double dy,
                 double halfLength, double halfWidth, double strength) {
        // The minimum sizes keep the divisions by a2 and b2 finite and stop very thin marks from
        // slipping between pixel centres.
        halfLength = std::max(halfLength, 0.3);
        halfWidth = std::max(halfWidth, 0.2);
        // The box covers the turned ellipse, plus 1.5 pixels for the soft edge and rounding. (dx,
        // dy) must have unit length, or both the box and the ellipse change size.
        double rx = std::abs(dx) * halfLength + std::abs(dy) * halfWidth + 1.5;
        double ry = std::abs(dy) * halfLength + std::abs(dx) * halfWidth + 1.5;
        int x0 = static_cast<int>(std::floor(cx - rx));
        int x1 = static_cast<int>(std::ceil(cx + rx));
        int y0 = static_cast<int>(std::floor(cy - ry));
        int y1 = static_cast<int>(std::ceil(cy + ry));
        double a2 = halfLength * halfLength;
        double b2 = halfWidth * halfWidth;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                double px = x - cx;
                double py = y - cy;
                double u = px * dx + py * dy;
                double v = -px * dy + py * dx;
                // q is 0 at the centre and 1 on the outline.
                double q = std::sqrt(u * u / a2 + v * v / b2);
                double cover;
                if (q < 1e-6) {
                    // At the centre the gradient below would be 0 / 0. The nearest edge is
                    // halfWidth away, so that distance is used directly.
                    cover = std::min(1.0, 0.5 + halfWidth);
                } else {
                    // First-order distance to the ellipse's edge, in pixels.
                    double g = std::hypot(u / a2, v / b2) / q;
                    // Half cover lies on the outline, and it changes by one over a pixel's
                    // distance. For a half width of 0.6, a pixel 1 to the side has q = 1.67 and g
                    // = 1.67, so it lies 0.4 outside and gets a cover of 0.1.
                    cover = std::clamp(0.5 + (1.0 - q) / g, 0.0, 1.0);
                }
                if (cover > 0) {
                    double& m = mask[Index(x, y)];
                    m = std::max(m, cover * strength);
                }
            }
        }
    }

    void Pores() {
        using Kind = WoodLook::Pores;
        if (m_look.pores == Kind::kNone || m_look.poreDensity <= 0) {
            return;
        }
        const int count = static_cast<int>(m_look.poreDensity * Size() / 1000.0);
        const bool ringPorous = m_look.pores == Kind::kRingPorous && m_hasRings;
        int placed = 0;
        // Ring-porous woods reject many positions. Even far from the pore zone about 6 in 100 are
        // accepted, so 30 attempts per pore are normally ample, and the limit makes sure the loop
        // ends.
        for (int attempt = 0; placed < count && attempt < 30 * count + 100; ++attempt) {
            double cx = m_rng.Uniform(0, m_w);
            double cy = m_rng.Uniform(0, m_h);
            int ix = static_cast<int>(cx);
            int iy = static_cast<int>(cy);
            double zone = ringPorous ? PoreZoneAt(ix, iy) : 1.0;
            // The sizes are rolled before the rejection test, so a rejected attempt uses as many
            // random numbers as an accepted one.
            double lengthRoll = m_rng.Uniform();
            double widthRoll = m_rng.Uniform();
            double strengthRoll = m_rng.Uniform();
            if (ringPorous && m_rng.Uniform() > 0.06 + 0.94 * zone) {
                continue;
            }
            // Latewood pores of ring-porous woods are small.
            double scale = ringPorous ? 0.45 + 0.55 * zone : 1.0;
            double dx, dy;
            GrainDirection(ix, iy, &dx, &dy);
            // Squaring the roll favours short pores: a poreLength of 8 gives 2.8 to 13.2 pixels
            // before scaling, and a middling roll of 0.5 gives 5.4.
            double length = m_look.poreLength * (0.35 + 1.3 * lengthRoll * lengthRoll) * scale;
            double width = m_look.poreWidth * (0.7 + 0.6 * widthRoll) * (0.6 + 0.4 * scale);
            double strength =
                m_look.poreContrast * (0.6 + 0.4 * strengthRoll) * (0.5 + 0.5 * scale);
            // Spindle takes half sizes. The length is halved here, but poreWidth is a half
            // thickness already.
            Spindle(m_dark, cx, cy, dx, dy, 0.5 * length, width, strength);
            ++placed;
        }
    }

    void Rays() {
        if (m_look.rayDensity <= 0) {
            return;
        }
        const int count = static_cast<int>(m_look.rayDensity * Size() / 1000.0);
        for (int i = 0; i < count; ++i) {
            double cx = m_rng.Uniform(0, m_w);
            double cy = m_rng.Uniform(0, m_h);
            double roll = m_rng.Uniform();
            double length = m_look.rayLength * (0.3 + 1.7 * roll * roll);
            double width = m_look.rayWidth * m_rng.Uniform(0.7, 1.3);
            double dx, dy;
            GrainDirection(static_cast<int>(cx), static_cast<int>(cy), &dx, &dy);
            // Stores cover without contrast. Compose multiplies by rayContrast, so a negative
            // value can lighten the rays although the mask itself stays positive.
            Spindle(m_ray, cx, cy, dx, dy, 0.5 * length, width, m_rng.Uniform(0.6, 1.0));
        }
    }

    void Flecks() {
        if (m_look.fleckDensity <= 0) {
            return;
        }
        const int count = static_cast<int>(m_look.fleckDensity * Size() / 1000.0);
        for (int i = 0; i < count; ++i) {
            double cx = m_rng.Uniform(0, m_w);
            double cy = m_rng.Uniform(0, m_h);
            double length = m_look.fleckLength * m_rng.Uniform(0.5, 1.5);
            double width = m_look.fleckWidth * m_rng.Uniform(0.6, 1.4);
            double dx, dy;
            GrainDirection(static_cast<int>(cx), static_cast<int>(cy), &dx, &dy);
            // The strength is baked into the mask, because Compose uses it directly as the share
            // of fleckColor.
            Spindle(m_fleck, cx, cy, dx, dy, 0.5 * length, 0.5 * width,
                    m_look.fleckStrength * m_rng.Uniform(0.6, 1.0));
        }
    }

    void Specks() {
        for (auto [cx, cy] : m_eyes) {
            double r = m_look.eyeSize * m_rng.Uniform(0.6, 1.2);
            // Eye cores get a strength of 1.2, above the speck maximum of 1, so a speck that
            // overlaps a solid core leaves it unchanged.
            Spindle(m_dark, cx, cy, 1.0, 0.0, r, r * m_rng.Uniform(0.7, 1.0), 1.2);
        }
        const int count = static_cast<int>(m_look.specks * Size() / 1000.0);
        for (int i = 0; i < count; ++i) {
            double cx = m_rng.Uniform(0, m_w);
            double cy = m_rng.Uniform(0, m_h);
            double r = m_rng.Uniform(0.4, 1.1);
            Spindle(m_dark, cx, cy, 1.0, 0.0, r * m_rng.Uniform(1.0, 2.5), r,
                    m_rng.Uniform(0.4, 1.0));
        }
    }

    WoodImage Compose() {
        for (std::size_t i = 0; i < Size(); ++i) {
            // The dark marks must enter the tone before the mean is taken, or a wood with many
            // pores would come out darker than its base.
            m_tone[i] -= m_dark[i] + m_look.rayContrast * m_ray[i];
        }
        double mean = 0.0;
        for (double t : m_tone) {
            mean += t;
        }
        mean /= Size();

        const Rgb base = m_look.base.value_or(m_row.color);
        std::vector<Rgb> pixels(Size());
        Rgb sum;
        for (std::size_t i = 0; i < Size(); ++i) {
            // Removing the mean leaves the base colour at tone 0, so contrast settings move pixels
            // around it without shifting the whole tile.
            double t = m_tone[i] - mean;
            Rgb c = ToneMap(Mix(base, m_look.alt, m_alt[i]), t);
            if (m_stripe[i] > 0) {
                // Stripes cover the drifted wood and flecks cover both. A stripeTone of 0 gives a
                // flat stripe colour, and 1 carries the full light and dark of the wood through
                // it.
                c = Mix(c, ToneMap(m_look.stripeColor, m_look.stripeTone * t), m_stripe[i]);
            }
            if (m_fleck[i] > 0) {
                c = Mix(c, ToneMap(m_look.fleckColor, 0.5 * t), m_fleck[i]);
            }
            pixels[i] = c;
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
        }

        // Bring the mean brightness to the wood's colour, so that the texture and the plain
        // colour of the species agree from a distance. One gain for all channels keeps the
        // hues of streaks and drift as painted.
        auto luma = [](double r, double g, double b) { return 0.299 * r + 0.587 * g + 0.114 * b; };
        // The floor avoids dividing by zero when the painted tile is almost black.
        const double have = std::max(1.0, luma(sum.r, sum.g, sum.b) / Size());
        const double want = luma(base.r, base.g, base.b) * m_look.lightness;
        // ToneMap is not linear, so a mean tone of 0 does not ensure the mean brightness. A mean
        // of 100 with 120 wanted gives a gain of 1.2; beyond the limits the tile stays off target.
        const double gain = std::clamp(want / have, 0.4, 2.5);

        WoodImage image;
        image.width = m_w;
        image.height = m_h;
        image.rgb.resize(Size() * 3);
        auto quantise = [](double v) {
            // Rounding and clamping come before the cast, so the value fits a byte. SoftClip has
            // to follow the gain, as the gain is what can lift highlights over the knee.
            return static_cast<std::uint8_t>(std::lround(std::clamp(SoftClip(v), 0.0, 255.0)));
        };
        for (std::size_t i = 0; i < Size(); ++i) {
            image.rgb[3 * i + 0] = quantise(pixels[i].r * gain);
            image.rgb[3 * i + 1] = quantise(pixels[i].g * gain);
            image.rgb[3 * i + 2] = quantise(pixels[i].b * gain);
        }
        return image;
    }

    const TextureRow& m_row;
    const WoodLook& m_look;
    // The sizes must stay declared above the vectors: members are initialised in order of
    // declaration, and Size() reads both.
    const int m_w;
    const int m_h;
    const std::uint32_t m_seed;
    Random m_rng;
    bool m_hasRings = false;
    std::vector<std::pair<double, double>> m_eyes;

    std::vector<double> m_shift;   // grain shift across the grain, pixels
    std::vector<double> m_phase;   // ring number plus the share crossed of the ring
    std::vector<double> m_tone;    // see ToneMap
    std::vector<double> m_dark;    // pores, specks and eyes: tone taken off
    std::vector<double> m_ray;     // cover of rays
    std::vector<double> m_stripe;  // cover of stripe colour
    std::vector<double> m_fleck;   // cover of fleck colour
    std::vector<double> m_alt;     // share of the drift colour
};

}  // namespace

WoodImage PaintWood(const TextureRow& row, const WoodLook& look) {
    return Painter(row, look).Paint();
}

}  // namespace tvotexture
