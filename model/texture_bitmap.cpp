#include "model/texture_bitmap.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/gdi/image_file.h"
#include "platform/texture_library.h"

namespace {

std::uint32_t ReadU32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int32_t ReadI32(const unsigned char* p) {
    return static_cast<std::int32_t>(ReadU32(p));
}

std::uint16_t ReadU16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// A packed 24-bit bitmap into out. The bytes are checked against their own header, so a damaged
// library gives no texture rather than a read past its end.
bool BitmapFromPackedDib(const unsigned char* dib, std::size_t size, CBitmap& out) {
    constexpr std::size_t kHeaderSize = 40;
    if (dib == nullptr || size < kHeaderSize) {
        return false;
    }
    const std::uint32_t headerSize = ReadU32(dib);
    const std::int32_t width = ReadI32(dib + 4);
    const std::int32_t height = ReadI32(dib + 8);
    const std::uint16_t planes = ReadU16(dib + 12);
    const std::uint16_t bitCount = ReadU16(dib + 14);
    const std::uint32_t compression = ReadU32(dib + 16);
    const std::uint32_t colorsUsed = ReadU32(dib + 32);
    if (headerSize < kHeaderSize || headerSize > size || planes != 1 || bitCount != 24 ||
        compression != 0 || width <= 0 || height == 0 ||
        height == std::numeric_limits<std::int32_t>::min()) {
        return false;
    }
    const bool bottomUp = height > 0;
    const std::int64_t rows = bottomUp ? height : -std::int64_t{height};
    if (std::int64_t{width} * rows > CBitmap::kMaxPixels) {
        return false;
    }
    const std::uint64_t stride = (std::uint64_t{static_cast<std::uint32_t>(width)} * 3 + 3) & ~3u;
    const std::uint64_t offset = std::uint64_t{headerSize} + std::uint64_t{colorsUsed} * 4;
    if (offset > size || stride * static_cast<std::uint64_t>(rows) > size - offset) {
        return false;
    }
    // Nothing can fail after this, so out changes only on success.
    if (!out.CreateBitmap(width, static_cast<int>(rows))) {
        return false;
    }
    DibPixels& pixels = *out.Pixels();
    for (std::int64_t row = 0; row < rows; ++row) {
        const unsigned char* src = dib + offset + stride * static_cast<std::uint64_t>(row);
        const int y = static_cast<int>(bottomUp ? rows - 1 - row : row);
        std::uint32_t* dst = &pixels.At(0, y);
        for (int x = 0; x < width; ++x, src += 3) {
            dst[x] =
                0xFF000000u | std::uint32_t{src[2]} << 16 | std::uint32_t{src[1]} << 8 | src[0];
        }
    }
    return true;
}

// Built-in textures decoded once for the process: the catalogue keeps only a few textures and
// brushes, so a vessel of many woods asks for the same ones again on every paint. The pixels are
// shared by every bitmap and brush made from them and never drawn into.
std::shared_ptr<DibPixels> DecodedLibraryTexture(unsigned id) {
    static std::map<unsigned, std::shared_ptr<DibPixels>> decoded;
    const auto found = decoded.find(id);
    if (found != decoded.end()) {
        return found->second;
    }
    std::size_t size = 0;
    const unsigned char* dib = platform::FindTextureResource(id, &size);
    CBitmap bitmap;
    if (dib == nullptr || !BitmapFromPackedDib(dib, size, bitmap)) {
        return nullptr;
    }
    // More woods than a design shows at once: let go of those nothing uses any more.
    constexpr std::size_t kKept = 16;
    if (decoded.size() >= kKept) {
        std::erase_if(decoded, [](const auto& entry) { return entry.second.use_count() == 1; });
    }
    return decoded.emplace(id, bitmap.SharedPixels()).first->second;
}

}  // namespace

CTextureBitmap::CTextureBitmap() = default;

// The memory context goes with its member. Deleting it first would reset it to the stock
// objects, which may already be gone when the catalogue's cache is freed at exit.
CTextureBitmap::~CTextureBitmap() = default;

bool CTextureBitmap::LoadFromLibrary(unsigned bitmapId) {
    std::shared_ptr<DibPixels> pixels = DecodedLibraryTexture(bitmapId & 0xFFFFu);
    if (!pixels || !AttachPixels(std::move(pixels))) {
        return false;
    }
    m_pszPath.reset();
    Loaded();
    return true;
}

namespace {

// A file as it was when it was looked at: a refused file that changes is looked at again.
struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written;

    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const std::string& path) {
    std::error_code ec;
    FileStamp stamp;
    stamp.size = std::filesystem::file_size(path, ec);
    if (ec) {
        return std::nullopt;
    }
    stamp.written = std::filesystem::last_write_time(path, ec);
    if (ec) {
        return std::nullopt;
    }
    return stamp;
}

struct Refusals {
    std::set<std::string> reported;
    std::vector<std::string> pending;
    // Files refused as textures: the catalogue asks again on every paint that pushed them out
    // of its cache, and a refused picture is neither read nor decoded a second time.
    std::map<std::string, FileStamp> refused;
};

Refusals& TheRefusals() {
    static Refusals refusals;
    return refusals;
}

}  // namespace

std::vector<std::string> CTextureBitmap::TakeRefusals() {
    return std::exchange(TheRefusals().pending, {});
}

