// Texture bitmaps: a wood texture must come out of the library upright and at its true size
// (140 pixels per inch), a reload must not leave the old bitmap behind in the memory context,
// a failed load must not disturb what the object held, and a missing library must be reported
// once, not on every paint.
#include "model/texture_bitmap.h"
#include "platform/gdi/image_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "model/species.h"
#include "platform/background.h"
#include "platform/gdi/recording_dc.h"
#include "platform/texture_library.h"
#include "platform/ui.h"
#include "texture_test_support.h"

namespace {

using platform::RecordingDC;
using texture_test::FakeImageLoads;
using texture_test::LibraryTextureSize;
using texture_test::ScopedFakeImageLoader;
using texture_test::TempFile;

int CountNamed(const RecordingDC& dc, const char* name) {
    return static_cast<int>(dc.CallsNamed(name).size());
}

TEST(TextureBitmap, StartsEmptyWithNoRealSize) {
    CTextureBitmap texture;
    EXPECT_EQ(texture.GetSafeHandle(), nullptr);
    EXPECT_EQ(texture.GetPixelSize(), (SIZE{0, 0}));
    double width = -1.0;
    double height = -1.0;
    texture.GetSizeInInches(&width, &height);
    EXPECT_EQ(width, 0.0);
    EXPECT_EQ(height, 0.0);
    EXPECT_EQ(texture.m_dPixelsPerInch, 140.0);
    EXPECT_FALSE(texture.m_bStretch);
    EXPECT_EQ(texture.GetPath(), nullptr);
    EXPECT_FALSE(texture.ReleaseMemDC());
}

TEST(TextureBitmap, LibraryTextureIsUprightAtOneHundredFortyPixelsPerInch) {
    CTextureBitmap texture;
    ASSERT_TRUE(texture.LoadFromLibrary(214));
    const SIZE expected = LibraryTextureSize(214);
    ASSERT_GT(expected.cx, 0);
    ASSERT_GT(expected.cy, 0);
    EXPECT_EQ(texture.GetPixelSize(), expected);
    EXPECT_EQ(texture.GetSize(), expected);
    double width = 0.0;
    double height = 0.0;
    texture.GetSizeInInches(&width, &height);
    EXPECT_DOUBLE_EQ(width, expected.cx / 140.0);
    EXPECT_DOUBLE_EQ(height, expected.cy / 140.0);
    EXPECT_EQ(texture.GetPath(), nullptr);

    // The library's rows run bottom-up: its last row is the picture's top row.
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(platform::ReadTextureResource(214, bytes));
    const unsigned char* dib = bytes.data();
    const std::size_t stride = (static_cast<std::size_t>(expected.cx) * 3 + 3) & ~std::size_t{3};
    const unsigned char* top = dib + 40 + stride * static_cast<std::size_t>(expected.cy - 1);
    EXPECT_EQ(texture.GetPixel(0, 0), RGB(top[2], top[1], top[0]));
    EXPECT_EQ(texture.GetPixel(1, 0), RGB(top[5], top[4], top[3]));
    const unsigned char* bottom = dib + 40;
    EXPECT_EQ(texture.GetPixel(0, expected.cy - 1), RGB(bottom[2], bottom[1], bottom[0]));
}

TEST(TextureBitmap, OnlyTheLowSixteenBitsOfALibraryIdCount) {
    CTextureBitmap plain;
    CTextureBitmap high;
    ASSERT_TRUE(plain.LoadFromLibrary(181));
    ASSERT_TRUE(high.LoadFromLibrary(0x30000u + 181));
    EXPECT_EQ(high.GetPixelSize(), plain.GetPixelSize());
    EXPECT_EQ(high.Pixels()->bits, plain.Pixels()->bits);
}

TEST(TextureBitmap, UnknownLibraryIdLeavesTheObjectAsItWas) {
    CTextureBitmap empty;
    EXPECT_FALSE(empty.LoadFromLibrary(9999));
    EXPECT_EQ(empty.GetSafeHandle(), nullptr);
    EXPECT_EQ(empty.GetPixelSize(), (SIZE{0, 0}));

    CTextureBitmap loaded;
    ASSERT_TRUE(loaded.LoadFromLibrary(182));
    const SIZE before = loaded.GetPixelSize();
    EXPECT_FALSE(loaded.LoadFromLibrary(9999));
    EXPECT_EQ(loaded.GetPixelSize(), before);
    EXPECT_NE(loaded.GetSafeHandle(), nullptr);
}

TEST(TextureBitmap, ReloadReplacesTheBitmapAndTheMemoryContextHoldingIt) {
    RecordingDC target;
    CTextureBitmap texture;
    ASSERT_TRUE(texture.LoadFromLibrary(214));
    ASSERT_NE(texture.GetMemDC(&target), nullptr);

    ASSERT_TRUE(texture.LoadFromLibrary(101));
    const SIZE mesquite = LibraryTextureSize(101);
    EXPECT_EQ(texture.GetPixelSize(), mesquite);
    CDC* memDC = texture.GetMemDC(&target);
    ASSERT_NE(memDC, nullptr);
    // A context made anew, holding the new pixels rather than the replaced ones.
    EXPECT_EQ(CountNamed(target, "CreateCompatibleDC"), 2);
    ASSERT_NE(memDC->GetCurrentBitmap(), nullptr);
    EXPECT_EQ(memDC->GetCurrentBitmap()->GetSize(), mesquite);
}

TEST(TextureBitmap, MemoryContextIsMadeAgainOnlyWhenTheTargetChanges) {
    RecordingDC a;
    RecordingDC b;
    CTextureBitmap texture;
    ASSERT_TRUE(texture.CreateBitmap(4, 2));
    texture.UpdatePixelSize();

    CDC* first = texture.GetMemDC(&a);
    CDC* second = texture.GetMemDC(&b);
    CDC* third = texture.GetMemDC(&b);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, third);
    EXPECT_EQ(CountNamed(a, "CreateCompatibleDC") + CountNamed(b, "CreateCompatibleDC"), 2);
    EXPECT_EQ(CountNamed(b, "CreateCompatibleDC"), 1);
    EXPECT_EQ(third->GetCurrentBitmap(), &texture);

