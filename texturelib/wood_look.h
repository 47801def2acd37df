#pragma once

#include <optional>

#include "texturelib/wood_table.h"

namespace tvotexture {

// How one wood is painted. Lengths are in pixels at 140 pixels per inch; tones are in the units
// of ToneMap (about 0.3 is a clearly visible step, 1 a strong one); negative tones darken.
struct WoodLook {
    // The path of the grain: long waves and an irregular wander, in pixels across the grain.
    double grainWave = 3;
    double grainWarp = 3;
    // How much the rings crowd together and spread apart across the tile, as where a flat-sawn
    // board cuts the rings at a shallow angle; below 1.
    double stretch = 0.35;

    // Growth rings: their mean width (0 for none), and how they show.
    double ringSpacing = 20;
    double ringContrast = 0.15;  // latewood below earlywood
    double latewood = 0.3;       // share of a ring that is latewood
    double ringSoftness = 0.4;   // share over which earlywood darkens into latewood
    double ringEdge = 1.2;       // pixels over which latewood gives way to the next earlywood
    double ringUneven = 0.25;    // variation of ring widths, in ring widths
    double ringWarp = 0.15;      // wander of single rings, in ring widths
    double ringVariety = 0.5;    // how much the contrast differs from ring to ring

    // Pores: dashes along the grain where the cut opened the vessels.
    enum class Pores { kNone, kRingPorous, kDiffuse } pores = Pores::kNone;
    double poreDensity = 0;  // per 1000 square pixels
    double poreContrast = 0.5;
    double poreLength = 8;
    double poreWidth = 0.6;  // half thickness
    double poreZone = 0.3;   // share of a ring that holds the large pores of ring-porous woods
    double zoneTone = 0;     // darkening of that band as a whole

    // Rays cut along their length: thin spindles along the grain (negative contrast: lighter).
    double rayDensity = 0;
    double rayContrast = 0.3;
    double rayLength = 10;
    double rayWidth = 0.6;

    // Large lens-shaped flecks of quartersawn woods with big rays, blended to fleckColor.
    double fleckDensity = 0;
    double fleckLength = 10;
    double fleckWidth = 2.5;
    double fleckStrength = 0.8;
    Rgb fleckColor{};

    // Surface.
    double fibre = 0.15;  // fine streaks along the grain
    double fibreLength = 40;
    double mottle = 0.12;   // broad drift of tone
    double speckle = 0.03;  // per-pixel roughness

    // Streaks of another colour along the grain (zebra stripes, rosewood veins).
    double stripeSpacing = 0;  // mean period, 0 for none
    double stripeStrength = 0.8;
    double stripeWidth = 0.3;  // share of a stripe's period
    double stripeIrregular = 0.4;
    double stripeWarp = 0.2;  // wander, in stripe periods
    double stripeBreak = 0;   // how much stripes fade along their length
    double stripeSoft = 1;    // edge width in pixels
    Rgb stripeColor{};

    // Figure.
    double curl = 0;  // fiddleback bands across the grain
    double curlPeriod = 9;
    int curlTilt = 0;
    double ribbon = 0;  // interlocked ribbon stripes along the grain
    double ribbonSpacing = 25;
    double burl = 0;   // wild, swirling grain, in pixels of shift
    int eyes = 0;      // burl eyes and pin knots
    double swirl = 0;  // how far the grain bends round them, in pixels
    double eyeSize = 1.2;

    // Dark mineral specks.
    double specks = 0;

    // Colour. The painting is brought to the species colour on average (times lightness), unless
    // base is set: then it is brought to that.
    std::optional<Rgb> base;
    Rgb alt{};  // colour that the wood drifts towards in broad patches
    double altAmount = 0;
    double lightness = 1;     // mean brightness relative to the species colour
    double stripeTone = 0.5;  // how much the stripes follow the tone of the wood around them
};

// The look of the wood of one bitmap.
WoodLook LookFor(const TextureRow& row);

}  // namespace tvotexture
