#include "platform/gdi/text_layout.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace platform {

namespace {

std::string ResolveCharacters(std::string_view text, unsigned format) {
    std::string out;
    out.reserve(text.size());
    int column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&' && !(format & DT_NOPREFIX)) {
            // "&&" shows one ampersand; a single one only marks the next character.
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++column;
                ++i;
            }
            continue;
        }
        if (c == '\t') {
            const int blanks = (format & DT_EXPANDTABS) ? 8 - column % 8 : 1;
            out.append(static_cast<std::size_t>(blanks), ' ');
            column += blanks;
            continue;
        }
        out += c;
        if (c == '\n' || c == '\r') {
            column = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return out;
}

std::vector<std::string> SplitParagraphs(const std::string& text, unsigned format) {
    std::vector<std::string> paragraphs;
    if (text.empty()) {
        return paragraphs;
    }
    if (format & DT_SINGLELINE) {
        std::string line;
        for (char c : text) {
            if (c != '\r' && c != '\n') {
                line += c;
            }
        }
        paragraphs.push_back(std::move(line));
        return paragraphs;
    }
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            paragraphs.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    const char last = text.back();
    if (last != '\n' && last != '\r') {
        paragraphs.push_back(std::move(current));
    }
    return paragraphs;
}

void BreakParagraph(const std::string& paragraph, int maxWidth, const TextMeasurer& measurer,
                    const DeviceFont& font, std::vector<TextLine>& lines) {
    std::size_t start = 0;
    do {
        const std::string rest = paragraph.substr(start);
        const int restWidth = measurer.Width(font, rest);
        if (restWidth <= maxWidth) {
            lines.push_back({rest, restWidth});
            return;
        }
        // The last blank before which the line still fits; a word too long for the width
        // stands alone on its line.
        std::size_t breakAt = std::string::npos;
        for (std::size_t p = paragraph.find(' ', start + 1); p != std::string::npos;
             p = paragraph.find(' ', p + 1)) {
            if (measurer.Width(font, paragraph.substr(start, p - start)) > maxWidth) {
                break;
            }
            breakAt = p;
        }
        if (breakAt == std::string::npos) {
            breakAt = paragraph.find(' ', start + 1);
            if (breakAt == std::string::npos) {
                lines.push_back({rest, restWidth});
                return;
            }
        }
        std::string line = paragraph.substr(start, breakAt - start);
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        lines.push_back({line, measurer.Width(font, line)});
        start = paragraph.find_first_not_of(' ', breakAt);
    } while (start != std::string::npos);
}

}  // namespace

std::vector<TextLine> LayoutText(std::string_view text, unsigned format, int maxWidth,
                                 const TextMeasurer& measurer, const DeviceFont& font) {
    std::vector<TextLine> lines;
    const bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    for (const std::string& paragraph : SplitParagraphs(ResolveCharacters(text, format), format)) {
        if (wrap && !paragraph.empty()) {
            BreakParagraph(paragraph, maxWidth, measurer, font, lines);
        } else {
            lines.push_back({paragraph, measurer.Width(font, paragraph)});
        }
    }
    return lines;
}

namespace {

// A line is measured from this many bytes on, twice as many each time, until it reaches far
// enough; characters without width stop at a ceiling of bytes all the same.
constexpr std::size_t kFirstPiece = 64;
// A centred line stands where its whole width puts it, so one of a title's length is measured
// whole; only a longer one is cut to its middle.
constexpr std::size_t kWholeCentred = 4096;

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t CharacterStart(std::string_view text, std::size_t at) {
    while (at > 0 && at < text.size() && IsContinuation(text[at])) {
        --at;
    }
    return at;
}

std::size_t CharacterEnd(std::string_view text, std::size_t at) {
    while (at < text.size() && IsContinuation(text[at])) {
        ++at;
    }
    return at;
}

// The start (or the end) of line wider than reach once measured, cut between characters.
template <typename Measure>
std::string_view Reaching(std::string_view line, std::int64_t reach, bool fromEnd,
                          Measure measure) {
    // Glyphs of no width (or of a font too small to read) would run on for ever: eight bytes a
    // pixel is two characters of four bytes, and a text too small to read past that loses nothing.
    const std::size_t ceiling =
        static_cast<std::size_t>(std::clamp<std::int64_t>(reach, 0, INT32_MAX / 8)) * 8 + 1024;
    for (std::size_t count = kFirstPiece; count < line.size(); count *= 2) {
        count = std::min(count, ceiling);
        const std::string_view piece = fromEnd
                                           ? line.substr(CharacterStart(line, line.size() - count))
                                           : line.substr(0, CharacterEnd(line, count));
        if (count >= ceiling || measure(piece) > reach) {
            return piece;
        }
    }
    return line;
}

// The lines in text, a wrapped paragraph counting as one.
std::size_t LinesIn(std::string_view text) {
    std::size_t lines = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        ++lines;
        at = text.find_first_of("\r\n", at);
        if (at == std::string_view::npos) {
            break;
        }
        at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    }
    return lines;
}

}  // namespace

