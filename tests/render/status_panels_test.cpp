// The status panel texts and the instrument names of the first system.

#include <gtest/gtest.h>

#include "model/settings.h"
#include "render/redraw_services.h"
#include "render/redraw_support.h"
#include "render/status_panels.h"
#include "uitext/instrument_names.h"

namespace sonorel {
namespace {

// The fixture brings the set-up of RedrawTest: message texts, drawing defaults, a line map showing
// every line, numbered voices, the glyph cache, and the recording canvas as the screen target.
class StatusPanels : public test::RedrawTest {};

TEST_F(StatusPanels, TextsOfTheFivePanels)
{
    SettingsArray& s = settings();
    s[S::tempo] = 100;
    s[S::beatsPerBar] = 4;
    s[S::beatUnit] = 4;
    s[S::voicesPerSystem] = 2;
    s[S::firstVisibleLine] = 0;
    s[S::lastLineIndex] = 15;
    // The line panel counts from one, so firstVisibleLine 0 reads 第1行, and the total is
    // lastLineIndex plus one, so 15 gives 共16行.
    EXPECT_EQ(StatusPanelTexts(), (std::array<QString, 5>{"速度:100", "节奏:4/4", "共2个声部", "第1行", "共16行"}));
    // The line count is the scroll bar's maximum, when there is a scroll bar.
    redrawServices().scrollMaximum = [] { return 48; };
    s[S::tempo] = 92.5;
    s[S::firstVisibleLine] = 9;
    // The tempo prints as 92.5 without padding zeros, firstVisibleLine 9 reads 第10行, and the total
    // 48 comes from the scroll maximum instead of lastLineIndex 15.
    EXPECT_EQ(StatusPanelTexts(), (std::array<QString, 5>{"速度:92.5", "节奏:4/4", "共2个声部", "第10行", "共48行"}));
}

TEST_F(StatusPanels, InstrumentNamesFollowTheFirstDash)
{
    EXPECT_EQ(MelodicInstrumentList().size(), 128u);
    EXPECT_EQ(PercussionInstrumentList().size(), 47u);
    // The percussion list starts at key 35, so entry 4 is key 39.
    EXPECT_EQ(PercussionInstrumentList()[4], QStringLiteral("39-Hand Clap 拍手声 "));
    EXPECT_EQ(InstrumentDisplayName(0, false), QStringLiteral("大钢琴"));
    EXPECT_EQ(InstrumentDisplayName(127, false), QStringLiteral("枪声"));
    EXPECT_EQ(InstrumentDisplayName(90, false), QStringLiteral("合成音色 3"));
    EXPECT_EQ(InstrumentDisplayName(35, true), QStringLiteral("Acoustic Bass Drum  低音合成鼓"));
    EXPECT_EQ(InstrumentDisplayName(47, true), QStringLiteral("Low-Mid Tom 低乐鼓"));
    // Melodic programs run from 0 to 127 and percussion keys from 35 to 81 (the 47 entries), so
    // 128, -1, 34 and 82 each fall outside and give an empty name.
    for (auto [program, percussion] : {std::pair{128L, false}, {-1L, false}, {34L, true}, {82L, true}})
        EXPECT_TRUE(InstrumentDisplayName(program, percussion).isEmpty()) << program;
}

TEST_F(StatusPanels, HiddenNamesStillShowTheLineStartMetre)
{
    SettingsArray& s = settings();
    s[S::noAutoMetreChange] = 1;
    s[S::beatsPerBar] = 3;  // the score starts in 4/4
    s.voiceProgram(0) = 40;
    // Both passes must print the metre texts; only the pass with names shown adds the name of
    // program 40.
    for (float hidden : {1.0f, 0.0f}) {
        // Clears the operations recorded in the first pass, so the second pass is compared on its
        // own texts.
        canvas.forget();
        s[S::hideInstrumentNames] = hidden;
        DrawInstrumentName(2, 17, 0, 0);
        std::vector<QString> texts;
        for (const CanvasOp& op : test::TextsPrinted(canvas))
            texts.push_back(op.text);
        std::vector<QString> expected{" 3", "—", " 4"};
        if (hidden == 0)
            expected.push_back(QStringLiteral("小提琴"));
        EXPECT_EQ(texts, expected);
    }
}

}  // namespace
}  // namespace sonorel
