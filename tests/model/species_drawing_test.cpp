// The catalogue's brushes and textures. Guarded faults: a species drawn with the wrong wood for
// the display quality, caches that rebuild what they hold (or hand out what they freed), an
// image that cannot be read being retried on every paint, and a deleted species' image coming
// back under another name.
#include <gtest/gtest.h>

#include <string>

#include "model/species.h"
#include "model/texture_bitmap.h"
#include "platform/memory_registry.h"
#include "texture_test_support.h"

namespace {

using Node = cSpecies::CSPECIESNODE;
using texture_test::FakeImageLoads;
using texture_test::LibraryTextureSize;
using texture_test::ScopedDisplayQuality;
using texture_test::ScopedFakeImageLoader;
using texture_test::TempFile;

// Gives {0, 0} for a brush without a pattern, so a solid brush yields a size to compare instead of
// a read through an absent pattern.
SIZE PatternSize(const CBrush* brush) {
    const auto& pattern = brush->Spec().pattern;
    return pattern ? SIZE{pattern->width, pattern->height} : SIZE{};
}

// The store is declared before the catalogue because members are destroyed in reverse order: a
// changed catalogue saves itself when it ends and still needs the store then. Each test gets a
// new, empty store, so it starts from the built-in species alone.
class SpeciesDrawing : public ::testing::Test {
protected:
    platform::MemoryRegistry m_store;
    cSpecies m_species{m_store};
};

TEST_F(SpeciesDrawing, BuiltInTextureBrushNeedsTheExactName) {
    ScopedDisplayQuality quality(1);
    // The colour is found whatever the case, but the texture number needs the exact name. "walnut"
    // therefore gets Walnut's colour with number 0, which leaves a solid brush even at quality 1.
    CBrush* lower = m_species.GetBrush("walnut");
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->Spec().style, BS_SOLID);
    EXPECT_EQ(lower->Spec().color, RGB(152, 112, 107));

    CBrush* exact = m_species.GetBrush("Walnut");
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->Spec().style, BS_PATTERN);
    // The size of the pattern tells which wood was used: 181 is the texture number of Walnut in
    // the built-in table.
    EXPECT_EQ(PatternSize(exact), LibraryTextureSize(181));
}

TEST_F(SpeciesDrawing, SolidBrushesAreSharedByColourAtDisplayQualityZero) {
    ScopedDisplayQuality quality(0);
    CBrush* redheart = m_species.GetBrush("Redheart");
    // Both species have the colour RGB(137, 50, 37). At quality 0 the wood plays no part, so the
    // second request must find the first one's brush.
    EXPECT_EQ(m_species.GetBrush("Redwood"), redheart);
    EXPECT_EQ(redheart->Spec().style, BS_SOLID);
    EXPECT_EQ(redheart->Spec().color, RGB(137, 50, 37));
    // A name nobody knows is black.
    EXPECT_EQ(m_species.GetBrush("Unobtainium")->Spec().color, RGB(0, 0, 0));
    EXPECT_EQ(m_species.GetBrush(nullptr)->Spec().color, RGB(0, 0, 0));
}

TEST_F(SpeciesDrawing, EqualColoursWithDifferentWoodsAreTwoPatternBrushes) {
    ScopedDisplayQuality quality(1);
    CBrush* redheart = m_species.GetBrush("Redheart");
    CBrush* redwood = m_species.GetBrush("Redwood");
    // The same two species as at quality 0, but here the cache has to tell brushes apart by wood
    // as well as colour. Matching on colour alone would paint Redwood with Redheart's texture 102
    // instead of 223.
    EXPECT_NE(redheart, redwood);
    EXPECT_EQ(redheart->Spec().style, BS_PATTERN);
    EXPECT_EQ(redwood->Spec().style, BS_PATTERN);
    EXPECT_EQ(PatternSize(redheart), LibraryTextureSize(102));
    EXPECT_EQ(PatternSize(redwood), LibraryTextureSize(223));
}

