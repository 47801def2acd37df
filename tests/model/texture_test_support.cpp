/*
 * Gives the texture tests a decoder that turns short text files into bitmaps and counts its calls,
 * and reads a built-in texture's size straight from the library's bytes.
 */
#include "texture_test_support.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/texture_library.h"
#include "tests/support/drawing_objects.h"

namespace texture_test {
namespace {

// Not reset between tests, so a test compares the count before and after a fill.
int g_fakeImageLoads = 0;

// Every test process opens the library as built, not whatever lies beside the test program.
[[maybe_unused]] const bool kLibraryPathSet =
    platform::SetTextureLibraryPath(TVOTEXTURE_LIBRARY_PATH);

}  // namespace

platform::ImageDecode LoadFakeImage(const std::string& path, SIZE within, CBitmap& out,
                                    const std::atomic<bool>* /*stop*/) {
    ++g_fakeImageLoads;
    std::ifstream in(path);
    std::string tag;
    int width = 0;
    int height = 0;
    if (!(in >> tag >> width >> height) || tag != "fake") {
        return platform::ImageDecode::kUnreadable;
    }
    // Each side is capped on its own, and a bound of 0 sets no limit: 8 x 8 within 4 x 0 gives 4 x
    // 8.
    width = within.cx > 0 ? std::min(width, within.cx) : width;
    height = within.cy > 0 ? std::min(height, within.cy) : height;
    if (!out.CreateBitmap(width, height)) {
        return platform::ImageDecode::kUnreadable;
    }
    testsupport::PaintPixel(out, 0, 0, RGB(255, 0, 0));
    return platform::ImageDecode::kDone;
}

int FakeImageLoads() {
    return g_fakeImageLoads;
}

SIZE LibraryTextureSize(unsigned id) {
    std::vector<unsigned char> bytes;
    if (!platform::ReadTextureResource(id, bytes) || bytes.size() < 12) {
        return {};
    }
    const unsigned char* dib = bytes.data();
    // Little-endian, so bytes 0x90 0x01 0 0 give 400; the top byte is made unsigned because
    // shifting it as an int could overflow.
    auto i32 = [dib](int at) {
        return static_cast<std::int32_t>(dib[at] | dib[at + 1] << 8 | dib[at + 2] << 16 |
                                         static_cast<std::uint32_t>(dib[at + 3]) << 24);
    };
    return {i32(4), i32(8)};
}

}  // namespace texture_test
