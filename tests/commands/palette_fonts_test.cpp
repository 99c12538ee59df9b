// The instrument palettes: the codes a palette key chooses and writes in
// either set, and the set switch "a86" through the dispatcher.

#include "commands/palette_fonts.h"
#include "dispatcher_fixture.h"

namespace sonorel {
namespace {

using test::DispatcherTest;

// Registers the palette keys on top of the dispatcher setup. The helpers read the Western-set
// flag, the set offset, and the tooltip and icon glyph from the toolbar model.
class PaletteFontsTest : public DispatcherTest {
protected:
    void SetUp() override
    {
        DispatcherTest::SetUp();
        RegisterPaletteKeys();
    }
    static bool western() { return settings().isOne(S::westernInstrumentSet); }
    static int offset() { return instrumentSetState().InstrumentSetOffset; }
    static const std::string& tip(const char* key) { return toolBarModel().find(key)->toolTip; }
    static int icon(const std::string& key) { return toolBarModel().find(key)->iconGlyph; }
};

// Each case runs first in the Chinese set and then, after a single a86, in the Western set. The
// chosen symbol is always 900 + key. The common palette keys 101 and 120 write the same code in
// both sets. For the others the Western code is the Chinese one plus 512. For example, key 121
// gives 1021, or 1533 in the Western set, and 1533 - 1499 = 1021 - 987 = 34 = 121 - 87.
TEST_F(PaletteFontsTest, PaletteKeysChooseAndWriteTheirSetsCodes)
{
    struct Case {
        int key;
        int bar;
        int chinese;    // written in the Chinese set
        int westernSet; // written in the Western set
        int character;  // of the set's pictures; 0 on the common palette
    };
    const Case cases[] = {
        {101, 3, 1001, 1001, 0},
        {120, 3, 1020, 1020, 0},
        {121, 4, 1021, 1533, 34},
        {200, 7, 1100, 1612, 113},
        {340, 14, 1240, 1752, 253},
    };
    // The set switch runs only before the second pass, so both passes share the state left by the
    // first.
    for (bool toWestern : {false, true}) {
        if (toWestern)
            run("a86");
        ASSERT_EQ(western(), toWestern);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            const std::string key = "a" + std::to_string(c.key);
            EXPECT_EQ(toolBarModel().find(key)->bar, c.bar);
            run(key);
            // The chosen symbol does not depend on the set; the written code does.
            EXPECT_EQ(toolState().CurrentSymbol, 900 + c.key);
            EXPECT_EQ(PaletteFonts().计算按钮偏移(c.key), 900 + c.key);
            const int written = PaletteFonts().计算输入偏移(toolState().CurrentSymbol);
            EXPECT_EQ(written, toWestern ? c.westernSet : c.chinese);
            if (c.character) {
                EXPECT_EQ(written - (toWestern ? 1499 : 987), c.character);
                EXPECT_EQ(c.key - 87, c.character);
                EXPECT_EQ(icon(key), written) << "the button shows the mark it writes";
                EXPECT_EQ(cursorGlyph().code, written) << "the cursor shows it too";
            }
        }
    }
    // Symbols outside the instrument palettes never move: text, grace notes,
    // and codes already in the Western range.
    for (int code : {976, 977, 1000, 1241, 1533, 1752})
        EXPECT_EQ(PaletteFonts().计算输入偏移(code), code) << code;
}

// Pressing a86 toggles the set, the offset between 0 and 512, the a86 button and its picture, and
// the tooltips of a96 to a99. It also moves the icons of keys 121 to 340 by 512. Key a101 and the
// saved tool key are left unchanged.
TEST_F(PaletteFontsTest, TheSwitchTogglesSetButtonTipsAndIcons)
{
    // The Chinese tooltips are captured before switching so the switch back can be compared
    // against them.
    const std::string chineseTips[] = {tip("a96"), tip("a97"), tip("a98"), tip("a99")};
    EXPECT_EQ(chineseTips[1], "拉奏类(二胡、京胡等)");
    EXPECT_EQ(icon("a121"), 1021);

    // Running a33 first makes it the saved tool key, which shows later that a86 does not replace
    // it.
    run("a33");
    run("a86");
    EXPECT_TRUE(western());
    EXPECT_EQ(offset(), 512);
    EXPECT_TRUE(pressed("a86"));
    EXPECT_EQ(icon("a86"), InstrumentSet::WesternPicture);
    EXPECT_EQ(tip("a96"), "西洋乐器公用");
    EXPECT_EQ(tip("a97"), "西洋拉奏");
    EXPECT_EQ(tip("a98"), "西洋弹拨");
    EXPECT_EQ(tip("a99"), "西洋吹奏");
    // In the Western set the icon of key n is 900 + n + 512, so key 121 shows 1533.
    for (int n = 121; n <= 340; ++n)
        ASSERT_EQ(icon("a" + std::to_string(n)), 900 + n + 512) << n;
    EXPECT_EQ(icon("a101"), 1001) << "the common palette keeps its pictures";
    EXPECT_EQ(toolState().SavedToolKey, "a33") << "the switch is not a tool";

    // Another tool leaves the switch pressed.
    run("a150");
    EXPECT_TRUE(pressed("a86"));

    run("a86");
    EXPECT_FALSE(western());
    EXPECT_EQ(offset(), 0);
    EXPECT_FALSE(pressed("a86"));
    EXPECT_EQ(icon("a86"), InstrumentSet::ChinesePicture);
    EXPECT_EQ(tip("a96"), chineseTips[0]);
    EXPECT_EQ(tip("a97"), chineseTips[1]);
    EXPECT_EQ(tip("a98"), chineseTips[2]);
    EXPECT_EQ(tip("a99"), chineseTips[3]);
    for (int n = 121; n <= 340; ++n)
        ASSERT_EQ(icon("a" + std::to_string(n)), 900 + n) << n;
    EXPECT_EQ(toolState().SavedToolKey, "a150");
}

// After the switch, the unknown name "x" leaves key 121 at its Western icon 1533. With "中" it
// returns to the Chinese value 1021.
TEST_F(PaletteFontsTest, AnUnknownSetNameKeepsThePictures)
{
    run("a86");
    PaletteFonts().工具栏图标对应("x");
    EXPECT_EQ(icon("a121"), 1533);
    PaletteFonts().工具栏图标对应("中");
    EXPECT_EQ(icon("a121"), 1021);
}

// resetProcessState brings the offset back to 0, so code 1021 is written unchanged again.
TEST_F(PaletteFontsTest, TheSetIsProcessStateAndStartsChinese)
{
    run("a86");
    ASSERT_EQ(offset(), 512);
    resetProcessState();
    EXPECT_EQ(offset(), 0);
    EXPECT_EQ(PaletteFonts().计算输入偏移(1021), 1021);
}

}  // namespace
}  // namespace sonorel
