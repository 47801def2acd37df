#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include "platform/gdi/image_file.h"

namespace platform {

// Makes DecodeImageFile decode every format Qt reads, turned upright as the file says. Pictures
// that do not fit (FitPicture), and those whose header tells no size, are refused before they are
// decoded. ReadImageFileHeader reads the size from the file's header, as the decoder will take
// it (a BMP stored top down is as tall as it says).
void InstallQtImageFileLoader();

// Whether a decode takes the picture, judged as it is before any pixel is decoded: kDone when
// it does.
ImageDecode AdmitPicture(const QString& path);

// The picture of an image file, upright and opaque (translucent pixels lie on white), reduced
// while it is decoded until it fits within `within` (keeping its proportions, never enlarged; a
// side of 0 bounds nothing), as one RGB32 image. A format that cannot shrink while it decodes
// (all but JPEG) is decoded in its own pixel format and shrunk a few rows at a time. Any picture
// is refused when its decode would cost more than the file's bytes can stand for (a few bytes
// announcing millions of pixels; a JPEG's coefficients held between its scans, or more scans
// than any encoder writes). The decodes running side by side hold no more together than
// DecodeBudget::Shared(), each counted at that cost; this one, on the window's thread, never
// waits for them. Null, with the reason in *result, when it cannot be had.
QImage DecodePicture(const QString& path, QSize within, ImageDecode* result = nullptr);

}  // namespace platform
