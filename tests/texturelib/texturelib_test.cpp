// The texture library is loaded by path and read through its C exports, as a caller that loads
// it as code does, and read as data, as the program reads it. Guarded faults: a bitmap of the wrong
// size or layout (the program tiles it at 140 pixels per inch, so a wrong size is a wrong scale of
// wood), ids whose high bits leak into the lookup, a catalogue species without its bitmap, a
// library that does not hold what the painter paints (or a painter that paints differently each
// time), and seams where a texture repeats across a segment.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "model/species.h"
#include "platform/texture_library.h"
#include "texturelib/dib.h"
#include "texturelib/tvotexture.h"
#include "texturelib/wood_table.h"

namespace {

struct Library {
    void* handle = nullptr;
    TVOTextureGetBitmapFn getBitmap = nullptr;
    TVOTextureDeleteBitmapFn deleteBitmap = nullptr;
    TVOTextureFindResourceFn findResource = nullptr;
    TVOTextureVersionFn version = nullptr;
};

Library Open(const std::string& path) {
    Library lib;
    lib.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib.handle != nullptr) {
        lib.getBitmap = reinterpret_cast<TVOTextureGetBitmapFn>(dlsym(lib.handle, "GetBitmap"));
        lib.deleteBitmap =
            reinterpret_cast<TVOTextureDeleteBitmapFn>(dlsym(lib.handle, "DeleteBitmap"));
        lib.findResource =
            reinterpret_cast<TVOTextureFindResourceFn>(dlsym(lib.handle, "TVOTextureFindResource"));
        lib.version = reinterpret_cast<TVOTextureVersionFn>(dlsym(lib.handle, "TVOTextureVersion"));
    }
    return lib;
}

// The library as built; kept loaded for the whole run, as the program keeps it.
const Library& Built() {
    static const Library lib = Open(TVOTEXTURE_LIBRARY_PATH);
    return lib;
}

// The fields of a packed bitmap that matter here, read as the little-endian bytes they are.
struct Dib {
    explicit Dib(const unsigned char* bytes) : p(bytes) {}

    std::uint32_t U32(int at) const {
        return p[at] | p[at + 1] << 8 | p[at + 2] << 16 |
               static_cast<std::uint32_t>(p[at + 3]) << 24;
    }
    std::uint16_t U16(int at) const { return static_cast<std::uint16_t>(p[at] | p[at + 1] << 8); }

    std::uint32_t HeaderSize() const { return U32(0); }
    std::int32_t Width() const { return static_cast<std::int32_t>(U32(4)); }
    std::int32_t Height() const { return static_cast<std::int32_t>(U32(8)); }
    std::uint16_t Planes() const { return U16(12); }
    std::uint16_t BitCount() const { return U16(14); }
    std::uint32_t Compression() const { return U32(16); }
    std::uint32_t SizeImage() const { return U32(20); }
    std::size_t Stride() const {
        return (static_cast<std::size_t>(Width()) * 3 + 3) & ~std::size_t{3};
    }
    std::size_t TotalSize() const { return 40 + Stride() * static_cast<std::size_t>(Height()); }

    // The blue, green and red bytes of pixel (x, y), y counted from the top of the picture.
    const unsigned char* Bgr(int x, int y) const {
        return p + 40 + static_cast<std::size_t>(Height() - 1 - y) * Stride() + 3 * x;
    }

    const unsigned char* p;
};

struct TableSize {
    unsigned id;
    int width;
    int height;
};

// clang-format off
constexpr TableSize kTableSizes[] = {
    {101, 376, 100}, {102, 358, 91}, {180, 150, 150}, {181, 353, 76}, {182, 400, 100},
    {184, 176, 281}, {185, 284, 115}, {186, 400, 94}, {187, 400, 100}, {188, 400, 100},
    {189, 62, 42}, {190, 400, 100}, {191, 87, 46}, {192, 92, 96}, {193, 379, 87},
    {194, 400, 100}, {195, 139, 56}, {196, 214, 119}, {197, 400, 100}, {198, 400, 100},
    {199, 400, 100}, {200, 121, 101}, {201, 87, 99}, {202, 400, 100}, {203, 400, 100},
    {204, 400, 100}, {205, 114, 110}, {206, 400, 100}, {207, 400, 100}, {208, 355, 100},
    {209, 400, 100}, {210, 105, 92}, {211, 400, 100}, {212, 400, 100}, {213, 290, 77},
    {214, 400, 100}, {215, 400, 100}, {216, 360, 72}, {217, 400, 100}, {218, 105, 74},
    {219, 189, 134}, {220, 392, 61}, {221, 194, 146}, {222, 290, 102}, {223, 365, 100},
    {224, 363, 118}, {225, 413, 150}, {226, 167, 120}, {227, 400, 100}, {228, 400, 100},
    {229, 321, 140}, {230, 426, 206}, {231, 457, 178}, {232, 221, 188}, {233, 400, 100},
    {234, 400, 100}, {235, 400, 100}, {236, 400, 100}, {237, 118, 145}, {238, 358, 93},
    {239, 400, 100}, {240, 400, 60}, {241, 400, 100}, {242, 400, 100},
};
// clang-format on