TEST_F(SpeciesDrawing, UserSpeciesIsASolidBrushAtEveryQuality) {
    // Texture number 0 and no image path: there is nothing to make a pattern from, so raising the
    // quality must change neither style nor colour.
    m_species.AddSpecies(Node("Tiger Stripe", RGB(10, 20, 30), cSpecies::SPECIES_CUSTOM, 0));
    for (int level : {0, 1, 2}) {
        ScopedDisplayQuality quality(level);
        CBrush* brush = m_species.GetBrush("Tiger Stripe");
        EXPECT_EQ(brush->Spec().style, BS_SOLID) << level;
        EXPECT_EQ(brush->Spec().color, RGB(10, 20, 30)) << level;
    }
}

TEST_F(SpeciesDrawing, ThreeBrushesStayCachedAndAFourthPushesOutTheFirst) {
    ScopedDisplayQuality quality(0);
    CBrush* ash = m_species.GetBrush("Ash");
    CBrush* birch = m_species.GetBrush("Birch");
    CBrush* ebony = m_species.GetBrush("Ebony");
    // A hit does not reorder the cache.
    EXPECT_EQ(m_species.GetBrush("Ash"), ash);
    // The cache is full with Ash, Birch and Ebony. Koa takes the place of Ash, the oldest by
    // creation, although Ash was the last one asked for.
    CBrush* koa = m_species.GetBrush("Koa");
    EXPECT_EQ(m_species.GetBrush("Birch"), birch);
    EXPECT_EQ(m_species.GetBrush("Ebony"), ebony);
    EXPECT_EQ(m_species.GetBrush("Koa"), koa);

    // Ash is made anew, pushing Birch out in its turn; Ebony and Koa stay.
    CBrush* again = m_species.GetBrush("Ash");
    // The new brush is compared with the two that are still cached, not with the old Ash brush:
    // that one has been pushed out, and its address may be used again. The colour shows that the
    // brush is really Ash's.
    EXPECT_NE(again, ebony);
    EXPECT_NE(again, koa);
    EXPECT_EQ(again->Spec().color, RGB(244, 210, 130));
    EXPECT_EQ(m_species.GetBrush("Ebony"), ebony);
    EXPECT_EQ(m_species.GetBrush("Koa"), koa);
    EXPECT_EQ(m_species.GetBrush("Ash"), again);
}

TEST_F(SpeciesDrawing, BuiltInTextureOnlyAtDisplayQualityTwo) {
    // The same catalogue is asked at the lower qualities first, so a null answer given there must
    // not be remembered as a failed load once the quality rises to 2.
    for (int level : {0, 1}) {
        ScopedDisplayQuality quality(level);
        EXPECT_EQ(m_species.GetTexture("Oak"), nullptr) << level;
    }
    ScopedDisplayQuality quality(2);
    CTextureBitmap* oak = m_species.GetTexture("Oak");
    ASSERT_NE(oak, nullptr);
    EXPECT_EQ(oak->GetPixelSize(), LibraryTextureSize(214));
    EXPECT_FALSE(oak->m_bStretch);
    // The same pointer again means that the texture came from the cache and was not built a second
    // time.
    EXPECT_EQ(m_species.GetTexture("Oak"), oak);
    // No texture for a species without one, nor for an unknown or missing name.
    EXPECT_EQ(m_species.GetTexture("See Instructions"), nullptr);
    EXPECT_EQ(m_species.GetTexture("Unobtainium"), nullptr);
    EXPECT_EQ(m_species.GetTexture(nullptr), nullptr);
}

TEST_F(SpeciesDrawing, UserImageAtEveryQualityStretchedWhenASizeIsZero) {
    ScopedFakeImageLoader loader;
    TempFile image("tornivo_species_image", "fake 70 35");
    struct Case {
        const char* name;
        double width;
        double height;
        bool stretched;
    };
    // One size of zero is enough to stretch the image, whichever of the two it is. With both sizes
    // given, the image keeps its 2 by 1 inches.
    const Case cases[] = {{"Burl Two By One", 2.0, 1.0, false},
                          {"Burl No Width", 0.0, 1.0, true},
                          {"Burl No Height", 3.0, 0.0, true}};
    for (const Case& c : cases) {
        m_species.AddSpecies(Node(c.name, RGB(255, 0, 0), cSpecies::SPECIES_CUSTOM,
                                  image.Path().c_str(), c.width, c.height));
    }
    // Unlike a built-in wood, a user's image is given at qualities 0 and 1 too.
    for (int level : {0, 1, 2}) {
        ScopedDisplayQuality quality(level);
        for (const Case& c : cases) {
            CTextureBitmap* texture = m_species.GetTexture(c.name);
            ASSERT_NE(texture, nullptr) << c.name << " " << level;
            EXPECT_EQ(texture->GetPixelSize(), (SIZE{70, 35}));
            EXPECT_EQ(texture->m_bStretch, c.stretched) << c.name;
            if (!c.stretched) {
                double width = 0.0;
                double height = 0.0;
                texture->GetSizeInInches(&width, &height);
                EXPECT_EQ(width, 2.0);
                EXPECT_EQ(height, 1.0);
            }
        }
    }
}

