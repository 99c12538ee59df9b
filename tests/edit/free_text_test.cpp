// The text tool: the record a text cell keeps, the dialog filled from an
// existing text in its own font, and Cancel leaving the cell as it was.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "edit/click_modes.h"
#include "edit/place_symbol.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "render/free_text.h"

namespace sonorel {
namespace {

TEST(FreeTextTest, RecordFields)
{
    struct Case {
        FreeTextInput in;
        const char* record;
    };
    const Case cases[] = {
        {{"Allegro", "宋体", false, true, 12}, "Allegro~宋体~False~True~12~"},
        {{"慢板", "黑体", true, false, 10.5}, "慢板~黑体~True~False~10.5~"},
        {{"a~b", "x~y", false, false, 9}, "a～b~x～y~False~False~9~"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FreeTextRecord(c.in), c.record);
        FreeTextInput back;
        ASSERT_TRUE(ReadFreeTextRecord(c.record, back));
        EXPECT_EQ(FreeTextRecord(back), c.record) << "the drawing's reader takes it back whole";
        EXPECT_TRUE(ParseFreeText(c.record)->complete);
    }
    FreeTextInput none;
    EXPECT_FALSE(ReadFreeTextRecord("", none));
}

class FreeTextPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetScoreDefaults();
        placementHooks() = PlacementHooks{};
        InstallClickModes();
        toolState().CurrentSymbol = 976;
        clickModeHooks().askFreeText = [this](FreeTextInput& in) {
            asked = in;
            if (!answer)
                return false;
            in = *answer;
            return true;
        };
    }
    void TearDown() override
    {
        placementHooks() = PlacementHooks{};
        clickModeHooks() = ClickModeHooks{};
    }
    const ScoreCell& cell() const { return grid().at(10, 12, 0); }
    std::optional<FreeTextInput> answer;
    FreeTextInput asked;
};

TEST_F(FreeTextPlacementTest, PlaceEditAndCancel)
{
    answer = FreeTextInput{"Allegro", "宋体", false, true, 12};
    PlaceSymbolAtCell(10, 12, 0, 0);
    EXPECT_EQ(cell().符号类别, Sym::Text);
    EXPECT_EQ(cell().文本串.str(), "Allegro~宋体~False~True~12~");
    EXPECT_EQ(grid().at(10, Row::Counter, 0).符号类别, 1);

    // Editing it again starts from its own text and font; Cancel keeps it.
    answer.reset();
    PlaceSymbolAtCell(10, 12, 0, 0);
    EXPECT_EQ(asked.text, "Allegro");
    EXPECT_EQ(asked.fontName, "宋体");
    EXPECT_TRUE(asked.italic);
    EXPECT_EQ(asked.size, 12);
    EXPECT_EQ(cell().文本串.str(), "Allegro~宋体~False~True~12~");
    EXPECT_EQ(grid().at(10, Row::Counter, 0).符号类别, 1);

    // Cancel on an empty cell leaves it empty and uncounted.
    PlaceSymbolAtCell(20, 12, 0, 0);
    EXPECT_EQ(grid().at(20, 12, 0).符号类别, 0);
    EXPECT_EQ(grid().at(20, Row::Counter, 0).符号类别, 0);

    // OK with an empty box leaves an empty text cell.
    answer = FreeTextInput{};
    PlaceSymbolAtCell(30, 12, 0, 0);
    EXPECT_EQ(grid().at(30, 12, 0).符号类别, Sym::Text);
    EXPECT_EQ(grid().at(30, 12, 0).文本串.str(), "");
}

}  // namespace
}  // namespace sonorel
