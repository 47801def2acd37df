// The program's reading of the texture library file: the header and the table at once, each
// bitmap when it is first asked for, checked against its own checksum. Guarded faults: the whole
// library read and checksummed at the first paint (most of the first paint's work went there),
// and a sparse file of gigabytes in the library's place read as holes for seconds before it
// counted as damaged.
#include <elf.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/texture_library.h"
#include "platform/ui.h"
#include "texturelib/resource_table.h"

namespace {

std::string BuiltLibrary() {
    std::ifstream in(TVOTEXTURE_LIBRARY_PATH, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Where the texture section lies in a library file's bytes.
struct SectionPlace {
    std::size_t headerAt = 0;  // its section header
    std::size_t offset = 0;
    std::size_t size = 0;
};

SectionPlace FindSection(const std::string& library) {
    Elf64_Ehdr header;
    std::memcpy(&header, library.data(), sizeof header);
    Elf64_Shdr names;
    std::memcpy(&names, library.data() + header.e_shoff + header.e_shstrndx * sizeof(Elf64_Shdr),
                sizeof names);
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const std::size_t at = header.e_shoff + i * sizeof(Elf64_Shdr);
        Elf64_Shdr section;
        std::memcpy(&section, library.data() + at, sizeof section);
        if (std::strcmp(library.data() + names.sh_offset + section.sh_name,
                        tvotexture::kSectionName) == 0) {
            return {at, section.sh_offset, section.sh_size};
        }
    }
    return {};
}

// The bytes of bitmap id's entry in the table of a library file's bytes.
std::size_t EntryAt(const std::string& library, const SectionPlace& section, unsigned id) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(library.data()) + section.offset;
    const std::uint32_t count = tvotexture::ReadTableU32(bytes + 8);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = tvotexture::kTableHeaderSize + tvotexture::kTableEntrySize * i;
        if (tvotexture::ReadTableU32(bytes + entry) == id) {
            return section.offset + entry;
        }
    }
    return 0;
}

void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

