#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The numbers written in a text, left to right: digits with an optional leading minus and, when
// fractions is set, a point followed by digits. "x-1.25y3." gives -1.25 and 3; without fractions
// the same text gives -1, 25 and 3.
inline std::vector<std::string> NumbersIn(std::string_view text, bool fractions) {
    const auto digit = [&text](std::size_t i) {
        return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    };
    std::vector<std::string> numbers;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        if (text[i] == '-' && digit(i + 1)) {
            ++i;
        } else if (!digit(i)) {
            ++i;
            continue;
        }
        while (digit(i)) {
            ++i;
        }
        if (fractions && i < text.size() && text[i] == '.' && digit(i + 1)) {
            ++i;
            while (digit(i)) {
                ++i;
            }
        }
        numbers.emplace_back(text.substr(start, i - start));
    }
    return numbers;
}

}  // namespace testsupport
