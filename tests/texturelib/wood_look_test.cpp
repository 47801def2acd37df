// Each wood's look is data the painter is given; the baked library is painted from it, so a look
// that changes repaints a wood unseen. Every id of the library (and one it has not) is held to the
// looks written down in tests/data/wood_looks.txt, field by field. TORNIVO_WRITE_GOLDENS=<folder>
// writes the list afresh there, for a look changed on purpose.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "texturelib/wood_look.h"
#include "texturelib/wood_table.h"

namespace {

using tvotexture::Rgb;
using tvotexture::WoodLook;

// The shortest text that reads back as the same double.
std::string Number(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string Colour(const Rgb& c) {
    return Number(c.r) + "," + Number(c.g) + "," + Number(c.b);
}

// One line of every field, in the order of the struct.
std::string Describe(int id, const WoodLook& l) {
    std::ostringstream out;
    const auto put = [&out](const char* name, const std::string& value) {
        out << ' ' << name << '=' << value;
    };
    out << id;
    put("grainWave", Number(l.grainWave));
    put("grainWarp", Number(l.grainWarp));
    put("stretch", Number(l.stretch));
    put("ringSpacing", Number(l.ringSpacing));
    put("ringContrast", Number(l.ringContrast));
    put("latewood", Number(l.latewood));
    put("ringSoftness", Number(l.ringSoftness));
    put("ringEdge", Number(l.ringEdge));
    put("ringUneven", Number(l.ringUneven));
    put("ringWarp", Number(l.ringWarp));
    put("ringVariety", Number(l.ringVariety));
    put("pores", std::to_string(static_cast<int>(l.pores)));
    put("poreDensity", Number(l.poreDensity));
    put("poreContrast", Number(l.poreContrast));
    put("poreLength", Number(l.poreLength));
    put("poreWidth", Number(l.poreWidth));
    put("poreZone", Number(l.poreZone));
    put("zoneTone", Number(l.zoneTone));
    put("rayDensity", Number(l.rayDensity));
    put("rayContrast", Number(l.rayContrast));
    put("rayLength", Number(l.rayLength));
    put("rayWidth", Number(l.rayWidth));
    put("fleckDensity", Number(l.fleckDensity));
    put("fleckLength", Number(l.fleckLength));
    put("fleckWidth", Number(l.fleckWidth));
    put("fleckStrength", Number(l.fleckStrength));
    put("fleckColor", Colour(l.fleckColor));
    put("fibre", Number(l.fibre));
    put("fibreLength", Number(l.fibreLength));
    put("mottle", Number(l.mottle));
    put("speckle", Number(l.speckle));
    put("stripeSpacing", Number(l.stripeSpacing));
    put("stripeStrength", Number(l.stripeStrength));
    put("stripeWidth", Number(l.stripeWidth));
    put("stripeIrregular", Number(l.stripeIrregular));
    put("stripeWarp", Number(l.stripeWarp));
    put("stripeBreak", Number(l.stripeBreak));
    put("stripeSoft", Number(l.stripeSoft));
    put("stripeColor", Colour(l.stripeColor));
    put("curl", Number(l.curl));
    put("curlPeriod", Number(l.curlPeriod));
    put("curlTilt", std::to_string(l.curlTilt));
    put("ribbon", Number(l.ribbon));
    put("ribbonSpacing", Number(l.ribbonSpacing));
    put("burl", Number(l.burl));
    put("eyes", std::to_string(l.eyes));
    put("swirl", Number(l.swirl));
    put("eyeSize", Number(l.eyeSize));
    put("specks", Number(l.specks));
    put("base", l.base ? Colour(*l.base) : std::string("none"));
    put("alt", Colour(l.alt));
    put("altAmount", Number(l.altAmount));
    put("lightness", Number(l.lightness));
    put("stripeTone", Number(l.stripeTone));
    return out.str();
}

TEST(WoodLooks, EveryWoodIsPaintedWithTheLookWrittenDownForIt) {
    std::vector<tvotexture::TextureRow> rows(tvotexture::kTextures.begin(),
                                             tvotexture::kTextures.end());
    // An id the library does not hold gets the plain look.
    rows.push_back({183, 100, 100, "None", {128, 128, 128}});
    std::vector<std::string> lines;
    for (const tvotexture::TextureRow& row : rows) {
        lines.push_back(Describe(row.id, tvotexture::LookFor(row)));
    }

    if (const char* folder = std::getenv("TORNIVO_WRITE_GOLDENS"); folder != nullptr) {
        std::ofstream out(std::string(folder) + "/wood_looks.txt");
        for (const std::string& line : lines) {
            out << line << '\n';
        }
    }
    std::ifstream in(TORNIVO_SOURCE_DIR "/tests/data/wood_looks.txt");
    ASSERT_TRUE(in) << "no tests/data/wood_looks.txt";
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);) {
        expected.push_back(line);
    }
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], expected[i]);
    }
}

}  // namespace
