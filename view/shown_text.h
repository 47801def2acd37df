#pragma once

#include <string>
#include <string_view>

#include "platform/gdi/dc.h"

// What DrawText shows of text in box with format, in the font selected into dc: the lines that
// reach into the box and, of a line running past the box's edge, the characters that reach into
// it with some to spare. A text from a file may hold megabytes on one line; laid out whole for
// the few hundred characters that show, it cost seconds and hundreds of megabytes every paint.
// Text that fits comes back as it is, and so does text in a format this cannot tell about (word
// breaks, centred, single line, expanded tabs, prefixes, no clipping).
std::string ShownText(const CDC& dc, std::string_view text, const RECT& box, unsigned format);
