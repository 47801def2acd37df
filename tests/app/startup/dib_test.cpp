// Bitmaps read and written as BMP files: colour counts, palettes, row padding, and damaged files
// that must be refused without reading or writing past what is there.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/startup/dib.h"
#include "platform/archive.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// BMP numbers are stored low byte first: 24 becomes 18 00 in hex.
void Put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// Reads back what Put32 writes. The top byte is cast first because it would otherwise be shifted
// as a signed int, which a value of 0x80 or more overflows. There is no bounds check, so the
// caller must know that four bytes follow.
std::uint32_t Get32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The defaults describe a 3 x 2 bitmap at 24 bits without a colour table; a test sets only what it
// is about. Nothing ties the fields together, so a header can promise more than the table or
// pixels deliver.
struct BmpSpec {
    std::int32_t width = 3;
    // A negative height marks rows stored from top to bottom.
    std::int32_t height = 2;
    std::uint16_t bits = 24;
    std::uint32_t clrUsed = 0;
    std::uint32_t sizeImage = 0;
    Bytes table;
    Bytes pixels;
};

// A BMP file with a 40-byte info header, the colour table and the pixels as given.
Bytes Bmp(const BmpSpec& s) {
    // The pixels follow both headers and the table: 54 without a table, 62 with two colours of
    // four bytes each.
    const std::uint32_t offBits = 14 + 40 + static_cast<std::uint32_t>(s.table.size());
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, offBits + static_cast<std::uint32_t>(s.pixels.size()));
    Put32(b, 0);
    Put32(b, offBits);
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(s.width));
    // The cast keeps the bit pattern, so -2 is stored as FE FF FF FF.
    Put32(b, static_cast<std::uint32_t>(s.height));
    Put16(b, 1);
    Put16(b, s.bits);
    Put32(b, 0);
    Put32(b, s.sizeImage);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, s.clrUsed);
    Put32(b, 0);
    b.insert(b.end(), s.table.begin(), s.table.end());
    b.insert(b.end(), s.pixels.begin(), s.pixels.end());
    return b;
}

// Gives 1, 8, 15 and so on, wrapping at 256. Neighbouring bytes differ, so a shifted or swapped
// row shows up in a comparison.
Bytes Sequence(std::size_t count) {
    Bytes b(count);
    for (std::size_t i = 0; i < count; ++i) {
        b[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    return b;
}

// Returns the number of bytes read, or 0 when the file is refused.
std::size_t ReadInto(CDib& dib, const Bytes& file) {
    platform::MemoryArchive in(file);
    return dib.Read(in);
}

}  // namespace

TEST(Dib, CountsColoursByDepthUnlessTheHeaderNamesThem) {
    struct Case {
        std::uint16_t bits;
        std::uint32_t clrUsed;
        std::uint32_t colors;
    };
    // With no count in the header the depth decides: 2, 16 or 256 colours for 1, 4 or 8 bits, and
    // none for 24 and 32. A count of 5 at 8 bits replaces the 256.
    const Case cases[] = {{1, 0, 2}, {4, 0, 16}, {8, 0, 256}, {8, 5, 5}, {24, 0, 0}, {32, 0, 0}};
    for (const Case& c : cases) {
        BmpSpec spec;
        spec.bits = c.bits;
        spec.clrUsed = c.clrUsed;
        // The table gets four bytes per colour, so it matches the count that is expected.
        spec.table.assign(4 * std::size_t{c.colors}, 0x40);
        // More than any case needs: the largest, 3 x 2 at 32 bits, takes 24 bytes.
        spec.pixels = Sequence(64);
        CDib dib;
        ASSERT_GT(ReadInto(dib, Bmp(spec)), 0u) << c.bits;
        EXPECT_EQ(dib.NumColors(), c.colors) << c.bits << " bits, " << c.clrUsed << " used";
        // A palette only where there is a colour table.
        EXPECT_EQ(dib.GetPalette() != nullptr, c.colors != 0);
    }
}

TEST(Dib, WithoutABitmapHasNoSizeColoursOrFile) {
    CDib dib;
    EXPECT_EQ(dib.Width(), 0);
    EXPECT_EQ(dib.Height(), 0);
    EXPECT_EQ(dib.NumColors(), 0u);
    EXPECT_FALSE(dib.CreatePalette());
    platform::MemoryArchive out;
    EXPECT_EQ(dib.Write(out), 0u);
    EXPECT_TRUE(out.Data().empty());
}

TEST(Dib, MakesItsPaletteFromTheColourTable) {
    BmpSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.bits = 8;
    spec.clrUsed = 2;
    spec.table = {10, 20, 30, 0, 40, 50, 60, 0};  // blue, green, red, reserved
    // Two pixels of one byte each are padded to a row of 4. The size is given here because writing
    // records it, and a 0 would spoil the byte for byte comparison below.
    spec.sizeImage = 4;
    spec.pixels = {0, 1, 0, 0};
    const Bytes file = Bmp(spec);
    CDib dib;
    EXPECT_EQ(ReadInto(dib, file), file.size());
    EXPECT_EQ(dib.Width(), 2);
    EXPECT_EQ(dib.Height(), 1);
    const CDib::Palette* palette = dib.GetPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->version, 0x300);
    ASSERT_EQ(palette->entries.size(), 2u);
    // The table stores blue first, so the red of the first colour is its third byte, 30.
    EXPECT_EQ(palette->entries[0].red, 30);
    EXPECT_EQ(palette->entries[0].green, 20);
    EXPECT_EQ(palette->entries[0].blue, 10);
    EXPECT_EQ(palette->entries[1].red, 60);
    EXPECT_EQ(palette->entries[1].flags, 0);

    // Stored again through the archive, the file comes back byte for byte.
    platform::MemoryArchive out;
    dib.Serialize(out);
    EXPECT_EQ(out.Data(), file);
}

