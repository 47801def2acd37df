#include "model/texture_bitmap.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/background.h"
#include "platform/byte_order.h"
#include "platform/gdi/image_file.h"
#include "platform/texture_library.h"

namespace {

using platform::LittleI32;
using platform::LittleU16;
using platform::LittleU32;

// A packed 24-bit bitmap into out. The bytes are checked against their own header, so a damaged
// library gives no texture rather than a read past its end.
bool BitmapFromPackedDib(const unsigned char* dib, std::size_t size, CBitmap& out) {
    constexpr std::size_t kHeaderSize = 40;
    if (dib == nullptr || size < kHeaderSize) {
        return false;
    }
    const std::uint32_t headerSize = LittleU32(dib);
    const std::int32_t width = LittleI32(dib + 4);
    const std::int32_t height = LittleI32(dib + 8);
    const std::uint16_t planes = LittleU16(dib + 12);
    const std::uint16_t bitCount = LittleU16(dib + 14);
    const std::uint32_t compression = LittleU32(dib + 16);
    const std::uint32_t colorsUsed = LittleU32(dib + 32);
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
    // Every pixel is written below, so the bitmap gets no fill of its own first.
    auto pixels = std::make_shared<DibPixels>();
    pixels->width = width;
    pixels->height = static_cast<int>(rows);
    pixels->bits.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
    for (std::int64_t row = 0; row < rows; ++row) {
        const unsigned char* src = dib + offset + stride * static_cast<std::uint64_t>(row);
        const int y = static_cast<int>(bottomUp ? rows - 1 - row : row);
        std::uint32_t* dst = &pixels->At(0, y);
        for (int x = 0; x < width; ++x, src += 3) {
            dst[x] =
                0xFF000000u | std::uint32_t{src[2]} << 16 | std::uint32_t{src[1]} << 8 | src[0];
        }
    }
    return out.AttachPixels(std::move(pixels));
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
    // One bitmap's bytes at a time, in memory kept for the next: only the pixels made of them
    // stay.
    static std::vector<unsigned char> bytes;
    CBitmap bitmap;
    if (!platform::ReadTextureResource(id, bytes) ||
        !BitmapFromPackedDib(bytes.data(), bytes.size(), bitmap)) {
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
    m_path.reset();
    m_pWaiting.reset();
    m_nLevel = 0;
    Loaded(SIZE{Pixels()->width, Pixels()->height});
    return true;
}

struct PictureDecode : platform::BackgroundTask {
    std::string path;
    CTextureBitmap::FileStamp stamp;
    SIZE full{};
    int level = 0;
    SIZE within{};
    // Main thread only.
    bool refusable = false;  // a texture with no picture of its own waits for it
    bool landed = false;
    std::vector<std::weak_ptr<platform::LandingWaiter>> waiters;  // told when it lands
    // Under the mutex: whoever starts it first (the background, or a drawing that cannot wait)
    // decodes it; the rest read it once done.
    std::mutex mutex;
    std::condition_variable finished;
    bool started = false;
    bool done = false;
    platform::ImageDecode outcome = platform::ImageDecode::kUnreadable;
    std::shared_ptr<DibPixels> pixels;
    bool stale = false;  // the file changed while it was decoded
};

namespace {

struct Refusals {
    std::set<std::string> reported;
    std::vector<std::string> pending;
    // Files refused as textures: the catalogue asks again on every paint that pushed them out
    // of its cache, and a refused picture is neither read nor decoded a second time.
    std::map<std::string, CTextureBitmap::FileStamp> refused;
};

Refusals& TheRefusals() {
    static Refusals refusals;
    return refusals;
}

// Pictures from files, decoded once per change of their file at the finest reduction asked for
// so far, and shared by every texture made from them. Together they keep within one budget:
// those no texture holds go first, the least recently used first, and no single picture is
// decoded finer than the whole budget.
constexpr int kMostHalvings = CTextureBitmap::kMostHalvings;

class DecodedPictures {
public:
    // The picture at path reduced at least 2^level times (level becomes the reduction had);
    // null, with why in *outcome, when it cannot be decoded. With a waiter, a picture not held
    // is decoded in the background instead (or joins the decode already under way): null, with
    // *coming set to that decode, and the waiter told when it lands.
    std::shared_ptr<DibPixels> Get(const std::string& path, const CTextureBitmap::FileStamp& stamp,
                                   SIZE full, int* level, platform::ImageDecode* outcome,
                                   const std::shared_ptr<platform::LandingWaiter>& waiter,
                                   std::shared_ptr<PictureDecode>* coming) {
        *outcome = platform::ImageDecode::kDone;
        const auto found = m_pictures.find(path);
        if (found != m_pictures.end() && found->second.stamp == stamp &&
            found->second.level <= *level) {
            found->second.used = ++m_clock;
            *level = found->second.level;
            return found->second.pixels;
        }
        const auto reduced = [&full, level] {
            return SIZE{CTextureBitmap::ReducedSide(full.cx, *level),
                        CTextureBitmap::ReducedSide(full.cy, *level)};
        };
        while (*level < kMostHalvings && std::int64_t{reduced().cx} * reduced().cy * 4 >
                                             CTextureBitmap::kDecodedBudgetBytes) {
            ++*level;
        }
        const SIZE within = full.cx > 0 && full.cy > 0 ? reduced() : SIZE{};
        const bool deferring = coming != nullptr && waiter != nullptr;
        if (const std::shared_ptr<PictureDecode> running = Running(path, stamp, *level)) {
            if (deferring) {
                AddWaiter(running, waiter);
                *coming = running;
                return nullptr;
            }
            // A drawing that cannot wait takes the decode under way rather than make another.
            Await(*running);
            Land(running);
            if (!running->stale) {
                *outcome = running->outcome;
                *level = running->level;
                return *outcome == platform::ImageDecode::kDone ? running->pixels : nullptr;
            }
        } else if (deferring) {
            // A decode that failed in the background is not tried again for the same file.
            if (const auto failed = m_failed.find(path); failed != m_failed.end() &&
                                                         failed->second.stamp == stamp &&
                                                         failed->second.level == *level) {
                *outcome = failed->second.outcome;
                return nullptr;
            }
            if (std::shared_ptr<PictureDecode> started =
                    Start(path, stamp, full, *level, within, waiter)) {
                *coming = std::move(started);
                return nullptr;
            }
        }
        CBitmap decoded;
        *outcome = platform::DecodeImageFile(path, within, decoded);
        if (*outcome != platform::ImageDecode::kDone || !decoded.SharedPixels()) {
            return nullptr;
        }
        return Store(path, stamp, full, *level, decoded.SharedPixels());
    }

    // A decode from the background joins the pictures, on the main thread, unless its file
    // changed meanwhile; once, whoever comes first: the landing or a drawing that waited for it.
    void Land(const std::shared_ptr<PictureDecode>& decode) {
        if (decode->landed) {
            return;
        }
        decode->landed = true;
        std::erase(m_coming, decode);
        // Given up, it may have ended anywhere.
        if (decode->stale || decode->Stopped()) {
            return;
        }
        if (decode->outcome == platform::ImageDecode::kDone && decode->pixels) {
            Store(decode->path, decode->stamp, decode->full, decode->level, decode->pixels);
        } else {
            m_failed.insert_or_assign(decode->path,
                                      Failed{decode->stamp, decode->level, decode->outcome});
        }
    }

    int Coming() const { return static_cast<int>(m_coming.size()); }

    std::int64_t Total() const {
        std::int64_t total = 0;
        for (const auto& [path, entry] : m_pictures) {
            total += Bytes(entry);
        }
        return total;
    }

    static void AddWaiter(const std::shared_ptr<PictureDecode>& decode,
                          const std::shared_ptr<platform::LandingWaiter>& waiter) {
        if (waiter == nullptr || decode->landed) {
            return;
        }
        for (const std::weak_ptr<platform::LandingWaiter>& known : decode->waiters) {
            if (known.lock() == waiter) {
                return;
            }
        }
        decode->waiters.push_back(waiter);
        waiter->Hold(decode);
    }

    // The size of the picture at path as it was decoded, when its file has not changed since:
    // a texture made again from it needs no look at the file's header.
    std::optional<SIZE> KnownSize(const std::string& path, const CTextureBitmap::FileStamp& stamp) {
        const auto found = m_pictures.find(path);
        if (found == m_pictures.end() || !(found->second.stamp == stamp)) {
            return std::nullopt;
        }
        return found->second.full;
    }

private:
    struct Failed {
        CTextureBitmap::FileStamp stamp;
        int level = 0;
        platform::ImageDecode outcome = platform::ImageDecode::kUnreadable;
    };

    std::shared_ptr<DibPixels> Store(const std::string& path,
                                     const CTextureBitmap::FileStamp& stamp, SIZE full, int level,
                                     std::shared_ptr<DibPixels> pixels) {
        Entry& entry = m_pictures[path];
        if (entry.pixels && entry.stamp == stamp && entry.level <= level) {
            entry.used = ++m_clock;  // a finer one came first
            return entry.pixels;
        }
        entry = Entry{stamp, full, level, pixels, ++m_clock};
        m_failed.erase(path);
        KeepWithinBudget();
        return pixels;
    }

    // The decode under way of the picture as stamped, at least as fine as level; not one that
    // was given up.
    std::shared_ptr<PictureDecode> Running(const std::string& path,
                                           const CTextureBitmap::FileStamp& stamp, int level) {
        for (const std::shared_ptr<PictureDecode>& decode : m_coming) {
            if (decode->path == path && decode->stamp == stamp && decode->level <= level &&
                !decode->Stopped()) {
                return decode;
            }
        }
        return nullptr;
    }

    std::shared_ptr<PictureDecode> Start(const std::string& path,
                                         const CTextureBitmap::FileStamp& stamp, SIZE full,
                                         int level, SIZE within,
                                         const std::shared_ptr<platform::LandingWaiter>& waiter);

    // The decode done, here when it has not started yet.
    static void Await(PictureDecode& decode);

    struct Entry {
        CTextureBitmap::FileStamp stamp;
        SIZE full{};  // 0 × 0 when its header did not tell
        int level = 0;
        std::shared_ptr<DibPixels> pixels;
        std::uint64_t used = 0;
    };

    static std::int64_t Bytes(const Entry& entry) {
        return std::int64_t{entry.pixels->width} * entry.pixels->height * 4;
    }

    void KeepWithinBudget() {
        std::int64_t total = Total();
        while (total > CTextureBitmap::kDecodedBudgetBytes) {
            auto oldest = m_pictures.end();
            for (auto it = m_pictures.begin(); it != m_pictures.end(); ++it) {
                if (it->second.pixels.use_count() == 1 &&
                    (oldest == m_pictures.end() || it->second.used < oldest->second.used)) {
                    oldest = it;
                }
            }
            if (oldest == m_pictures.end()) {
                return;  // every one is held by a texture in use
            }
            total -= Bytes(oldest->second);
            m_pictures.erase(oldest);
        }
    }

    std::map<std::string, Entry> m_pictures;
    std::uint64_t m_clock = 0;
    std::vector<std::shared_ptr<PictureDecode>> m_coming;
    std::map<std::string, Failed> m_failed;
};

DecodedPictures& TheDecodedPictures() {
    static DecodedPictures pictures;
    return pictures;
}

std::string RefusalText(const std::string& path, platform::ImageDecode outcome, SIZE full) {
    const std::string refusal = path + " cannot be used as a wood texture: ";
    switch (outcome) {
        case platform::ImageDecode::kTooLarge:
            return refusal +
                   platform::PictureFitReason(platform::PictureFit::kTooLarge, full.cx, full.cy);
        case platform::ImageDecode::kFileTooLarge:
            return refusal + platform::PictureFitReason(platform::PictureFit::kFileTooLarge,
                                                        full.cx, full.cy);
        case platform::ImageDecode::kDone:
        case platform::ImageDecode::kUnreadable:
            break;
    }
    return refusal + "it is not a picture that can be read.";
}

platform::ImageDecode OutcomeOf(platform::PictureFit fit) {
    return fit == platform::PictureFit::kFileTooLarge ? platform::ImageDecode::kFileTooLarge
                                                      : platform::ImageDecode::kTooLarge;
}

// Noted for TakeRefusals once per file; the file, as stamped, is not read again.
void NoteRefusal(const std::string& path, const std::optional<CTextureBitmap::FileStamp>& stamp,
                 const std::string& text) {
    Refusals& refusals = TheRefusals();
    if (stamp) {
        refusals.refused.insert_or_assign(path, *stamp);
    }
    if (refusals.reported.insert(path).second) {
        refusals.pending.push_back(text);
    }
}

// Only the decode into pixels of its own, and a fresh look at the file: safe off the main
// thread. A decode nobody waits for any more gives up.
void Decode(PictureDecode& decode) {
    CBitmap decoded;
    const platform::ImageDecode outcome =
        platform::DecodeImageFile(decode.path, decode.within, decoded, &decode.StopFlag());
    const std::optional<CTextureBitmap::FileStamp> now = CTextureBitmap::StampOf(decode.path);
    {
        std::lock_guard<std::mutex> lock(decode.mutex);
        decode.outcome = outcome;
        decode.pixels = decoded.SharedPixels();
        decode.stale = !now || !(*now == decode.stamp);
        decode.done = true;
    }
    decode.finished.notify_all();
}

// Whoever comes first decodes it: the background, or a drawing that cannot wait.
void DecodeUnlessStarted(PictureDecode& decode) {
    {
        std::lock_guard<std::mutex> lock(decode.mutex);
        if (std::exchange(decode.started, true)) {
            return;
        }
    }
    Decode(decode);
}

void DecodedPictures::Await(PictureDecode& decode) {
    DecodeUnlessStarted(decode);
    std::unique_lock<std::mutex> lock(decode.mutex);
    decode.finished.wait(lock, [&decode] { return decode.done; });
}

// On the main thread, after the decode.
void DecodeLanded(const std::shared_ptr<PictureDecode>& decode) {
    // Taken by a drawing that could not wait, it has joined the pictures already; the screen
    // may still show the colour.
    if (!decode->landed) {
        TheDecodedPictures().Land(decode);
        if (!decode->stale && !decode->Stopped() &&
            decode->outcome != platform::ImageDecode::kDone && decode->refusable) {
            NoteRefusal(decode->path, decode->stamp,
                        RefusalText(decode->path, decode->outcome, decode->full));
        }
    }
    for (const std::weak_ptr<platform::LandingWaiter>& known : std::exchange(decode->waiters, {})) {
        if (const std::shared_ptr<platform::LandingWaiter> waiter = known.lock()) {
            waiter->Landed(*decode);
        }
    }
}

std::shared_ptr<PictureDecode> DecodedPictures::Start(
    const std::string& path, const CTextureBitmap::FileStamp& stamp, SIZE full, int level,
    SIZE within, const std::shared_ptr<platform::LandingWaiter>& waiter) {
    auto decode = std::make_shared<PictureDecode>();
    decode->path = path;
    decode->stamp = stamp;
    decode->full = full;
    decode->level = level;
    decode->within = within;
    m_coming.push_back(decode);
    if (!platform::RunInBackground(
            decode, [decode] { DecodeUnlessStarted(*decode); },
            [decode] { DecodeLanded(decode); })) {
        m_coming.pop_back();
        return nullptr;
    }
    AddWaiter(decode, waiter);
    return decode;
}

}  // namespace

int CTextureBitmap::ReducedSide(int side, int level) {
    return static_cast<int>((std::int64_t{side} + (std::int64_t{1} << level) - 1) >> level);
}

int CTextureBitmap::LevelFor(SIZE full, int width, int height) {
    int level = 0;
    while (level < kMostHalvings) {
        const int next = level + 1;
        const bool halves = ReducedSide(full.cx, level) > 1 || ReducedSide(full.cy, level) > 1;
        if (!halves || ReducedSide(full.cx, next) < width || ReducedSide(full.cy, next) < height) {
            break;
        }
        level = next;
    }
    return level;
}

std::optional<CTextureBitmap::FileStamp> CTextureBitmap::StampOf(const std::string& path) {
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

std::vector<std::string> CTextureBitmap::TakeRefusals() {
    return std::exchange(TheRefusals().pending, {});
}

std::optional<std::string> CTextureBitmap::Load(
    const std::string& path, const std::optional<FileStamp>& stamp,
    const std::shared_ptr<platform::LandingWaiter>& waiter) {
    // A strip a few pixels wide and millions long (a crafted file can announce that in a few
    // bytes) would take the memory of a photo album and stall every paint that fills with it.
    SIZE full{};
    const std::optional<SIZE> known =
        stamp ? TheDecodedPictures().KnownSize(path, *stamp) : std::nullopt;
    if (known) {
        full = *known;
    } else if (const platform::PictureJudgement judged = platform::JudgePictureFile(path);
               judged.readable) {
        full = {static_cast<int>(judged.header.width), static_cast<int>(judged.header.height)};
        if (!judged.Fits()) {
            return RefusalText(path, OutcomeOf(judged.fit), full);
        }
    }
    const bool sized = full.cx > 0 && full.cy > 0;
    // Decoded no finer than a copy is usually drawn: a finer one follows when a fill needs it.
    int level = LevelFor(full, kFirstDrawnSide, kFirstDrawnSide);
    platform::ImageDecode outcome = platform::ImageDecode::kUnreadable;
    std::shared_ptr<PictureDecode> coming;
    std::shared_ptr<DibPixels> pixels =
        stamp ? TheDecodedPictures().Get(path, *stamp, full, &level, &outcome, waiter, &coming)
              : nullptr;
    if (coming) {
        coming->refusable = true;
        m_pWaiting = std::move(coming);
        return std::nullopt;
    }
    if (outcome == platform::ImageDecode::kTooLarge ||
        outcome == platform::ImageDecode::kFileTooLarge) {
        return RefusalText(path, outcome, full);
    }
    if (!pixels || !AttachPixels(std::move(pixels))) {
        return RefusalText(path, platform::ImageDecode::kUnreadable, full);
    }
    m_path = path;
    m_stamp = *stamp;
    m_nLevel = level;
    // Without a size from its header, the picture was decoded whole.
    Loaded(sized ? full : SIZE{Pixels()->width, Pixels()->height});
    return std::nullopt;
}

void CTextureBitmap::DecodeFor(int width, int height,
                               const std::shared_ptr<platform::LandingWaiter>& waiter) {
    if (!m_path || m_nLevel == 0 || width <= 0 || height <= 0) {
        return;
    }
    int level = LevelFor(m_sizeFull, width, height);
    if (level >= m_nLevel) {
        return;
    }
    platform::ImageDecode outcome = platform::ImageDecode::kUnreadable;
    std::shared_ptr<PictureDecode> coming;
    std::shared_ptr<DibPixels> pixels = TheDecodedPictures().Get(*m_path, m_stamp, m_sizeFull,
                                                                 &level, &outcome, waiter, &coming);
    // A file that cannot be decoded any more keeps the picture it gave, as does one whose finer
    // picture is still coming.
    if (pixels && level < m_nLevel && AttachPixels(std::move(pixels))) {
        m_nLevel = level;
        Reattached();
    }
}

bool CTextureBitmap::LoadFromFile(const char* path,
                                  const std::shared_ptr<platform::LandingWaiter>& waiter) {
    if (path == nullptr) {
        return false;
    }
    m_pWaiting.reset();
    Refusals& refusals = TheRefusals();
    const std::optional<FileStamp> stamp = StampOf(path);
    if (const auto known = refusals.refused.find(path);
        known != refusals.refused.end() && stamp && known->second == *stamp) {
        return false;
    }
    const std::optional<std::string> problem = Load(path, stamp, waiter);
    if (!problem) {
        if (m_pWaiting) {
            return false;  // neither taken nor refused yet
        }
        refusals.refused.erase(path);
        return true;
    }
    NoteRefusal(path, stamp, *problem);
    return false;
}

bool CTextureBitmap::PictureLanded() const {
    return m_pWaiting && (m_pWaiting->landed || m_pWaiting->Stopped());
}

void CTextureBitmap::TellWhenLanded(const std::shared_ptr<platform::LandingWaiter>& waiter) {
    if (m_pWaiting) {
        DecodedPictures::AddWaiter(m_pWaiting, waiter);
    }
}

int CTextureBitmap::DecodesInBackground() {
    return TheDecodedPictures().Coming();
}

std::int64_t CTextureBitmap::DecodedBytes() {
    return TheDecodedPictures().Total();
}

std::optional<std::string> CTextureBitmap::CheckPicture(const std::string& path) {
    CTextureBitmap probe;
    return probe.Load(path, StampOf(path), nullptr);
}

std::optional<std::string> CTextureBitmap::CheckPictureHeader(const std::string& path,
                                                              std::int64_t* mostBytes) {
    const platform::PictureJudgement judged = platform::JudgePictureFile(path);
    const SIZE full{static_cast<int>(judged.header.width), static_cast<int>(judged.header.height)};
    if (!judged.readable) {
        return RefusalText(path, platform::ImageDecode::kUnreadable, full);
    }
    if (!judged.Fits()) {
        return RefusalText(path, OutcomeOf(judged.fit), full);
    }
    if (mostBytes != nullptr) {
        *mostBytes = platform::MostPictureFileBytes(judged.header.kind, judged.header.width,
                                                    judged.header.height);
    }
    return std::nullopt;
}

std::shared_ptr<const DibPixels> CTextureBitmap::GetTilePixels(int width, int height) {
    // Pictures that fit a processor's second-level cache (every built-in texture does) are
    // tiled as they are, pixel for pixel; a larger one, read every few pixels for a smaller
    // copy, would cost a cache miss for nearly every pixel filled.
    constexpr std::int64_t kSmallPicture = std::int64_t{1} << 17;
    const std::shared_ptr<DibPixels>& pixels = SharedPixels();
    if (!pixels || width <= 0 || height <= 0 ||
        std::int64_t{pixels->width} * pixels->height <= kSmallPicture) {
        return pixels;
    }
    // Halved while the halved picture still has a pixel for every device pixel of a copy.
    const int kx = LevelFor(SIZE{pixels->width, 1}, width, 1);
    const int ky = LevelFor(SIZE{1, pixels->height}, 1, height);
    if (kx == 0 && ky == 0) {
        return pixels;
    }
    std::shared_ptr<const DibPixels>& reduced = m_reduced[{kx, ky}];
    if (!reduced) {
        auto made = std::make_shared<DibPixels>();
        made->width = ReducedSide(pixels->width, kx);
        made->height = ReducedSide(pixels->height, ky);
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

void CTextureBitmap::Loaded(SIZE full) {
    m_sizeFull = full;
    Reattached();
    SetSizeInInches(full.cx / m_dPixelsPerInch, full.cy / m_dPixelsPerInch);
}

void CTextureBitmap::Reattached() {
    m_reduced.clear();
    // The memory context shares the pixels it was given: let go of the replaced ones.
    ReleaseMemDC();
    UpdatePixelSize();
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