std::string_view ReachingStart(std::string_view text, int reach, const TextMeasurer& measurer,
                               const DeviceFont& font) {
    return Reaching(text, reach, false,
                    [&](std::string_view piece) { return measurer.Width(font, piece); });
}

std::string_view ShownText(std::string_view text, unsigned format, const TextPlace& place,
                           int wrapWidth, const TextMeasurer& measurer, const DeviceFont& font,
                           std::string& storage, std::size_t& linesCut) {
    storage.clear();
    linesCut = 0;
    if (text.size() <= kFirstPiece) {
        return text;
    }
    const bool singleLine = format & DT_SINGLELINE;
    const bool wrap = (format & DT_WORDBREAK) && !singleLine;
    auto measure = [&](std::string_view piece) {
        std::string shown = ResolveCharacters(piece, format);
        if (singleLine) {
            std::erase_if(shown, [](char c) { return c == '\r' || c == '\n'; });
        }
        return measurer.Width(font, shown);
    };

    // An italic glyph leans past its cell: a line's height of slack on every side.
    const std::int64_t lineHeight = std::max(place.lineHeight, 1);
    const std::int64_t marginX = std::max(place.margin.cx, 0) + lineHeight;
    const std::int64_t marginY = std::max(place.margin.cy, 0) + lineHeight;
    const std::int64_t visibleLeft = std::int64_t{place.visible.left} - marginX;
    const std::int64_t visibleRight = std::int64_t{place.visible.right} + marginX;
    const std::int64_t ahead = visibleRight - place.left;
    const std::int64_t behind = std::int64_t{place.right} - visibleLeft;
    const std::int64_t centre = (std::int64_t{place.left} + place.right) / 2;
    const std::int64_t across = 2 * std::max(centre - visibleLeft, visibleRight - centre);

    // The lines whose top lies above the visible bottom, and never fewer than a surface holds.
    std::size_t keep = 1;
    if (!singleLine) {
        const std::int64_t above =
            (std::int64_t{place.visible.bottom} + marginY - place.top) / lineHeight + 1;
        keep = static_cast<std::size_t>(std::max(above, marginY / lineHeight + 2));
    }

    bool cut = false;
    std::size_t at = 0;
    for (std::size_t n = 0; at < text.size(); ++n) {
        if (n == keep) {
            linesCut = LinesIn(text.substr(at));
            cut = true;
            break;
        }
        std::size_t end = singleLine ? text.size() : text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(at, end - at);
        std::string_view piece;
        if (wrap) {
            // Each wrapped line takes at most the wrap width and a blank, but for a word
            // wider than that; one more line's worth keeps the last shown line's break.
            const std::int64_t lines =
                std::min<std::int64_t>(static_cast<std::int64_t>(keep - n) + 1, 1 << 22);
            piece = Reaching(line, lines * (std::max(wrapWidth, 0) + lineHeight) + ahead, false,
                             measure);
        } else if (format & DT_CENTER) {
            piece = line.size() <= kWholeCentred ? line : Reaching(line, across, false, measure);
            if (piece.size() < line.size()) {
                // Wider than what shows on both sides: its middle, taken by bytes, stands about
                // where the middle of the whole stood.
                const std::size_t from = CharacterStart(line, (line.size() - piece.size()) / 2);
                piece = line.substr(from, CharacterEnd(line, from + piece.size()) - from);
            }
        } else if (format & DT_RIGHT) {
            piece = Reaching(line, behind, true, measure);
        } else {
            piece = Reaching(line, ahead, false, measure);
        }
        cut = cut || piece.size() < line.size();
        storage.append(piece);
        std::size_t next = end;
        if (next < text.size()) {
            next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
        }
        storage.append(text.substr(end, next - end));
        at = next;
    }
    if (!cut) {
        storage.clear();
        return text;
    }
    return storage;
}

}  // namespace platform
