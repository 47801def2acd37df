// The look of each wood, as data: the kind of wood it starts from, then its own marks.
#include "texturelib/wood_look.h"

#include <initializer_list>
#include <optional>
#include <variant>

namespace tvotexture {

namespace {

using Pores = WoodLook::Pores;

// Oak, ash, elm, hickory: a band of large pores at the start of each ring.
WoodLook RingPorous() {
    WoodLook l;
    l.pores = Pores::kRingPorous;
    l.poreDensity = 16;
    l.poreContrast = 0.45;
    l.poreLength = 9;
    l.poreWidth = 0.45;
    l.poreZone = 0.25;
    l.zoneTone = 0.22;
    l.ringSpacing = 24;
    l.ringContrast = 0.12;
    l.latewood = 0.4;
    l.ringSoftness = 0.35;
    l.fibre = 0.16;
    return l;
}

// Maple, cherry, walnut, mahogany: pores spread evenly, rings only faintly marked.
WoodLook DiffusePorous() {
    WoodLook l;
    l.pores = Pores::kDiffuse;
    l.poreDensity = 2.5;
    l.poreContrast = 0.25;
    l.poreLength = 6;
    l.poreWidth = 0.5;
    l.ringSpacing = 22;
    l.ringContrast = 0.16;
    l.latewood = 0.08;
    l.ringSoftness = 0.15;
    l.ringEdge = 3;
    l.grainWarp = 2;
    return l;
}

// Softwoods and yew: no pores, a clear dark band of latewood in every ring.
WoodLook Softwood() {
    WoodLook l;
    l.ringSpacing = 20;
    l.ringContrast = 0.45;
    l.latewood = 0.2;
    l.ringSoftness = 0.15;
    // Edge grain: straight, even lines, as softwood boards for turning are mostly cut.
    l.stretch = 0.08;
    l.grainWave = 1;
    l.grainWarp = 1.5;
    l.ringVariety = 0.35;
    l.fibre = 0.05;
    return l;
}

// Dense tropical woods with interlocked grain: fine pores, streaks more than rings.
WoodLook Tropical() {
    WoodLook l = DiffusePorous();
    l.ringContrast = 0.06;
    l.ringSpacing = 30;
    l.poreDensity = 3;
    l.poreContrast = 0.3;
    l.poreLength = 7;
    return l;
}

// Rosewoods: dark veins (each wood's own stripe colour) over a fine, lustrous ground.
WoodLook Rosewood() {
    WoodLook l = Tropical();
    l.stripeSpacing = 9;
    l.stripeWidth = 0.3;
    l.stripeIrregular = 0.7;
    l.stripeStrength = 0.85;
    l.stripeWarp = 0.35;
    l.stripeBreak = 0.5;
    l.stripeSoft = 1.2;
    l.mottle = 0.12;
    return l;
}

enum class Kind { kRingPorous, kDiffusePorous, kSoftwood, kTropical, kRosewood };

WoodLook Start(Kind kind) {
    switch (kind) {
        case Kind::kRingPorous:
            return RingPorous();
        case Kind::kDiffusePorous:
            return DiffusePorous();
        case Kind::kSoftwood:
            return Softwood();
        case Kind::kTropical:
            return Tropical();
        case Kind::kRosewood:
            return Rosewood();
    }
    return {};
}

// One of a wood's own marks: a field of its look and the value it takes.
class Mark {
public:
    constexpr Mark(double WoodLook::*field, double value) : m_set(Set<double>{field, value}) {}
    constexpr Mark(int WoodLook::*field, int value) : m_set(Set<int>{field, value}) {}
    constexpr Mark(Rgb WoodLook::*field, Rgb value) : m_set(Set<Rgb>{field, value}) {}
    constexpr Mark(std::optional<Rgb> WoodLook::*field, Rgb value)
        : m_set(Set<std::optional<Rgb>>{field, value}) {}

