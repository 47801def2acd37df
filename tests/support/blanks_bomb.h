#pragma once

// A compressed project that unpacks to gigabytes of blanks from a few megabytes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstddef>
#include <string>

namespace testsupport {

inline constexpr std::size_t kBombMegabyte = 1024 * 1024;

// A compressed project's marker and a stream that unpacks to a project's beginning and then
// blanks, gigabytes of them from a few megabytes: one deflated megabyte repeated, each copy
// after a full flush so that it stands on its own.
inline std::string BlanksBomb(std::size_t megabytes) {
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 9), Z_OK);
    std::string out = "\xB5\x01";
    auto deflateSome = [&](const std::string& in, int flush) {
        std::string block(in.size() / 64 + 4096, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        std::string produced;
        do {
            z.next_out = reinterpret_cast<Bytef*>(block.data());
            z.avail_out = static_cast<uInt>(block.size());
            deflate(&z, flush);
            produced.append(block.data(), block.size() - z.avail_out);
        } while (z.avail_out == 0);
        return produced;
    };
    out += deflateSome("<?xml version=\"1.0\"?>\n<TornivoProject>\n", Z_FULL_FLUSH);
    const std::string copy = deflateSome(std::string(kBombMegabyte, ' '), Z_FULL_FLUSH);
    for (std::size_t i = 0; i < megabytes; ++i) {
        out += copy;
    }
    deflateEnd(&z);
    return out;
}

}  // namespace testsupport
