/*
 * Checks that string ids strictly ascend and that lookup by id handles both hits and misses.
 */
#include "resources/string_table.h"

#include <gtest/gtest.h>

TEST(StringTable, IsSortedWithUniqueIdsSoLookupsFindEveryEntry) {
    const auto table = res::StringTable();
    // Comparing neighbours is enough: strict order is transitive, so a duplicate anywhere fails.
    for (size_t i = 1; i < table.size(); ++i) {
        EXPECT_LT(table[i - 1].id, table[i].id) << "at " << table[i].id;
    }
    for (const res::StringEntry& e : table) {
        EXPECT_EQ(res::LoadString(e.id), e.text);
    }
}

TEST(StringTable, UnknownIdGivesEmptyText) {
    EXPECT_TRUE(res::LoadString(24848).empty());  // a hole in the caption ids
    EXPECT_EQ(res::LoadString(24925), "Veneer Ring");
}
