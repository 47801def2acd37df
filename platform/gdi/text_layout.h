#pragma once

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

}  // namespace platform
