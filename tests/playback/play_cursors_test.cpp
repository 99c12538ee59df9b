// The play cursors and the view following the music: which cursor moves,
// where to, and when the view scrolls by whole systems.

#include <gtest/gtest.h>

#include <vector>

#include "model/drawing_state.h"
#include "model/layout_coordinates.h"
#include "model/option_defaults.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "playback/play_cursors.h"
#include "playback/play_walk.h"

namespace sonorel {
namespace {

// Fixture over a plain 41-line score in which each layout line maps to itself, two voices make a
// system and four lines fit on screen; it records every cursor and scroll that playback asks for
// instead of drawing them.
class PlayCursors : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetOptionDefaults();
        SettingsArray& s = settings();
        s[S::voicesPerSystem] = 2;
        s[S::lastLineIndex] = 40;
        s[S::firstVisibleLine] = 0;
        s[S::followPlaybackOff] = 0;
        s[S::pageSwitching] = 0;
        drawingState().VisibleLines = 4;  // two systems of two voices on screen
        ScoreTables& t = tables();
        // Identity line maps and no hidden lines, so a step's line number is also the line it is
        // drawn on and any shown line can take a cursor.
        for (int p = 0; p <= 40; ++p) {
            t.lineMap[p] = p;
            t.lineMap2[p] = p;
            t.lines[p].hidden = 0;
        }
        PlayCursorServices& c = playCursorServices();
        c.setCursor = [this](int i, double x) { cursors.push_back({i, x}); };
        // Writing the scroll back into firstVisibleLine lets a later step in the same test see the
        // view where this scroll left it.
        c.scrollTo = [this](int value) {
            scrolls.push_back(value);
            settings()[S::firstVisibleLine] = static_cast<float>(value);
        };
    }
    // Builds one playback step; bar marks a bar-line column, which the cases expect to give
    // neither a cursor nor a scroll.
    static PlayStep step(int voice, int column, int line, bool bar = false)
    {
        PlayStep s;
        s.voice = voice;
        s.column = column;
        s.line = line;
        s.barColumn = bar;
        return s;
    }
    std::vector<std::pair<int, double>> cursors;
    std::vector<int> scrolls;
};

TEST_F(PlayCursors, StepMovesItsLinesCursorOrScrollsBySystems)
{
    struct Case {
        const char* what;
        PlayStep step;
        int first = 0;         // first shown line
        bool followOff = false;
        bool pageSwitching = false;
        bool hidden = false;
        int cursor = -1;       // expected cursor (-1 none)
        int scrolledTo = -1;   // expected scroll (-1 none)
    };
    const std::vector<Case> cases{
        {"shown line, voice 1", step(1, 9, 0), 0, false, false, false, 0, -1},
        {"shown line, voice 2 of the second system", step(2, 9, 3), 0, false, false, false, 3, -1},
        {"shown line after a scroll", step(1, 9, 6), 4, false, false, false, 2, -1},
        {"bar column: no cursor", step(1, 9, 1, true), 0, false, false, false, -1, -1},
        {"hidden line: no cursor", step(1, 9, 2), 0, false, false, true, -1, -1},
        {"following off", step(1, 9, 0), 0, true, false, false, -1, -1},
        {"below the shown lines: scrolls to its system", step(1, 9, 4), 0, false, false, false, 0, 4},
        {"two systems below", step(1, 9, 6), 0, false, false, false, 0, 6},
        {"voice 2 below", step(2, 9, 5), 0, false, false, false, 1, 4},
        {"pages switched by hand: never scrolls", step(1, 9, 4), 0, false, true, false, -1, -1},
        {"above the shown lines (after a D.C.): scrolls back", step(1, 9, 0), 4, false, false, false, 0, 0},
        {"bar column below: no scroll", step(1, 9, 4, true), 0, false, false, false, -1, -1},
    };
    // Each case sets the view and its flags itself, because an earlier case's scroll has moved
    // firstVisibleLine.
    for (const Case& c : cases) {
        SettingsArray& s = settings();
        s[S::firstVisibleLine] = static_cast<float>(c.first);
        s[S::followPlaybackOff] = c.followOff ? 1 : 0;
        s[S::pageSwitching] = c.pageSwitching ? 1 : 0;
        tables().lines[c.step.line].hidden = c.hidden ? 1 : 0;
        cursors.clear();
        scrolls.clear();
        const FollowResult r = FollowPlayStep(c.step);
        // Clears the hidden flag again so the next case starts with every line shown.
        tables().lines[c.step.line].hidden = 0;
        EXPECT_EQ(r.cursor, c.cursor) << c.what;
        EXPECT_EQ(r.scrolledTo, c.scrolledTo) << c.what;
        // A step scrolls at most once, and only when a scroll is expected.
        EXPECT_EQ(scrolls, c.scrolledTo < 0 ? std::vector<int>{} : std::vector<int>{c.scrolledTo}) << c.what;
        if (c.cursor >= 0) {
            ASSERT_EQ(cursors.size(), 1u) << c.what;
            EXPECT_EQ(cursors[0].first, c.cursor) << c.what;
            EXPECT_DOUBLE_EQ(cursors[0].second, ColumnToX(c.step.column, c.step.line)) << c.what;
        } else {
            EXPECT_TRUE(cursors.empty()) << c.what;
        }
    }
}

TEST_F(PlayCursors, CursorUsesTheColumnsPlaceOnEveryShownLine)
{
    // The same column sits at the same x on every line of a plain score, and
    // the fifth and later shown lines get cursors too.
    drawingState().VisibleLines = 7;
    for (int line : {0, 4, 6}) {
        cursors.clear();
        FollowPlayStep(step(1, 12, line));
        ASSERT_EQ(cursors.size(), 1u);
        EXPECT_EQ(cursors[0].first, line);
        EXPECT_DOUBLE_EQ(cursors[0].second, ColumnToX(12, line));
    }
}

}  // namespace
}  // namespace sonorel
