// The tips table: the built-in texts and a fetched list as it is parsed.

#include <gtest/gtest.h>

#include "model/online_tips.h"
#include "model/recent_lists.h"
#include "model/settings.h"
#include "model/utf8_length.h"
#include "uitext/tips_texts.h"

namespace sonorel {
namespace {

// This returns a reference to the shared table's vector, so it sees every later FillTips or
// ApplyOnlineTips.
const std::vector<std::string>& tips()
{
    return tipsTable().tips;
}

// FillTips makes 41 slots: built-in texts, slot 37 copied from slot 27, and seven empty slots.
// marqueeTextLength stores tip 0's character count, not its byte count, as a float.
TEST(OnlineTips, BuiltInTableHas41SlotsAndACopyOfTip27)
{
    FillTips();
    ASSERT_EQ(tips().size(), 41u);
    EXPECT_EQ(tips()[0], builtInTips()[0]);
    EXPECT_EQ(tips()[32], "感谢您使用Sonorel简谱版。");
    EXPECT_EQ(tips()[37], tips()[27]);
    for (int i : {33, 34, 35, 36, 38, 39, 40})
        EXPECT_TRUE(tips()[static_cast<std::size_t>(i)].empty()) << i;
    EXPECT_EQ(settings()[S::marqueeTextLength], static_cast<float>(Utf8CharacterCount(tips()[0])));
}

// Only entries closed by ';' are stored, replacing slots from 0, and the count is returned. Later
// slots keep built-in text. With no ';', nothing is stored and the present flag stays 0, while
// ";;" stores two empty entries.
TEST(OnlineTips, FetchedListsReplaceSlotsFromTheFirst)
{
    struct Case {
        const char* what;
        std::string text;
        int stored;
        std::vector<std::string> first;  // slots 0.. after the parse
        bool present;
    };
    const Case cases[] = {
        {"three entries", "甲;乙;丙;", 3, {"甲", "乙", "丙", builtInTips()[3]}, true},
        {"text after the last separator", "甲;乙;丙;丁", 3, {"甲", "乙", "丙", builtInTips()[3]}, true},
        {"no separator", "甲乙丙", 0, {builtInTips()[0]}, false},
        {"two separators only", ";;", 2, {"", "", builtInTips()[2]}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillTips();
        // The flag is cleared before each parse, so the checked value is the one ApplyOnlineTips
        // sets.
        settings()[S::onlineTipsPresent] = 0;
        EXPECT_EQ(ApplyOnlineTips(c.text), c.stored);
        for (std::size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(tips()[i], c.first[i]) << i;
        EXPECT_EQ(settings().isOne(S::onlineTipsPresent), c.present);
        EXPECT_EQ(settings()[S::marqueeTextLength], static_cast<float>(Utf8CharacterCount(tips()[0])));
    }
}

// Fifty entries fill only the 41 slots. Even though slot 0 becomes "t0", the marquee length keeps
// its built-in value.
TEST(OnlineTips, AListOfFiftyEntriesFillsSlotsUpTo40AndKeepsTheLength)
{
    FillTips();
    const float builtInLength = settings()[S::marqueeTextLength];
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += "t" + std::to_string(i) + ";";
    ApplyOnlineTips(text);
    EXPECT_EQ(tips()[0], "t0");
    EXPECT_EQ(tips()[40], "t40");
    EXPECT_EQ(tips().size(), 41u);
    EXPECT_EQ(settings()[S::marqueeTextLength], builtInLength);
}

// The second argument selects how the bytes are decoded, and an invalid sequence gives a false
// result. Each control character becomes one space: "\r\n" becomes two, and tab or escape one
// each.
TEST(OnlineTips, RepliesDecodeStrictlyAndLoseTheirControlCharacters)
{
    EXPECT_EQ(DecodeTipsReply("\xbb\xb6\xd3\xad;", false), "欢迎;");
    EXPECT_EQ(DecodeTipsReply("欢迎\r\n;", true), "欢迎  ;");
    EXPECT_EQ(DecodeTipsReply("a\tb\x1b[31m;", false), "a b [31m;");
    EXPECT_FALSE(DecodeTipsReply("\xff\xfe;", false));
    EXPECT_FALSE(DecodeTipsReply("\xbb;", true));
}

}  // namespace
}  // namespace sonorel
