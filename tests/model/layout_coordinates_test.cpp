// Layout coordinates: columns to x and back, rows and lines to y and back,
// on the screen and on a printed page.

#include <gtest/gtest.h>

#include <vector>

#include "model/drawing_state.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/line_tops_hold.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/staff_opening_hook.h"

namespace sonorel {
namespace {

class LayoutCoordinates : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitZoom();
        SetDefaultGridMetrics();
        ApplyGridZoom();
        scoreHeader().lineWidth = 10000;
        settings()[S::voicesPerSystem] = 1;
        settings()[S::lastLineIndex] = 20;
        for (int p = 0; p <= 20; ++p)
            tables().lineMap[p] = p;
        CalcLineExtents();
    }
};

TEST_F(LayoutCoordinates, ColumnsRoundTripWithTheDefaultLayout)
{
    EXPECT_DOUBLE_EQ(ColumnWidth(0), 465);
    EXPECT_EQ(ColumnsPerScreen(0), 173);  // nearest((10000 - 465) / 55)
    for (long line : {0L, 5L}) {
        for (long c = 2; c <= 57; ++c)
            EXPECT_EQ(XToColumn(ColumnToX(c, line), line), c) << "line " << line << " column " << c;
    }
    EXPECT_DOUBLE_EQ(ColumnToX(3, 5) - ColumnToX(2, 5), 173);
}

TEST_F(LayoutCoordinates, KeySignatureWidensTheOpeningZoneOfTheWholeSystem)
{
    settings()[S::voicesPerSystem] = 2;
    grid().at(2, 5, 3).升降记号 = -3;  // three flats on the second staff of system 1
    EXPECT_EQ(MaxCellWidth(2), 3);
    EXPECT_DOUBLE_EQ(ColumnWidth(2) - ColumnWidth(0), 270);
    // A click up to three columns left of the key column of a line with three
    // flats selects the key column.
    for (long back = 1; back <= 3; ++back)
        EXPECT_EQ(XToColumn(ColumnToX(2 - back, 3), 3), 2) << back;
    EXPECT_LT(XToColumn(ColumnToX(-4, 3), 3), -1);
    EXPECT_LT(XToColumn(ColumnToX(0, 2), 2), 2);  // the line without a key signature
    // A hidden line does not count unless line settings are being edited.
    tables().lines[3].hidden = 1;
    EXPECT_EQ(MaxCellWidth(2), 0);
    settings()[S::lineSettingsMode] = 1;
    EXPECT_EQ(MaxCellWidth(2), 3);
}

TEST_F(LayoutCoordinates, FirstLineIndentNarrowsTheFirstSystem)
{
    const double plain = ColumnToX(2, 0);
    scoreHeader().firstLineIndent = 10;
    EXPECT_DOUBLE_EQ(ColumnToX(2, 0) - plain, 10 * (57 - 3));
    EXPECT_DOUBLE_EQ(ColumnToX(11, 0) - ColumnToX(10, 0), 173 - 10);
    EXPECT_DOUBLE_EQ(ColumnToX(11, 1) - ColumnToX(10, 1), 173);  // later systems keep their step
    for (long c = 2; c <= 57; ++c)
        EXPECT_EQ(XToColumn(ColumnToX(c, 0), 0), c);
}

TEST_F(LayoutCoordinates, ShiftsOffsetsAndFixedWidths)
{
    DrawingState& d = drawingState();
    d.CanvasMargin = 100;
    d.LineShiftX = 7;
    layoutValues().pageShiftX = 20;
    scoreHeader().pageLeftMargin = 690;
    EXPECT_DOUBLE_EQ(ColumnToX(2, 5), 465 + 100 + 7 + 20 + 690);
    grid().at(10, 46, 5).xOffset = 0.5f;
    EXPECT_DOUBLE_EQ(ColumnToX(10, 5), ColumnToX(2, 5) + 173 * 8.5);
    EXPECT_DOUBLE_EQ(ColumnToXFloat(9.8, 5), ColumnToX(2, 5) + 173 * (7.8 + 0.5));
    d.FixedColumnWidth = 1;
    EXPECT_DOUBLE_EQ(ColumnToX(3, 5) - ColumnToX(2, 5), 180);
    // A staff or mixed score puts the key column at the margin, without the opening zone.
    d.ScoreKind = 2;
    EXPECT_DOUBLE_EQ(ColumnToX(2, 5), 100 + 7 + 20 + 690);
    EXPECT_DOUBLE_EQ(ColumnToXFloat(2, 5), 100 + 7 + 20 + 690);
}