    void ApplyTo(WoodLook& look) const {
        std::visit([&look](const auto& set) { look.*set.field = set.value; }, m_set);
    }

private:
    template <typename T>
    struct Set {
        T WoodLook::*field;
        T value;
    };
    std::variant<Set<double>, Set<int>, Set<Rgb>, Set<std::optional<Rgb>>> m_set;
};

// A wood of the library: the kind it starts from, then its own marks in order.
struct Wood {
    int id;
    Kind kind;
    std::initializer_list<Mark> marks;
};

using L = WoodLook;

// clang-format off
constexpr Wood kWoods[] = {
    // Mesquite: wandering grain, dark mineral streaks and specks
    {101, Kind::kDiffusePorous, {{&L::grainWarp, 6}, {&L::grainWave, 5}, {&L::poreDensity, 4},
     {&L::poreContrast, 0.35}, {&L::stripeSpacing, 18}, {&L::stripeWidth, 0.15},
     {&L::stripeIrregular, 0.8}, {&L::stripeBreak, 0.7}, {&L::stripeStrength, 0.6},
     {&L::stripeColor, {60, 30, 25}}, {&L::specks, 0.4}, {&L::mottle, 0.15}}},
    // Redheart: even red, fine
    {102, Kind::kTropical, {{&L::mottle, 0.1}, {&L::ribbon, 0.05}}},
    // Birch: pale, faint rings and a soft sheen
    {180, Kind::kDiffusePorous, {{&L::ringContrast, 0.12}, {&L::poreContrast, 0.12},
     {&L::base, {246, 233, 210}}, {&L::lightness, 0.96}}},
    // Walnut: purplish streaks, visible pores
    // The catalogue's walnut is greyish pink; the wood is chocolate with purple tones.
    {181, Kind::kDiffusePorous, {{&L::poreDensity, 4}, {&L::poreContrast, 0.45},
     {&L::poreLength, 9}, {&L::ringContrast, 0.2}, {&L::base, {128, 90, 70}},
     {&L::alt, {120, 85, 90}}, {&L::altAmount, 0.6}, {&L::mottle, 0.12}}},
    // Ash: light, strong pore bands
    {182, Kind::kRingPorous, {{&L::lightness, 1.0}}},
    // Beech: small dark ray flecks everywhere
    {184, Kind::kDiffusePorous, {{&L::rayDensity, 6}, {&L::rayContrast, 0.35}, {&L::rayLength, 5},
     {&L::rayWidth, 0.7}, {&L::poreContrast, 0.1}, {&L::stretch, 0.15}, {&L::grainWave, 1},
     {&L::lightness, 0.97}}},
    // Basswood: almost featureless
    {185, Kind::kDiffusePorous, {{&L::ringContrast, 0.07}, {&L::poreContrast, 0.08},
     {&L::fibre, 0.05}, {&L::lightness, 0.97}}},
    // African blackwood: near black with purple-brown streaks
    {186, Kind::kRosewood, {{&L::stripeColor, {15, 10, 14}}, {&L::base, {60, 44, 58}},
     {&L::stripeSpacing, 7}}},
    // Bloodwood: red rather than the catalogue's crimson
    {187, Kind::kTropical, {{&L::ribbon, 0.06}, {&L::stripeSpacing, 20}, {&L::stripeWidth, 0.2},
     {&L::stripeStrength, 0.3}, {&L::stripeBreak, 0.6}, {&L::stripeColor, {90, 12, 20}},
     {&L::base, {148, 26, 34}}}},
    // Bubinga: pink-red with purple veins and a wavy figure
    {188, Kind::kTropical, {{&L::curl, 0.1}, {&L::curlPeriod, 14}, {&L::curlTilt, 1},
     {&L::stripeSpacing, 11}, {&L::stripeWidth, 0.12}, {&L::stripeStrength, 0.6},
     {&L::stripeBreak, 0.4}, {&L::stripeColor, {100, 40, 45}}}},
    // Canarywood: yellow-orange with brown streaks
    {189, Kind::kTropical, {{&L::stripeSpacing, 10}, {&L::stripeWidth, 0.25},
     {&L::stripeStrength, 0.5}, {&L::stripeColor, {130, 70, 30}}, {&L::alt, {200, 140, 50}},
     {&L::altAmount, 0.5}}},
    // Chakte-kok: red-orange bands
    {190, Kind::kTropical, {{&L::stripeSpacing, 12}, {&L::stripeWidth, 0.3},
     {&L::stripeStrength, 0.6}, {&L::stripeSoft, 1.5}, {&L::stripeBreak, 0.4},
     {&L::stripeColor, {130, 35, 30}}, {&L::mottle, 0.15}}},
    // Chakte-viga: orange, fine
    {191, Kind::kTropical, {{&L::mottle, 0.1}}},
    // Chechem: red-brown with dark and golden streaks
    {192, Kind::kRosewood, {{&L::stripeColor, {70, 25, 15}}, {&L::alt, {190, 120, 60}},
     {&L::altAmount, 0.5}}},
    // Cherry: fine, with a few gum flecks; warmer than the catalogue's pink
    {193, Kind::kDiffusePorous, {{&L::poreContrast, 0.18}, {&L::ringContrast, 0.12},
     {&L::specks, 0.08}, {&L::base, {182, 106, 78}}, {&L::alt, {165, 88, 62}},
     {&L::altAmount, 0.5}}},
    // Cocobolo: orange-red with black lines
    {194, Kind::kRosewood, {{&L::stripeColor, {40, 15, 10}}, {&L::stripeSpacing, 8},
     {&L::stripeWidth, 0.18}, {&L::alt, {190, 110, 60}}, {&L::altAmount, 0.5}}},
    // Cottonwood: pale, plain
    {195, Kind::kDiffusePorous, {{&L::ringContrast, 0.08}, {&L::poreContrast, 0.1},
     {&L::mottle, 0.1}}},
    // Cypress: softwood, strong rings
    {196, Kind::kSoftwood, {{&L::ringSpacing, 18}}},
    // Ebony: black, faint brown streaks
    {197, Kind::kTropical, {{&L::base, {40, 37, 32}}, {&L::stripeSpacing, 10},
     {&L::stripeColor, {70, 58, 45}}, {&L::stripeStrength, 0.35}, {&L::stripeBreak, 0.7},
     {&L::stripeWidth, 0.2}, {&L::poreContrast, 0.15}}},
    // Elm: ring porous with wavy latewood
    {198, Kind::kRingPorous, {{&L::grainWarp, 5}, {&L::ringWarp, 0.35}, {&L::ringContrast, 0.3},
     {&L::poreDensity, 12}, {&L::base, {178, 115, 62}}}},
    // Goncalo alves: dark brown streaks on tan
    {199, Kind::kRosewood, {{&L::stripeColor, {55, 35, 25}}, {&L::stripeSpacing, 14},
     {&L::stripeWidth, 0.25}, {&L::stripeSoft, 1.8}}},
    // Gum: mottled, dark streaks
    {200, Kind::kDiffusePorous, {{&L::poreContrast, 0.12}, {&L::mottle, 0.15},
     {&L::base, {180, 102, 70}}, {&L::stripeSpacing, 25}, {&L::stripeWidth, 0.15},
     {&L::stripeStrength, 0.4}, {&L::stripeBreak, 0.6}, {&L::stripeSoft, 2},
     {&L::stripeColor, {110, 60, 40}}}},
    // Hackberry: pale, ring porous
    {201, Kind::kRingPorous, {{&L::poreContrast, 0.4}}},
    // Hickory: ring porous, sapwood and heartwood streaks
    {202, Kind::kRingPorous, {{&L::alt, {170, 110, 60}}, {&L::altAmount, 0.7},
     {&L::ringContrast, 0.2}}},
    // Holly: ivory, almost without grain
    {203, Kind::kDiffusePorous, {{&L::ringContrast, 0.04}, {&L::poreContrast, 0.05},
     {&L::fibre, 0.05}, {&L::mottle, 0.05}, {&L::base, {250, 246, 232}}, {&L::lightness, 0.97}}},
    // Jatoba: red-brown, coarse, darker streaks
    {204, Kind::kTropical, {{&L::poreDensity, 4}, {&L::poreContrast, 0.45}, {&L::poreLength, 9},
     {&L::ribbon, 0.08}, {&L::stripeSpacing, 16}, {&L::stripeWidth, 0.2}, {&L::stripeStrength, 0.4},
     {&L::stripeBreak, 0.5}, {&L::stripeColor, {100, 55, 30}}}},
    // Jelutong: pale and plain
    {205, Kind::kDiffusePorous, {{&L::ringContrast, 0.05}, {&L::poreContrast, 0.15}}},
    // Kingwood: violet-brown with black stripes
    {206, Kind::kRosewood, {{&L::stripeColor, {25, 10, 15}}, {&L::stripeSpacing, 6},
     {&L::stripeWidth, 0.35}, {&L::stripeIrregular, 0.5}, {&L::stripeBreak, 0.2}}},
    // Koa: golden-brown curl
    {207, Kind::kTropical, {{&L::curl, 0.16}, {&L::curlPeriod, 15}, {&L::stripeSpacing, 16},
     {&L::stripeWidth, 0.2}, {&L::stripeStrength, 0.35}, {&L::stripeBreak, 0.5},
     {&L::stripeColor, {90, 55, 30}}}},
    // Lacewood: dense lens-shaped ray flecks
    {208, Kind::kDiffusePorous, {{&L::ringContrast, 0.05}, {&L::fleckDensity, 16},
     {&L::fleckLength, 16}, {&L::fleckWidth, 4}, {&L::fleckStrength, 0.7},
     {&L::fleckColor, {150, 85, 55}}, {&L::base, {200, 140, 85}}}},
    // Limba: pale olive-brown, some grey-black streaks
    {209, Kind::kTropical, {{&L::stripeSpacing, 20}, {&L::stripeWidth, 0.2},
     {&L::stripeStrength, 0.5}, {&L::stripeBreak, 0.6}, {&L::stripeSoft, 2},
     {&L::stripeColor, {70, 60, 45}}}},
    // Madrone: burl with eyes
    {210, Kind::kDiffusePorous, {{&L::eyes, 24}, {&L::swirl, 12}, {&L::burl, 14},
     {&L::ringSpacing, 9}, {&L::ringContrast, 0.35}, {&L::latewood, 0.2}, {&L::ringEdge, 1.5},
     {&L::base, {204, 146, 122}}, {&L::grainWarp, 10}, {&L::mottle, 0.15}}},
    // Mahogany: ribbon stripe, visible pores
    {211, Kind::kTropical, {{&L::ribbon, 0.12}, {&L::ribbonSpacing, 20}, {&L::poreDensity, 4},
     {&L::poreContrast, 0.4}, {&L::poreLength, 8}}},
    // Maple: creamy, fine rings, faint curl; creamier than the catalogue's near-white
    {212, Kind::kDiffusePorous, {{&L::ringContrast, 0.14}, {&L::poreContrast, 0.08},
     {&L::curl, 0.03}, {&L::base, {245, 234, 207}}, {&L::lightness, 0.96}}},
    // Myrtlewood: variegated, burly
    // Golden brown with grey-green zones rather than the catalogue's plain grey.
    {213, Kind::kDiffusePorous, {{&L::eyes, 6}, {&L::swirl, 6}, {&L::grainWarp, 8},
     {&L::mottle, 0.2}, {&L::base, {190, 170, 130}}, {&L::alt, {162, 156, 118}},
     {&L::altAmount, 0.8}, {&L::curl, 0.05}, {&L::curlPeriod, 14}, {&L::stripeSpacing, 25},
     {&L::stripeWidth, 0.12}, {&L::stripeStrength, 0.45}, {&L::stripeBreak, 0.6},
     {&L::stripeSoft, 2}, {&L::stripeColor, {95, 80, 55}}}},
    // Oak: pores and rays
    {214, Kind::kRingPorous, {{&L::poreDensity, 18}, {&L::poreContrast, 0.55}, {&L::zoneTone, 0.3},
     {&L::rayDensity, 2}, {&L::rayContrast, 0.45}, {&L::rayLength, 16}, {&L::rayWidth, 0.65},
     {&L::ringContrast, 0.2}}},
    // Olivewood: cream with wild dark streaks
    {215, Kind::kDiffusePorous, {{&L::grainWarp, 8}, {&L::grainWave, 8}, {&L::stripeSpacing, 12},
     {&L::stripeWidth, 0.25}, {&L::stripeIrregular, 0.9}, {&L::stripeWarp, 0.6},
     {&L::stripeBreak, 0.3}, {&L::stripeStrength, 0.85}, {&L::stripeColor, {90, 60, 35}}}},
    // Osage orange: bright, ring porous; the catalogue's yellow is too bright for wood
    {216, Kind::kRingPorous, {{&L::ringContrast, 0.35}, {&L::poreContrast, 0.4},
     {&L::base, {208, 170, 45}}}},
    // Padouk: orange-red, coarse, interlocked
    {217, Kind::kTropical, {{&L::ribbon, 0.1}, {&L::poreDensity, 4}, {&L::poreContrast, 0.45}}},
    // Pearwood: very fine, even
    {218, Kind::kDiffusePorous, {{&L::ringContrast, 0.06}, {&L::poreContrast, 0.1},
     {&L::fibre, 0.05}}},
    // Pequia amarello: yellow, faint stripes
    {219, Kind::kTropical, {{&L::ribbon, 0.06}}},
    // Pink ivory: pink with chatoyant curl
    {220, Kind::kTropical, {{&L::curl, 0.06}, {&L::curlPeriod, 16}}},
    // Poplar: greenish heart, a purple streak
    // Cream to olive, not the catalogue's gold.
    {221, Kind::kDiffusePorous, {{&L::base, {214, 190, 120}}, {&L::alt, {175, 172, 118}},
     {&L::altAmount, 0.6}, {&L::stripeSpacing, 50}, {&L::stripeWidth, 0.15},
     {&L::stripeStrength, 0.4}, {&L::stripeSoft, 3}, {&L::stripeBreak, 0.5},
     {&L::stripeColor, {120, 90, 100}}}},
    // Purpleheart
    {222, Kind::kTropical, {{&L::ribbon, 0.08}}},
    // Redwood: softwood
    {223, Kind::kSoftwood, {{&L::ringContrast, 0.4}, {&L::ringSpacing, 14},
     {&L::base, {150, 70, 50}}}},
    // Santos rosewood
    {224, Kind::kRosewood, {{&L::stripeColor, {70, 35, 30}}}},
    // Indian rosewood: purple-brown rather than the catalogue's wine red
    {225, Kind::kRosewood, {{&L::stripeColor, {30, 12, 15}}, {&L::base, {74, 36, 38}}}},
    // Honduras rosewood: brown, not the catalogue's olive
    {226, Kind::kRosewood, {{&L::stripeColor, {70, 40, 25}}, {&L::base, {160, 105, 60}}}},
    // Madagascar rosewood
    {227, Kind::kRosewood, {{&L::stripeColor, {40, 12, 28}}, {&L::base, {98, 42, 60}}}},
    // Sapele: strong ribbon stripe
    {228, Kind::kTropical, {{&L::ribbon, 0.16}, {&L::ribbonSpacing, 30},
     {&L::base, {160, 80, 58}}}},
    // Brazilian rosewood: black spidery veins
    {229, Kind::kRosewood, {{&L::stripeColor, {25, 15, 10}}, {&L::stripeWidth, 0.15},
     {&L::stripeWarp, 0.6}}},
    // Sassafras: ring porous
    {230, Kind::kRingPorous, {{&L::ringContrast, 0.2}, {&L::base, {196, 145, 70}}}},
    // Sycamore: quartersawn flecks
    {231, Kind::kDiffusePorous, {{&L::fleckDensity, 22}, {&L::fleckLength, 9},
     {&L::fleckWidth, 2.2}, {&L::fleckStrength, 0.5}, {&L::fleckColor, {165, 95, 60}},
     {&L::base, {222, 165, 110}}}},
    // Tambootie: dark, dense, streaky
    {232, Kind::kRosewood, {{&L::stripeColor, {80, 40, 30}}, {&L::stripeStrength, 0.5}}},
    // Teak: golden-brown with dark streaks; the catalogue's is a red
    {233, Kind::kRingPorous, {{&L::poreContrast, 0.3}, {&L::stripeSpacing, 20},
     {&L::stripeWidth, 0.15}, {&L::stripeStrength, 0.5}, {&L::stripeBreak, 0.5},
     {&L::stripeColor, {70, 45, 25}}, {&L::base, {150, 100, 55}}}},
    // Tulipwood: salmon with rose stripes
    {234, Kind::kRosewood, {{&L::stripeColor, {165, 45, 45}}, {&L::stripeSpacing, 9},
     {&L::stripeWidth, 0.3}, {&L::stripeStrength, 1}, {&L::stripeBreak, 0.3}, {&L::stripeSoft, 1},
     {&L::stripeTone, 0.2}}},
    // Verawood: olive, interlocked, fine dark lines
    {235, Kind::kTropical, {{&L::ribbon, 0.1}, {&L::stripeSpacing, 7}, {&L::stripeWidth, 0.12},
     {&L::stripeStrength, 0.4}, {&L::stripeColor, {60, 70, 40}}}},
    // Wenge: very dark with light and black lines
    {236, Kind::kTropical, {{&L::stripeSpacing, 4}, {&L::stripeWidth, 0.35},
     {&L::stripeStrength, 0.8}, {&L::stripeIrregular, 0.5}, {&L::stripeColor, {20, 12, 10}},
     {&L::poreDensity, 5}, {&L::poreContrast, 0.4}}},
    // Willow: pale brown, plain
    {237, Kind::kDiffusePorous, {{&L::mottle, 0.12}, {&L::base, {205, 155, 100}}}},
    // Yew: tight rings, pin knots
    {238, Kind::kSoftwood, {{&L::ringSpacing, 8}, {&L::ringContrast, 0.4}, {&L::eyes, 5},
     {&L::swirl, 4}, {&L::eyeSize, 0.9}, {&L::base, {175, 100, 60}}, {&L::alt, {140, 75, 80}},
     {&L::altAmount, 0.5}}},
    // Zebrawood: crisp dark stripes
    {239, Kind::kTropical, {{&L::stripeSpacing, 12}, {&L::stripeWidth, 0.4},
     {&L::stripeIrregular, 0.35}, {&L::stripeStrength, 0.9}, {&L::stripeWarp, 0.15},
     {&L::stripeSoft, 0.9}, {&L::stripeColor, {75, 50, 30}}, {&L::stretch, 0.15},
     {&L::grainWave, 1}}},
    // Ziricote: dark with spidery black lines
    {240, Kind::kRosewood, {{&L::stripeColor, {15, 10, 8}}, {&L::stripeSpacing, 6},
     {&L::stripeWidth, 0.12}, {&L::stripeWarp, 0.8}, {&L::stripeStrength, 1}, {&L::grainWarp, 8},
     {&L::alt, {95, 80, 65}}, {&L::altAmount, 0.6}}},
    // Yellowheart: bright yellow, fine; yellow rather than the catalogue's lemon
    {241, Kind::kTropical, {{&L::ribbon, 0.05}, {&L::base, {246, 226, 112}},
     {&L::lightness, 0.97}}},
    // Bocote: wavy dark stripes
    {242, Kind::kTropical, {{&L::grainWave, 6}, {&L::stripeSpacing, 8}, {&L::stripeWidth, 0.3},
     {&L::stripeIrregular, 0.7}, {&L::stripeStrength, 0.9}, {&L::stripeWarp, 0.3},
     {&L::stripeColor, {45, 30, 20}}, {&L::eyes, 3}, {&L::swirl, 5}}},
};
// clang-format on

}  // namespace

WoodLook LookFor(const TextureRow& row) {
    for (const Wood& wood : kWoods) {
        if (wood.id == row.id) {
            WoodLook look = Start(wood.kind);
            for (const Mark& mark : wood.marks) {
                mark.ApplyTo(look);
            }
            return look;
        }
    }
    return {};
}

}  // namespace tvotexture