TEST_F(SpeciesDrawing, UnreadableUserImageFallsBackToTheBrushWithoutRetrying) {
    ScopedFakeImageLoader loader;
    TempFile image("tornivo_species_unreadable", "scribbles");
    m_species.AddSpecies(
        Node("Lost Burl", RGB(0, 0, 255), cSpecies::SPECIES_CUSTOM, image.Path().c_str(), 1, 1));
    // Loads are counted as a difference, since other tests in the same process may already have
    // raised the count.
    const int loads = FakeImageLoads();
    for (int paint = 0; paint < 5; ++paint) {
        EXPECT_EQ(m_species.GetTexture("Lost Burl"), nullptr);
    }
    // Five paints may cost one load: the failure itself has to be remembered.
    EXPECT_EQ(FakeImageLoads(), loads + 1);
    CBrush* brush = m_species.GetBrush("Lost Burl");
    EXPECT_EQ(brush->Spec().style, BS_SOLID);
    EXPECT_EQ(brush->Spec().color, RGB(0, 0, 255));
}

TEST_F(SpeciesDrawing, DeletingATexturedSpeciesForgetsItsImage) {
    ScopedFakeImageLoader loader;
    // The two images differ in size, so the size of the final texture tells which file it came
    // from.
    TempFile first("tornivo_species_first", "fake 10 10");
    TempFile second("tornivo_species_second", "fake 20 20");
    m_species.AddSpecies(
        Node("Burl", RGB(1, 1, 1), cSpecies::SPECIES_CUSTOM, first.Path().c_str(), 1, 1));
    // The image must be loaded before the species is deleted, or there would be no cached entry to
    // forget.
    ASSERT_NE(m_species.GetTexture("Burl"), nullptr);
    m_species.DeleteSpecies(m_species.Find("Burl"));
    EXPECT_TRUE(m_species.IsDirty());

    // The emptied entry answers to no name, not even an empty one.
    EXPECT_EQ(m_species.GetTexture(""), nullptr);
    EXPECT_EQ(m_species.GetTexture("Burl"), nullptr);

    m_species.AddSpecies(
        Node("Burl", RGB(1, 1, 1), cSpecies::SPECIES_CUSTOM, second.Path().c_str(), 1, 1));
    CTextureBitmap* texture = m_species.GetTexture("Burl");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetPixelSize(), (SIZE{20, 20}));
}

TEST_F(SpeciesDrawing, ForgetTextureMakesAnEditedImageLoadAgain) {
    ScopedFakeImageLoader loader;
    TempFile first("tornivo_species_edit_a", "fake 10 10");
    TempFile second("tornivo_species_edit_b", "fake 30 30");
    m_species.AddSpecies(
        Node("Figured", RGB(1, 1, 1), cSpecies::SPECIES_CUSTOM, first.Path().c_str(), 1, 1));
    ASSERT_NE(m_species.GetTexture("Figured"), nullptr);
    // Changing the path in place does not reach the texture already cached under this name.
    // ForgetTexture drops that entry, and the next GetTexture loads from the new path, giving 30
    // by 30 instead of 10 by 10.
    m_species.Find("Figured")->strTexturePath = second.Path();
    m_species.ForgetTexture("Figured");
    EXPECT_EQ(m_species.GetTexture("Figured")->GetPixelSize(), (SIZE{30, 30}));
}

}  // namespace
