#include "view/shown_text.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A line is measured from this many bytes on, twice as many each time, until it is wider than
// the box; characters without width stop at the ceiling all the same.
constexpr std::size_t kFirstPiece = 64;
constexpr std::size_t kMostPerLine = 64 * 1024;

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The last count bytes of line (or its first, when it starts at the left), cut between
// characters.
std::string_view Piece(std::string_view line, std::size_t count, bool fromEnd) {
    if (fromEnd) {
        std::size_t at = line.size() - count;
        while (at > 0 && IsContinuation(line[at])) {
            --at;
        }
        return line.substr(at);
    }
    std::size_t end = count;
    while (end < line.size() && IsContinuation(line[end])) {
        ++end;
    }
    return line.substr(0, end);
}

// The part of a line that shows in width: its end when the text stands at the right, its start
// otherwise. A glyph of an italic font leans past its own cell, so the part reaches a line's
// height beyond the box.
std::string_view ShownPart(const CDC& dc, std::string_view line, int width, int lineHeight,
                           bool fromEnd) {
    for (std::size_t count = kFirstPiece; count < line.size(); count *= 2) {
        const std::string_view piece = Piece(line, std::min(count, kMostPerLine), fromEnd);
        if (count >= kMostPerLine || dc.GetTextExtent(piece).cx > width + lineHeight) {
            return piece;
        }
    }
    return line;
}

}  // namespace

std::string ShownText(const CDC& dc, std::string_view text, const RECT& box, unsigned format) {
    constexpr unsigned kUntold =
        DT_CENTER | DT_SINGLELINE | DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP | DT_CALCRECT;
    if ((format & kUntold) != 0 || (format & DT_NOPREFIX) == 0) {
        return std::string(text);
    }
    const SIZE cell = dc.GetTextExtent("X");
    const int lineHeight = std::max(std::abs(cell.cy), 1);
    const int width = std::abs(box.right - box.left);
    // The lines that start above the box's bottom; the last of them may show only in part.
    const std::size_t lines =
        static_cast<std::size_t>(std::abs(box.bottom - box.top) / lineHeight) + 2;
    const bool fromEnd = (format & DT_RIGHT) != 0;

    std::string shown;
    std::size_t start = 0;
    for (std::size_t n = 0; n < lines && start < text.size(); ++n) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        shown += ShownPart(dc, text.substr(start, end - start), width, lineHeight, fromEnd);
        // The break goes along as it was: "\r\n" is one.
        std::size_t next = end;
        if (next < text.size()) {
            next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
        }
        if (n + 1 < lines) {
            shown.append(text.substr(end, next - end));
        }
        start = next;
    }
    return shown;
}
