#pragma once

namespace platform {

// Makes LoadImageFile decode every format Qt reads, turned upright as the file says. Images
// larger than 64 megapixels are refused before they are decoded. ReadImageFileSize reads the
// size from the file's header.
void InstallQtImageFileLoader();

}  // namespace platform