    EXPECT_TRUE(texture.ReleaseMemDC());
    EXPECT_FALSE(texture.ReleaseMemDC());
    EXPECT_EQ(texture.GetMemDC(nullptr), nullptr);
}

TEST(TextureBitmap, EmptyTextureGivesNoMemoryContext) {
    RecordingDC target;
    CTextureBitmap texture;
    EXPECT_EQ(texture.GetMemDC(&target), nullptr);
    EXPECT_FALSE(texture.ReleaseMemDC());
}

TEST(TextureBitmap, ImageFileSetsPathAndTrueSize) {
    ScopedFakeImageLoader loader;
    TempFile image("tornivo_texture_image", "fake 280 70");
    CTextureBitmap texture;
    ASSERT_TRUE(texture.LoadFromFile(image.Path().c_str()));
    EXPECT_EQ(texture.GetPixelSize(), (SIZE{280, 70}));
    EXPECT_STREQ(texture.GetPath(), image.Path().c_str());
    double width = 0.0;
    double height = 0.0;
    texture.GetSizeInInches(&width, &height);
    EXPECT_DOUBLE_EQ(width, 2.0);
    EXPECT_DOUBLE_EQ(height, 0.5);
}

TEST(TextureBitmap, UnreadableImageFileLeavesTheObjectAsItWas) {
    ScopedFakeImageLoader loader;
    TempFile good("tornivo_texture_good", "fake 14 28");
    TempFile bad("tornivo_texture_bad", "not a picture");
    CTextureBitmap texture;
    ASSERT_TRUE(texture.LoadFromFile(good.Path().c_str()));
    texture.SetSizeInInches(3.0, 4.0);

    const int loadsBefore = FakeImageLoads();
    const std::string folder = std::filesystem::temp_directory_path().string();
    for (const char* path : {bad.Path().c_str(), "/no/such/image.png", folder.c_str(),
                             static_cast<const char*>(nullptr)}) {
        EXPECT_FALSE(texture.LoadFromFile(path)) << (path ? path : "null");
    }
    // Only the regular file reached the decoder: no device, folder or missing file does.
    EXPECT_EQ(FakeImageLoads(), loadsBefore + 1);
    EXPECT_EQ(texture.GetPixelSize(), (SIZE{14, 28}));
    EXPECT_STREQ(texture.GetPath(), good.Path().c_str());
    double width = 0.0;
    double height = 0.0;
    texture.GetSizeInInches(&width, &height);
    EXPECT_EQ(width, 3.0);
    EXPECT_EQ(height, 4.0);
}

