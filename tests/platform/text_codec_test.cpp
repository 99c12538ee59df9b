// GB18030 at the file boundary: every character survives a round trip,
// invalid input is refused by the strict decoder and marked by the lossy one.

#include <gtest/gtest.h>

#include "platform/text_codec.h"

namespace sonorel {
namespace {

struct RoundTrip {
    const char* what;
    std::string utf8;
    std::string gb18030;
};

TEST(TextCodec, RoundTripsEveryCharacter)
{
    const RoundTrip cases[] = {
        {"empty", "", ""},
        {"ASCII with CR LF", "jianpuDaz#6.0,\"a\"\r\n", "jianpuDaz#6.0,\"a\"\r\n"},
        {"GBK Chinese", "简谱", "\xBC\xF2\xC6\xD7"},
        {"mixed", "C调 4/4", "C\xB5\xF7 4/4"},
        {"outside GBK: four-byte form", "𠀀", "\x95\x32\x82\x36"},
        {"euro sign", "€", "\xA2\xE3"},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(encodeGb18030(c.utf8), c.gb18030);
        EXPECT_EQ(decodeGb18030(c.gb18030), c.utf8);
        EXPECT_EQ(decodeGb18030Lossy(c.gb18030), c.utf8);
        EXPECT_EQ(gb18030Length(c.utf8), c.gb18030.size());
    }
}

TEST(TextCodec, InvalidBytesAreRefusedOrReplaced)
{
    struct Bad {
        const char* what;
        std::string bytes;
        std::string lossy;
    };
    const Bad cases[] = {
        {"lone lead byte at the end", "ab\x81", "ab\xEF\xBF\xBD"},
        {"lead byte before a control", "\x81\x0A" "x", "\xEF\xBF\xBD\nx"},
        {"0xFF never starts a character", "\xFF" "\xBC\xF2", "\xEF\xBF\xBD简"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decodeGb18030(c.bytes), std::nullopt);
        EXPECT_EQ(decodeGb18030Lossy(c.bytes), c.lossy);
    }
}

TEST(TextCodec, InvalidUtf8BecomesQuestionMark)
{
    EXPECT_EQ(encodeGb18030("a\xC3" "b"), "a?b");
}

}  // namespace
}  // namespace sonorel
