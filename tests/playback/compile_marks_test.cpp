// Repeat, volta and jump marks: their numbers, the pairing of repeat ends
// with starts, the jump table, the bar-duration flag of the duration check,
// the whole-bar rests of the fill-rests command, and the spans of ties and
// tuplets across marks, lines and voices.

#include <gtest/gtest.h>

#include <string>

#include "compile_test_support.h"
#include "model/cell_ops.h"

namespace sonorel {
namespace {

using test::CompileTest;

class Marks : public CompileTest {
protected:
    static const JumpTable::Entry& jump(const CompiledScore& s, int kind, int number, int voice = 1)
    {
        return s.jumps.at(kind, number, 1, voice);
    }
};

TEST_F(Marks, RepeatEndsReturnToTheLatestFreeStart)
{
    bar(3, 0, Sym::RepeatStart);
    num(4);
    bar(5, 0, Sym::RepeatStart);
    num(6);
    bar(7, 0, Sym::RepeatEnd);
    num(8);
    bar(9, 0, Sym::RepeatEnd);
    const CompiledScore s = compile();
    EXPECT_EQ(markAt(s, 3).startNumber, 1);
    EXPECT_EQ(markAt(s, 5).startNumber, 2);
    EXPECT_EQ(markAt(s, 7).endNumber, 1);
    EXPECT_EQ(markAt(s, 7).returnTo, 2);
    EXPECT_EQ(markAt(s, 9).endNumber, 2);
    EXPECT_EQ(markAt(s, 9).returnTo, 1);
    EXPECT_EQ(jump(s, 1, 2), (JumpTable::Entry{0, 5, 45, 0}));
    EXPECT_EQ(jump(s, 2, 1), (JumpTable::Entry{0, 7, 45, 0}));
    // Entries no mark wrote hold the voice's first line.
    EXPECT_EQ(jump(s, 1, 3), (JumpTable::Entry{0, 2, 0, 0}));
}

TEST_F(Marks, ABothSidedRepeatIsAnEndAndThenAStart)
{
    bar(3, 0, Sym::RepeatStart);
    num(4);
    bar(5, 0, Sym::RepeatBoth);
    num(6);
    bar(7, 0, Sym::RepeatEnd);
    const CompiledScore s = compile();
    const CompiledMark& both = markAt(s, 5);
    EXPECT_EQ(both.returnTo, 1);
    EXPECT_EQ(both.endNumber, 1);
    EXPECT_EQ(both.startNumber, 2);
    EXPECT_EQ(markAt(s, 7).returnTo, 2);
    EXPECT_EQ(jump(s, 2, 1)[1], 5);
    EXPECT_EQ(jump(s, 1, 2)[1], 5);
}

TEST_F(Marks, AnEndWithoutAStartReturnsToNone)
{
    bar(3);
    num(4);
    bar(5, 0, Sym::RepeatEnd);
    const CompiledScore s = compile();
    EXPECT_EQ(markAt(s, 5).returnTo, 0);
    EXPECT_EQ(markAt(s, 5).endNumber, 1);
    EXPECT_EQ(jump(s, 2, 1), (JumpTable::Entry{0, 5, 45, 0}));
}

TEST_F(Marks, JumpsVoltasSegnoAndMeasureRepeat)
{
    bar(3);
    bar(5, 0, Sym::Segno);
    put(6, 16, 0, Sym::VoltaStart);
    bar(8);
    put(9, 16, 0, Sym::VoltaEnd);
    put(10, Row::Main, 0, Sym::MeasureRepeat);
    bar(11, 0, Sym::Segno);
    bar(12, 0, Sym::Fine);
    bar(13, 0, Sym::DalSegno);
    const CompiledScore s = compile();
    EXPECT_EQ(markAt(s, 6, 16).voltaNumber, 1);
    EXPECT_EQ(jump(s, 9, 1), (JumpTable::Entry{0, 6, 16, 0}));
    EXPECT_EQ(markAt(s, 9, 16).voltaNumber, 1);
    EXPECT_EQ(markAt(s, 10, Row::Main).targetColumn, 3);
    EXPECT_EQ(jump(s, 7, 0)[1], 11);  // the second segno
    EXPECT_EQ(jump(s, 4, 0)[1], 12);
    EXPECT_EQ(jump(s, 5, 0)[1], 13);
    EXPECT_EQ(jump(s, 12, 1)[1], 8);
    EXPECT_EQ(jump(s, 12, 2)[1], 3);
}

TEST_F(Marks, NumberingStopsAtTheEndOfTheTable)
{
    settings()[S::lastLineIndex] = 2;
    for (int line = 0; line <= 2; ++line)
        for (int c = 3; c <= 52; ++c)
            bar(c, line, Sym::RepeatStart);
    const CompiledScore s = compile();
    EXPECT_EQ(markAt(s, 24, Row::Structure, 2).startNumber, 122);
    EXPECT_EQ(markAt(s, 25, Row::Structure, 2).startNumber, 0);
    EXPECT_EQ(markAt(s, 52, Row::Structure, 2).startNumber, 0);
}

// The bar-duration flag in 4/4, and what the grid shows of it.
TEST_F(Marks, BarFlagsShowShortLongAndEmptyBars)
{
    for (int c = 3; c <= 6; ++c)
        num(c);
    bar(7);  // full
    num(8);
    num(9);
    num(10);
    bar(11);  // three beats
    bar(12);  // empty
    num(13, 1, 6);
    num(14, 1, 6);
    num(15);
    bar(16);  // five beats
    const CompiledScore s = compile();
    EXPECT_EQ(markAt(s, 7).barFlag, 0);
    EXPECT_EQ(markAt(s, 11).barFlag, 1);
    EXPECT_EQ(markAt(s, 12).barFlag, 1);
    EXPECT_EQ(markAt(s, 16).barFlag, 1);
    EXPECT_EQ(grid().get(7, Row::Structure, 0).velocity, 0);
    EXPECT_EQ(grid().get(11, Row::Structure, 0).velocity, 1);
    EXPECT_EQ(grid().get(16, Row::Structure, 0).velocity, 1);
    EXPECT_TRUE(s.filledRests.empty());
}

TEST_F(Marks, ABothSidedRepeatKeepsItsEndNumberApartFromItsFlag)
{
    bar(3, 0, Sym::RepeatStart);
    for (int c = 4; c <= 7; ++c)
        num(c);
    bar(8, 0, Sym::RepeatBoth);
    const CompiledScore s = compile();
    EXPECT_EQ(markAt(s, 8).endNumber, 1);
    EXPECT_EQ(markAt(s, 8).barFlag, 0);
    EXPECT_EQ(grid().get(8, Row::Structure, 0).velocity, 0);
}

TEST_F(Marks, TheFirstPassJumpFlagsOnlyAPartialBar)
{
    bar(3);
    bar(5, 0, Sym::Jump243);  // after an empty bar
    num(6);
    num(7);
    num(8);
    bar(9, 0, Sym::Jump243);  // after three beats
    const CompiledScore s = compile();
    EXPECT_EQ(markAt(s, 5).barFlag, 0);
    EXPECT_EQ(markAt(s, 9).barFlag, 1);
    EXPECT_EQ(jump(s, 3, 0)[1], 9);
}

TEST_F(Marks, FillRestsWritesAWholeRestInsideEmptyBarsOnly)
{
    for (int c = 3; c <= 6; ++c)
        num(c);
    bar(7);
    bar(8);   // empty, but two columns back is the last bar's note
    bar(12);  // empty with room
    const int counter = grid().get(10, Row::Counter, 0).符号类别;
    const CompiledScore s = compile(CompileKind::Playback, true);
    ASSERT_EQ(s.filledRests.size(), 1u);
    EXPECT_EQ(s.filledRests[0].column, 10);
    const ScoreCell& rest = grid().get(10, Row::Main, 0);
    EXPECT_EQ(rest.符号类别, Sym::StaffNote);
    EXPECT_EQ(rest.音符头, 2);
    EXPECT_EQ(rest.增减时线, 3);
    EXPECT_EQ(grid().get(10, Row::Counter, 0).符号类别, counter + 1);
    EXPECT_EQ(grid().get(6, Row::Main, 0).符号类别, Sym::JianpuNote);
    // A second run finds the bar filled.
    EXPECT_TRUE(compile(CompileKind::Playback, true).filledRests.empty());
}

TEST_F(Marks, ExportWritesNoFlags)
{
    num(3);
    bar(4);
    num(5);
    bar(6);
    grid().at(6, Row::Structure, 0).velocity = 9;
    const CompiledScore s = midi();
    EXPECT_EQ(markAt(s, 6).barFlag, -1);
    EXPECT_EQ(grid().get(6, Row::Structure, 0).velocity, 9);
}

// Spans of ties and tuplets.
class Spans : public CompileTest {
protected:
    void SetUp() override
    {
        CompileTest::SetUp();
        settings().scoreBeatVelocity(0) = 90;
        settings().scoreBeatVelocity(1) = 100;
        settings().scoreBeatVelocity(2) = 95;
    }
};

TEST_F(Spans, ThreeTiedQuartersSoundAsOne)
{
    num(3).文本串 = "延音头";
    num(4);
    num(5).文本串 = "延音尾";
    const CompiledScore s = compile();
    EXPECT_DOUBLE_EQ(noteAt(s, 3).noteMs, 1800);
    EXPECT_EQ(noteAt(s, 3).soundMs, 1575);
    EXPECT_EQ(noteAt(s, 3).velocity, 100);
    for (int c : {4, 5}) {
        EXPECT_EQ(noteAt(s, c).noteMs, 0);
        EXPECT_EQ(noteAt(s, c).soundMs, 0);
        EXPECT_EQ(noteAt(s, c).velocity, 0);
    }
    EXPECT_DOUBLE_EQ(noteAt(midi(), 3).noteMs, 3000);
}

TEST_F(Spans, ExportTieLengthsInTheHeadsValueAndCapped)
{
    num(3).文本串 = "延音头";
    num(4, 1, 24).文本串 = "延音尾";
    for (int c = 6; c <= 45; ++c)
        num(c);
    grid().at(6, Row::Main, 0).文本串 = "延音头";
    grid().at(45, Row::Main, 0).文本串 = "延音尾";
    const CompiledScore s = midi();
    EXPECT_DOUBLE_EQ(noteAt(s, 3).noteMs, 1500);
    EXPECT_DOUBLE_EQ(noteAt(s, 6).noteMs, 32000);
}

// A tied numbered note's own dots and its dot cells count in the merged
// length, in both passes; the tied-on note takes no time of its own, so the
// note after the tie starts where the tie ends.
struct TiedDotsCase {
    std::string name;
    int headValue, headDots;
    bool headDotCell;
    int tailValue, tailDots;
    double beats;
};

class TiedDots : public Spans, public ::testing::WithParamInterface<TiedDotsCase> {};

TEST_P(TiedDots, CountInTheTie)
{
    const TiedDotsCase& c = GetParam();
    ScoreCell& head = num(3, 5, c.headValue);
    head.文本串 = "延音头";
    head.附点音符 = static_cast<std::uint8_t>(c.headDots);
    if (c.headDotCell)
        put(4, Row::Main, 0, Sym::Dot);
    ScoreCell& tail = num(5, 5, c.tailValue);
    tail.文本串 = "延音尾";
    tail.附点音符 = static_cast<std::uint8_t>(c.tailDots);
    num(6, 3);
    const CompiledScore s = compile();
    EXPECT_DOUBLE_EQ(noteAt(s, 3).noteMs, c.beats * 600);
    EXPECT_EQ(noteAt(s, 5).noteMs, 0);
    EXPECT_EQ(noteAt(s, 5).velocity, 0);
    // The export gives the head's time in thousandths of its written value.
    const CompiledScore m = midi();
    EXPECT_DOUBLE_EQ(noteAt(m, 3).noteMs / 1000 * NoteBeats(c.headValue), c.beats);
    EXPECT_EQ(noteAt(m, 5).noteMs, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TiedDots,
                         ::testing::Values(TiedDotsCase{"DottedHalfToQuarter", 6, 1, false, 12, 0, 4},
                                           TiedDotsCase{"QuarterToDottedQuarter", 12, 0, false, 12, 1, 2.5},
                                           TiedDotsCase{"DoubleDottedQuarterToDottedEighth", 12, 2, false, 24, 1, 2.5},
                                           TiedDotsCase{"DotCellAfterTheHead", 12, 0, true, 12, 0, 2.5}),
                         [](const auto& info) { return info.param.name; });

// A dotted half tied over the bar line into a quarter holds four beats: the
// next note starts on the next bar's second beat in playback and export.
TEST_F(Spans, TheNoteAfterADottedTieOverABarLineStartsInStep)
{
    num(3, 1);
    ScoreCell& head = num(4, 5, 6);
    head.文本串 = "延音头";
    head.附点音符 = 1;
    bar(5);
    num(6, 5).文本串 = "延音尾";
    num(7, 3);
    for (CompileKind kind : {CompileKind::Playback, CompileKind::MidiFile}) {
        const CompiledScore s = compile(kind);
        double beats = 0;  // where column 7 starts
        for (const CompiledNote& n : s.notes)
            if (n.column < 7)
                beats += kind == CompileKind::MidiFile ? n.noteMs / 1000 * NoteBeats(grid().get(n.column, n.row, 0).增减时线)
                                                       : n.noteMs / 600;
        EXPECT_DOUBLE_EQ(beats, 5);
        EXPECT_FLOAT_EQ(noteAt(s, 7).barPosition, 1);
    }
}

TEST_F(Spans, ATupletCellActsFromRowZeroOfItsColumn)
{
    put(3, 10, 0, Sym::TupletStart);
    num(3, 1, 12, 0, -1);
    num(3, 3);
    num(4);
    num(5);
    put(5, 10, 0, Sym::TupletEnd);
    const CompiledScore s = compile();
    EXPECT_DOUBLE_EQ(noteAt(s, 3, -1).noteMs, 600);
    EXPECT_NEAR(noteAt(s, 3).noteMs, 400, 1e-9);
    EXPECT_NEAR(noteAt(s, 5).noteMs, 400, 1e-9);  // the tail note belongs to the tuplet
}

// A tie whose tail never comes (a file where another mark took the tail's
// place): each of its notes sounds as written, and the next voice is untouched.
TEST_F(Spans, ATieOpenAtAVoicesEndLeavesItsNotesAsWrittenAndStaysInItsVoice)
{
    setVoices(2);
    num(3, 1, 12, 0).文本串 = "延音头";
    num(4, 1, 12, 0);
    num(3, 1, 12, 1);
    num(4, 1, 12, 1);
    const CompiledScore s = compile();
    EXPECT_DOUBLE_EQ(noteAt(s, 3, Row::Main, 0).noteMs, 600);
    EXPECT_EQ(noteAt(s, 3, Row::Main, 0).tieNext, -1);
    EXPECT_DOUBLE_EQ(noteAt(s, 4, Row::Main, 0).noteMs, 600);
    EXPECT_FALSE(noteAt(s, 4, Row::Main, 0).tiedOn);
    EXPECT_GT(noteAt(s, 4, Row::Main, 0).velocity, 0);
    EXPECT_DOUBLE_EQ(noteAt(s, 3, Row::Main, 1).noteMs, 600);
    EXPECT_GT(noteAt(s, 3, Row::Main, 1).velocity, 0);
    EXPECT_DOUBLE_EQ(noteAt(s, 4, Row::Main, 1).noteMs, 600);
}

TEST_F(Spans, ANewTieHeadOnAnOpenTieStartsANewTie)
{
    num(3).文本串 = "延音头";
    num(4).文本串 = "延音头";
    num(5).文本串 = "延音尾";
    const CompiledScore s = compile();
    EXPECT_DOUBLE_EQ(noteAt(s, 3).noteMs, 600);
    EXPECT_DOUBLE_EQ(noteAt(s, 4).noteMs, 1200);
}

TEST_F(Spans, SlurCellsOpenASlurOnNumberedLinesAndOnStaffLinesOnlyWithAToken)
{
    setVoices(2, {1});
    staffKey(1);
    put(3, 10, 0, Sym::SlurStart);
    num(3, 1, 12, 0);
    put(3, 10, 1, Sym::SlurStart);
    staff(3, Row::Main, 12, 1);
    const CompiledScore s = compile();
    EXPECT_EQ(noteAt(s, 3, Row::Main, 0).soundMs, 600);
    EXPECT_EQ(noteAt(s, 3, Row::Main, 1).soundMs, 525);
}

}  // namespace
}  // namespace sonorel