// The stand-in's files announce their size in their header, as real image files do.
bool FakeImageSize(const std::string& path, platform::PictureHeader* header) {
    std::ifstream in(path);
    std::string word;
    if (!(in >> word >> header->width >> header->height) || word != "fake") {
        return false;
    }
    std::error_code ec;
    header->fileBytes = static_cast<std::int64_t>(std::filesystem::file_size(path, ec));
    return !ec;
}

// A picture with a side longer than any texture needs is refused before it is decoded, and noted
// once for the user however often it is asked for; an ordinary photo is loaded.
TEST(TextureBitmap, AbsurdPictureIsRefusedUndecodedAndNotedOnce) {
    ScopedFakeImageLoader loader;
    platform::SetImageHeaderReader(&FakeImageSize);
    TempFile strip("tornivo_texture_strip", "fake 9 5439488");
    TempFile photo("tornivo_texture_photo", "fake 2000 1500");
    CTextureBitmap::TakeRefusals();

    const int loadsBefore = FakeImageLoads();
    CTextureBitmap texture;
    EXPECT_FALSE(texture.LoadFromFile(strip.Path().c_str()));
    EXPECT_FALSE(texture.LoadFromFile(strip.Path().c_str()));
    EXPECT_EQ(FakeImageLoads(), loadsBefore);
    EXPECT_EQ(texture.GetSafeHandle(), nullptr);
    const std::vector<std::string> refused = CTextureBitmap::TakeRefusals();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find(strip.Path()), std::string::npos) << refused[0];
    EXPECT_NE(refused[0].find("9 x 5439488"), std::string::npos) << refused[0];
    EXPECT_TRUE(CTextureBitmap::TakeRefusals().empty());

    EXPECT_TRUE(texture.LoadFromFile(photo.Path().c_str()));
    double width = 0.0;
    texture.GetSizeInInches(&width, nullptr);
    EXPECT_DOUBLE_EQ(width, 2000 / 140.0);
    EXPECT_TRUE(CTextureBitmap::TakeRefusals().empty());
    platform::SetImageHeaderReader(nullptr);
}

// Twenty species made of pictures were decoded again on every paint that met them (the
// catalogue keeps three textures), each whole however small it was drawn. A picture is decoded
// once per change of its file, shared by every texture made from it, first for copies of a
// few hundred pixels and finer only when a fill draws it larger; no single picture is decoded
// finer than the budget of all of them.
TEST(TextureBitmap, APictureIsDecodedOncePerChangeOfItsFileAndNoFinerThanItIsDrawn) {
    ScopedFakeImageLoader loader;
    platform::SetImageHeaderReader(&FakeImageSize);
    TempFile photo("tornivo_texture_once", "fake 4000 3000");
    const int before = FakeImageLoads();
    {
        CTextureBitmap first;
        CTextureBitmap second;
        ASSERT_TRUE(first.LoadFromFile(photo.Path().c_str()));
        ASSERT_TRUE(second.LoadFromFile(photo.Path().c_str()));
        EXPECT_EQ(FakeImageLoads(), before + 1);
        EXPECT_EQ(first.GetPixelSize(), (SIZE{500, 375}));
        double width = 0.0;
        first.GetSizeInInches(&width, nullptr);
        EXPECT_DOUBLE_EQ(width, 4000 / 140.0) << "the real size is the picture's own";

        first.DecodeFor(100, 80);
        EXPECT_EQ(FakeImageLoads(), before + 1) << "drawn smaller: nothing decoded";
        first.DecodeFor(1200, 900);
        EXPECT_EQ(first.GetPixelSize(), (SIZE{2000, 1500}));
        first.DecodeFor(1100, 800);
        EXPECT_EQ(FakeImageLoads(), before + 2);
    }
    CTextureBitmap later;
    ASSERT_TRUE(later.LoadFromFile(photo.Path().c_str()));
    EXPECT_EQ(later.GetPixelSize(), (SIZE{2000, 1500})) << "the finest decode so far";
    EXPECT_EQ(FakeImageLoads(), before + 2);

    // As many bytes as its pixels need to be believed.
    std::ofstream(photo.Path()) << "fake 8000 8000\n" << std::string(256 * 1024, ' ');
    ASSERT_TRUE(later.LoadFromFile(photo.Path().c_str()));
    EXPECT_EQ(FakeImageLoads(), before + 3) << "a changed file is decoded again";
    later.DecodeFor(8000, 8000);
    EXPECT_EQ(later.GetPixelSize(), (SIZE{4000, 4000})) << "whole, it would take 256 MB";
    platform::SetImageHeaderReader(nullptr);
}