std::vector<unsigned char> Bytes(const unsigned char* p, unsigned long size) {
    return std::vector<unsigned char>(p, p + size);
}

class TextureLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(Built().handle, nullptr) << dlerror();
        ASSERT_NE(Built().getBitmap, nullptr);
        ASSERT_NE(Built().deleteBitmap, nullptr);
        ASSERT_NE(Built().findResource, nullptr);
        ASSERT_NE(Built().version, nullptr);
    }

    const Library& lib = Built();
};

TEST_F(TextureLibrary, GetBitmapOfAshIsA400By100BottomUp24BitBitmap) {
    void* bitmap = lib.getBitmap(182);
    ASSERT_NE(bitmap, nullptr);
    Dib dib(static_cast<const unsigned char*>(bitmap));
    EXPECT_EQ(dib.HeaderSize(), 40u);
    EXPECT_EQ(dib.Width(), 400);
    EXPECT_EQ(dib.Height(), 100);  // positive: rows bottom-up
    EXPECT_EQ(dib.Planes(), 1);
    EXPECT_EQ(dib.BitCount(), 24);
    EXPECT_EQ(dib.Compression(), 0u);
    EXPECT_EQ(dib.SizeImage(), 1200u * 100u);
    EXPECT_EQ(lib.deleteBitmap(bitmap), 1);
}

TEST_F(TextureLibrary, IdsWithoutABitmapGiveNull) {
    for (unsigned id : {0u, 1u, 100u, 103u, 179u, 183u, 243u, 0xFFFFu}) {
        EXPECT_EQ(lib.getBitmap(id), nullptr) << id;
        unsigned long size = 99;
        EXPECT_EQ(lib.findResource(id, &size), nullptr) << id;
        EXPECT_EQ(size, 0u) << id;
    }
    EXPECT_EQ(lib.deleteBitmap(nullptr), 0);
}

TEST_F(TextureLibrary, OnlyTheLowSixteenBitsOfAnIdCount) {
    unsigned long size = 0;
    const unsigned char* ash = lib.findResource(182, &size);
    ASSERT_NE(ash, nullptr);
    for (unsigned id : {0x10000u | 182u, 0xFFFF0000u | 182u, 0x80000000u | 182u}) {
        void* bitmap = lib.getBitmap(id);
        ASSERT_NE(bitmap, nullptr) << std::hex << id;
        EXPECT_EQ(std::memcmp(bitmap, ash, size), 0) << std::hex << id;
        lib.deleteBitmap(bitmap);
        EXPECT_EQ(lib.findResource(id, nullptr), ash) << std::hex << id;
    }
    EXPECT_EQ(lib.getBitmap(0x10000u), nullptr);  // low bits 0
    EXPECT_EQ(lib.getBitmap(0x10000u | 183u), nullptr);
}

TEST_F(TextureLibrary, FindResourceOfMesquiteIsA376By100Bitmap) {
    unsigned long size = 0;
    const unsigned char* p = lib.findResource(101, &size);
    ASSERT_NE(p, nullptr);
    Dib dib(p);
    EXPECT_EQ(dib.Width(), 376);
    EXPECT_EQ(dib.Height(), 100);
    EXPECT_EQ(dib.BitCount(), 24);
    EXPECT_EQ(size, 40u + 1128u * 100u);  // 376 * 3 is already a multiple of 4
    // The library keeps one copy: asking again gives the same bytes at the same place.
    EXPECT_EQ(lib.findResource(101, nullptr), p);
}

TEST_F(TextureLibrary, EveryBitmapHasTheSizeOfItsTableRow) {
    for (const TableSize& row : kTableSizes) {
        unsigned long size = 0;
        const unsigned char* p = lib.findResource(row.id, &size);
        ASSERT_NE(p, nullptr) << row.id;
        Dib dib(p);
        EXPECT_EQ(dib.HeaderSize(), 40u) << row.id;
        EXPECT_EQ(dib.Width(), row.width) << row.id;
        EXPECT_EQ(dib.Height(), row.height) << row.id;
        EXPECT_EQ(dib.Planes(), 1) << row.id;
        EXPECT_EQ(dib.BitCount(), 24) << row.id;
        EXPECT_EQ(dib.Compression(), 0u) << row.id;
        EXPECT_EQ(dib.SizeImage(), dib.Stride() * row.height) << row.id;
        EXPECT_EQ(size, dib.TotalSize()) << row.id;
        // Row padding is zero, as a packed bitmap's must be for byte-wise comparison.
        for (int y = 0; y < row.height; ++y) {
            const unsigned char* rowEnd = p + 40 + y * dib.Stride() + row.width * 3;
            for (std::size_t pad = row.width * 3; pad < dib.Stride(); ++pad) {
                ASSERT_EQ(*rowEnd++, 0) << row.id;
            }
        }
    }
}

