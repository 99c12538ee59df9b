// The symbol tool keys: the tool, degree, cursor glyph and offsets each
// selects, and which keys keep the previous offsets.

#include "dispatcher_fixture.h"

namespace sonorel {
namespace {

using test::DispatcherTest;

// The expected result of one tool key: the symbol, the degree (0 for keys that must leave it
// alone) and the cursor glyph code.
struct ToolRow {
    const char* key;
    int symbol, degree, glyph;
    int offsetX, offsetY;  // -1: the previous offsets stay
};

// The degree keys a31 to a37 double their degree from 1 to 128, with a30 taking 64 and a37 taking
// 128. a87 shares degree 1 with a31 but uses glyph 120. Several rows share glyph 114 or 119 and
// differ only in symbol and offsets.
constexpr ToolRow Rows[] = {
    {"a31", 1, 1, 35, 4, 6},     {"a32", 1, 2, 36, 5, 17},    {"a33", 1, 4, 37, 5, 17},
    {"a34", 1, 8, 38, 5, 17},    {"a35", 1, 16, 39, 5, 17},   {"a36", 1, 32, 40, 5, 17},
    {"a30", 1, 64, 41, 5, 17},   {"a37", 1, 128, 34, 5, 17},  {"a87", 1, 1, 120, 4, 6},
    {"a45", 200, 0, 51, 4, 7},   {"a46", 201, 0, 53, 3, 9},   {"a70", 202, 0, 54, 5, 9},
    {"a69", 203, 0, 55, 6, 4},   {"a71", 204, 0, 52, 3, 7},   {"a14", 341, 0, 56, 5, 4},
    {"a15", 42, 0, 96, -1, -1},  {"a16", 300, 0, 88, 2, 2},   {"a17", 303, 0, 90, 3, 3},
    {"a38", 305, 0, 87, 4, 1},   {"a43", 329, 0, 82, -1, -1}, {"a44", 327, 0, 97, -1, -1},
    {"a41", 209, 0, 109, -1, -1}, {"a13", 52, 0, 114, 1, 16}, {"a61", 141, 0, 114, 1, 13},
    {"a62", 142, 0, 114, 8, 13}, {"a64", 144, 0, 114, 7, 8},  {"a63", 145, 0, 114, 7, 8},
    {"a65", 146, 0, 114, 7, 8},  {"a66", 147, 0, 114, 2, 12}, {"a78", 148, 0, 114, 7, 8},
    {"a79", 149, 0, 114, 7, 8},  {"a80", 150, 0, 114, 7, 8},  {"a81", 151, 0, 114, 7, 8},
    {"a75", 152, 0, 78, 3, 3},   {"a18", 54, 0, 119, -1, -1}, {"a29", 53, 0, 119, -1, -1},
};

TEST_F(DispatcherTest, EveryToolRow)
{
    for (const ToolRow& r : Rows) {
        SCOPED_TRACE(r.key);
        ToolState& tool = toolState();
        // The values 99, 91, 92 and toolSubMode 3 are set before each key so an untouched field
        // shows. Rows with degree 0 must keep 99, rows with -1 offsets must keep 91 and 92, and
        // toolSubMode must drop to 0.
        tool.CurrentDegree = 99;
        cursorGlyph().offsetX = 91;
        cursorGlyph().offsetY = 92;
        settings()[S::toolSubMode] = 3;
        run(r.key);
        EXPECT_EQ(tool.CurrentSymbol, r.symbol);
        EXPECT_EQ(tool.CurrentDegree, r.degree ? r.degree : 99) << "only note tools set the degree";
        EXPECT_EQ(cursorGlyph().code, r.glyph);
        EXPECT_EQ(cursorGlyph().offsetX, r.offsetX < 0 ? 91 : r.offsetX);
        EXPECT_EQ(cursorGlyph().offsetY, r.offsetY < 0 ? 92 : r.offsetY);
        EXPECT_EQ(settings()[S::toolSubMode], 0);
        EXPECT_EQ(tool.SavedToolKey, r.key);
        // find returns the bar the key lives on. The key must be pressed on that bar exactly once.
        EXPECT_EQ(pressedOn(toolBarModel().find(r.key)->bar).count(r.key), 1u);
    }
    EXPECT_EQ(toolBarModel().misses(), 0) << toolBarModel().lastMiss();
}

TEST_F(DispatcherTest, ToolKeysLeaveDurationAndOctave)
{
    // A duration a21 and an octave a9 come first, then two tool keys. CurrentDuration 24 and
    // octaveButton 3 must survive, with both buttons still pressed.
    run({"a21", "a9", "a45", "a35"});
    EXPECT_EQ(toolState().CurrentDuration, 24);
    EXPECT_EQ(settings()[S::octaveButton], 3);
    EXPECT_TRUE(pressed("a21"));
    EXPECT_TRUE(pressed("a9"));
}

}  // namespace
}  // namespace sonorel
