// The measure scans and the duration check after note entry.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "edit/measure_bounds.h"
#include "edit/measure_check.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// Writes the type and raises the column's fill counter; a mark in a column whose counter is 0 does
// not count as a boundary.
void place(int column, int row, int line, int type)
{
    grid().at(column, row, line).符号类别 = static_cast<std::int16_t>(type);
    grid().at(column, Row::Counter, line).符号类别 += 1;
}

TEST(MeasureBoundsTest, FindsTheBarLinesAroundAColumn)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> marks;  // column, type (row 45)
        int column, start, end;
    };
    // Scans run at most 36 columns. From 30 with no marks the start reaches the line's first
    // column 2 and the end reaches 57. From 50 the leftward limit stops at 14, short of column 2,
    // so 50 is returned; from 10 the rightward limit stops at 46, short of 57, so 10 is returned.
    const Case cases[] = {
        {"bar lines on both sides", {{20, Sym::BarLine}, {30, Sym::RepeatEnd}}, 25, 20, 30},
        {"a bar line in the column itself", {{20, Sym::BarLine}}, 20, 20, 20},
        {"line-start bar and final bar count", {{12, Sym::LineStartBar}, {18, Sym::FinalBar}}, 15, 12, 18},
        {"no bar line: the line's first column and LastColumn", {}, 30, 2, 57},
        {"nothing within 36 columns to the left: the column itself", {}, 50, 50, 57},
        {"nothing within 36 columns to the right", {}, 10, 2, 10},
        {"score-start mark is no bar line", {{20, Sym::ScoreStart}, {40, Sym::ScoreStart}}, 30, 2, 57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh grid per case, so marks from an earlier case do not bound this one.
        grid() = ScoreGrid();
        for (auto [column, type] : c.marks)
            place(column, Row::Structure, 0, type);
        EXPECT_EQ(FindMeasureStart(c.column, 0, 0), c.start);
        EXPECT_EQ(FindMeasureEnd(c.column, 0, 0), c.end);
    }
}

