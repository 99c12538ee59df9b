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

// What a message may quote of a file's bytes: the text they start with, no
// control characters, no replacement marks for bytes that are not text.
TEST(TextCodec, PrintableTextKeepsOnlyWhatCanBeShown)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t limit;
        std::string shown;
    };
    const Case cases[] = {
        {"plain text", "jianpuDaz#6.1", 40, "jianpuDaz#6.1"},
        {"Chinese text", "\xBC\xF2\xC6\xD7", 40, "简谱"},
        {"start of a program file", std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10), 40, "ELF"},
        {"only control bytes", std::string("\0\x01\x02\x1B", 4), 40, ""},
        {"invalid bytes dropped", "\xFF" "ab\x81", 40, "ab"},
        {"cut at the limit", "abcdefgh", 5, "abcde…"},
        {"text ends at a control byte", "ab\x01" "cd", 40, "ab"},
        {"long binary tail", "ab" + std::string(400, '\0') + "cd", 5, "ab"},
        {"long text", std::string(400, 'x'), 3, "xxx…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(printableGb18030(c.bytes, c.limit), c.shown);
    }
}

TEST(TextCodec, InvalidUtf8BecomesQuestionMark)
{
    EXPECT_EQ(encodeGb18030("a\xC3" "b"), "a?b");
}

}  // namespace
}  // namespace sonorel
