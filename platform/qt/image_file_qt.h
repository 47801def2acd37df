#pragma once

namespace platform {

// Makes LoadImageFile decode every format Qt reads, turned upright as the file says. Images
// larger than 64 megapixels, and those whose header tells no size, are refused before they are
// decoded. ReadImageFileSize reads the size from the file's header, as the decoder will take it
// (a BMP stored top down is as tall as it says).
void InstallQtImageFileLoader();

}  // namespace platform
