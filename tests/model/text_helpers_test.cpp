// Field cutting of "~" texts, titles from paths, old multi-line texts and
// signed numbers.

#include <gtest/gtest.h>

#include "model/text_helpers.h"

namespace sonorel {
namespace {

TEST(TextFields, SkipAndSpanCountFieldsWithTheirSeparators)
{
    struct Case {
        const char* text;
        int a, b;
        int skipA, span;
    } cases[] = {
        {"ab~cd~ef", 2, 1, 6, 2},
        {"ab~cd~ef~", 2, 1, 6, 2},   // the field cd
        {"ab~cd~ef~", 3, 2, 9, 2},   // the field ef
        {"ab~cd~ef", 3, 2, 6, 0},    // last field without its separator: clamped, not -1
        {"abc", 1, 0, 0, 0},         // no separator at all
        {"ab~cd~", 1, 2, 3, 0},      // reversed bounds: clamped
        {"", 4, 0, 0, 0},
        {"渐快~宋体~False~", 2, 1, 14, 6},  // byte lengths of UTF-8 text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Offsets count bytes. In the UTF-8 case, skipping two fields passes 渐快~ and 宋体~ at 7
        // bytes each, giving 14, and the span of 宋体 is its 6 bytes.
        EXPECT_EQ(SkipFields(c.text, "~", c.a), c.skipA);
        EXPECT_EQ(FieldSpanLength(c.text, "~", c.a, c.b), c.span);
    }
    // FieldText numbers fields from 0, so index 1 is the second field and index 4 is the fifth,
    // "10". A field without a closing separator yields an empty string, as the last call shows.
    EXPECT_EQ(FieldText("渐快~宋体~False~False~10~", "~", 1), "宋体");
    EXPECT_EQ(FieldText("渐快~宋体~False~False~10~", "~", 4), "10");
    EXPECT_EQ(FieldText("渐快~宋体", "~", 1), "");
}

TEST(TextFields, TitleFromPathDropsFoldersAndEverythingFromTheFirstDot)
{
    struct Case {
        const char* path;
        const char* title;
    } cases[] = {
        {"/home/a/my.song.mjp", "my"},
        {"C:\\乐谱\\茉莉花.mjp", "茉莉花"},
        {"temp.mus", "temp"},
        {"noextension", "noextension"},
        {"", "新曲(存盘取名)"},
        {"/1/2/3/4/5/6/7/8/9/10/11/12/13/14/15/16/17/18/19/20/21/22/deep.mjp", "deep"},
    };
    // An empty path yields the placeholder title, and twenty-two folder levels still reduce to the
    // bare file name before its first dot.
    for (const Case& c : cases)
        EXPECT_EQ(TitleFromPath(c.path), c.title) << c.path;
}

TEST(TextFields, StripLineMarkerDropsOneCharacterOrTwoAfterABlank)
{
    EXPECT_EQ(StripLineMarker("1 first verse"), " first verse");
    EXPECT_EQ(StripLineMarker("  second"), "second");
    EXPECT_EQ(StripLineMarker("ab"), "");
    EXPECT_EQ(StripLineMarker("①一闪"), "一闪");  // a whole character, not a byte
    EXPECT_EQ(StripLineMarker("一闪"), "");
}

TEST(TextFields, NormaliseLinesGivesTenStrippedLines)
{
    std::string tenEmpty;
    for (int i = 0; i < 10; ++i)
        tenEmpty += "\r\n";
    // Each stripped line ends in CRLF, and the result is padded with empty CRLF lines up to ten.
    // Three input lines need seven more, so the first six characters of the ten-line padding are
    // cut off.
    EXPECT_EQ(NormaliseLines("1 one\r\n2 two\r\n3 three"), " one\r\n two\r\n three\r\n" + tenEmpty.substr(6));
    EXPECT_EQ(NormaliseLines(""), tenEmpty);

    std::string many;
    for (int i = 0; i < 12; ++i)
        many += "x" + std::to_string(i) + "y\r\n";
    std::string expected;
    for (int i = 0; i < 10; ++i)
        expected += std::to_string(i) + "y\r\n";
    // Only the first ten of twelve lines are kept, each losing its leading x, so "x0y" becomes
    // "0y".
    EXPECT_EQ(NormaliseLines(many), expected);
}

TEST(TextFields, FormatSignedPutsMinusOnZero)
{
    // Zero takes the minus sign like negative values, while positive values get a plus. -0.333
    // rounds to 0.33 under the two-decimal pattern, and 12.4 fills the 000 pattern as 012.
    EXPECT_EQ(FormatSigned(0, "0.00"), "-0.00");
    EXPECT_EQ(FormatSigned(5.95, "0.00"), "+5.95");
    EXPECT_EQ(FormatSigned(-0.333, "0.00"), "-0.33");
    EXPECT_EQ(FormatSigned(12.4, "000"), "+012");
}

}  // namespace
}  // namespace sonorel
