// Removing a voice from every system: the other voices' lines close up with
// every field of their cells, their line records and lyrics; the lines left
// at the end are emptied; per-voice values move down with their voices; the
// only voice is never removed; the undo rings are emptied.

#include <gtest/gtest.h>

#include "edit/begin_undo_step.h"
#include "edit/remove_staff.h"
#include "model/key_cells.h"
#include "model/key_clef.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/undo_rings.h"

namespace sonorel {
namespace {

constexpr int C = 10;

class RemoveStaffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProcessState();
        grid() = ScoreGrid();
        grid().allocate(grid().firstColumn(), grid().lastColumn(), 64);
        SettingsArray& s = settings();
        s[S::voicesPerSystem] = 3;
        s[S::lastLineIndex] = 47;
        for (int l = 0; l <= 47; ++l) {
            ScoreCell& n = grid()(C, 23, l);
            n.符号类别 = Sym::JianpuNote;
            n.音符头 = static_cast<std::uint8_t>(l);
            n.升降记号 = static_cast<std::int16_t>(l);  // a field that must travel too
            n.共旋律号 = static_cast<std::uint8_t>(l);
            tables().lines[l].label = "line " + std::to_string(l);
            tables().lineLyrics[l] = "lyric " + std::to_string(l);
        }
        for (int v = 0; v < 3; ++v) {
            tables().setNotationKind(v, v == 1 ? 2 : 1);
            s[S::voiceProgram + v] = static_cast<float>(10 + v);
            tables().drumMap.at(v, 5) = static_cast<std::uint8_t>(40 + v);
        }
        SectionRecord& rec = tables().sections[3];
        rec.inUse() = 1;
        for (int v = 0; v < 3; ++v) {
            rec.voiceProgram(v) = 20 + v;
            rec.drumKey(5, v) = static_cast<std::uint8_t>(50 + v);
        }
        for (int i = 0; i < 3; ++i)
            BeginUndoStep();
    }
};

TEST_F(RemoveStaffTest, TheOtherVoicesCloseUpWithEverythingThatBelongsToThem)
{
    ASSERT_TRUE(RemoveVoiceFromSystems(1));
    EXPECT_EQ(settings().voices(), 2);
    // Old lines 0, 2, 3, 5, 6 ... become 0, 1, 2, 3, 4 ...
    int d = 0;
    for (int src = 0; src <= 47; ++src) {
        if (src % 3 == 1)
            continue;
        SCOPED_TRACE(src);
        const ScoreCell& n = grid()(C, 23, d);
        EXPECT_EQ(n.音符头, src);
        EXPECT_EQ(n.升降记号, src);
        EXPECT_EQ(n.共旋律号, src);
        EXPECT_EQ(tables().lines[d].label, "line " + std::to_string(src));
        EXPECT_EQ(tables().lineLyrics[d], "lyric " + std::to_string(src));
        ++d;
    }
    for (int l = d; l <= 47; ++l) {
        EXPECT_EQ(grid()(C, 23, l).符号类别, 0) << "emptied line " << l;
        EXPECT_EQ(tables().lines[l].label, "") << l;
    }
    EXPECT_EQ(tables().notationKind(1), 1) << "voice 2 moved down with its notation";
    EXPECT_EQ(settings()[S::voiceProgram + 1], 12);
    EXPECT_EQ(tables().drumMap.at(1, 5), 42);
    EXPECT_EQ(tables().sections[3].voiceProgram(1), 22);
    EXPECT_EQ(tables().sections[3].drumKey(5, 1), 52) << "the drum keys move with their voice";
    EXPECT_FALSE(UndoEnabled()) << "the rings' cells named the old lines";
}

// A staff score of two voices, 34 lines, and lines past its end that were
// shortened away: removing a voice ends the score at its last kept system,
// each line in it keeps its clef and key, and the lines past the end come
// back in their own voice, none of the removed one.
TEST_F(RemoveStaffTest, TheScoreEndsAtItsLastKeptSystem)
{
    grid() = ScoreGrid();
    grid().allocate(grid().firstColumn(), grid().lastColumn(), 64);
    SettingsArray& s = settings();
    s[S::voicesPerSystem] = 2;
    s[S::lastLineIndex] = 33;
    for (int v = 0; v < 2; ++v)
        tables().setNotationKind(v, 2);
    ScoreGrid& g = grid();
    for (int l = 0; l <= 41; ++l)
        SetStaffKeyCell(l, l % 2 == 0 ? ClefCode::Treble : ClefCode::Bass, 2);
    for (int l = 34; l <= 41; ++l)
        g(C, 23, l).音符头 = static_cast<std::uint8_t>(100 + l);  // notes past the end

    ASSERT_TRUE(RemoveVoiceFromSystems(1));
    EXPECT_EQ(s[S::lastLineIndex], 16);
    for (int l = 0; l <= 16; ++l) {
        const ScoreCell& key = g(g.firstColumn(), Row::KeyCell, l);
        EXPECT_EQ(key.符号类别, Sym::Key) << l;
        EXPECT_EQ(key.音符头, ClefCode::Treble) << l;
        EXPECT_EQ(key.升降记号, 2) << l;
    }
    for (int l = 17; l <= 20; ++l)
        EXPECT_EQ(g(C, 23, l).音符头, 100 + 2 * l) << "line " << l << " comes back in its voice";
    for (int l = 21; l <= 41; ++l)
        EXPECT_EQ(g(C, 23, l), ScoreCell{}) << "emptied line " << l;

    SetLastLineIndex(24);
    for (int l = 17; l <= 24; ++l) {
        const ScoreCell& key = g(g.firstColumn(), Row::KeyCell, l);
        EXPECT_EQ(key.符号类别, Sym::Key) << "grown line " << l;
        EXPECT_EQ(key.音符头, ClefCode::Treble) << "grown line " << l;
    }
}

TEST_F(RemoveStaffTest, TheOnlyVoiceStaysAndAShownPositionPicksTheVoice)
{
    settings()[S::voicesPerSystem] = 1;
    EXPECT_FALSE(RemoveVoiceFromSystems(0));
    EXPECT_EQ(settings().voices(), 1);
    EXPECT_EQ(grid()(C, 23, 5).音符头, 5);

    settings()[S::voicesPerSystem] = 3;
    tables().lineMap[7] = 8;  // position 7 shows line 8: voice 2
    ASSERT_TRUE(RemoveStaffFromSystems(7));
    EXPECT_EQ(grid()(C, 23, 2).音符头, 3);
    EXPECT_EQ(settings()[S::voiceProgram + 1], 11);
}

}  // namespace
}  // namespace sonorel