// How far a picture is reduced was worked out twice, halves rounded up where it was decoded and
// down where a large one was tiled: a picture decoded for a copy could be tiled from twice the
// pixels it had. One rule now: the coarsest halving that keeps a pixel for each pixel drawn.
TEST(TextureReduction, NamedCases) {
    const struct {
        const char* name;
        SIZE full;
        int width;
        int height;
        int level;
    } cases[] = {
        {"drawn at its own size", {4000, 3000}, 4000, 3000, 0},
        {"drawn larger than it is", {400, 300}, 4000, 3000, 0},
        {"first decode of a photo", {4000, 3000}, 256, 256, 3},  // 500 x 375
        {"odd sides round up", {4001, 3001}, 1001, 751, 2},      // 1001 x 751
        {"one pixel short of a halving", {4000, 3000}, 1001, 750, 1},
        {"narrow side decides", {16384, 300}, 256, 256, 0},
        {"unknown size", {0, 0}, 256, 256, 0},
        {"a single pixel", {1, 1}, 1, 1, 0},
        {"a strip down to one pixel across", {1000, 1}, 1, 1, 10},
        {"nothing to draw", {8192, 8192}, 0, 0, 13},
        {"the largest side", {16384, 16384}, 1, 1, 14},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CTextureBitmap::LevelFor(c.full, c.width, c.height), c.level) << c.name;
    }
}

TEST(TextureReduction, IsTheCoarsestThatKeepsAPixelForEachPixelDrawn) {
    std::mt19937 random(20261218);
    const auto side = [&random] {
        // Every size class equally often, from one pixel to far past any picture.
        const int bits = std::uniform_int_distribution<int>(0, 30)(random);
        return std::uniform_int_distribution<int>(0, (1 << bits) - 1 + (1 << bits))(random);
    };
    for (int i = 0; i < 20000; ++i) {
        const SIZE full{side(), side()};
        const int width = side() - 2;
        const int height = side() - 2;
        const int level = CTextureBitmap::LevelFor(full, width, height);
        SCOPED_TRACE(std::to_string(full.cx) + " x " + std::to_string(full.cy) + " for " +
                     std::to_string(width) + " x " + std::to_string(height));
        ASSERT_GE(level, 0);
        ASSERT_LE(level, CTextureBitmap::kMostHalvings);
        const auto reduced = [&full](int l) {
            return SIZE{CTextureBitmap::ReducedSide(full.cx, l),
                        CTextureBitmap::ReducedSide(full.cy, l)};
        };
        if (level > 0) {
            ASSERT_GE(reduced(level).cx, width);
            ASSERT_GE(reduced(level).cy, height);
            ASSERT_TRUE(reduced(level - 1).cx > 1 || reduced(level - 1).cy > 1);
        }
        if (level < CTextureBitmap::kMostHalvings) {
            const SIZE next = reduced(level + 1);
            ASSERT_TRUE((reduced(level).cx <= 1 && reduced(level).cy <= 1) || next.cx < width ||
                        next.cy < height);
        }
    }
}

