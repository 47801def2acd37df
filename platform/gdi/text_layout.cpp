#include "platform/gdi/text_layout.h"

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

}  // namespace platform