TEST_F(TextureLibrary, EveryBuiltInSpeciesFindsItsBitmapAndEachBitmapIsUsedOnce) {
    std::set<int> ids;
    for (const SpeciesRow& species : kBuiltInSpecies) {
        if (species.nBitmapId == 0) {
            continue;
        }
        EXPECT_TRUE(ids.insert(species.nBitmapId).second) << species.pszName;
        EXPECT_NE(lib.findResource(static_cast<unsigned>(species.nBitmapId), nullptr), nullptr)
            << species.pszName;
    }
    EXPECT_EQ(ids.size(), std::size(kTableSizes));
}

// The library embeds what the painter painted at build time; a stale or misplaced bake would
// show one wood under another's id, or none at all.
TEST_F(TextureLibrary, HoldsWhatThePainterPaintsAndHandsOutCopies) {
    for (unsigned id : {101u, 182u, 210u, 242u}) {
        const int index = tvotexture::FindTexture(static_cast<int>(id));
        ASSERT_GE(index, 0) << id;
        const std::vector<std::uint8_t> painted =
            tvotexture::PaintDib(tvotexture::kTextures[index]);
        EXPECT_EQ(painted, tvotexture::PaintDib(tvotexture::kTextures[index])) << id;

        unsigned long size = 0;
        const unsigned char* held = lib.findResource(id, &size);
        ASSERT_NE(held, nullptr) << id;
        EXPECT_EQ(Bytes(held, size), painted) << id;

        void* copy = lib.getBitmap(id);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, static_cast<const void*>(held));  // the caller's own copy
        EXPECT_EQ(Bytes(static_cast<const unsigned char*>(copy), size), painted) << id;
        lib.deleteBitmap(copy);
    }
}

// The program reads the library as a data file, never running its code; what it finds there
// must be byte for byte what the library itself hands out.
TEST_F(TextureLibrary, TheProgramReadsTheSameBitmapsOutOfTheFile) {
    ASSERT_TRUE(platform::SetTextureLibraryPath(TVOTEXTURE_LIBRARY_PATH));
    for (const TableSize& row : kTableSizes) {
        unsigned long size = 0;
        const unsigned char* held = lib.findResource(row.id, &size);
        ASSERT_NE(held, nullptr) << row.id;
        std::vector<unsigned char> read;
        ASSERT_TRUE(platform::ReadTextureResource(row.id | 0x10000u, read)) << row.id;
        EXPECT_EQ(Bytes(read.data(), read.size()), Bytes(held, size)) << row.id;
    }
    std::vector<unsigned char> none{1, 2, 3};
    EXPECT_FALSE(platform::ReadTextureResource(183, none));
    EXPECT_TRUE(none.empty());
}

// Mean colour difference between neighbouring pixels, summed over the three channels.
double Difference(const unsigned char* a, const unsigned char* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

TEST_F(TextureLibrary, TexturesRepeatWithoutASeam) {
    for (const TableSize& row : kTableSizes) {
        const unsigned char* p = lib.findResource(row.id, nullptr);
        ASSERT_NE(p, nullptr) << row.id;
        Dib dib(p);
        const int w = row.width;
        const int h = row.height;

        // Along the grain neighbouring columns are alike, so the last column must meet the first
        // about as well as any column meets the next; a seam would be several times as far off.
        double across = 0;
        double wrapAcross = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x + 1 < w; ++x) {
                across += Difference(dib.Bgr(x, y), dib.Bgr(x + 1, y));
            }
            wrapAcross += Difference(dib.Bgr(w - 1, y), dib.Bgr(0, y));
        }
        across /= double(h) * (w - 1);
        wrapAcross /= h;
        EXPECT_LE(wrapAcross, 1.5 * across + 1.0) << row.id;

        // Across the grain every ring and stripe edge is a step between two rows, so the last
        // row must meet the first no worse than the worst pair of neighbouring rows.
        double worstDown = 0;
        for (int y = 0; y + 1 < h; ++y) {
            double down = 0;
            for (int x = 0; x < w; ++x) {
                down += Difference(dib.Bgr(x, y), dib.Bgr(x, y + 1));
            }
            worstDown = std::max(worstDown, down / w);
        }
        double wrapDown = 0;
        for (int x = 0; x < w; ++x) {
            wrapDown += Difference(dib.Bgr(x, h - 1), dib.Bgr(x, 0));
        }
        wrapDown /= w;
        EXPECT_LE(wrapDown, worstDown + 1.0) << row.id;
    }
}

TEST_F(TextureLibrary, AshIsLightForItIsThePanelBackground) {
    const unsigned char* p = lib.findResource(182, nullptr);
    ASSERT_NE(p, nullptr);
    Dib dib(p);
    double luma = 0;
    for (int y = 0; y < dib.Height(); ++y) {
        for (int x = 0; x < dib.Width(); ++x) {
            const unsigned char* bgr = dib.Bgr(x, y);
            luma += 0.114 * bgr[0] + 0.587 * bgr[1] + 0.299 * bgr[2];
        }
    }
    luma /= double(dib.Width()) * dib.Height();
    EXPECT_GE(luma, 185.0);
}

TEST_F(TextureLibrary, VersionIsTheLibrarysFirstRelease) {
    EXPECT_STREQ(lib.version(), "1, 0, 0, 1");
}

}  // namespace
