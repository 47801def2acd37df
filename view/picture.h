#pragma once

#include <string>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/gdi_types.h"

class CDC;

// A photo decoded for display: its pixels, its natural size (in 0.01 mm, taken at 96 pixels per
// inch) and the pixel size it has on the context it was last sized for. The pixels are decoded
// no larger than they are shown: at most a screen's worth when loaded, and finer, once, when a
// larger rectangle (a printed page) shows them.
class CPicture {
public:
    static constexpr int kFirstShownSide = 2048;

    // Decodes the file through the installed image loader. On failure the picture is empty.
    bool Load(const std::string& path);
    void Clear();

    bool IsLoaded() const { return m_bitmap.GetSafeHandle() != nullptr; }
    const std::string& GetPath() const { return m_path; }
    // 0 × 0 when nothing is loaded.
    int GetPixelWidth() const { return m_pixelSize.cx; }
    int GetPixelHeight() const { return m_pixelSize.cy; }

    // The pixel size on pDC from its resolution; a printer counts as 96 per inch, so a photo is
    // never enlarged onto the page.
    void UpdateSizeFor(CDC* pDC);
    // The whole picture stretched into rect (logical units of pDC).
    bool Show(CDC* pDC, const RECT& rect);

private:
    // Decodes the picture again to fit within width × height; false, changing nothing, when it
    // cannot be.
    bool Decode(const std::string& path, int width, int height);

    CBitmap m_bitmap;
    std::string m_path;
    SIZE m_full{};    // the picture's own pixels
    SIZE m_within{};  // what the pixels held were decoded to fit within
    SIZE m_himetric{};
    SIZE m_pixelSize{};
};
