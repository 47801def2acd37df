#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/dc_backend.h"

namespace platform {

struct TextLine {
    std::string text;
    int width = 0;  // device pixels
};

// The lines DrawText shows for a format: prefix characters resolved (unless DT_NOPREFIX), tabs
// expanded to every eighth character (DT_EXPANDTABS, else one blank), broken at line breaks
// (unless DT_SINGLELINE) and, with DT_WORDBREAK, at blanks so each line fits maxWidth device
// pixels where a word allows. A line break at the very end adds no line; empty text has none.
std::vector<TextLine> LayoutText(std::string_view text, unsigned format, int maxWidth,
                                 const TextMeasurer& measurer, const DeviceFont& font);

// Where a text is set and what of the device can show it, in device pixels.
struct TextPlace {
    RECT visible{};  // what can show of it
    // Lines and characters this far beyond what shows are laid out as well: a text that only runs
    // off the surface's edge (or the recorder's) stays whole, and a scroll of up to a surface
    // finds it as it was.
    SIZE margin{};
    int left = 0;  // the sides its lines align to
    int right = 0;
    int top = 0;  // the first line's top
    int lineHeight = 1;
};

// What of text can show at place, laid out as DrawText does with format (DT_WORDBREAK lines
// wrap at wrapWidth): the lines that can reach into the visible part, and of each line the
// characters that can reach into it. A file may hand over megabytes on one line, or a million
// lines, of which a few hundred characters show; laid out whole they cost seconds and hundreds
// of megabytes on every paint. Text that can show whole comes back as it is; a cut one is built
// in storage. linesCut receives the lines left off the end, counted (a wrapped paragraph as one)
// so that the text's height stays that of the whole.
std::string_view ShownText(std::string_view text, unsigned format, const TextPlace& place,
                           int wrapWidth, const TextMeasurer& measurer, const DeviceFont& font,
                           std::string& storage, std::size_t& linesCut);

// The start of one line of text that reaches further than reach device pixels; the whole line
// when it does not.
std::string_view ReachingStart(std::string_view text, int reach, const TextMeasurer& measurer,
                               const DeviceFont& font);

}  // namespace platform
