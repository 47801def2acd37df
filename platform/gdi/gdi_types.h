#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

// The plain value types of the drawing surface, shared by the model (outlines, colours) and
// the drawing code, in the units the drawing that makes them uses.

// Integer points and rectangles in the units of whatever drawing produced them, so shapes pass
// between the model and the drawing surface unchanged.
struct POINT {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const POINT&, const POINT&) = default;
};

struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const RECT&, const RECT&) = default;
};

struct SIZE {
    std::int32_t cx = 0;
    std::int32_t cy = 0;

    friend bool operator==(const SIZE&, const SIZE&) = default;
};

// Rectangle helpers shared by the drawing surface.
inline RECT NormalizedRect(RECT r) {
    if (r.left > r.right) {
        std::swap(r.left, r.right);
    }
    if (r.top > r.bottom) {
        std::swap(r.top, r.bottom);
    }
    return r;
}

inline bool IsRectEmpty(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// The common part of two normalised rectangles; an empty rectangle when they do not meet.
inline RECT IntersectRects(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return IsRectEmpty(r) ? RECT{} : r;
}

// Drawn coordinates stay within this many units either side of 0. No screen, page or bitmap
// comes near it (in thousandths of an inch it is over a kilometre), and it keeps the sum or
// difference of any two coordinates inside an int.
inline constexpr int kMaxCoordinate = 1 << 26;

// (Int)value truncated toward zero as a cast would, without the cast's undefined cases: not a
// number gives 0, and beyond Int's range either way the value stops at its end.
template <std::signed_integral Int>
Int Trunc(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // Both ends as doubles, exactly: the lowest value, and one past the highest.
    constexpr double kLowest = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double kPastHighest = -kLowest;
    if (value >= kPastHighest) {
        return std::numeric_limits<Int>::max();
    }
    if (value <= kLowest) {
        return std::numeric_limits<Int>::min();
    }
    return static_cast<Int>(value);
}

// (int)value for the drawing code: as Trunc<int>, and beyond kMaxCoordinate either way the value
// stops there.
inline int Trunc(double value) {
    constexpr double kLimit = kMaxCoordinate;
    return Trunc<int>(std::clamp(value, -kLimit, kLimit));  // a NaN passes through the clamp
}

using COLORREF = std::uint32_t;  // 0x00BBGGRR

constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr unsigned GetRValue(COLORREF c) {
    return c & 0xFF;
}
constexpr unsigned GetGValue(COLORREF c) {
    return (c >> 8) & 0xFF;
}
constexpr unsigned GetBValue(COLORREF c) {
    return (c >> 16) & 0xFF;
}

// a × b / c rounded to the nearest integer, halves away from zero, without intermediate
// overflow; -1 when c is 0 or the result does not fit.
constexpr int MulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    const std::int64_t num = static_cast<std::int64_t>(a) * b;
    const bool negative = (num < 0) != (c < 0);
    const std::uint64_t n = num < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(num)
                                    : static_cast<std::uint64_t>(num);
    const std::uint64_t d = c < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(std::int64_t{c})
                                  : static_cast<std::uint64_t>(c);
    const std::uint64_t q = (2 * n + d) / (2 * d);
    if (q > (negative ? std::uint64_t{2147483648u} : std::uint64_t{2147483647u})) {
        return -1;
    }
    return negative ? static_cast<int>(-static_cast<std::int64_t>(q)) : static_cast<int>(q);
}

// Mapping modes. MM_HIENGLISH is 0.001 inch per logical unit with y growing upwards.
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_LOMETRIC = 2;
inline constexpr int MM_HIMETRIC = 3;
inline constexpr int MM_LOENGLISH = 4;
inline constexpr int MM_HIENGLISH = 5;
inline constexpr int MM_TWIPS = 6;
inline constexpr int MM_ANISOTROPIC = 8;

