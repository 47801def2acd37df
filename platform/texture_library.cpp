#include "platform/texture_library.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/ui.h"
#include "texturelib/resource_table.h"
#include "texturelib/tvotexture.h"

namespace platform {
namespace {

// More than the library will ever hold; a larger section is no texture library.
constexpr std::uint64_t kMaxSectionSize = std::uint64_t{256} * 1024 * 1024;

struct TextureLibrary {
    bool tried = false;
    std::optional<std::string> overridePath;
    // The library's texture section, read once; the bitmaps handed out point into it.
    std::vector<std::uint8_t> section;
    std::optional<tvotexture::ResourceTable> table;
};

TextureLibrary& Library() {
    static TextureLibrary library;
    return library;
}

// Looked for beside the program, in the installed layout, then where the system keeps
// libraries: never relative to the working folder.
std::vector<std::string> Candidates() {
    std::vector<std::filesystem::path> folders;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.is_absolute()) {
        folders.push_back(exe.parent_path());
        folders.push_back(exe.parent_path().parent_path() / "lib" / "tornivo");
    }
    if (const char* paths = std::getenv("LD_LIBRARY_PATH")) {
        std::string_view rest = paths;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::filesystem::path folder(rest.substr(0, colon));
            if (folder.is_absolute()) {
                folders.push_back(folder);
            }
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const char* folder : {"/usr/local/lib", "/usr/lib", "/lib"}) {
        folders.emplace_back(folder);
    }
    std::vector<std::string> candidates;
    for (const std::filesystem::path& folder : folders) {
        candidates.push_back((folder / TVOTEXTURE_LIBRARY_NAME).string());
    }
    return candidates;
}

// A file read with explicit reads, never mapped: a copy cut short, or cut by someone else while
// it is read, gives a short read here instead of a fault on a page that is gone.
class DataFile {
public:
    explicit DataFile(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {
        struct stat info {};
        if (m_fd >= 0 && ::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode)) {
            m_size = static_cast<std::uint64_t>(info.st_size);
        }
    }
    ~DataFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Bytes [offset, offset + out.size()) of the file; false unless every one of them was read.
    bool Read(std::uint64_t offset, void* out, std::size_t size) const {
        if (offset > m_size || size > m_size - offset) {
            return false;
        }
        auto* bytes = static_cast<char*>(out);
        while (size > 0) {
            const ssize_t got = ::pread(m_fd, bytes, size, static_cast<off_t>(offset));
            if (got <= 0) {
                return false;
            }
            bytes += got;
            offset += static_cast<std::uint64_t>(got);
            size -= static_cast<std::size_t>(got);
        }
        return true;
    }

    bool Read(std::uint64_t offset, std::vector<std::uint8_t>& out) const {
        return Read(offset, out.data(), out.size());
    }

private:
    int m_fd;
    std::uint64_t m_size = 0;
};

// The bytes of the texture section of a 64-bit little-endian ELF file, found by its name in the
// section headers; nothing when the file is no such library, or is damaged anywhere on the way.
std::optional<std::vector<std::uint8_t>> ReadTextureSection(const std::string& path) {
    const DataFile file(path);
    Elf64_Ehdr header{};
    if (!file.Read(0, &header, sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum == 0 ||
        header.e_shstrndx >= header.e_shnum) {
        return std::nullopt;
    }
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!file.Read(header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) {
        return std::nullopt;
    }
    const Elf64_Shdr& names = sections[header.e_shstrndx];
    if (names.sh_type != SHT_STRTAB || names.sh_size > kMaxSectionSize) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> nameBytes(names.sh_size);
    if (!file.Read(names.sh_offset, nameBytes)) {
        return std::nullopt;
    }
    constexpr std::size_t kNameSize = sizeof tvotexture::kSectionName;  // with its NUL
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_type != SHT_PROGBITS || section.sh_name > nameBytes.size() ||
            nameBytes.size() - section.sh_name < kNameSize ||
            std::memcmp(nameBytes.data() + section.sh_name, tvotexture::kSectionName, kNameSize) !=
                0) {
            continue;
        }
        if (section.sh_size > kMaxSectionSize) {
            return std::nullopt;
        }
        std::vector<std::uint8_t> bytes(section.sh_size);
        if (!file.Read(section.sh_offset, bytes)) {
            return std::nullopt;
        }
        return bytes;
    }
    return std::nullopt;
}

// Opens the first candidate that holds a whole texture table. Nothing of the library runs: it
// is read as data, and a damaged or foreign file is no library at all.
bool Open(TextureLibrary& library, const std::vector<std::string>& candidates) {
    for (const std::string& candidate : candidates) {
        std::optional<std::vector<std::uint8_t>> section = ReadTextureSection(candidate);
        if (!section) {
            continue;
        }
        library.section = std::move(*section);
        library.table = tvotexture::ResourceTable::Parse(library.section);
        if (library.table) {
            return true;
        }
        library.section.clear();
    }
    return false;
}

const tvotexture::ResourceTable* Table() {
    TextureLibrary& library = Library();
    if (!library.tried) {
        library.tried = true;
        if (!Open(library, library.overridePath ? std::vector<std::string>{*library.overridePath}
                                                : Candidates())) {
            // The first request comes from a paint: the message waits until that is over.
            CurrentUi().PostMessageBox("Unable to load " TVOTEXTURE_LIBRARY_NAME,
                                       MB_OK | MB_ICONERROR);
        }
    }
    return library.table ? &*library.table : nullptr;
}

}  // namespace

bool SetTextureLibraryPath(const std::string& path) {
    TextureLibrary& library = Library();
    if (library.tried) {
        return false;
    }
    library.overridePath = path;
    return true;
}

const unsigned char* FindTextureResource(unsigned id, std::size_t* size) {
    if (size != nullptr) {
        *size = 0;
    }
    const tvotexture::ResourceTable* table = Table();
    if (table == nullptr) {
        return nullptr;
    }
    const std::span<const std::uint8_t> resource = table->Find(id);
    if (resource.empty()) {
        return nullptr;
    }
    if (size != nullptr) {
        *size = resource.size();
    }
    return resource.data();
}

}  // namespace platform
