#pragma once

#include <span>
#include <string_view>

namespace res {

struct StringEntry {
    unsigned id;
    std::string_view text;
};

// The program's text for a string id; an empty text when the table has no such id.
std::string_view LoadString(unsigned id);

// The whole table, sorted by id (for tests and tools).
std::span<const StringEntry> StringTable();

}  // namespace res