// A counter of this process's from /proc/self (bytes read, memory in kB).
std::uint64_t ProcCounter(const char* file, const char* name) {
    std::ifstream in(file);
    std::string key;
    std::uint64_t value = 0;
    while (in >> key) {
        if (key == name) {
            in >> value;
            return value;
        }
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return 0;
}

struct StandIn {
    const char* name;
    // Writes the stand-in at path, made from the built library's bytes.
    std::function<void(const std::string& path, std::string library)> make;
    // What the two requests (Oak, then Walnut twice) find, and what is said.
    const char* expected;
};

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Where bitmap id starts in a library file's bytes.
std::size_t BitmapAt(const std::string& library, unsigned id) {
    const SectionPlace section = FindSection(library);
    const std::size_t entry = EntryAt(library, section, id);
    return section.offset + tvotexture::ReadTableU32(
                                reinterpret_cast<const std::uint8_t*>(library.data()) + entry + 4);
}

// The library with its texture section said to be this long.
std::string WithSectionSize(std::string library, std::uint64_t size) {
    const SectionPlace section = FindSection(library);
    Elf64_Shdr header;
    std::memcpy(&header, library.data() + section.headerAt, sizeof header);
    header.sh_size = size;
    std::memcpy(library.data() + section.headerAt, &header, sizeof header);
    return library;
}

const StandIn kStandIns[] = {
    {"the library itself",
     [](const std::string& path, std::string library) { Write(path, library); },
     "oak walnut walnut messages=0 read=little"},
    // Damage is found in the bitmap that holds it, when it is first asked for; the others
    // stay in use.
    {"a bitmap damaged",
     [](const std::string& path, std::string library) {
         library[BitmapAt(library, 181) + 1000] ^= 0x5A;
         Write(path, library);
     },
     "oak none none messages=1 read=little"},
    {"its table damaged",
     [](const std::string& path, std::string library) {
         const SectionPlace section = FindSection(library);
         library[EntryAt(library, section, 214) + 9] ^= 0x01;
         Write(path, library);
     },
     "none none none messages=1 read=little"},
    // A bitmap said to run past its section, the table's checksum made to match.
    {"an entry past its section",
     [](const std::string& path, std::string library) {
         const SectionPlace section = FindSection(library);
         const std::size_t entry = EntryAt(library, section, 181);
         PutU32(library, entry + 8, 0x7FFFFFF0u);
         const auto* bytes = reinterpret_cast<const std::uint8_t*>(library.data());
         const std::uint32_t count = tvotexture::ReadTableU32(bytes + section.offset + 8);
         PutU32(library, section.offset + 12,
                tvotexture::TableChecksum({bytes + section.offset + tvotexture::kTableHeaderSize,
                                           tvotexture::kTableEntrySize * count}));
         Write(path, library);
     },
     "none none none messages=1 read=little"},
    // Sparse files of 4 GB: refused unread, in no time and no memory.
    {"the library grown to 4 GB",
     [](const std::string& path, std::string library) {
         Write(path, library);
         std::filesystem::resize_file(path, std::uint64_t{4} << 30);
     },
     "none none none messages=1 read=little"},
    {"a section of 4 GB",
     [](const std::string& path, std::string library) {
         Write(path, WithSectionSize(std::move(library), std::uint64_t{4} << 30));
         std::filesystem::resize_file(path, std::uint64_t{5} << 30);
     },
     "none none none messages=1 read=little"},
    {"a section past the end of the file",
     [](const std::string& path, std::string library) {
         Write(path, WithSectionSize(std::move(library), std::uint64_t{32} << 20));
     },
     "none none none messages=1 read=little"},
};

// Each stand-in in a process of its own, where the library has not been looked for: what the
// requests find, the message said once whatever was wrong, and what reading cost. A start reads
// only the table and the bitmaps it draws: far less than the library's 6 MB.
TEST(TextureLibraryReadingDeathTest,
     ReadsTheTableAtOnceAndEachBitmapWhenAskedAndRefusesTheOversized) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("tornivo_library_reading_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string library = BuiltLibrary();
    ASSERT_GT(library.size(), std::size_t{4} << 20);
    ASSERT_NE(EntryAt(library, FindSection(library), 181), 0u);
    for (const StandIn& standIn : kStandIns) {
        SCOPED_TRACE(standIn.name);
        const std::string path = (folder / "libTVOTexture.so").string();
        standIn.make(path, library);
        EXPECT_EXIT(
            {
                platform::ScriptedUi ui;
                platform::ScopedUi scoped(ui);
                platform::SetTextureLibraryPath(path);
                std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again here
                const std::uint64_t readBefore = ProcCounter("/proc/self/io", "rchar:");
                const std::uint64_t memoryBefore = ProcCounter("/proc/self/status", "VmRSS:");
                std::string found;
                std::vector<unsigned char> bitmap;
                for (const auto& [id, name] :
                     {std::pair{214u, "oak"}, {181u, "walnut"}, {181u, "walnut"}}) {
                    found += platform::ReadTextureResource(id, bitmap) && bitmap.size() > 40
                                 ? name
                                 : "none";
                    found += ' ';
                }
                const std::uint64_t read = ProcCounter("/proc/self/io", "rchar:") - readBefore;
                const std::uint64_t grown =
                    ProcCounter("/proc/self/status", "VmHWM:") - memoryBefore;
                // Oak and Walnut hold 200 kB, and Walnut asked again is read again (what
                // is made of a bitmap is kept, not its bytes); the table and the file's
                // headers a few kB.
                const bool little = read < 400 * 1024 && grown < 16 * 1024;
                std::cerr << found << "messages=" << ui.Messages().size()
                          << " read=" << (little ? "little" : "much") << " (" << read
                          << " bytes read, " << grown << " kB more)" << std::endl;
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), standIn.expected);
        std::filesystem::remove(path);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace
