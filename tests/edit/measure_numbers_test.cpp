// Bar numbers, the section in force at each bar and the score-start mark.

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "edit/measure_numbers.h"
#include "model/repeat_marks.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// Place of a structure-row mark; a plain bar line unless a type is given.
struct Mark {
    int column, line, type = Sym::BarLine;
};

// Also grows the grid to 17 lines past the last line.
void setScore(int voices, int lastLine)
{
    settings()[S::voicesPerSystem] = static_cast<float>(voices);
    settings()[S::lastLineIndex] = static_cast<float>(lastLine);
    ASSERT_TRUE(grid().resizeLines(lastLine + 17));
}

void place(const Mark& m)
{
    grid().at(m.column, Row::Structure, m.line).符号类别 = static_cast<std::int16_t>(m.type);
    grid().at(m.column, Row::Counter, m.line).符号类别 += 1;
}

// A bar's number is stored in the noteMs field of its mark's structure-row cell.
float barNumber(int column, int line)
{
    return grid().at(column, Row::Structure, line).noteMs;
}

TEST(NumberMeasuresTest, NumbersTheBarLinesOfEachSystemsLastLine)
{
    struct Case {
        const char* name;
        int voices;
        std::vector<Mark> marks;
        std::vector<std::pair<Mark, float>> expected;  // place -> number (-1: untouched)
    };
    const Case cases[] = {
        {"one voice, two lines",
         1,
         {{20, 0}, {38, 0}, {56, 0}, {20, 1}, {38, 1}, {56, 1}},
         {{{20, 0}, 1}, {{38, 0}, 2}, {{56, 0}, 3}, {{20, 1}, 4}, {{38, 1}, 5}, {{56, 1}, 6}}},
        {"two voices: the second line's bar numbers both lines",
         2,
         {{10, 0}, {20, 1}},
         {{{10, 0}, -1}, {{20, 0}, 1}, {{20, 1}, 1}}},
        {"repeat, jump and closing bars count; line-start bar and LastColumn do not",
         1,
         {{5, 0, Sym::LineStartBar}, {10, 0, Sym::RepeatStart}, {20, 0, Sym::RepeatBoth},
          {30, 0, Sym::FinalBar}, {57, 0}},
         {{{5, 0}, -1}, {{10, 0}, 1}, {{20, 0}, 2}, {{30, 0}, 3}, {{57, 0}, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid() = ScoreGrid();
        setScore(c.voices, 15);
        for (const Mark& m : c.marks)
            place(m);
        // Preset to -1 so that a cell the numbering leaves alone can be told apart.
        for (auto& [m, n] : c.expected)
            grid().at(m.column, Row::Structure, m.line).noteMs = -1;

        NumberMeasures();

        for (auto& [m, n] : c.expected)
            EXPECT_EQ(barNumber(m.column, m.line), n) << "column " << m.column << " line " << m.line;
    }
}

TEST(NumberMeasuresTest, RecordsTheMarkPositionOfEachBar)
{
    setScore(2, 15);
    for (Mark m : {Mark{20, 1}, Mark{38, 1}, Mark{12, 3}})
        place(m);
    NumberMeasures();

    struct Expect { int bar, column, line; };
    for (Expect e : {Expect{1, 20, 0}, Expect{2, 38, 0}, Expect{3, 12, 2}}) {
        SCOPED_TRACE(e.bar);
        SectionRecord& r = tables().sections[e.bar];
        EXPECT_EQ(r.markColumn(), e.column);
        EXPECT_EQ(r.markRow(), Row::Structure);
        EXPECT_EQ(r.markLine(), e.line);
    }
    EXPECT_EQ(settings()[S::measureCounter], 3);
}

TEST(NumberMeasuresTest, OneVoiceRecordFiveHoldsColumn38OfLine1)
{
    setScore(1, 15);
    for (int line : {0, 1})
        for (int column : {20, 38, 56})
            place({column, line});
    NumberMeasures();
    SectionRecord& r = tables().sections[5];
    EXPECT_EQ(r.markColumn(), 38);
    EXPECT_EQ(r.markRow(), 45);
    EXPECT_EQ(r.markLine(), 1);
}

class SectionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setScore(1, 15);
        for (int column = 10; column <= 50; column += 5)
            place({column, 0});  // bars 1..9
        for (int n = tables().sections.low; n <= tables().sections.high; ++n)
            tables().sections[n].appliesFrom() = 77;  // stale values from an earlier numbering
    }
    // Only bars that are not themselves changes (inUse != 1) are collected, since a change keeps
    // its own value.
    static std::map<int, int> appliesFrom()
    {
        std::map<int, int> m;
        for (int bar = 1; bar <= 9; ++bar)
            if (tables().sections[bar].inUse() != 1)
                m[bar] = tables().sections[bar].appliesFrom();
        return m;
    }
};

TEST_F(SectionsTest, WithoutChangesEveryBarFollowsTheScoreStart)
{
    NumberMeasures();
    for (auto [bar, from] : appliesFrom())
        EXPECT_EQ(from, 0) << "bar " << bar;
    EXPECT_EQ(&tables().sectionInForce(6), &tables().sections[0]);
}

TEST_F(SectionsTest, BarsFollowTheLastChangeBeforeThem)
{
    tables().sections[4].inUse() = 1;
    tables().sections[7].inUse() = 1;
    NumberMeasures();
    EXPECT_EQ(appliesFrom(), (std::map<int, int>{{1, 0}, {2, 0}, {3, 0}, {5, 4}, {6, 4}, {8, 7}, {9, 7}}));
    EXPECT_EQ(tables().sections[4].appliesFrom(), 77);  // a change's own record keeps its value
}

// Once change 4 is cleared and the score renumbered, bar 4 and the bars after it follow change 2,
// with no value left from the first numbering.
TEST_F(SectionsTest, ClearedChangeFollowsThePreviousOneAfterRenumbering)
{
    tables().sections[2].inUse() = 1;
    tables().sections[4].inUse() = 1;
    NumberMeasures();
    tables().sections[4].inUse() = 0;
    NumberMeasures();
    EXPECT_EQ(appliesFrom(), (std::map<int, int>{{1, 0}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}}));
    EXPECT_EQ(&tables().sectionInForce(5), &tables().sections[2]);
}

// For each start value the score-start mark is written with bar number 0, and its counter is
// raised to 1 only when below 1; three runs must not keep adding to it, and 32767 must not
// overflow.
TEST(NumberMeasuresTest, ScoreStartMarkIsWrittenAndItsCounterNeverRunsAway)
{
    const int start = grid().firstColumn();
    for (int before : {0, 1, 3, 32767, -2}) {
        SCOPED_TRACE(before);
        grid() = ScoreGrid();
        grid().at(start, Row::Structure, 0).noteMs = 9;
        grid().at(start, Row::Counter, 0).符号类别 = static_cast<std::int16_t>(before);
        for (int run = 0; run < 3; ++run)
            NumberMeasures();
        EXPECT_EQ(grid().at(start, Row::Structure, 0).符号类别, Sym::ScoreStart);
        EXPECT_EQ(grid().at(start, Row::Structure, 0).noteMs, 0);
        EXPECT_EQ(grid().at(start, Row::Counter, 0).符号类别, before < 1 ? 1 : before);
    }
}

// The leftover counter of 40 must not carry into the numbering; two runs give the same numbers and
// end the counter at 2.
TEST(NumberMeasuresTest, RenumberingGivesTheSameNumbers)
{
    setScore(1, 15);
    place({20, 0});
    place({20, 1});
    settings()[S::measureCounter] = 40;  // left over from elsewhere
    NumberMeasures();
    NumberMeasures();
    EXPECT_EQ(barNumber(20, 0), 1);
    EXPECT_EQ(barNumber(20, 1), 2);
    EXPECT_EQ(settings()[S::measureCounter], 2);
}

TEST(NumberMeasuresTest, BarsPastTheLastSectionRecordAreNumberedButWriteNoRecord)
{
    // Columns after the score-start mark's column up to LastColumn - 1.
    const int first = grid().firstColumn() + 1, last = grid().lastColumn();
    const int perLine = last - first;
    // Enough fully marked lines to pass 5000 bars: 5010 / perLine + 1 lines of perLine bars each.
    const int lines = 5010 / perLine + 1;
    setScore(1, lines + 15);
    for (int line = 0; line < lines; ++line)
        for (int c = first; c < last; ++c)
            place({c, line});
    const int bars = lines * perLine;
    ASSERT_GT(bars, 5000);

    NumberMeasures();

    const int lastLine = lines - 1, lastBarColumn = last - 1;
    EXPECT_EQ(barNumber(lastBarColumn, lastLine), bars);
    EXPECT_EQ(settings()[S::measureCounter], bars);
    SectionRecord& r = tables().sections[5000];
    // The record for bar 5000 must still point at its mark: turning its line and column back into
    // a bar count gives 5000.
    EXPECT_EQ(r.markLine() * perLine + (r.markColumn() - first) + 1, 5000);
}

// The number a both-sided repeat returns to is kept apart from its bar number.
TEST(NumberMeasuresTest, BothSidedRepeatKeepsItsRepeatStartNumber)
{
    // The bar line at 10 is bar 1, so the both-sided repeat at 20 is bar 2; its repeat-start
    // number of 1 must survive two numberings.
    setScore(1, 15);
    place({10, 0});
    place({20, 0, Sym::RepeatBoth});
    SetRepeatStartNumber(20, 0, 1);
    for (int run = 0; run < 2; ++run)
        NumberMeasures();
    EXPECT_EQ(barNumber(20, 0), 2);
    EXPECT_EQ(RepeatStartNumber(20, 0), 1);
}

TEST(RepeatMarksTest, NumberStaysWithinItsFieldAndTheGrid)
{
    // Numbers are clamped to 0..32767, and a line outside the grid stores nothing, so it reads
    // back as 0.
    SetRepeatStartNumber(20, 0, 40000);
    EXPECT_EQ(RepeatStartNumber(20, 0), 32767);
    SetRepeatStartNumber(20, 0, -3);
    EXPECT_EQ(RepeatStartNumber(20, 0), 0);
    SetRepeatStartNumber(20, 99999, 5);
    EXPECT_EQ(RepeatStartNumber(20, 99999), 0);
}

}  // namespace
}  // namespace sonorel
