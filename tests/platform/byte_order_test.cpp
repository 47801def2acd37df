// Numbers read a byte at a time, as the program's records and picture headers hold them. The
// readers were copied into every parser; a sign slipped in through a shift of a plain char
// would turn a length of 200 into a negative one.
#include "platform/byte_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

TEST(ByteOrder, NamedCases) {
    const std::uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(platform::LittleU16(bytes), 0x0201u);
    EXPECT_EQ(platform::LittleU32(bytes), 0x04030201u);
    EXPECT_EQ(platform::BigU32(bytes), 0x01020304u);
    const std::uint8_t high[] = {0xC8, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(platform::LittleU16(high), 0xFFC8u);
    EXPECT_EQ(platform::LittleU32(high), 0xFFFFFFC8u);
    EXPECT_EQ(platform::LittleI32(high), -56);
    // Plain chars above 127 are negative on this platform; they read as the bytes they are.
    const char text[] = {'\xC8', '\0', '\0', '\x80'};
    EXPECT_EQ(platform::LittleU32(text), 0x800000C8u);
    EXPECT_EQ(platform::LittleI32(text), INT32_MIN + 200);
    EXPECT_EQ(platform::BigU32(text), 0xC8000080u);
}

TEST(ByteOrder, WhatIsPutIsReadBackWhateverTheValue) {
    std::mt19937 random(42);
    std::uniform_int_distribution<std::uint32_t> any;
    for (int i = 0; i < 10000; ++i) {
        const std::uint32_t value = any(random);
        std::uint8_t bytes[4];
        platform::PutLittleU32(bytes, value);
        ASSERT_EQ(platform::LittleU32(bytes), value);
        ASSERT_EQ(platform::LittleI32(bytes), static_cast<std::int32_t>(value));
        ASSERT_EQ(bytes[0], value & 0xFF) << "least significant first";
        const std::uint8_t reversed[] = {bytes[3], bytes[2], bytes[1], bytes[0]};
        ASSERT_EQ(platform::BigU32(reversed), value);
        platform::PutLittleU16(bytes, static_cast<std::uint16_t>(value));
        ASSERT_EQ(platform::LittleU16(bytes), static_cast<std::uint16_t>(value));
    }
}

}  // namespace
