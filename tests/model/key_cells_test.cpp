/*
 * Tests how key signatures and clefs are written into the key-cell row of the score grid, and how
 * a line's opening clef or accidental is found. The helpers read the first column of each line:
 * the key cell itself, and the fill counter kept in the 符号类别 of the Counter row. The fixture gives
 * each system two voices, so even lines belong to voice 0 and odd lines to voice 1. The staff-line
 * writers touch only the even lines.
 */
#include "model/key_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/drum_map.h"
#include "model/key_services.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// Returns a reference into the grid, so tests can also preset a key cell before calling the code
// under test.
ScoreCell& keyCell(int line)
{
    return grid().at(grid().firstColumn(), Row::KeyCell, line);
}

int fillCounter(int line)
{
    return grid().at(grid().firstColumn(), Row::Counter, line).符号类别;
}

TEST(DrumMap, DefaultKitOnRows15To31OfVoices0To16)
{
    const int kit[] = {49, 59, 51, 42, 50, 48, 47, 38, 45, 43, 41, 36, 44, 77, 56, 33, 57};
    InitDrumMap();
    const DrumMap& map = tables().drumMap;
    for (int voice : {0, 7, 16})
        for (int row = DrumMap::lowRow; row <= DrumMap::highRow; ++row) {
            // Rows 15 through 31 take the kit in order, so row 15 gives 49 and row 31 gives 57.
            // Every other row from lowRow to highRow expects 35.
            const int expected = row >= 15 && row <= 31 ? kit[row - 15] : 35;
            EXPECT_EQ(map.at(voice, row), expected) << "voice " << voice << " row " << row;
        }
    // Voices 17 onward are outside the default set, so row 23 of each stays 0.
    for (int voice = 17; voice < DrumMap::voices; ++voice)
        EXPECT_EQ(map.at(voice, 23), 0) << "voice " << voice << " is left alone";
}

// Two voices per system, voice 0 on a staff with the bass clef, voice 1 numbered.
class KeyCellsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings()[S::voicesPerSystem] = 2;
        settings()[S::lastLineIndex] = 5;
        tables().setNotationKind(0, 5);
        tables().setNotationKind(1, 1);
        // The low byte is 0x02, and the staff writers copy that 2 into 音符头.
        tables().voiceClefs[0] = 0x102;  // only the low byte is the clef code
    }
};

TEST_F(KeyCellsTest, MidiKeySignatureWritesTheKeyCodeAndShowsItsLabel)
{
    std::vector<std::string> shown;
    keyServices().showMidiKeyLabel = [&](const std::string& label) { shown.push_back(label); };
    // count -> key code, on the circle of fifths
    const int cases[][2] = {{-7, 1}, {-6, 8}, {-5, 3}, {-4, 10}, {-3, 5}, {-2, 0}, {-1, 7}, {0, 2},
                            {1, 9},  {2, 4},  {3, 11}, {4, 6},   {5, 1},  {6, 8},  {7, 3}};
    int counter = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(SetKeyFromMidiSignature(c[0], 3), c[1]) << c[0];
        EXPECT_EQ(keyCell(3).音符头, c[1]);
        EXPECT_EQ(keyCell(3).符号类别, Sym::Key);
        EXPECT_EQ(fillCounter(3), ++counter);
    }
    ASSERT_EQ(shown.size(), std::size(cases));
    // The sixth case is count -2, which gives code 0, and code 0's label is "1=bB".
    EXPECT_EQ(shown[5], "1=bB");
}

TEST_F(KeyCellsTest, MidiKeySignatureOutsideSevenIsNotAKey)
{
    // Presetting 4 shows that a count outside -7..7 returns the cell's existing 音符头 and leaves the
    // type and counter at zero.
    keyCell(2).音符头 = 4;  // an empty cell: no key yet
    for (int count : {8, -8, 127}) {
        EXPECT_EQ(SetKeyFromMidiSignature(count, 2), 4);
        EXPECT_EQ(keyCell(2).符号类别, Sym::Empty);
        EXPECT_EQ(fillCounter(2), 0);
    }
    EXPECT_EQ(SetKeyFromMidiSignature(0, grid().upperLine() + 1), 0);  // outside the grid
}

