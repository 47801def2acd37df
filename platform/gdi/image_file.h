#pragma once

#include <string>

#include "platform/gdi/gdi_objects.h"

namespace platform {

// Decodes an image file into a 24-bit bitmap. A decoder changes out only when it succeeds.
using ImageFileLoader = bool (*)(const std::string& path, CBitmap& out);

// The decoder in use; none until the application (or a test) installs one.
void SetImageFileLoader(ImageFileLoader loader);

// Only regular files reach the decoder: a path from a project file may name a device or a pipe.
// False, with out unchanged, when there is no decoder or the file cannot be decoded.
bool LoadImageFile(const std::string& path, CBitmap& out);

// Reads the pixel size an image file announces, without decoding its pixels.
using ImageSizeReader = bool (*)(const std::string& path, int* width, int* height);
void SetImageSizeReader(ImageSizeReader reader);
// False when there is no reader, the path is no regular file or the size cannot be told.
bool ReadImageFileSize(const std::string& path, int* width, int* height);

}  // namespace platform
