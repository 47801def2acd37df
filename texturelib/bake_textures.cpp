// Paints every wood of the table and writes their packed bitmaps, in table order, as the table
// of resources that the library embeds. Painting all of them takes seconds, so it is done here,
// once per build, and the program finds its textures ready.
//
//   tvotexture_bake OUT
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "texturelib/dib.h"
#include "texturelib/resource_table.h"
#include "texturelib/wood_table.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tvotexture_bake OUT\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];

    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> dibs(
        tvotexture::kTextureCount);
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < tvotexture::kTextureCount; i = next++) {
            dibs[i] = {static_cast<std::uint32_t>(tvotexture::kTextures[i].id),
                       tvotexture::PaintDib(tvotexture::kTextures[i])};
        }
    };
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < workers; ++i) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }

    // Written beside and renamed, so an interrupted build never leaves a short file that the
    // next build would take as finished.
    const std::filesystem::path partial = out.string() + ".partial";
    {
        const std::vector<std::uint8_t> section = tvotexture::MakeResourceSection(dibs);
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(section.data()),
                   static_cast<std::streamsize>(section.size()));
        file.close();
        if (!file) {
            std::fprintf(stderr, "tvotexture_bake: cannot write %s\n", partial.c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, out, ec);
    if (ec) {
        std::fprintf(stderr, "tvotexture_bake: cannot write %s: %s\n", out.c_str(),
                     ec.message().c_str());
        return 1;
    }
    return 0;
}
