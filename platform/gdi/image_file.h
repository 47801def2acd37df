#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/gdi_types.h"

namespace platform {

// How a decode ended.
enum class ImageDecode {
    kDone,
    kUnreadable,  // no picture, or a damaged one
    kTooLarge,    // its pixels would cost more than the file's bytes can stand for
};

// Decodes an image file into a 24-bit bitmap, reduced (keeping its proportions, never enlarged)
// until it fits within `within`; a side of 0 bounds nothing. A decoder changes out only when it
// succeeds. Once *stop (when given) turns true the decoder gives up as soon as it can, with
// kUnreadable: nobody wants the picture any more. A decode that can be given up so may first
// wait for its share of what decodes side by side hold (DecodeBudget); one that cannot never
// waits.
using ImageFileLoader = ImageDecode (*)(const std::string& path, SIZE within, CBitmap& out,
                                        const std::atomic<bool>* stop);

// The decoder in use; none until the application (or a test) installs one.
void SetImageFileLoader(ImageFileLoader loader);

// Only regular files reach the decoder: a path from a project file may name a device or a pipe.
// kUnreadable, with out unchanged, when there is no decoder or the file cannot be decoded. Safe
// on any thread: out is the caller's own.
ImageDecode DecodeImageFile(const std::string& path, SIZE within, CBitmap& out,
                            const std::atomic<bool>* stop = nullptr);
// How many pictures have reached the decoder in this process: painting counts its work by it.
std::uint64_t ImageDecodeCount();

// Reads the pixel size an image file announces, without decoding its pixels.
using ImageSizeReader = bool (*)(const std::string& path, int* width, int* height);
void SetImageSizeReader(ImageSizeReader reader);
// False when there is no reader, the path is no regular file or the size cannot be told.
bool ReadImageFileSize(const std::string& path, int* width, int* height);

}  // namespace platform