// GetDeviceCaps indices and the raster capability bits.
inline constexpr int HORZSIZE = 4;  // millimetres
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;  // pixels
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int RASTERCAPS = 38;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;
inline constexpr int RC_BITBLT = 0x1;
inline constexpr int RC_PALETTE = 0x100;
inline constexpr int RC_STRETCHBLT = 0x800;

// Pens.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;

// Brushes and hatches.
inline constexpr int BS_SOLID = 0;
inline constexpr int BS_NULL = 1;
inline constexpr int BS_HOLLOW = BS_NULL;
inline constexpr int BS_HATCHED = 2;
inline constexpr int BS_PATTERN = 3;
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;  // top-left to bottom-right
inline constexpr int HS_BDIAGONAL = 3;  // bottom-left to top-right
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Object types (GetObjectType).
inline constexpr int OBJ_PEN = 1;
inline constexpr int OBJ_BRUSH = 2;
inline constexpr int OBJ_FONT = 6;
inline constexpr int OBJ_BITMAP = 7;
inline constexpr int OBJ_REGION = 8;

// Background modes, arc directions, polygon fill modes, stretch modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr int AD_COUNTERCLOCKWISE = 1;
inline constexpr int AD_CLOCKWISE = 2;
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;
inline constexpr int BLACKONWHITE = 1;  // shrinking keeps dark pixels (bitwise AND)
inline constexpr int WHITEONBLACK = 2;  // shrinking keeps light pixels (bitwise OR)
inline constexpr int COLORONCOLOR = 3;  // nearest pixel
inline constexpr int HALFTONE = 4;      // smoothed

// Raster operations.
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;
inline constexpr std::uint32_t PATCOPY = 0x00F00021;
inline constexpr std::uint32_t BLACKNESS = 0x00000042;
inline constexpr std::uint32_t WHITENESS = 0x00FF0062;

// Regions: combine modes and the kinds of region a call can answer.
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

// DrawText formats.
inline constexpr unsigned DT_TOP = 0x0;
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;  // single line only
inline constexpr unsigned DT_BOTTOM = 0x8;   // single line only
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_EXPANDTABS = 0x40;
inline constexpr unsigned DT_NOCLIP = 0x100;
inline constexpr unsigned DT_CALCRECT = 0x400;
inline constexpr unsigned DT_NOPREFIX = 0x800;

// Font creation values.
inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_THIN = 100;
inline constexpr int FW_LIGHT = 300;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr int FW_BLACK = 900;
inline constexpr std::uint8_t ANSI_CHARSET = 0;
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;
inline constexpr std::uint8_t OUT_DEFAULT_PRECIS = 0;
inline constexpr std::uint8_t CLIP_DEFAULT_PRECIS = 0;
inline constexpr std::uint8_t DEFAULT_QUALITY = 0;
inline constexpr std::uint8_t DEFAULT_PITCH = 0;
inline constexpr std::uint8_t FIXED_PITCH = 1;
inline constexpr std::uint8_t VARIABLE_PITCH = 2;
inline constexpr std::uint8_t FF_DONTCARE = 0x00;
inline constexpr std::uint8_t FF_ROMAN = 0x10;
inline constexpr std::uint8_t FF_SWISS = 0x20;
inline constexpr std::uint8_t FF_MODERN = 0x30;

// Gradient fills: vertices in logical units, 16-bit colour channels (8-bit value << 8).
using COLOR16 = std::uint16_t;

struct TRIVERTEX {
    std::int32_t x = 0;
    std::int32_t y = 0;
    COLOR16 Red = 0;
    COLOR16 Green = 0;
    COLOR16 Blue = 0;
    COLOR16 Alpha = 0;
};

struct GRADIENT_RECT {
    std::uint32_t UpperLeft = 0;
    std::uint32_t LowerRight = 0;
};

inline constexpr unsigned long GRADIENT_FILL_RECT_H = 0;
inline constexpr unsigned long GRADIENT_FILL_RECT_V = 1;
