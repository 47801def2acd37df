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
bool FakeImageSize(const std::string& path, int* width, int* height) {
    std::ifstream in(path);
    std::string word;
    return static_cast<bool>(in >> word >> *width >> *height) && word == "fake";
}

// A picture with a side longer than any texture needs is refused before it is decoded, and noted
// once for the user however often it is asked for; an ordinary photo is loaded.
TEST(TextureBitmap, AbsurdPictureIsRefusedUndecodedAndNotedOnce) {
    ScopedFakeImageLoader loader;
    platform::SetImageSizeReader(&FakeImageSize);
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
    platform::SetImageSizeReader(nullptr);
}

// Twenty species made of pictures were decoded again on every paint that met them (the
// catalogue keeps three textures), each whole however small it was drawn. A picture is decoded
// once per change of its file, shared by every texture made from it, first for copies of a
// few hundred pixels and finer only when a fill draws it larger; no single picture is decoded
// finer than the budget of all of them.
TEST(TextureBitmap, APictureIsDecodedOncePerChangeOfItsFileAndNoFinerThanItIsDrawn) {
    ScopedFakeImageLoader loader;
    platform::SetImageSizeReader(&FakeImageSize);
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

    std::ofstream(photo.Path()) << "fake 8200 8200\n";
    ASSERT_TRUE(later.LoadFromFile(photo.Path().c_str()));
    EXPECT_EQ(FakeImageLoads(), before + 3) << "a changed file is decoded again";
    later.DecodeFor(8200, 8200);
    EXPECT_EQ(later.GetPixelSize(), (SIZE{2050, 2050})) << "whole, it would take 269 MB";
    platform::SetImageSizeReader(nullptr);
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
        platform::SetBackgroundRunner(
            [this](std::function<void()> work, std::function<void()> landed) {
                m_held.emplace_back(std::move(work), std::move(landed));
            });
    }
    ~ManualRunner() { platform::SetBackgroundRunner(nullptr); }
    ManualRunner(const ManualRunner&) = delete;
    ManualRunner& operator=(const ManualRunner&) = delete;

    std::size_t Held() const { return m_held.size(); }
    void RunAll() {
        for (auto& [work, landed] : std::exchange(m_held, {})) {
            work();
            landed();
        }
    }

private:
    std::vector<std::pair<std::function<void()>, std::function<void()>>> m_held;
};

// While decodes are deferred, a picture is decoded once in the background, whoever asks for it
// meanwhile; a drawing that cannot wait takes on a decode that has not started; and a file that
// changed while it was decoded is not taken as the new one.
TEST(TextureBitmap, DeferredDecodesRunOnceAndTheStampDecides) {
    ScopedFakeImageLoader loader;
    ManualRunner runner;
    TempFile image("tornivo_texture_deferred", "fake 14 28");
    const int loadsBefore = FakeImageLoads();
    {
        CTextureBitmap::DeferDecodes deferred;
        CTextureBitmap first;
        CTextureBitmap second;
        EXPECT_FALSE(first.LoadFromFile(image.Path().c_str()));
        EXPECT_FALSE(second.LoadFromFile(image.Path().c_str()));
        EXPECT_TRUE(first.IsWaitingForPicture());
        EXPECT_FALSE(first.PictureLanded());
        EXPECT_EQ(runner.Held(), 1u);
        EXPECT_EQ(FakeImageLoads(), loadsBefore);
        runner.RunAll();
        EXPECT_TRUE(second.PictureLanded());
        EXPECT_TRUE(second.LoadFromFile(image.Path().c_str()));
        EXPECT_EQ(second.GetPixelSize(), (SIZE{14, 28}));
    }
    EXPECT_EQ(FakeImageLoads(), loadsBefore + 1);

    // Changed (each time to a length of its own, so that the stamp differs whatever the clock's
    // grain): a paint on screen starts a decode; a drawing that cannot wait takes it on.
    std::ofstream(image.Path()) << "fake 30 200";
    {
        CTextureBitmap::DeferDecodes deferred;
        CTextureBitmap waiting;
        EXPECT_FALSE(waiting.LoadFromFile(image.Path().c_str()));
    }
    CTextureBitmap now;
    ASSERT_TRUE(now.LoadFromFile(image.Path().c_str()));
    EXPECT_EQ(now.GetPixelSize(), (SIZE{30, 200}));
    runner.RunAll();
    EXPECT_EQ(FakeImageLoads(), loadsBefore + 2);

    // Changed again while its decode runs: the landing is not taken as the new picture.
    std::ofstream(image.Path()) << "fake 40 1000";
    CTextureBitmap::DeferDecodes deferred;
    CTextureBitmap stale;
    EXPECT_FALSE(stale.LoadFromFile(image.Path().c_str()));
    std::ofstream(image.Path()) << "fake 50 10000";
    runner.RunAll();
    EXPECT_TRUE(stale.PictureLanded());
    CTextureBitmap again;
    EXPECT_FALSE(again.LoadFromFile(image.Path().c_str())) << "decoded anew, in the background";
    EXPECT_EQ(runner.Held(), 1u);
    runner.RunAll();
    ASSERT_TRUE(again.LoadFromFile(image.Path().c_str()));
    EXPECT_EQ(again.GetPixelSize(), (SIZE{50, 10000}));
    EXPECT_TRUE(CTextureBitmap::TakeRefusals().empty());
}
