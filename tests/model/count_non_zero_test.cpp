// Non-zero bytes of a text in UTF-16 code units, as the MIDI text lengths count them.

#include <gtest/gtest.h>

#include <array>

#include "model/count_non_zero.h"

namespace sonorel {
namespace {

TEST(CountNonZeroTest, TextsAndBytes)
{
    EXPECT_EQ(CountNonZero("abc"), 3) << "97 0 98 0 99 0";
    EXPECT_EQ(CountNonZero(""), 0);
    EXPECT_EQ(CountNonZero("你"), 2) << "U+4F60: 0x60 0x4F";
    EXPECT_EQ(CountNonZero("一"), 1) << "U+4E00: its low byte is 0";
    EXPECT_EQ(CountNonZero("\xF0\x9D\x84\x9E"), 4) << "a surrogate pair: D834 DD1E";
    const std::array<unsigned char, 5> bytes{1, 0, 2, 0, 0};
    EXPECT_EQ(CountNonZero(bytes), 2);
}

}  // namespace
}  // namespace sonorel
