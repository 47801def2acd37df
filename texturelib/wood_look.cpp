// The look of each wood. Starting points by kind of wood, then each species' own marks.
#include "texturelib/wood_look.h"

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

// Rosewoods: dark veins over a fine, lustrous ground.
WoodLook Rosewood(Rgb vein) {
    WoodLook l = Tropical();
    l.stripeSpacing = 9;
    l.stripeWidth = 0.3;
    l.stripeIrregular = 0.7;
    l.stripeStrength = 0.85;
    l.stripeWarp = 0.35;
    l.stripeBreak = 0.5;
    l.stripeSoft = 1.2;
    l.stripeColor = vein;
    l.mottle = 0.12;
    return l;
}

}  // namespace

WoodLook LookFor(const TextureRow& row) {
    WoodLook l;
    switch (row.id) {
        case 101:  // Mesquite: wandering grain, dark mineral streaks and specks
            l = DiffusePorous();
            l.grainWarp = 6;
            l.grainWave = 5;
            l.poreDensity = 4;
            l.poreContrast = 0.35;
            l.stripeSpacing = 18;
            l.stripeWidth = 0.15;
            l.stripeIrregular = 0.8;
            l.stripeBreak = 0.7;
            l.stripeStrength = 0.6;
            l.stripeColor = {60, 30, 25};
            l.specks = 0.4;
            l.mottle = 0.15;
            break;
        case 102:  // Redheart: even red, fine
            l = Tropical();
            l.mottle = 0.1;
            l.ribbon = 0.05;
            break;
        case 180:  // Birch: pale, faint rings and a soft sheen
            l = DiffusePorous();
            l.ringContrast = 0.12;
            l.poreContrast = 0.12;
            l.base = Rgb{246, 233, 210};
            l.lightness = 0.96;
            break;
        case 181:  // Walnut: purplish streaks, visible pores
            l = DiffusePorous();
            l.poreDensity = 4;
            l.poreContrast = 0.45;
            l.poreLength = 9;
            l.ringContrast = 0.2;
            // The catalogue's walnut is greyish pink; the wood is chocolate with purple tones.
            l.base = Rgb{128, 90, 70};
            l.alt = {120, 85, 90};
            l.altAmount = 0.6;
            l.mottle = 0.12;
            break;
        case 182:  // Ash: light, strong pore bands
            l = RingPorous();
            l.lightness = 1.0;
            break;
        case 184:  // Beech: small dark ray flecks everywhere
            l = DiffusePorous();
            l.rayDensity = 6;
            l.rayContrast = 0.35;
            l.rayLength = 5;
            l.rayWidth = 0.7;
            l.poreContrast = 0.1;
            l.stretch = 0.15;
            l.grainWave = 1;
            l.lightness = 0.97;
            break;
        case 185:  // Basswood: almost featureless
            l = DiffusePorous();
            l.ringContrast = 0.07;
            l.poreContrast = 0.08;
            l.fibre = 0.05;
            l.lightness = 0.97;
            break;
        case 186:  // African blackwood: near black with purple-brown streaks
            l = Rosewood({15, 10, 14});
            l.base = Rgb{60, 44, 58};
            l.stripeSpacing = 7;
            break;
        case 187:  // Bloodwood
            l = Tropical();
            l.ribbon = 0.06;
            l.stripeSpacing = 20;
            l.stripeWidth = 0.2;
            l.stripeStrength = 0.3;
            l.stripeBreak = 0.6;
            l.stripeColor = {90, 12, 20};
            l.base = Rgb{148, 26, 34};  // red rather than the catalogue's crimson
            break;
        case 188:  // Bubinga: pink-red with purple veins and a wavy figure
            l = Tropical();
            l.curl = 0.1;
            l.curlPeriod = 14;
            l.curlTilt = 1;
            l.stripeSpacing = 11;
            l.stripeWidth = 0.12;
            l.stripeStrength = 0.6;
            l.stripeBreak = 0.4;
            l.stripeColor = {100, 40, 45};
            break;
        case 189:  // Canarywood: yellow-orange with brown streaks
            l = Tropical();
            l.stripeSpacing = 10;
            l.stripeWidth = 0.25;
            l.stripeStrength = 0.5;
            l.stripeColor = {130, 70, 30};
            l.alt = {200, 140, 50};
            l.altAmount = 0.5;
            break;
        case 190:  // Chakte-kok: red-orange bands
            l = Tropical();
            l.stripeSpacing = 12;
            l.stripeWidth = 0.3;
            l.stripeStrength = 0.6;
            l.stripeSoft = 1.5;
            l.stripeBreak = 0.4;
            l.stripeColor = {130, 35, 30};
            l.mottle = 0.15;
            break;
        case 191:  // Chakte-viga: orange, fine
            l = Tropical();
            l.mottle = 0.1;
            break;
        case 192:  // Chechem: red-brown with dark and golden streaks
            l = Rosewood({70, 25, 15});
            l.alt = {190, 120, 60};
            l.altAmount = 0.5;
            break;
        case 193:  // Cherry: fine, with a few gum flecks
            l = DiffusePorous();
            l.poreContrast = 0.18;
            l.ringContrast = 0.12;
            l.specks = 0.08;
            l.base = Rgb{182, 106, 78};  // warmer than the catalogue's pink
            l.alt = {165, 88, 62};
            l.altAmount = 0.5;
            break;
        case 194:  // Cocobolo: orange-red with black lines
            l = Rosewood({40, 15, 10});
            l.stripeSpacing = 8;
            l.stripeWidth = 0.18;
            l.alt = {190, 110, 60};
            l.altAmount = 0.5;
            break;
        case 195:  // Cottonwood: pale, plain
            l = DiffusePorous();
            l.ringContrast = 0.08;
            l.poreContrast = 0.1;
            l.mottle = 0.1;
            break;
        case 196:  // Cypress: softwood, strong rings
            l = Softwood();
            l.ringSpacing = 18;
            break;
        case 197:  // Ebony: black, faint brown streaks
            l = Tropical();
            l.base = Rgb{40, 37, 32};
            l.stripeSpacing = 10;
            l.stripeColor = {70, 58, 45};
            l.stripeStrength = 0.35;
            l.stripeBreak = 0.7;
            l.stripeWidth = 0.2;
            l.poreContrast = 0.15;
            break;
        case 198:  // Elm: ring porous with wavy latewood
            l = RingPorous();
            l.grainWarp = 5;
            l.ringWarp = 0.35;
            l.ringContrast = 0.3;
            l.poreDensity = 12;
            l.base = Rgb{178, 115, 62};
            break;
        case 199:  // Goncalo alves: dark brown streaks on tan
            l = Rosewood({55, 35, 25});
            l.stripeSpacing = 14;
            l.stripeWidth = 0.25;
            l.stripeSoft = 1.8;
            break;
        case 200:  // Gum: mottled, dark streaks
            l = DiffusePorous();
            l.poreContrast = 0.12;
            l.mottle = 0.15;
            l.base = Rgb{180, 102, 70};
            l.stripeSpacing = 25;
            l.stripeWidth = 0.15;
            l.stripeStrength = 0.4;
            l.stripeBreak = 0.6;
            l.stripeSoft = 2;
            l.stripeColor = {110, 60, 40};
            break;
        case 201:  // Hackberry: pale, ring porous
            l = RingPorous();
            l.poreContrast = 0.4;
            break;
        case 202:  // Hickory: ring porous, sapwood and heartwood streaks
            l = RingPorous();
            l.alt = {170, 110, 60};
            l.altAmount = 0.7;
            l.ringContrast = 0.2;
            break;
        case 203:  // Holly: ivory, almost without grain
            l = DiffusePorous();
            l.ringContrast = 0.04;
            l.poreContrast = 0.05;
            l.fibre = 0.05;
            l.mottle = 0.05;
            l.base = Rgb{250, 246, 232};
            l.lightness = 0.97;
            break;
        case 204:  // Jatoba: red-brown, coarse, darker streaks
            l = Tropical();
            l.poreDensity = 4;
            l.poreContrast = 0.45;
            l.poreLength = 9;
            l.ribbon = 0.08;
            l.stripeSpacing = 16;
            l.stripeWidth = 0.2;
            l.stripeStrength = 0.4;
            l.stripeBreak = 0.5;
            l.stripeColor = {100, 55, 30};
            break;
        case 205:  // Jelutong: pale and plain
            l = DiffusePorous();
            l.ringContrast = 0.05;
            l.poreContrast = 0.15;
            break;
        case 206:  // Kingwood: violet-brown with black stripes
            l = Rosewood({25, 10, 15});
            l.stripeSpacing = 6;
            l.stripeWidth = 0.35;
            l.stripeIrregular = 0.5;
            l.stripeBreak = 0.2;
            break;
        case 207:  // Koa: golden-brown curl
            l = Tropical();
            l.curl = 0.16;
            l.curlPeriod = 15;
            l.stripeSpacing = 16;
            l.stripeWidth = 0.2;
            l.stripeStrength = 0.35;
            l.stripeBreak = 0.5;
            l.stripeColor = {90, 55, 30};
            break;
        case 208:  // Lacewood: dense lens-shaped ray flecks
            l = DiffusePorous();
            l.ringContrast = 0.05;
            l.fleckDensity = 16;
            l.fleckLength = 16;
            l.fleckWidth = 4;
            l.fleckStrength = 0.7;
            l.fleckColor = {150, 85, 55};
            l.base = Rgb{200, 140, 85};
            break;
        case 209:  // Limba: pale olive-brown, some grey-black streaks
            l = Tropical();
            l.stripeSpacing = 20;
            l.stripeWidth = 0.2;
            l.stripeStrength = 0.5;
            l.stripeBreak = 0.6;
            l.stripeSoft = 2;
            l.stripeColor = {70, 60, 45};
            break;
        case 210:  // Madrone: burl with eyes
            l = DiffusePorous();
            l.eyes = 24;
            l.swirl = 12;
            l.burl = 14;
            l.ringSpacing = 9;
            l.ringContrast = 0.35;
            l.latewood = 0.2;
            l.ringEdge = 1.5;
            l.base = Rgb{204, 146, 122};
            l.grainWarp = 10;
            l.mottle = 0.15;
            break;
        case 211:  // Mahogany: ribbon stripe, visible pores
            l = Tropical();
            l.ribbon = 0.12;
            l.ribbonSpacing = 20;
            l.poreDensity = 4;
            l.poreContrast = 0.4;
            l.poreLength = 8;
            break;
        case 212:  // Maple: creamy, fine rings, faint curl
            l = DiffusePorous();
            l.ringContrast = 0.14;
            l.poreContrast = 0.08;
            l.curl = 0.03;
            l.base = Rgb{245, 234, 207};  // creamier than the catalogue's near-white
            l.lightness = 0.96;
            break;
        case 213:  // Myrtlewood: variegated, burly
            l = DiffusePorous();
            l.eyes = 6;
            l.swirl = 6;
            l.grainWarp = 8;
            l.mottle = 0.2;
            // Golden brown with grey-green zones rather than the catalogue's plain grey.
            l.base = Rgb{190, 170, 130};
            l.alt = {162, 156, 118};
            l.altAmount = 0.8;
            l.curl = 0.05;
            l.curlPeriod = 14;
            l.stripeSpacing = 25;
            l.stripeWidth = 0.12;
            l.stripeStrength = 0.45;
            l.stripeBreak = 0.6;
            l.stripeSoft = 2;
            l.stripeColor = {95, 80, 55};
            break;
        case 214:  // Oak: pores and rays
            l = RingPorous();
            l.poreDensity = 18;
            l.poreContrast = 0.55;
            l.zoneTone = 0.3;
            l.rayDensity = 2;
            l.rayContrast = 0.45;
            l.rayLength = 16;
            l.rayWidth = 0.65;
            l.ringContrast = 0.2;
            break;
        case 215:  // Olivewood: cream with wild dark streaks
            l = DiffusePorous();
            l.grainWarp = 8;
            l.grainWave = 8;
            l.stripeSpacing = 12;
            l.stripeWidth = 0.25;
            l.stripeIrregular = 0.9;
            l.stripeWarp = 0.6;
            l.stripeBreak = 0.3;
            l.stripeStrength = 0.85;
            l.stripeColor = {90, 60, 35};
            break;
        case 216:  // Osage orange: bright, ring porous
            l = RingPorous();
            l.ringContrast = 0.35;
            l.poreContrast = 0.4;
            l.base = Rgb{208, 170, 45};  // the catalogue's yellow is too bright for wood
            break;
        case 217:  // Padouk: orange-red, coarse, interlocked
            l = Tropical();
            l.ribbon = 0.1;
            l.poreDensity = 4;
            l.poreContrast = 0.45;
            break;
        case 218:  // Pearwood: very fine, even
            l = DiffusePorous();
            l.ringContrast = 0.06;
            l.poreContrast = 0.1;
            l.fibre = 0.05;
            break;
        case 219:  // Pequia amarello: yellow, faint stripes
            l = Tropical();
            l.ribbon = 0.06;
            break;
        case 220:  // Pink ivory: pink with chatoyant curl
            l = Tropical();
            l.curl = 0.06;
            l.curlPeriod = 16;
            break;
        case 221:  // Poplar: greenish heart, a purple streak
            l = DiffusePorous();
            // Cream to olive, not the catalogue's gold.
            l.base = Rgb{214, 190, 120};
            l.alt = {175, 172, 118};
            l.altAmount = 0.6;
            l.stripeSpacing = 50;
            l.stripeWidth = 0.15;
            l.stripeStrength = 0.4;
            l.stripeSoft = 3;
            l.stripeBreak = 0.5;
            l.stripeColor = {120, 90, 100};
            break;
        case 222:  // Purpleheart
            l = Tropical();
            l.ribbon = 0.08;
            break;
        case 223:  // Redwood: softwood
            l = Softwood();
            l.ringContrast = 0.4;
            l.ringSpacing = 14;
            l.base = Rgb{150, 70, 50};
            break;
        case 224:  // Santos rosewood
            l = Rosewood({70, 35, 30});
            break;
        case 225:  // Indian rosewood
            l = Rosewood({30, 12, 15});
            l.base = Rgb{74, 36, 38};  // purple-brown rather than the catalogue's wine red
            break;
        case 226:  // Honduras rosewood
            l = Rosewood({70, 40, 25});
            l.base = Rgb{160, 105, 60};  // brown, not the catalogue's olive
            break;
        case 227:  // Madagascar rosewood
            l = Rosewood({40, 12, 28});
            l.base = Rgb{98, 42, 60};
            break;
        case 228:  // Sapele: strong ribbon stripe
            l = Tropical();
            l.ribbon = 0.16;
            l.ribbonSpacing = 30;
            l.base = Rgb{160, 80, 58};
            break;
        case 229:  // Brazilian rosewood: black spidery veins
            l = Rosewood({25, 15, 10});
            l.stripeWidth = 0.15;
            l.stripeWarp = 0.6;
            break;
        case 230:  // Sassafras: ring porous
            l = RingPorous();
            l.ringContrast = 0.2;
            l.base = Rgb{196, 145, 70};
            break;
        case 231:  // Sycamore: quartersawn flecks
            l = DiffusePorous();
            l.fleckDensity = 22;
            l.fleckLength = 9;
            l.fleckWidth = 2.2;
            l.fleckStrength = 0.5;
            l.fleckColor = {165, 95, 60};
            l.base = Rgb{222, 165, 110};
            break;
        case 232:  // Tambootie: dark, dense, streaky
            l = Rosewood({80, 40, 30});
            l.stripeStrength = 0.5;
            break;
        case 233:  // Teak: golden-brown with dark streaks
            l = RingPorous();
            l.poreContrast = 0.3;
            l.stripeSpacing = 20;
            l.stripeWidth = 0.15;
            l.stripeStrength = 0.5;
            l.stripeBreak = 0.5;
            l.stripeColor = {70, 45, 25};
            l.base = Rgb{150, 100, 55};  // golden brown; the catalogue's is a red
            break;
        case 234:  // Tulipwood: salmon with rose stripes
            l = Rosewood({165, 45, 45});
            l.stripeSpacing = 9;
            l.stripeWidth = 0.3;
            l.stripeStrength = 1;
            l.stripeBreak = 0.3;
            l.stripeSoft = 1;
            l.stripeTone = 0.2;
            break;
        case 235:  // Verawood: olive, interlocked, fine dark lines
            l = Tropical();
            l.ribbon = 0.1;
            l.stripeSpacing = 7;
            l.stripeWidth = 0.12;
            l.stripeStrength = 0.4;
            l.stripeColor = {60, 70, 40};
            break;
        case 236:  // Wenge: very dark with light and black lines
            l = Tropical();
            l.stripeSpacing = 4;
            l.stripeWidth = 0.35;
            l.stripeStrength = 0.8;
            l.stripeIrregular = 0.5;
            l.stripeColor = {20, 12, 10};
            l.poreDensity = 5;
            l.poreContrast = 0.4;
            break;
        case 237:  // Willow: pale brown, plain
            l = DiffusePorous();
            l.mottle = 0.12;
            l.base = Rgb{205, 155, 100};
            break;
        case 238:  // Yew: tight rings, pin knots
            l = Softwood();
            l.ringSpacing = 8;
            l.ringContrast = 0.4;
            l.eyes = 5;
            l.swirl = 4;
            l.eyeSize = 0.9;
            l.base = Rgb{175, 100, 60};
            l.alt = {140, 75, 80};
            l.altAmount = 0.5;
            break;
        case 239:  // Zebrawood: crisp dark stripes
            l = Tropical();
            l.stripeSpacing = 12;
            l.stripeWidth = 0.4;
            l.stripeIrregular = 0.35;
            l.stripeStrength = 0.9;
            l.stripeWarp = 0.15;
            l.stripeSoft = 0.9;
            l.stripeColor = {75, 50, 30};
            l.stretch = 0.15;
            l.grainWave = 1;
            break;
        case 240:  // Ziricote: dark with spidery black lines
            l = Rosewood({15, 10, 8});
            l.stripeSpacing = 6;
            l.stripeWidth = 0.12;
            l.stripeWarp = 0.8;
            l.stripeStrength = 1;
            l.grainWarp = 8;
            l.alt = {95, 80, 65};
            l.altAmount = 0.6;
            break;
        case 241:  // Yellowheart: bright yellow, fine
            l = Tropical();
            l.ribbon = 0.05;
            l.base = Rgb{246, 226, 112};  // yellow rather than the catalogue's lemon
            l.lightness = 0.97;
            break;
        case 242:  // Bocote: wavy dark stripes
            l = Tropical();
            l.grainWave = 6;
            l.stripeSpacing = 8;
            l.stripeWidth = 0.3;
            l.stripeIrregular = 0.7;
            l.stripeStrength = 0.9;
            l.stripeWarp = 0.3;
            l.stripeColor = {45, 30, 20};
            l.eyes = 3;
            l.swirl = 5;
            break;
        default:
            break;
    }
    return l;
}

}  // namespace tvotexture
