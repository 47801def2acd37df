#pragma once

// Shared by the model tests that draw with textures: a stand-in image decoder (the real one
// needs Qt) and image files it can read.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/settings.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/image_file.h"

namespace texture_test {

// Reads files holding "fake <width> <height>" as a bitmap of that size (reduced as asked), with
// a red top-left pixel; anything else is not an image.
platform::ImageDecode LoadFakeImage(const std::string& path, SIZE within, CBitmap& out,
                                    const std::atomic<bool>* stop);
// How many times the stand-in decoder has been asked, successfully or not.
int FakeImageLoads();

// Installs the stand-in decoder for the length of a scope.
class ScopedFakeImageLoader {
public:
    ScopedFakeImageLoader() { platform::SetImageFileLoader(&LoadFakeImage); }
    ~ScopedFakeImageLoader() { platform::SetImageFileLoader(nullptr); }
};

// A file in the temporary folder for as long as the test needs it.
class TempFile {
public:
    TempFile(const std::string& stem, const std::string& contents) {
        m_path = (std::filesystem::temp_directory_path() /
                  (stem + "_" + std::to_string(getpid()) + ".img"))
                     .string();
        std::ofstream(m_path) << contents;
    }
    ~TempFile() {
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Sets the display quality for the length of a scope.
class ScopedDisplayQuality {
public:
    explicit ScopedDisplayQuality(int level) : m_previous(g_settings.m_nDisplayQuality) {
        g_settings.m_nDisplayQuality = level;
    }
    ~ScopedDisplayQuality() { g_settings.m_nDisplayQuality = m_previous; }
    ScopedDisplayQuality(const ScopedDisplayQuality&) = delete;
    ScopedDisplayQuality& operator=(const ScopedDisplayQuality&) = delete;

private:
    int m_previous;
};

// Width and height of built-in texture id as the library holds it, read from its header.
SIZE LibraryTextureSize(unsigned id);

}  // namespace texture_test