std::optional<std::string> CTextureBitmap::Load(const std::string& path) {
    const std::string refusal = path + " cannot be used as a wood texture: ";
    // A strip a few pixels wide and millions long (a crafted file can announce that in a few
    // bytes) would take the memory of a photo album and stall every paint that fills with it.
    int width = 0;
    int height = 0;
    if (platform::ReadImageFileSize(path, &width, &height) &&
        (width > kMaxPictureSide || height > kMaxPictureSide)) {
        return refusal + "its picture of " + std::to_string(width) + " x " +
               std::to_string(height) + " pixels is too large.";
    }
    if (!platform::LoadImageFile(path, *this)) {
        return refusal + "it is not a picture that can be read.";
    }
    m_pszPath = path;
    Loaded();
    return std::nullopt;
}

bool CTextureBitmap::LoadFromFile(const char* path) {
    if (path == nullptr) {
        return false;
    }
    Refusals& refusals = TheRefusals();
    const std::optional<FileStamp> stamp = StampOf(path);
    if (const auto known = refusals.refused.find(path);
        known != refusals.refused.end() && stamp && known->second == *stamp) {
        return false;
    }
    const std::optional<std::string> problem = Load(path);
    if (!problem) {
        refusals.refused.erase(path);
        return true;
    }
    if (stamp) {
        refusals.refused.insert_or_assign(path, *stamp);
    }
    if (refusals.reported.insert(path).second) {
        refusals.pending.push_back(*problem);
    }
    return false;
}

std::optional<std::string> CTextureBitmap::CheckPicture(const std::string& path) {
    CTextureBitmap probe;
    return probe.Load(path);
}

std::shared_ptr<const DibPixels> CTextureBitmap::GetTilePixels(int width, int height) {
    // Pictures that fit a processor's caches are tiled as they are, pixel for pixel.
    constexpr std::int64_t kSmallPicture = std::int64_t{1} << 20;
    const std::shared_ptr<DibPixels>& pixels = SharedPixels();
    if (!pixels || width <= 0 || height <= 0 ||
        std::int64_t{pixels->width} * pixels->height <= kSmallPicture) {
        return pixels;
    }
    // Halve while the halved picture still has a pixel for every device pixel of a copy.
    const auto steps = [](int size, int target) {
        int k = 0;
        while (k < 30 && (size >> (k + 1)) >= target) {
            ++k;
        }
        return k;
    };
    const int kx = steps(pixels->width, width);
    const int ky = steps(pixels->height, height);
    if (kx == 0 && ky == 0) {
        return pixels;
    }
    std::shared_ptr<const DibPixels>& reduced = m_reduced[{kx, ky}];
    if (!reduced) {
        auto made = std::make_shared<DibPixels>();
        made->width = pixels->width >> kx;
        made->height = pixels->height >> ky;
        made->bits.resize(static_cast<std::size_t>(made->width) * made->height);
        for (int y = 0; y < made->height; ++y) {
            for (int x = 0; x < made->width; ++x) {
                made->At(x, y) = pixels->At(x << kx, y << ky);
            }
        }
        reduced = std::move(made);
    }
    return reduced;
}

void CTextureBitmap::Loaded() {
    m_reduced.clear();
    // The memory context shares the pixels it was given: let go of the replaced ones.
    ReleaseMemDC();
    UpdatePixelSize();
    SetSizeInInches(m_sizePixels.cx / m_dPixelsPerInch, m_sizePixels.cy / m_dPixelsPerInch);
}

void CTextureBitmap::SetSizeInInches(double width, double height) {
    m_dWidthInches = width;
    m_dHeightInches = height;
}

void CTextureBitmap::GetSizeInInches(double* width, double* height) const {
    if (width != nullptr) {
        *width = m_dWidthInches;
    }
    if (height != nullptr) {
        *height = m_dHeightInches;
    }
}

void CTextureBitmap::UpdatePixelSize() {
    BITMAP info;
    if (GetBitmap(&info) != 0) {
        m_sizePixels = {info.bmWidth, info.bmHeight};
    } else {
        m_sizePixels = {};
    }
}

CDC* CTextureBitmap::GetMemDC(CDC* target) {
    if (target == nullptr) {
        return nullptr;
    }
    if (m_memDC.GetSafeHdc() != nullptr && m_hTargetDC == target->GetSafeHdc()) {
        return &m_memDC;
    }
    ReleaseMemDC();
    m_hTargetDC = target->GetSafeHdc();
    if (!m_memDC.CreateCompatibleDC(target)) {
        return nullptr;
    }
    m_pOldBitmap = m_memDC.SelectObject(static_cast<CBitmap*>(this));
    if (m_pOldBitmap == nullptr) {
        // Without a bitmap the context would only hold its blank default one.
        ReleaseMemDC();
        return nullptr;
    }
    return &m_memDC;
}

bool CTextureBitmap::ReleaseMemDC() {
    if (m_memDC.GetSafeHdc() == nullptr) {
        return false;
    }
    if (m_pOldBitmap != nullptr) {
        m_memDC.SelectObject(m_pOldBitmap);
    }
    const bool deleted = m_memDC.DeleteDC();
    m_pOldBitmap = nullptr;
    return deleted;
}
