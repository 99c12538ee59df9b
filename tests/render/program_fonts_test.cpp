// The program's fonts: the face names of scores reach the packaged fonts,
// the music font is loaded, and missing slot fonts are replaced with one
// message each.

#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

#include "model/layout_metrics.h"
#include "model/score_header.h"
#include "render/drawing_defaults.h"
#include "render/drawing_services.h"
#include "render/emmentaler.h"
#include "render/program_fonts.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

// Each test starts from the drawing defaults and the message texts, and showMessage is replaced so
// that every message is recorded in shown instead of being displayed; tests count these to check
// that a replacement is reported exactly once.
class ProgramFonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::SetUpDrawingDefaults();
        SetMessageTexts();
        drawingServices().showMessage = [this](const QString& text) { shown.push_back(text); };
    }
    // Messages raised through showMessage during the current test, in the order they were shown.
    std::vector<QString> shown;
};

TEST_F(ProgramFonts, ScoreFaceNamesReachThePackagedFonts)
{
    struct Case {
        const char* face;
        const char* family;
    };
    // Each case pairs a face name a score may carry with the packaged family it must resolve to; a
    // Chinese face name and its Latin alias resolve to the same family.
    for (const Case& c : {Case{"宋体", "AR PL UMing CN"}, Case{"SimSun", "AR PL UMing CN"},
                          Case{"黑体", "WenQuanYi Micro Hei"}, Case{"SimHei", "WenQuanYi Micro Hei"},
                          Case{"楷体_GB2312", "AR PL UMing CN"}, Case{"KaiTi", "AR PL UMing CN"}}) {
        // QFontInfo reports the family actually matched, so this checks the substitution rather
        // than echoing the requested name.
        EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(c.face))).family(), QString::fromUtf8(c.family)) << c.face;
        // The face name must also be offered among the screen font names.
        EXPECT_TRUE(ScreenFontNames().contains(QString::fromUtf8(c.face))) << c.face;
    }
}

TEST_F(ProgramFonts, TheMusicFontIsLoaded)
{
    // A file that cannot be found comes back as an empty path, as the last check shows, so a
    // non-empty result means the music font file was located.
    EXPECT_FALSE(FindEmmentalerFile("emmentaler-20.otf").empty());
    // Registration has to succeed before the family can be queried from the font database.
    EXPECT_TRUE(RegisterProgramFonts());
    EXPECT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Emmentaler-20")));
    EXPECT_TRUE(FindEmmentalerFile("no-such-font.otf").empty());
}

TEST_F(ProgramFonts, AFreshScoreNeedsNoReplacement)
{
    // A default score already uses available fonts, so validation must leave the header equal to
    // this snapshot and show no message.
    const ScoreHeader before = scoreHeader();
    ValidateFonts();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(scoreHeader(), before);
}

TEST_F(ProgramFonts, AMissingTitleFontIsReplacedOnceWithTheTextFontNotBold)
{
    ScoreHeader& h = scoreHeader();
    // Both the header slot and the layout base font name the missing face, with size 20 and bold
    // 1.
    h.font(FontSlotNo::Title) = {"Nonexistent Display Font", 20, 1};
    layoutMetrics().baseFont(FontSlotNo::Title) = {"Nonexistent Display Font", 20, 1};
    // The expected result is one message naming the missing face, the name replaced by 宋体, bold
    // cleared from 1 to 0 and the size of 20 kept.
    ValidateFonts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], MsgFontMissingFor(QStringLiteral("Nonexistent Display Font")));
    EXPECT_EQ(h.font(FontSlotNo::Title).name, "宋体");
    EXPECT_EQ(h.font(FontSlotNo::Title).bold, 0);
    EXPECT_FLOAT_EQ(h.font(FontSlotNo::Title).size, 20);
    EXPECT_EQ(layoutMetrics().baseFont(FontSlotNo::Title).name, "宋体");  // a zoom keeps the replacement
    shown.clear();
    // The second pass finds the replacement face present, so nothing is reported again.
    ValidateFonts();
    EXPECT_TRUE(shown.empty());
}

TEST_F(ProgramFonts, HeavySlotsFallBackToTheHeavyFontAndUncheckedSlotsStay)
{
    ScoreHeader& h = scoreHeader();
    // Slots 3 to 10 all get names that do not exist; only the checked ones are replaced, and the
    // title slot, untouched here, keeps 宋体.
    for (int slot : {3, 4, 5, 6, 7, 8, 9, 10})
        h.font(slot).name = "Missing " + std::to_string(slot);
    ValidateFonts();
    EXPECT_EQ(shown.size(), 4u);  // slots 3, 6, 7 and 8 are checked
    for (int slot : {3, 6, 7, 8})
        EXPECT_EQ(h.font(slot).name, "黑体") << slot;
    for (int slot : {4, 5, 9, 10})
        EXPECT_EQ(h.font(slot).name, "Missing " + std::to_string(slot)) << slot;
    EXPECT_EQ(h.font(FontSlotNo::Title).name, "宋体");
}

TEST_F(ProgramFonts, NamesCompareExactly)
{
    // The packaged family spelled in lower case still counts as missing, so it produces one
    // message and is replaced by 宋体.
    scoreHeader().font(FontSlotNo::Lyric).name = "wenquanyi micro hei";
    ValidateFonts();
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(scoreHeader().font(FontSlotNo::Lyric).name, "宋体");
}

}  // namespace
}  // namespace sonorel