TEST_F(KeyCellsTest, StaffLineWritersGiveEachStaffItsVoiceClef)
{
    SetKeyCellsForStaffLines(-3);
    for (int line = 0; line <= 6; ++line) {
        SCOPED_TRACE(line);
        const bool written = line % 2 == 0 && line <= 5;
        EXPECT_EQ(keyCell(line).符号类别, written ? Sym::Key : 0);
        EXPECT_EQ(keyCell(line).音符头, written ? 2 : 0);
        EXPECT_EQ(keyCell(line).升降记号, written ? -3 : 0);
        EXPECT_EQ(fillCounter(line), written ? 1 : 0);
    }

    // Rewrites only the staff lines: 升降记号 becomes 2 and the counter becomes exactly 7.
    SetKeyCellsWithClef(Sym::Key, 0, 2, 7);
    for (int line : {0, 2, 4}) {
        EXPECT_EQ(keyCell(line).升降记号, 2);
        EXPECT_EQ(fillCounter(line), 7) << "the counter is set, not added to";
    }
    EXPECT_EQ(fillCounter(1), 0);
}

TEST_F(KeyCellsTest, WritersStopAtTheGridsLastLine)
{
    // The last line index lies far past the grid, so both writers must stop at upperLine. A
    // counter of 2 there shows that both calls still wrote that line.
    settings()[S::lastLineIndex] = 100000;
    SetKeyCellsForStaffLines(1);
    MarkKeyCellsFromLine(0);
    EXPECT_EQ(fillCounter(grid().upperLine() - 1), 2);
}

TEST_F(KeyCellsTest, MarkKeyCellsFromLineResetsKeysFromThatLineOn)
{
    for (int line = 0; line <= 5; ++line) {
        keyCell(line).符号类别 = Sym::Key;
        keyCell(line).音符头 = 9;
        keyCell(line).升降记号 = 3;
    }
    MarkKeyCellsFromLine(2);
    for (int line = 0; line <= 5; ++line) {
        SCOPED_TRACE(line);
        const bool marked = line >= 2;
        const bool staff = line % 2 == 0;
        EXPECT_EQ(keyCell(line).符号类别, !marked || staff ? Sym::Key : 0);
        EXPECT_EQ(keyCell(line).音符头, marked ? 0 : 9);
        EXPECT_EQ(keyCell(line).升降记号, marked ? 0 : 3);
        EXPECT_EQ(fillCounter(line), marked ? 1 : 0);
    }
}

TEST(FindLineKeySymbol, LastClefOrAccidentalOfTheLineHead)
{
    ScoreGrid& g = grid();
    EXPECT_EQ(FindLineKeySymbol(0), std::nullopt);

    // Only rows 17 through 30 of head columns are scanned, and only clefs and accidentals count.
    g.at(2, 16, 0).符号类别 = Sym::ClefTreble;  // row outside 17..30
    g.at(2, 25, 0).符号类别 = Sym::StaffNote;   // not a clef or accidental
    EXPECT_EQ(FindLineKeySymbol(0), std::nullopt);

    g.at(2, 17, 0).符号类别 = Sym::Sharp;
    g.at(2, 30, 0).符号类别 = Sym::ClefBass;
    g.at(2, 20, 0).符号类别 = Sym::ClefAlto;
    // Within one column the highest row wins, so row 30 beats rows 17 and 20.
    EXPECT_EQ(FindLineKeySymbol(0), Sym::ClefBass);

    // A later head column wins over a later row.
    g.setFirstNoteColumn(4);
    g.at(3, 17, 0).符号类别 = Sym::Flat;
    EXPECT_EQ(FindLineKeySymbol(0), Sym::Flat);
    g.at(4, 29, 0).符号类别 = Sym::Sharp;  // a note column
    EXPECT_EQ(FindLineKeySymbol(0), Sym::Flat);

    // A line past the grid's end gives nullopt.
    EXPECT_EQ(FindLineKeySymbol(100000), std::nullopt);
}

}  // namespace
}  // namespace sonorel
