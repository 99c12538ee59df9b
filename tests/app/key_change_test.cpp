// A key change the key tool puts into a score as the new-score wizard makes
// it (no key symbol on line 0: the score opens in C) is both heard and
// shown: the page shows the new key over every line whose notes change key,
// and no key where the key stays, on screen and on paper alike.

#include <gtest/gtest.h>

#include <vector>

#include "app_fixture.h"
#include "edit/line_maps.h"
#include "edit/place_symbol.h"
#include "model/key_signature_tool.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "platform/current_midi_out.h"
#include "playback/compile_pass.h"
#include "render/redraw_support.h"

namespace sonorel {
namespace {

constexpr int KeyBFlat = 0, KeyC = 2, KeyD = 4;

TEST(KeyChange, AKeyChangeInAScoreWithoutAnOpeningKeyIsShownWhereItIsHeard)
{
    const int first = grid().firstColumn(), notes = grid().firstNoteColumn() + 6;
    const struct {
        const char* what;
        int voices;
        int keyCode;
        int column;  // where the key tool is clicked on line `voices` (system 2's first line)
        std::vector<int> heard;  // 7 6 5 4 3 2 1 written after it
        int shown;               // key texts of keyCode on the page
    } cases[] = {
        {"B flat at the line's start", 1, KeyBFlat, first, {69, 67, 65, 63, 62, 60, 58}, 1},
        {"B flat near the line's start", 1, KeyBFlat, first + 4, {69, 67, 65, 63, 62, 60, 58}, 1},
        {"B flat over two voices", 2, KeyBFlat, first, {69, 67, 65, 63, 62, 60, 58}, 2},
        {"D", 1, KeyD, first, {73, 71, 69, 67, 66, 64, 62}, 1},
        // The key does not change: only the top of the page shows it.
        {"C", 1, KeyC, first, {71, 69, 67, 65, 64, 62, 60}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetProcessState();
        test::startModel();
        useRecordingMidiOut();  // the typed notes sound into it
        SettingsArray& s = settings();
        s[S::voicesPerSystem] = static_cast<float>(c.voices);
        s[S::lastLineIndex] = static_cast<float>(3 * c.voices - 1);
        ASSERT_NE(grid().get(first, Row::KeyCell, 0).符号类别, Sym::Key) << "the score opens without a key";

        keyDialogValues().ChosenKeyCode = c.keyCode;
        int column = c.column, row = Row::Main;
        PlaceKeySignature(column, row, c.voices);
        toolState().CurrentSymbol = 1;
        toolState().CurrentDuration = 12;
        for (int degree = 7; degree >= 1; --degree) {
            toolState().CurrentDegree = degreeBit(degree);
            ASSERT_TRUE(PlaceSymbolAtCell(notes + 2 * (7 - degree), Row::Main, c.voices, 0));
        }

        std::vector<int> heard;
        for (const CompiledNote& n : CompileScoreForPlayback().notes)
            if (n.line == c.voices && !n.rest)
                heard.push_back(n.key);
        EXPECT_EQ(heard, c.heard);
        BuildLineMaps();  // the lines the page shows
        for (bool paper : {false, true}) {
            SCOPED_TRACE(paper ? "on paper" : "on screen");
            EXPECT_EQ(test::KeyTextsDrawn(c.keyCode, paper), c.shown);
        }
    }
}

}  // namespace
}  // namespace sonorel