TEST(MeasureBoundsTest, OnlyRowsMinus3To45HoldABoundary)
{
    struct Case {
        int row;
        int start;
    };
    // Row 46 holds the column's fill counter: at 4 it reads as a bar line's type.
    const Case cases[] = {{-3, 20}, {Row::Main, 20}, {Row::Structure, 20}, {-4, 2}, {Row::Counter, 2}, {47, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        grid() = ScoreGrid();
        // For Row::Counter the type is never written; the loop raises column 20's counter to the
        // numeric value of Sym::BarLine instead.
        if (c.row == Row::Counter)
            for (int i = 0; i < Sym::BarLine; ++i)
                place(20, Row::Main, 0, Sym::StaffNote);
        else
            place(20, c.row, 0, Sym::BarLine);
        EXPECT_EQ(FindMeasureStart(25, 0, 0), c.start);
        // When the mark counts, the end scan from 15 stops at 20; otherwise the 36-column limit
        // ends it at 15 itself.
        EXPECT_EQ(FindMeasureEnd(15, 0, 0), c.start == 20 ? 20 : 15);
    }
}

TEST(MeasureBoundsTest, EmptyColumnsAndColumnsOffTheLine)
{
    // A bar-line type in a column whose counter is 0 is not a boundary.
    grid().at(20, Row::Structure, 0).符号类别 = Sym::BarLine;
    // The type alone, with a zero counter, leaves the scan to run through to column 2.
    EXPECT_EQ(FindMeasureStart(25, 0, 0), 2);
    EXPECT_EQ(FindMeasureStart(1, 0, 0), grid().firstNoteColumn());
    // From 58 the leftward limit stops short of column 2, so 58 itself comes back.
    EXPECT_EQ(FindMeasureStart(58, 0, 0), 58);
    EXPECT_EQ(FindMeasureEnd(1, 0, 0), 1);
    // From 58, beyond LastColumn, the end comes back as 57.
    EXPECT_EQ(FindMeasureEnd(58, 0, 0), 57);
    // A filled LastColumn ends the measure like a bar line.
    place(57, Row::Main, 0, Sym::JianpuNote);
    EXPECT_EQ(FindMeasureEnd(57, 0, 0), 57);
}

class MeasureCheckTest : public ::testing::Test {
protected:
    struct Group {
        int from, to, layer;
        bool operator==(const Group&) const = default;
    };

    void SetUp() override
    {
        setMetre(4, 4);
        settings()[S::voicesPerSystem] = 1;
        place(10, Row::Structure, 0, Sym::BarLine);
        place(30, Row::Structure, 0, Sym::BarLine);
        MeasureCheckServices& sv = measureCheckServices();
        // Automatic grouping is recorded with layer -1 to tell it apart from manual grouping of a
        // given layer.
        sv.autoGroup = [this] { groups.push_back(current(-1)); };
        sv.manualGroup = [this](int layer) { groups.push_back(current(layer)); };
        sv.clearGroupFlags = [this](int first, int last, int l) { cleared.push_back({first, last, l}); };
        sv.showStatus = [this](const QString& t) { status.push_back(t.toStdString()); };
        sv.beep = [this] { ++beeps; };
    }

    static void setMetre(int beats, int unit)
    {
        settings()[S::beatsPerBar] = static_cast<float>(beats);
        settings()[S::beatUnit] = static_cast<float>(unit);
    }
    // Reads the column range the check has put in settings at the moment a grouping service is
    // called.
    static Group current(int layer)
    {
        return {static_cast<int>(settings()[S::checkFromColumn]), static_cast<int>(settings()[S::checkToColumn]),
                layer};
    }

    // Numbered notes from column 11 on; a dotted one is followed by a dot cell.
    struct Note {
        int code;
        bool dotted = false;
    };
    // Returns the last column written, note or dot; for a dotted quarter and then an eighth, the
    // note goes in 11, the dot in 12 and the eighth in 13, so 13 is returned.
    static int writeNumbered(const std::vector<Note>& notes)
    {
        int c = 11;
        for (Note n : notes) {
            place(c, Row::Main, 0, Sym::JianpuNote);
            grid().at(c, Row::Main, 0).增减时线 = static_cast<std::uint8_t>(n.code);
            ++c;
            if (n.dotted)
                place(c++, Row::Main, 0, Sym::Dot);
        }
        return c - 1;
    }

    // dots counts augmentation dots; head 2 is used below for a rest.
    static void staffNote(int column, int row, int code, int layer = 0, int dots = 0, int head = 0)
    {
        place(column, row, 0, Sym::StaffNote);
        ScoreCell& n = grid().at(column, row, 0);
        n.增减时线 = static_cast<std::uint8_t>(code);
        n.共旋律号 = static_cast<std::uint8_t>(layer);
        n.附点音符 = static_cast<std::uint8_t>(dots);
        n.音符头 = static_cast<std::uint8_t>(head);
    }

    std::vector<Group> groups;
    std::vector<std::vector<int>> cleared;
    std::vector<std::string> status;
    int beeps = 0;
};

// A larger code is a shorter note: a quarter is 12, an eighth 24 and a half 6.
constexpr int Quarter = 12, Eighth = 24, Half = 6;
const std::string Short = MeasureStatus::Short, Full = MeasureStatus::Full, Over = MeasureStatus::Over;

TEST_F(MeasureCheckTest, NumberedMeasures)
{
    struct Case {
        const char* name;
        int beats, unit;
        std::vector<Note> notes;
        std::vector<Group> groups;
        std::string status;
        int beeps;
    };
    // A full measure beeps once, as does an overfull one; a short one is silent. Each quarter
    // forms a one-column group, and in 6/8 the beat is a dotted quarter, so three eighths from 11
    // to 13 form one group.
    const Case cases[] = {
        {"four quarters: full, each beat on its own", 4, 4, {{Quarter}, {Quarter}, {Quarter}, {Quarter}},
         {{11, 11, -1}, {12, 12, -1}, {13, 13, -1}, {14, 14, -1}}, Full, 1},
        {"three quarters: short, silent", 4, 4, {{Quarter}, {Quarter}, {Quarter}},
         {{11, 11, -1}, {12, 12, -1}, {13, 13, -1}}, Short, 0},
        {"five quarters: too long", 4, 4, {{Quarter}, {Quarter}, {Quarter}, {Quarter}, {Quarter}},
         {{11, 11, -1}, {12, 12, -1}, {13, 13, -1}, {14, 14, -1}, {15, 15, -1}}, Over, 1},
        {"two eighths are grouped", 4, 4, {{Eighth}, {Eighth}}, {{11, 12, -1}}, Short, 0},
        {"dotted quarter and eighth are not", 4, 4, {{Quarter, true}, {Eighth}}, {}, Short, 0},
        {"after a half note the second beat of eighths groups", 4, 4,
         {{Half}, {Eighth}, {Eighth}, {Eighth}, {Eighth}}, {{14, 15, -1}}, Full, 1},
        {"6/8 beats in dotted quarters", 6, 8, {{Eighth}, {Eighth}, {Eighth}}, {{11, 13, -1}}, Short, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The main and counter rows of the measure are cleared per case, so notes from an earlier
        // case are not counted.
        for (int col = 11; col < 30; ++col) {
            grid().at(col, Row::Main, 0) = ScoreCell{};
            grid().at(col, Row::Counter, 0) = ScoreCell{};
        }
        groups.clear();
        status.clear();
        beeps = 0;
        setMetre(c.beats, c.unit);
        const int lastNote = writeNumbered(c.notes);

        // The column just entered is passed; the check finds the measure around it.
        CheckMeasureDuration(lastNote, Row::Main, 0);

        EXPECT_EQ(groups, c.groups);
        EXPECT_EQ(status, std::vector<std::string>{c.status});
        EXPECT_EQ(beeps, c.beeps);
    }
}

TEST_F(MeasureCheckTest, ANumberedColumnCountsAsLongAsItsTopNote)
{
    // Three quarters, then a quarter rest on the main row with a 64th note
    // above it: the column plays a 64th (playback times it by its top note),
    // so the bar is short. A chord of quarters counts a quarter.
    struct Case {
        const char* name;
        int topRow, topCode;
        std::string status;
    };
    const Case cases[] = {
        {"a 64th above a quarter", 17, 192, Short},
        {"a 64th two rows up", 11, 192, Short},
        {"a chord of quarters", 17, Quarter, Full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its top note in a different row, so all rows used are cleared.
        for (int col = 11; col < 30; ++col)
            for (int row : {11, 17, Row::Main, Row::Counter})
                grid().at(col, row, 0) = ScoreCell{};
        status.clear();
        const int last = writeNumbered({{Quarter}, {Quarter}, {Quarter}, {Quarter}});
        place(last, c.topRow, 0, Sym::JianpuNote);
        grid().at(last, c.topRow, 0).增减时线 = static_cast<std::uint8_t>(c.topCode);

        CheckMeasureDuration(last, Row::Main, 0);

        EXPECT_EQ(status, std::vector<std::string>{c.status});
    }
}

// With autoBarDuration set, grouping still runs, giving 11..12 for the two eighths, but nothing is
// shown and nothing beeps; with a beat unit of 0 neither check does anything.
TEST_F(MeasureCheckTest, QuietWhenAutoBarDurationIsSetAndIdleWithoutABeatUnit)
{
    writeNumbered({{Eighth}, {Eighth}, {Half}, {Quarter}});
    settings()[S::autoBarDuration] = 1;
    CheckMeasureDuration(11, Row::Main, 0);
    EXPECT_EQ(groups, (std::vector<Group>{{11, 12, -1}}));
    EXPECT_TRUE(status.empty());
    EXPECT_EQ(beeps, 0);

    groups.clear();
    settings()[S::autoBarDuration] = 0;
    setMetre(4, 0);
    CheckMeasureDuration(11, Row::Main, 0);
    CheckMeasureDurationAlt(11, Row::Main, 0);
    EXPECT_TRUE(groups.empty());
    EXPECT_TRUE(status.empty());
    EXPECT_TRUE(cleared.empty());
}

// Layer 0 holds an eighth, an eighth and a dotted half: 0.5 + 0.5 + 3 = 4 beats, so full. The
// chord note at row 25 shares column 11 with row 21 and adds no time. Each layer groups its own
// eighths.
TEST_F(MeasureCheckTest, StaffLayersAreCheckedApartAndTheMessageUsesLayerZero)
{
    tables().setNotationKind(0, 2);
    staffNote(11, 21, Eighth);
    staffNote(11, 25, Eighth);  // second note of a chord: not counted
    staffNote(12, 23, Eighth);
    staffNote(13, 19, Half, 0, 1);  // dotted half: the measure is full
    staffNote(11, 27, Eighth, 1);
    staffNote(12, 27, Eighth, 1);

    CheckMeasureDurationAlt(13, 19, 0);

    // Grouping flags are cleared once for the range between the two bar lines, before any
    // grouping.
    EXPECT_EQ(cleared, (std::vector<std::vector<int>>{{10, 30, 0}})) << "the measure between the bar lines";
    EXPECT_EQ(groups, (std::vector<Group>{{11, 12, 0}, {11, 12, 1}}));
    // The check range in settings ends at row 27, the row of the layer-1 notes.
    EXPECT_EQ(settings()[S::checkFromRow], 27);
    EXPECT_EQ(settings()[S::checkToLine], 0);
    EXPECT_EQ(status, std::vector<std::string>{Full});
    EXPECT_EQ(beeps, 1);
}

// The rest at 11 keeps the first beat from grouping, so only 13..14 is grouped. Four eighths make
// 2 beats and the double-dotted half 2 + 1 + 0.5 = 3.5, so 5.5 beats overrun the 4-beat measure.
TEST_F(MeasureCheckTest, StaffBeatWithARestIsNotGroupedAndDoubleDotsCount)
{
    tables().setNotationKind(0, 2);
    staffNote(11, 23, Eighth, 0, 0, 2);  // rest
    staffNote(12, 23, Eighth);
    staffNote(13, 23, Eighth);
    staffNote(14, 23, Eighth);
    staffNote(15, 23, Half, 0, 2);  // 3.5 beats

    CheckMeasureDurationAlt(15, 23, 0);

    EXPECT_EQ(groups, (std::vector<Group>{{13, 14, 0}}));
    EXPECT_EQ(status, std::vector<std::string>{Over});
}

TEST_F(MeasureCheckTest, AltCheckOnANumberedLineGroupsNumberedStyle)
{
    tables().setNotationKind(0, 1);
    staffNote(11, 23, Eighth);
    staffNote(12, 23, Eighth);
    CheckMeasureDurationAlt(12, 23, 0);
    EXPECT_EQ(groups, (std::vector<Group>{{11, 12, -1}}));
}

}  // namespace
}  // namespace sonorel