TEST(Dib, WritesRowsPaddedToFourBytesAndRecordsTheImageSize) {
    BmpSpec spec;  // 3 x 2 at 24 bits: 9 bytes a row, padded to 12
    spec.pixels = Sequence(24);
    CDib dib;
    ASSERT_GT(ReadInto(dib, Bmp(spec)), 0u);
    platform::MemoryArchive out;
    // 14 bytes of file header, 40 of info header and two rows of 12.
    EXPECT_EQ(dib.Write(out), 78u);
    const Bytes& file = out.Data();
    ASSERT_EQ(file.size(), 78u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Get32(file, 2), 78u);        // bfSize
    EXPECT_EQ(Get32(file, 10), 54u);       // bfOffBits
    // The info header starts at 14 and this field lies 20 bytes into it. The bitmap was read with
    // 0 here, so the 24 was worked out from the rows.
    EXPECT_EQ(Get32(file, 14 + 20), 24u);  // biSizeImage
    EXPECT_EQ(Bytes(file.begin() + 54, file.end()), spec.pixels);
}

TEST(Dib, WritesATopDownBitmapWithAllItsRows) {
    BmpSpec spec;
    // The rows must be counted without the sign: still 2 x 12 bytes of pixels, and 78 in all.
    spec.height = -2;
    spec.pixels = Sequence(24);
    CDib dib;
    ASSERT_GT(ReadInto(dib, Bmp(spec)), 0u);
    platform::MemoryArchive out;
    EXPECT_EQ(dib.Write(out), 78u);
}

TEST(Dib, RefusesWhatIsNoBitmapItCanHold) {
    BmpSpec good;
    good.pixels = Sequence(24);
    // Each damaged file below starts from this good one, so a refusal can only come from the
    // damage made to it.
    const Bytes valid = Bmp(good);

    Bytes wrongMagic = valid;
    wrongMagic[1] = 'A';
    // Leaves only 16 of the info header's 40 bytes.
    Bytes cutInHeader(valid.begin(), valid.begin() + 30);
    Bytes hugeOffset = valid;  // pixels said to start 4 GB in: nothing that large is read
    // Low byte first, the four bytes make the offset 0xFFFFFFF0.
    hugeOffset[10] = 0xF0;
    hugeOffset[11] = hugeOffset[12] = hugeOffset[13] = 0xFF;
    Bytes noRoomForHeader = valid;
    // Pixels starting at 30 would leave 16 bytes for a header that says it has 40.
    noRoomForHeader[10] = 30;
    Bytes coreHeader = valid;  // a 12-byte header of another kind
    coreHeader[14] = 12;
    Bytes headerBeyondOffset = valid;
    // The header claims 124 bytes, but the pixel offset of 54 leaves it 40.
    headerBeyondOffset[14] = 124;

    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"shorter than the file header", Bytes(valid.begin(), valid.begin() + 10)},
        {"not BM", wrongMagic},
        {"cut inside the info header", cutInHeader},
        {"offset past the end", hugeOffset},
        {"offset inside the info header", noRoomForHeader},
        {"header too small", coreHeader},
        {"header larger than its room", headerBeyondOffset},
    };
    for (const auto& [name, file] : cases) {
        CDib dib;
        EXPECT_EQ(ReadInto(dib, file), 0u) << name;
        // A refused file must leave nothing behind: no header, no pixels and no palette.
        EXPECT_FALSE(dib.Info().has_value()) << name;
        EXPECT_FALSE(dib.Bits().has_value()) << name;
        EXPECT_EQ(dib.GetPalette(), nullptr) << name;
    }
}

TEST(Dib, NeverReadsOrWritesPastWhatTheBitmapHolds) {
    // A colour count far beyond the file: no palette from bytes that are not there, and no file.
    BmpSpec manyColours;
    manyColours.bits = 8;
    // The table would need 400,000 bytes, while the file holds 24 after its headers.
    manyColours.clrUsed = 100000;
    manyColours.table.assign(16, 0);
    manyColours.pixels = Sequence(8);
    CDib dib;
    // Reading still succeeds; the missing colours count only when a palette is made or the bitmap
    // is written.
    EXPECT_GT(ReadInto(dib, Bmp(manyColours)), 0u);
    EXPECT_EQ(dib.GetPalette(), nullptr);
    platform::MemoryArchive out;
    EXPECT_EQ(dib.Write(out), 0u);
    // Refusing must come without output, so that no lone header is left in the archive.
    EXPECT_TRUE(out.Data().empty());

    // Fewer pixels than the header's size needs.
    BmpSpec shortPixels;
    // 3 x 2 at 24 bits needs 24 bytes, of which only 10 are there.
    shortPixels.pixels = Sequence(10);
    CDib cut;
    EXPECT_GT(ReadInto(cut, Bmp(shortPixels)), 0u);
    platform::MemoryArchive cutOut;
    // Read accepts the short bitmap, so it is Write that compares the size needed with the bytes
    // held.
    EXPECT_EQ(cut.Write(cutOut), 0u);
    EXPECT_TRUE(cutOut.Data().empty());
}