// A system whose staff openings need more room than the opening zone gives
// its first note column moves right just enough, its lines still end where
// they ended, the columns of its lines stay one above the other, and clicks
// find the columns where they are drawn. Systems needing no more room, and
// numbered lines alone, keep their columns.
TEST_F(LayoutCoordinates, StaffOpeningsMoveTheNoteColumnsOfTheirSystem)
{
    struct Case {
        const char* name;
        int scoreKind;
        int fixedColumnWidth;
        std::int32_t indent;
        double lead;  // asked for by system 0
    };
    const Case cases[] = {
        {"key column at the margin", 2, 0, 0, 1500},
        {"key column in the zone", 1, 0, 0, 700},
        {"fixed column width", 2, 1, 0, 1500},
        {"first-line indent", 3, 0, 10, 1500},
        {"room enough already", 2, 0, 0, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings()[S::voicesPerSystem] = 2;
        for (int v = 0; v <= 32; ++v)
            tables().setNotationKind(v, v == 0 ? 0 : 1);  // a staff above a numbered line
        DrawingState& d = drawingState();
        d.ScoreKind = c.scoreKind;
        d.FixedColumnWidth = c.fixedColumnWidth;
        scoreHeader().firstLineIndent = c.indent;
        staffOpeningHook().leadOfSystem = nullptr;
        std::vector<double> before;
        for (long line = 0; line < 4; ++line)
            for (long column = 2; column <= 57; ++column)
                before.push_back(ColumnToX(column, line));
        const double keyX = ColumnToX(2, 0);
        const double reachBefore = ColumnToX(3, 0) - keyX;
        staffOpeningHook().leadOfSystem = [&c](long line) { return line / 2 == 0 ? c.lead : 0.0; };

        const double reach = ColumnToX(3, 0) - ColumnToX(2, 0);
        EXPECT_EQ(ColumnToX(2, 0), keyX);  // the opening stays where it is
        EXPECT_GE(reach, std::max(c.lead, reachBefore));
        EXPECT_LT(reach, std::max(c.lead, reachBefore) + 2);
        if (c.fixedColumnWidth == 0) {
            EXPECT_NEAR(ColumnToX(57, 0), before[55], 55);  // the line ends where it ended
        }
        // A click finds the column drawn there; in the opening, the key column.
        // (The key column at the margin and fixed widths never came back.)
        if (c.fixedColumnWidth == 0) {
            for (long column = c.scoreKind == 1 ? 2 : 3; column <= 57; ++column)
                EXPECT_EQ(XToColumn(ColumnToX(column, 0), 0), column) << column;
            EXPECT_EQ(XToColumn((ColumnToX(2, 0) + ColumnToX(3, 0)) / 2 - 100, 0), 2);
        }
        for (long column = 2; column <= 57; ++column) {
            EXPECT_EQ(ColumnToX(column, 1), ColumnToX(column, 0)) << column;  // the numbered line goes along
            for (long line : {2L, 3L})
                EXPECT_EQ(ColumnToX(column, line), before[static_cast<std::size_t>((line * 56) + column - 2)])
                    << "line " << line << " column " << column;
        }
    }
}

TEST_F(LayoutCoordinates, AColumnStepOfZeroGivesTheFirstColumn)
{
    scoreHeader().lineWidth = 465;  // no room at all: every column at one x
    EXPECT_EQ(ColumnsPerScreen(5), 0);
    EXPECT_EQ(XToColumn(5000, 5), 2);
    scoreHeader().lineWidth = 10000;
    scoreHeader().firstLineIndent = 173;  // the first system's step is 0
    EXPECT_EQ(XToColumn(5000, 0), 2);
}

TEST_F(LayoutCoordinates, RowsOfLinesOnTheScreen)
{
    EXPECT_EQ(LineCentreOffsetScreen(0), 11);  // row 11 lies at the top edge of a line
    EXPECT_EQ(LineTopY(11, 0), 2160);
    EXPECT_EQ(LineTopY(23, 0), 2880);
    EXPECT_EQ(LineTopY(23, 1), 2880 + 1440);
    EXPECT_EQ(LineTopY(23.5, 1), 2880 + 1440 + 30);
    tables().lines[1].extraHeight = 600;
    CalcLineExtents();
    EXPECT_EQ(LineTopY(23, 1), 2880 + 1440 + 600);  // the extra height lies above the line's notes
    EXPECT_EQ(LineTopY(23, 2), 2880 + 2 * 1440 + 600);
    settings()[S::firstVisibleLine] = 1;  // the top line of the view counts with the base spacing
    EXPECT_EQ(LineTopY(23, 1), 2880);
}

TEST_F(LayoutCoordinates, HeldLineTopsAreTheTopsWorkedOutEachTime)
{
    for (int line = 0; line <= 20; ++line)
        tables().lines[line].extraHeight = 37 * (line % 5);  // odd halves round both ways
    CalcLineExtents();
    struct View {
        int firstVisible;
        long pageShiftY;
    };
    // The tops asked for out of order, while the view moves under them.
    for (const View view : {View{0, 0}, View{3, 0}, View{3, 125}, View{0, -45}}) {
        SCOPED_TRACE(view.firstVisible);
        settings()[S::firstVisibleLine] = static_cast<float>(view.firstVisible);
        drawingState().PageShiftY = view.pageShiftY;
        std::vector<long> each;
        for (long d = 0; d <= 12; ++d)
            each.push_back(LineTopY(23.5, view.firstVisible + d));
        const long above = LineTopY(23, view.firstVisible - 1);
        HoldLineTops(true);
        for (long d : {12L, 0L, 5L, 6L, 1L, 12L, 11L})
            EXPECT_EQ(LineTopY(23.5, view.firstVisible + d), each[static_cast<std::size_t>(d)]) << d;
        EXPECT_EQ(LineTopY(23, view.firstVisible - 1), above) << "above the view";
        HoldLineTops(false);
    }
    // Held across a change of the view: the tops follow it.
    settings()[S::firstVisibleLine] = 0;
    drawingState().PageShiftY = 0;
    HoldLineTops(true);
    const long before = LineTopY(23, 4);
    settings()[S::firstVisibleLine] = 2;
    const long after = LineTopY(23, 4);
    HoldLineTops(false);
    EXPECT_EQ(after, LineTopY(23, 4));
    EXPECT_NE(before, after);
}

TEST_F(LayoutCoordinates, LineUnderAPointTellsNoLineFromTheFirstLine)
{
    EXPECT_EQ(LineAtY(0, 2160), 0);
    EXPECT_EQ(LineAtY(0, 3599), 0);
    EXPECT_EQ(LineAtY(0, 3600), 1);
    EXPECT_EQ(LineAtY(0, 2159), std::nullopt);
    EXPECT_EQ(LineAtY(0, 2160 + 4 * 1440), std::nullopt);  // below the four visible lines
}

TEST_F(LayoutCoordinates, RowUnderAPointStaysWithinTheElementRows)
{
    EXPECT_EQ(RowAtY(0, LineTopY(23, 0)), 23);
    EXPECT_EQ(RowAtY(0, LineTopY(17, 1)), 17);
    // Up to 600 twips above the first line still belongs to it.
    EXPECT_EQ(RowAtY(0, 2160 - 500), 3);
    EXPECT_EQ(RowAtY(0, 2160 - 700), 0);
    // Very tall lines reach past the element rows, which bound the result.
    tables().lines[0].extraHeight = 1560;
    tables().lines[1].extraHeight = 2160;
    CalcLineExtents();
    EXPECT_EQ(RowAtY(0, 2160 + 2200), 44);
    EXPECT_EQ(RowAtY(0, 2160 + 720 + 1800 + 5), -3);
}

TEST_F(LayoutCoordinates, PrintedPagesKeepEveryRowAboveTheBottomMargin)
{
    DrawingState& d = drawingState();
    d.Printing = 1;
    d.PageSize = {11910, 6000};
    d.PageTable[0] = {0, 3, 3};
    EXPECT_EQ(CurrentLineCount(), 3);
    EXPECT_EQ(LineCentreOffsetScreen(1), 0);
    EXPECT_EQ(LineTopY(23, 0), 2880);
    EXPECT_EQ(LineTopY(44, 2), 6000 - 1400);
    d.Printing = 0;
    EXPECT_EQ(CurrentLineCount(), d.VisibleLines);
}

TEST_F(LayoutCoordinates, AZeroRowStepDividesNothing)
{
    layoutMetrics().RowStepBase = 0;
    ApplyGridZoom();
    EXPECT_EQ(LineCentreOffset(0), 0);
    EXPECT_EQ(LineTopY(23, 1), 2160 + 1440);
    EXPECT_EQ(RowAtY(0, 2500), 0);
}

}  // namespace
}  // namespace sonorel