// A picture decoded for copies of a size, and the same picture whole tiled for copies of that
// size, hold the same pixels.
TEST(TextureReduction, ADecodedPictureAndAWholeOneTiledForTheSameCopiesAgree) {
    ScopedFakeImageLoader loader;
    platform::SetImageHeaderReader(&FakeImageSize);
    TempFile photo("tornivo_texture_agree", "fake 4001 3001");
    CTextureBitmap decoded;
    ASSERT_TRUE(decoded.LoadFromFile(photo.Path().c_str()));
    decoded.DecodeFor(1001, 751);
    CTextureBitmap whole;
    ASSERT_TRUE(whole.CreateBitmap(4001, 3001));
    whole.UpdatePixelSize();
    const std::shared_ptr<const DibPixels> tiled = whole.GetTilePixels(1001, 751);
    ASSERT_NE(tiled, nullptr);
    EXPECT_EQ(decoded.GetPixelSize(), (SIZE{1001, 751}));
    EXPECT_EQ((SIZE{tiled->width, tiled->height}), decoded.GetPixelSize());
    platform::SetImageHeaderReader(nullptr);
}

// A user's picture that cannot be read (no picture at all, or a damaged one) was drawn in the
// species' colour without a word. The user is told once, and the catalogue, which asks again on
// every paint that pushed it out of its cache, does not read the same file again until it
// changes.
TEST(TextureBitmap, UnreadablePictureIsNotedOnceAndNotReadAgainUntilItChanges) {
    ScopedFakeImageLoader loader;
    TempFile notes("tornivo_texture_notes", "glue-up notes, no picture");
    CTextureBitmap::TakeRefusals();

    const int loadsBefore = FakeImageLoads();
    CTextureBitmap texture;
    EXPECT_FALSE(texture.LoadFromFile(notes.Path().c_str()));
    EXPECT_FALSE(texture.LoadFromFile(notes.Path().c_str()));
    EXPECT_EQ(FakeImageLoads(), loadsBefore + 1);
    const std::vector<std::string> refused = CTextureBitmap::TakeRefusals();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0], notes.Path() +
                              " cannot be used as a wood texture: it is not a picture that can be "
                              "read.");
    EXPECT_EQ(CTextureBitmap::CheckPicture(notes.Path()), refused[0]);
    EXPECT_TRUE(CTextureBitmap::TakeRefusals().empty()) << "checking notes nothing";

    // Mended, the same file is read again and used.
    std::ofstream(notes.Path()) << "fake 28 14";
    EXPECT_EQ(CTextureBitmap::CheckPicture(notes.Path()), std::nullopt);
    EXPECT_TRUE(texture.LoadFromFile(notes.Path().c_str()));
    EXPECT_EQ(texture.GetPixelSize(), (SIZE{28, 14}));
    EXPECT_TRUE(CTextureBitmap::TakeRefusals().empty());
}

TEST(TextureBitmap, NoImageDecoderReadsNothing) {
    TempFile image("tornivo_texture_nodecoder", "fake 4 4");
    CTextureBitmap texture;
    EXPECT_FALSE(texture.LoadFromFile(image.Path().c_str()));
    EXPECT_EQ(texture.GetSafeHandle(), nullptr);
}

// Runs in a process of its own, where the library has not been opened yet.
TEST(TextureLibraryDeathTest, MissingLibraryIsReportedOnceAndWoodFallsBackToItsColour) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::ScriptedUi ui;
            platform::ScopedUi scoped(ui);
            platform::SetTextureLibraryPath("/nonexistent/folder/libTVOTexture.so");
            CTextureBitmap first;
            CTextureBitmap second;
            const bool loaded = first.LoadFromLibrary(214) || second.LoadFromLibrary(181);
            texture_test::ScopedDisplayQuality quality(1);
            CBrush* brush = g_species.GetBrush("Walnut");
            const bool solidWalnut = brush != nullptr && brush->Spec().style == BS_SOLID &&
                                     brush->Spec().color == RGB(152, 112, 107);
            const bool pathLocked = !platform::SetTextureLibraryPath(TVOTEXTURE_LIBRARY_PATH);
            for (const auto& message : ui.Messages()) {
                // Posted: the first request comes from inside a paint.
                std::cerr << "[" << message.text << "|" << message.style << "|"
                          << (message.posted ? "posted" : "shown") << "]";
            }
            std::cerr << (loaded ? " loaded" : " empty") << (solidWalnut ? " solid" : " other")
                      << (pathLocked ? " locked" : " open") << std::endl;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "\\[Unable to load libTVOTexture\\.so\\|16\\|posted\\] empty solid locked");
}

