#include "platform/texture_library.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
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

// Several times what the library holds (its 64 woods take under 7 MB). A larger file or section
// is no texture library, and is refused before a byte of it is read: a sparse file of gigabytes
// in its place would otherwise be read as holes for seconds.
constexpr std::uint64_t kMaxLibrarySize = std::uint64_t{64} * 1024 * 1024;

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

    // The size it had when it was opened; 0 for anything but a regular file.
    std::uint64_t Size() const { return m_size; }

    // Bytes [offset, offset + size) of the file; false unless every one of them was read.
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

// An opened library: its file, kept open so that every bitmap comes from the file that was
// checked, where its texture section lies, and the section's checked table.
struct OpenLibrary {
    std::unique_ptr<DataFile> file;
    std::uint64_t sectionOffset = 0;
    tvotexture::ResourceTable table;
};

struct TextureLibrary {
    bool tried = false;
    bool reported = false;
    std::optional<std::string> overridePath;
    std::optional<OpenLibrary> open;
};

TextureLibrary& Library() {
    static TextureLibrary library;
    return library;
}

// Said once, whatever was wrong: no library at all, or a damaged bitmap in one. The first
// request comes from a paint: the message waits until that is over.
void ReportUnusableLibrary(TextureLibrary& library) {
    if (!library.reported) {
        library.reported = true;
        CurrentUi().PostMessageBox("Unable to load " TVOTEXTURE_LIBRARY_NAME, MB_OK | MB_ICONERROR);
    }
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

// The texture section's header in the section headers of a 64-bit little-endian ELF file;
// nothing when the file is no such library, or is damaged anywhere on the way.
std::optional<Elf64_Shdr> FindTextureSection(const DataFile& file) {
    Elf64_Ehdr header{};
    if (!file.Read(0, &header, sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum == 0 ||
        header.e_shstrndx >= header.e_shnum) {
        return std::nullopt;
    }
    // At most 65535 headers of 64 bytes, and only when the file holds them.
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!file.Read(header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) {
        return std::nullopt;
    }
    const Elf64_Shdr& names = sections[header.e_shstrndx];
    if (names.sh_type != SHT_STRTAB || names.sh_size > file.Size()) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> nameBytes(names.sh_size);
    if (!file.Read(names.sh_offset, nameBytes)) {
        return std::nullopt;
    }
    constexpr std::size_t kNameSize = sizeof tvotexture::kSectionName;  // with its NUL
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_type == SHT_PROGBITS && section.sh_name <= nameBytes.size() &&
            nameBytes.size() - section.sh_name >= kNameSize &&
            std::memcmp(nameBytes.data() + section.sh_name, tvotexture::kSectionName, kNameSize) ==
                0) {
            return section;
        }
    }
    return std::nullopt;
}

// The library at path with its table read and checked; its bitmaps are read when asked for.
std::optional<OpenLibrary> OpenLibraryFile(const std::string& path) {
    auto file = std::make_unique<DataFile>(path);
    if (file->Size() == 0 || file->Size() > kMaxLibrarySize) {
        return std::nullopt;
    }
    const std::optional<Elf64_Shdr> section = FindTextureSection(*file);
    if (!section || section->sh_offset > file->Size() ||
        section->sh_size > file->Size() - section->sh_offset) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> head(tvotexture::kTableHeaderSize);
    if (!file->Read(section->sh_offset, head)) {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> count = tvotexture::ResourceTable::EntryCount(head);
    if (!count) {
        return std::nullopt;
    }
    head.resize(tvotexture::kTableHeaderSize + tvotexture::kTableEntrySize * std::size_t{*count});
    if (!file->Read(section->sh_offset + tvotexture::kTableHeaderSize,
                    head.data() + tvotexture::kTableHeaderSize,
                    head.size() - tvotexture::kTableHeaderSize)) {
        return std::nullopt;
    }
    std::optional<tvotexture::ResourceTable> table =
        tvotexture::ResourceTable::Parse(head, section->sh_size);
    if (!table) {
        return std::nullopt;
    }
    return OpenLibrary{std::move(file), section->sh_offset, std::move(*table)};
}

// The opened library, looked for on the first request. Nothing of it runs: it is read as data,
// and a damaged or foreign file is no library at all.
OpenLibrary* Opened() {
    TextureLibrary& library = Library();
    if (!library.tried) {
        library.tried = true;
        const std::vector<std::string> candidates =
            library.overridePath ? std::vector<std::string>{*library.overridePath} : Candidates();
        for (const std::string& candidate : candidates) {
            library.open = OpenLibraryFile(candidate);
            if (library.open) {
                break;
            }
        }
        if (!library.open) {
            ReportUnusableLibrary(library);
        }
    }
    return library.open ? &*library.open : nullptr;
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

bool ReadTextureResource(unsigned id, std::vector<unsigned char>& bytes) {
    bytes.clear();
    OpenLibrary* open = Opened();
    if (open == nullptr) {
        return false;
    }
    const std::optional<tvotexture::ResourceEntry> entry = open->table.Find(id);
    if (!entry) {
        return false;
    }
    // A bitmap damaged on disk, or a file cut short since it was opened, gives no texture and
    // the message, never wrong pixels.
    bytes.resize(entry->size);
    if (!open->file->Read(open->sectionOffset + entry->offset, bytes.data(), bytes.size()) ||
        !entry->Holds(bytes)) {
        bytes.clear();
        ReportUnusableLibrary(Library());
        return false;
    }
    return true;
}

}  // namespace platform
