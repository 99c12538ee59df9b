// The open-curve table of a drawing pass, and the notes under a tuplet.

#include <gtest/gtest.h>

#include "marks/open_curves.h"
#include "marks/tuplet_notes.h"
#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel {
namespace {

TEST(OpenCurves, PushFindAndRemove)
{
    PushOpenCurve(3, 23, 0, 5, "~圆滑头");
    PushOpenCurve(4, 21, 0, 6);
    PushOpenCurve(6, 25, 1, 5);
    const auto& e = openCurves().entries;
    EXPECT_EQ(e[0], (OpenCurveEntry{6, 25, 1, 1, 1, 5}));
    EXPECT_EQ(e[2], (OpenCurveEntry{3, 23, 0, 1, 1, 5}));
    EXPECT_EQ(FindOpenCurve(5), 2) << "the oldest of two entries with one id";
    EXPECT_EQ(FindOpenCurve(6), 1);
    EXPECT_EQ(FindOpenCurve(7), -1);

    RemoveOpenCurve(-1);
    EXPECT_EQ(FindOpenCurve(6), 1);
    RemoveOpenCurve(1);
    EXPECT_EQ(e[1], (OpenCurveEntry{3, 23, 0, 1, 1, 5}));
    EXPECT_EQ(e[2], OpenCurveEntry{});
    EXPECT_EQ(e[7], OpenCurveEntry{});
    RemoveOpenCurve(8);  // outside the table: nothing

    ClearOpenCurves();
    for (const auto& entry : e)
        EXPECT_EQ(entry, OpenCurveEntry{});
    EXPECT_EQ(FindOpenCurve(5), -1);
}

TEST(OpenCurves, ANinthHeadPushesTheOldestOut)
{
    for (long id = 1; id <= 9; ++id)
        PushOpenCurve(id, 23, 0, id);
    EXPECT_EQ(FindOpenCurve(1), -1);
    EXPECT_EQ(FindOpenCurve(2), 7);
    EXPECT_EQ(FindOpenCurve(9), 0);
}

TEST(TupletNotes, PlayableNoteTypes)
{
    for (int t : {-1, 5})
        EXPECT_TRUE(IsPlayableNoteType(t)) << t;
    for (int t : {0, -2, -3, 1, 4, 16, 30, 20})
        EXPECT_FALSE(IsPlayableNoteType(t)) << t;
}

TEST(TupletNotes, CountsNoteColumnsOnce)
{
    ScoreGrid& g = grid();
    g.at(10, 23, 0).符号类别 = Sym::StaffNote;
    g.at(11, 23, 0).符号类别 = -1;
    g.at(11, 17, 0).符号类别 = -1;  // a chord counts once
    g.at(13, -3, 0).符号类别 = 20;
    g.at(12, 45, 0).符号类别 = Sym::BarLine;  // not a note row
    g.at(12, 30, 0).符号类别 = Sym::Sharp;
    EXPECT_EQ(CountTupletNotes(10, 13, 0), 3);
    EXPECT_EQ(CountTupletNotes(12, 12, 0), 0);
}

TEST(TupletNotes, ATupletContinuedFromThePreviousSystemCountsTheNotesAfterItsHead)
{
    settings()[S::voicesPerSystem] = 2;
    ScoreGrid& g = grid();
    // Line 1 (voice 1 of system 0): head in column 50, notes in 51, 53 and 57.
    g.at(50, 23, 1).符号类别 = Sym::TupletStart;
    for (int c : {45, 51, 53, 57})
        g.at(c, 23, 1).符号类别 = Sym::StaffNote;
    // Line 3 (voice 1 of system 1): the tuplet goes on in columns 3 and 4.
    g.at(3, 23, 3).符号类别 = Sym::StaffNote;
    g.at(4, 25, 3).符号类别 = -1;
    EXPECT_EQ(CountTupletNotes(2, 4, 3), 2 + 3);
    EXPECT_EQ(CountTupletNotes(3, 4, 3), 2) << "not continued: first column is not FirstNoteColumn - 1";

    g.at(50, 23, 1).符号类别 = 0;  // no head on that line: only this system's notes
    EXPECT_EQ(CountTupletNotes(2, 4, 3), 2);

    g.at(3, 23, 1).符号类别 = Sym::StaffNote;
    EXPECT_EQ(CountTupletNotes(2, 4, 1), 1) << "the first system has no previous one";
}

}  // namespace
}  // namespace sonorel
