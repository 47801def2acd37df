#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_objects.h"

// A picture being decoded in the background, shared by the textures waiting for it.
struct PictureDecode;

namespace platform {
class LandingWaiter;
}

// A wood texture: a bitmap with the real size, in inches, that one copy of it covers when tiled.
// Built-in textures come from the texture library, the user's own from image files. The object
// keeps a memory context with the bitmap selected for the most recent target, so repeated fills
// into one target need no new context.
class CTextureBitmap : public CBitmap {
public:
    static constexpr double kDefaultPixelsPerInch = 140.0;

    CTextureBitmap();
    ~CTextureBitmap() override;

    // Loads built-in texture bitmapId (its low 16 bits) from the texture library, replacing any
    // bitmap held before; the real size becomes pixels / 140. False, with the object unchanged,
    // when the library has no such bitmap or cannot be opened.
    virtual bool LoadFromLibrary(unsigned bitmapId);
    // Loads an image file, replacing any bitmap held before; the real size becomes the
    // picture's pixels / 140. The picture is decoded once per change of its file for the whole
    // process, reduced to about what a copy is drawn with (DecodeFor makes it finer when a fill
    // needs that). False, with the object unchanged, when the file cannot be decoded, or when
    // its picture does not fit (platform::FitPicture: too many pixels, more pixels than the
    // file's bytes can stand for, or a file far larger than its picture: not decoded at all),
    // judged by its header before anything decodes it. Either is noted for
    // TakeRefusals, once per file, and the same file, unchanged, is refused again without being
    // read. With a waiter (a paint on screen), a picture not decoded yet is decoded in the
    // background when the platform can: false, with IsWaitingForPicture, nothing noted until it
    // lands, and the waiter told when it does.
    bool LoadFromFile(const char* path,
                      const std::shared_ptr<platform::LandingWaiter>& waiter = {});
    // Makes the pixels of a picture from a file fine enough to draw one copy over
    // width × height device pixels, decoding it again finer when it was decoded coarser (never
    // finer than the picture itself). With a waiter the finer picture is decoded in the
    // background, and the coarser one drawn meanwhile. Nothing for a library bitmap.
    void DecodeFor(int width, int height,
                   const std::shared_ptr<platform::LandingWaiter>& waiter = {});
    // Whether this texture is a load put off while its picture is decoded in the background
    // (it holds no bitmap): when PictureLanded, loading it again gives the picture (or refuses
    // it without a look at the file).
    bool IsWaitingForPicture() const { return m_pWaiting != nullptr; }
    // The picture waited for has landed, or its decode was given up since nobody waited for it
    // any more.
    bool PictureLanded() const;
    // Tells waiter too when the picture waited for lands.
    void TellWhenLanded(const std::shared_ptr<platform::LandingWaiter>& waiter);
    // Why the image file cannot be a wood texture (the text that LoadFromFile notes), or
    // nothing when it can. Notes nothing.
    static std::optional<std::string> CheckPicture(const std::string& path);
    // The same judged by what the file says of itself, without decoding it: a regular file of
    // a kind of picture that tells its size, a picture that fits (platform::FitPicture). It
    // reads a few bytes however large the file is, so a file that was only named to the program
    // is checked before it costs more. When it fits, *mostBytes (when given) becomes the most
    // bytes its file can need: a copy made of it holds no more.
    static std::optional<std::string> CheckPictureHeader(const std::string& path,
                                                         std::int64_t* mostBytes = nullptr);

    // A side halved level times, as the decoder reduces a picture: halves rounded up.
    static int ReducedSide(int side, int level);
    // The coarsest reduction (in halvings, at most kMostHalvings) of a full picture that still
    // has a pixel for each of width × height device pixels; none once neither side is more than
    // one pixel. The one rule for how far a picture is reduced, as it is decoded and as it is
    // tiled.
    static int LevelFor(SIZE full, int width, int height);
    static constexpr int kMostHalvings = 30;
    // A picture from a file is first decoded for copies about this many pixels across.
    static constexpr int kFirstDrawnSide = 256;

    // A file as it was when it was looked at: a changed file is looked at again.
    struct FileStamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written;

        bool operator==(const FileStamp&) const = default;
    };
    static std::optional<FileStamp> StampOf(const std::string& path);
    // The messages for pictures refused since the last call, to be shown once the paint that
    // loaded them is over.
    static std::vector<std::string> TakeRefusals();

    // Background decodes started and not landed yet.
    static int DecodesInBackground();
    // The decoded pictures kept for the whole process: they stay within this many bytes, except
    // for those textures in use hold.
    static constexpr std::int64_t kDecodedBudgetBytes = std::int64_t{64} * 1024 * 1024;
    static std::int64_t DecodedBytes();

    void SetSizeInInches(double width, double height);
    void GetSizeInInches(double* width, double* height) const;
    // The size of the pixels held, which a picture from a file may hold reduced.
    SIZE GetPixelSize() const { return m_sizePixels; }
    // Reads the pixel size of the bitmap held (0 × 0 without one).
    void UpdatePixelSize();

    // A memory context compatible with target holding the bitmap, made anew only when the
    // target changes; null when none can be made. Valid until the next call or ReleaseMemDC.
    CDC* GetMemDC(CDC* target);
    // Deletes the memory context; false when there was none.
    bool ReleaseMemDC();

    // Pixels to tile copies of width × height device pixels with, nearest pixel, as a blit in
    // COLORONCOLOR mode picks them: the bitmap's own, or for a large picture (a photo) far
    // larger than a copy every 2nd, 4th, ... pixel of it, so that filling reads a small image
    // instead of striding through the photo. Null without a bitmap.
    std::shared_ptr<const DibPixels> GetTilePixels(int width, int height);

    // The image file the bitmap came from; null for a library bitmap or none.
    const char* GetPath() const { return m_path ? m_path->c_str() : nullptr; }

    double m_dPixelsPerInch = kDefaultPixelsPerInch;
    // Stretch one copy over the outline's bounding box instead of tiling at true size.
    bool m_bStretch = false;

private:
    // Loads an image file, as it was when stamped, as LoadFromFile does; the reason for the user
    // when it cannot.
    std::optional<std::string> Load(const std::string& path, const std::optional<FileStamp>& stamp,
                                    const std::shared_ptr<platform::LandingWaiter>& waiter);
    // Takes a newly held bitmap of a picture full pixels large; the memory context still holds
    // the old one.
    void Loaded(SIZE full);
    // The same picture held at another reduction.
    void Reattached();

    std::optional<std::string> m_path;
    FileStamp m_stamp;
    std::shared_ptr<PictureDecode> m_pWaiting;
    SIZE m_sizeFull{};
    int m_nLevel = 0;  // the pixels held are the picture's reduced 2^m_nLevel times
    // Every 2^kx-th column of every 2^ky-th row, by (kx, ky), made on first use.
    std::map<std::pair<int, int>, std::shared_ptr<const DibPixels>> m_reduced;
    SIZE m_sizePixels{};
    CDC m_memDC;
    CBitmap* m_pOldBitmap = nullptr;
    const void* m_hTargetDC = nullptr;
    // 0 × 0 until a bitmap is loaded or a size is set.
    double m_dWidthInches = 0.0;
    double m_dHeightInches = 0.0;
};
