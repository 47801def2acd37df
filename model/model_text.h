#pragma once

#include <algorithm>
#include <string_view>

// Model texts may be absent (a null species or notes); callers that need a text pass them
// through here.
inline const char* EmptyIfNull(const char* text) {
    return text != nullptr ? text : "";
}

// Names the user types (species, units, plan items) compare without regard to ASCII case; the
// comparison never depends on the C library's locale, which the toolkit sets from the user's.
inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Names are mostly asked for as they are written: one block compare settles those.
    if (a == b) {
        return true;
    }
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}