// A damaged or foreign file where the library should be was opened as code and killed the
// program (a copy cut short ended it with SIGBUS at the first paint). It is read as data now,
// and whatever is not a whole library counts as none (a damaged bitmap as soon as it is drawn): the
// message once, the woods in their colours. Each case runs in a process of its own, where the
// library has not been looked for.
TEST(TextureLibraryDeathTest, DamagedOrForeignFilesCountAsAMissingLibrary) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("tornivo_damaged_library_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "folder");
    std::ifstream in(TVOTEXTURE_LIBRARY_PATH, std::ios::binary);
    const std::string library((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(library.size(), 4096u);
    const auto write = [&folder](const char* name, const std::string& bytes) {
        std::ofstream((folder / name).string(), std::ios::binary) << bytes;
        return (folder / name).string();
    };
    // Each bitmap is checked when it is first drawn: the damage lies in Walnut's, found by its
    // header (40 bytes, 353 x 76, one plane, 24 bits).
    const std::string walnutHeader("\x28\0\0\0\x61\x01\0\0\x4c\0\0\0\x01\0\x18\0", 16);
    const std::size_t walnutAt = library.find(walnutHeader);
    ASSERT_NE(walnutAt, std::string::npos);
    std::string flipped = library;
    flipped[walnutAt + 40 + 1000] ^= 0x5A;
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    const struct {
        std::string path;
        bool whole;
    } cases[] = {
        {write("copy", library), true},
        {write("half", library.substr(0, library.size() / 2)), false},
        {write("all-but-one-byte", library.substr(0, library.size() - 1)), false},
        {write("header-only", library.substr(0, 64)), false},
        {write("flipped", flipped), false},
        {write("empty", ""), false},
        {write("text", "libTVOTexture.so\nnot a library\n"), false},
        {"/bin/true", false},
        {(folder / "folder").string(), false},
        {(folder / "fifo").string(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                platform::ScriptedUi ui;
                platform::ScopedUi scoped(ui);
                platform::SetTextureLibraryPath(c.path);
                CTextureBitmap first;
                CTextureBitmap second;
                const bool loaded = first.LoadFromLibrary(214) && second.LoadFromLibrary(181);
                texture_test::ScopedDisplayQuality quality(1);
                CBrush* brush = g_species.GetBrush("Walnut");
                const bool solidWalnut = brush != nullptr && brush->Spec().style == BS_SOLID &&
                                         brush->Spec().color == RGB(152, 112, 107);
                std::cerr << "messages=" << ui.Messages().size();
                for (const auto& message : ui.Messages()) {
                    std::cerr << " [" << message.text << "]";
                }
                std::cerr << (loaded ? " loaded" : " empty") << (solidWalnut ? " solid" : " wood")
                          << std::endl;
                std::exit(0);
            },
            ::testing::ExitedWithCode(0),
            c.whole ? "messages=0 loaded wood"
                    : "messages=1 \\[Unable to load libTVOTexture\\.so\\] empty solid")
            << c.path;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace

// Background decodes run by hand: work and landing held until the test runs them.
class ManualRunner {
public:
    ManualRunner() {
        platform::SetBackgroundRunner([this](std::shared_ptr<platform::BackgroundTask> task,
                                             std::function<void()> work,
                                             std::function<void()> landed) {
            m_held.push_back({std::move(task), std::move(work), std::move(landed)});
        });
    }
    ~ManualRunner() { platform::SetBackgroundRunner(nullptr); }
    ManualRunner(const ManualRunner&) = delete;
    ManualRunner& operator=(const ManualRunner&) = delete;

    std::size_t Held() const { return m_held.size(); }
    bool Stopped(std::size_t i) const { return m_held.at(i).task->Stopped(); }
    void RunAll() {
        for (Job& job : std::exchange(m_held, {})) {
            job.work();
            job.landed();
        }
    }

private:
    struct Job {
        std::shared_ptr<platform::BackgroundTask> task;
        std::function<void()> work;
        std::function<void()> landed;
    };
    std::vector<Job> m_held;
};

// A paint on screen: counts the landings it is told of.
struct Paint {
    int told = 0;
    std::shared_ptr<platform::LandingWaiter> waiter =
        std::make_shared<platform::LandingWaiter>([this] { ++told; });
};

// For a paint on screen a picture is decoded once in the background, whoever asks for it
// meanwhile; a drawing that cannot wait takes on a decode that has not started; and a file that
// changed while it was decoded is not taken as the new one.
TEST(TextureBitmap, DeferredDecodesRunOnceAndTheStampDecides) {
    ScopedFakeImageLoader loader;
    ManualRunner runner;
    CTextureBitmap::TakeRefusals();  // what earlier tests left
    TempFile image("tornivo_texture_deferred", "fake 14 28");
    const int loadsBefore = FakeImageLoads();
    {
        Paint paint;
        CTextureBitmap first;
        CTextureBitmap second;
        EXPECT_FALSE(first.LoadFromFile(image.Path().c_str(), paint.waiter));
        EXPECT_FALSE(second.LoadFromFile(image.Path().c_str(), paint.waiter));
        EXPECT_TRUE(first.IsWaitingForPicture());
        EXPECT_FALSE(first.PictureLanded());
        EXPECT_EQ(runner.Held(), 1u);
        EXPECT_EQ(FakeImageLoads(), loadsBefore);
        runner.RunAll();
        EXPECT_EQ(paint.told, 1) << "the paint is told once that its picture is in";
        EXPECT_TRUE(second.PictureLanded());
        EXPECT_TRUE(second.LoadFromFile(image.Path().c_str(), paint.waiter));
        EXPECT_EQ(second.GetPixelSize(), (SIZE{14, 28}));
    }
    EXPECT_EQ(FakeImageLoads(), loadsBefore + 1);

    // Changed (each time to a length of its own, so that the stamp differs whatever the clock's
    // grain): a paint on screen starts a decode; a drawing that cannot wait takes it on.
    std::ofstream(image.Path()) << "fake 30 200";
    Paint paint;
    {
        CTextureBitmap waiting;
        EXPECT_FALSE(waiting.LoadFromFile(image.Path().c_str(), paint.waiter));
    }
    CTextureBitmap now;
    ASSERT_TRUE(now.LoadFromFile(image.Path().c_str()));
    EXPECT_EQ(now.GetPixelSize(), (SIZE{30, 200}));
    runner.RunAll();
    EXPECT_EQ(FakeImageLoads(), loadsBefore + 2);

    // Changed again while its decode runs: the landing is not taken as the new picture.
    std::ofstream(image.Path()) << "fake 40 1000";
    CTextureBitmap stale;
    EXPECT_FALSE(stale.LoadFromFile(image.Path().c_str(), paint.waiter));
    std::ofstream(image.Path()) << "fake 50 10000";
    runner.RunAll();
    EXPECT_TRUE(stale.PictureLanded());
    CTextureBitmap again;
    EXPECT_FALSE(again.LoadFromFile(image.Path().c_str(), paint.waiter))
        << "decoded anew, in the background";
    EXPECT_EQ(runner.Held(), 1u);
    runner.RunAll();
    ASSERT_TRUE(again.LoadFromFile(image.Path().c_str(), paint.waiter));
    EXPECT_EQ(again.GetPixelSize(), (SIZE{50, 10000}));
    EXPECT_TRUE(CTextureBitmap::TakeRefusals().empty());
}

// A decode is given up once no paint waits for it any more (its view closed): it decodes
// nothing, keeps nothing, tells nobody and is refused for nobody; while another paint still
// waits, it goes on. A paint that comes later starts afresh.
TEST(TextureBitmap, ADecodeNobodyWaitsForIsGivenUp) {
    ScopedFakeImageLoader loader;
    ManualRunner runner;
    CTextureBitmap::TakeRefusals();
    TempFile image("tornivo_texture_given_up", "fake 64 32");
    const int loadsBefore = FakeImageLoads();

    auto first = std::make_unique<Paint>();
    auto second = std::make_unique<Paint>();
    CTextureBitmap texture;
    EXPECT_FALSE(texture.LoadFromFile(image.Path().c_str(), first->waiter));
    CTextureBitmap joined;
    EXPECT_FALSE(joined.LoadFromFile(image.Path().c_str(), second->waiter));
    ASSERT_EQ(runner.Held(), 1u) << "the second paint joins the first one's decode";
    first.reset();
    EXPECT_FALSE(runner.Stopped(0)) << "the second paint still waits";
    EXPECT_FALSE(texture.PictureLanded());
    second.reset();
    EXPECT_TRUE(runner.Stopped(0));
    EXPECT_TRUE(texture.PictureLanded()) << "nothing more to wait for";
    runner.RunAll();
    EXPECT_EQ(FakeImageLoads(), loadsBefore) << "given up before it started: nothing decoded";
    EXPECT_EQ(CTextureBitmap::DecodesInBackground(), 0);
    EXPECT_TRUE(CTextureBitmap::TakeRefusals().empty());

    Paint later;
    EXPECT_FALSE(texture.LoadFromFile(image.Path().c_str(), later.waiter));
    ASSERT_EQ(runner.Held(), 1u) << "a fresh decode, not the one given up";
    runner.RunAll();
    EXPECT_EQ(later.told, 1);
    ASSERT_TRUE(texture.LoadFromFile(image.Path().c_str(), later.waiter));
    EXPECT_EQ(texture.GetPixelSize(), (SIZE{64, 32}));
    EXPECT_EQ(FakeImageLoads(), loadsBefore + 1);
}

// The decoded pictures keep within their budget: the least recently used that no texture holds
// go first, and a picture a texture holds is never dropped, even over the budget.
TEST(TextureBitmap, DecodedPicturesKeepWithinTheirBudgetLeastRecentlyUsedFirst) {
    ScopedFakeImageLoader loader;
    CTextureBitmap::TakeRefusals();
    // Each 16 MB decoded whole: four fill the budget.
    constexpr int kSide = 2048;
    constexpr std::int64_t kPictureBytes = std::int64_t{kSide} * kSide * 4;
    ASSERT_EQ(CTextureBitmap::kDecodedBudgetBytes, 4 * kPictureBytes);
    std::vector<std::unique_ptr<TempFile>> files;
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
        files.push_back(
            std::make_unique<TempFile>(std::string("tornivo_budget_") + name, "fake 2048 2048"));
    }
    const auto whole = [&files](int i) {
        auto texture = std::make_unique<CTextureBitmap>();
        EXPECT_TRUE(texture->LoadFromFile(files[i]->Path().c_str()));
        texture->DecodeFor(kSide, kSide);
        EXPECT_EQ(texture->GetPixelSize(), (SIZE{kSide, kSide}));
        return texture;
    };
    std::vector<std::unique_ptr<CTextureBitmap>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(whole(i));
    }
    // In whole pictures: what earlier tests left is small.
    const auto picturesKept = [] { return CTextureBitmap::DecodedBytes() / kPictureBytes; };
    EXPECT_EQ(picturesKept(), 4);

    // a and b let go, then b used again: a is the least recently used.
    held[0].reset();
    held[1].reset();
    int loads = FakeImageLoads();
    held[1] = whole(1);
    EXPECT_EQ(FakeImageLoads(), loads) << "b was kept";
    held[1].reset();

    held.push_back(whole(4));
    EXPECT_LE(CTextureBitmap::DecodedBytes(), CTextureBitmap::kDecodedBudgetBytes);
    loads = FakeImageLoads();
    held[1] = whole(1);
    EXPECT_EQ(FakeImageLoads(), loads) << "b, used later, stays";
    held[0] = whole(0);
    EXPECT_GT(FakeImageLoads(), loads) << "a, the least recently used, went";

    // Every picture held (a to e): the sixth goes over the budget rather than drop one of them.
    held.push_back(whole(5));
    EXPECT_EQ(picturesKept(), 6);
    loads = FakeImageLoads();
    for (int i = 0; i < 6; ++i) {
        held.push_back(whole(i));
    }
    EXPECT_EQ(FakeImageLoads(), loads) << "none was dropped";
    held.clear();
    CTextureBitmap small;
    TempFile another("tornivo_budget_small", "fake 16 16");
    ASSERT_TRUE(small.LoadFromFile(another.Path().c_str()));
    EXPECT_LE(CTextureBitmap::DecodedBytes(), CTextureBitmap::kDecodedBudgetBytes)
        << "let go, they are dropped as the next picture comes";
}
