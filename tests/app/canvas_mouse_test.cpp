// The canvas gestures on the real window (offscreen): a plain press sounds
// nothing, sliding with the left button chooses degree and octave and sounds
// the slid note, the middle button steps the degree, a right click never
// leaves moves sounding, a double-click erases once, a drag moves an element
// (and a drop off the grid is refused), the preview follows the pointer and
// goes when it leaves the canvas, and a note click repaints only the band,
// whose pixels equal a full redraw.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <cmath>

#include "app/canvas_mouse.h"
#include "app/main_window.h"
#include "app/score_canvas.h"
#include "app_fixture.h"
#include "commands/run_toolbar_command.h"
#include "commands/undo_commands.h"
#include "edit/line_maps.h"
#include "edit/place_symbol.h"
#include "model/drawing_state.h"
#include "model/layout_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/tool_state.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"
#include "render/image_canvas.h"
#include "render/redraw_pass.h"

namespace sonorel {
namespace {

// Collects the rectangles the canvas repaints.
class PaintSpy : public QObject {
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

class CanvasMouseTest : public test::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        recordMidi();
        toolState().CurrentSymbol = 1;
        toolState().CurrentDegree = 1;
        settings()[S::octaveButton] = 0;
        settings()[S::autoGrouping] = 1;
        RedrawScore(0);
        QApplication::processEvents();
        line = shownLine();
        column = grid().firstNoteColumn() + 4;
    }

    // A pixel point whose hit test gives (c, row) on the shown line at
    // `position` (the first shown line by default).
    QPointF pointOf(int c, int row, long position = -1) const
    {
        if (position < 0)
            position = static_cast<long>(settings().whole(S::firstVisibleLine));
        const int ln = tables().lineMap[static_cast<int>(position)];
        const double x = ColumnToX(c, ln);
        const double y = static_cast<double>(LineTopY(row, position));
        const QPointF guess(std::round(x / 15), std::round(y / 15));
        for (int dy = 0; dy <= 6; ++dy)
            for (int sy : {1, -1})
                for (int dx = 0; dx <= 12; ++dx)
                    for (int sx : {1, -1}) {
                        const QPointF p = guess + QPointF(sx * dx, sy * dy);
                        CanvasHit hit;
                        if (CanvasHitAt(p.x() * 15, p.y() * 15, hit) && hit.column == c && hit.row == row &&
                            hit.position == position)
                            return p;
                    }
        ADD_FAILURE() << "no point hits column " << c << " row " << row;
        return guess;
    }
    QPointF twipsOf(int c, int row) const { return pointOf(c, row) * 15; }

    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent e(type, at, window->canvas().mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&window->canvas(), &e);
    }
    void press(QPointF at, Qt::MouseButton b = Qt::LeftButton) { send(QEvent::MouseButtonPress, at, b, b); }
    void release(QPointF at, Qt::MouseButton b = Qt::LeftButton) { send(QEvent::MouseButtonRelease, at, b, Qt::NoButton); }
    void move(QPointF at, Qt::MouseButtons held) { send(QEvent::MouseMove, at, Qt::NoButton, held); }
    void click(QPointF at, Qt::MouseButton b = Qt::LeftButton)
    {
        press(at, b);
        release(at, b);
    }
    // What Qt delivers for a double-click: press, release, double-click, release.
    void doubleClick(QPointF at)
    {
        click(at);
        send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        release(at);
    }

    ScoreCell& cell(int row, int c = -1) { return grid()(c < 0 ? column : c, row, line); }

    int line = 0, column = 0;
};

TEST_F(CanvasMouseTest, APlainPressSendsNothingAndTheReleaseEndsThePreparedNoteFirst)
{
    press(pointOf(column, 23));
    EXPECT_TRUE(out->packed().empty());
    release(pointOf(column, 23));
    ASSERT_FALSE(out->packed().empty());
    EXPECT_EQ(out->packed().front(), 0x773C80u) << "the prepared note-off of do";
    ASSERT_EQ(noteOns().size(), 1u);
    EXPECT_EQ(noteOns().front() & 0xFFFF00, 0x773C00u);
    EXPECT_EQ(cell(23).符号类别, Sym::JianpuNote);
}

TEST_F(CanvasMouseTest, SlidingChoosesDegreeAndOctaveAndSoundsTheSlidNote)
{
    const struct {
        int row;
        int degree, octave;
    } steps[] = {{20, 2, 0}, {13, 2, 1}, {16, 32, 0}, {25, 64, 3}, {31, 1, 3}};
    press(pointOf(column, 23));
    for (const auto& s : steps) {
        SCOPED_TRACE(s.row);
        out->clear();
        move(pointOf(column, s.row), Qt::LeftButton);
        EXPECT_EQ(toolState().CurrentDegree, s.degree);
        EXPECT_EQ(settings().whole(S::octaveButton), s.octave);
        EXPECT_EQ(noteOns().size(), 1u) << "the slid note is heard";
    }
    release(pointOf(column, 31));
    EXPECT_EQ(cell(23).符号类别, Sym::JianpuNote);
    EXPECT_EQ(cell(23).音符头, 1);
    EXPECT_EQ(cell(22).符号类别, Sym::OctaveDown1);
}

TEST_F(CanvasMouseTest, TheMiddleButtonStepsTheDegreeAndARightClickLeavesMovesSilent)
{
    RunToolbarCommand("a31", 1);
    const int expected[] = {2, 4, 8, 16, 32, 64, 1, 2};
    for (int degree : expected) {
        click(pointOf(column, 23), Qt::MiddleButton);
        EXPECT_EQ(toolState().CurrentDegree, degree);
    }
    EXPECT_EQ(cell(23).符号类别, 0) << "middle clicks place nothing";

    out->clear();
    click(pointOf(column, 23), Qt::RightButton);
    for (int row : {15, 20, 30})
        move(pointOf(column + 1, row), Qt::NoButton);
    EXPECT_TRUE(noteOns().empty());
    EXPECT_EQ(cell(23).符号类别, 0);
}

TEST_F(CanvasMouseTest, ADoubleClickErasesOnEveryShownLineAndOneUndoBringsTheNoteBack)
{
    // Six shown lines, as a window at least 1000 px wide shows them.
    drawingState().VisibleLines = 6;
    RedrawScore(0);
    const long first = static_cast<long>(settings().whole(S::firstVisibleLine));
    const long last = first + CurrentLineCount() - 1;
    ASSERT_EQ(last - first, 5);
    // The first shown line and the two lowest ones.
    for (long position : {first, last - 1, last}) {
        SCOPED_TRACE(position);
        line = tables().lineMap[static_cast<int>(position)];
        cell(23).符号类别 = Sym::JianpuNote;
        cell(23).音符头 = 16;
        cell(22).符号类别 = Sym::OctaveUp1;
        cell(24).符号类别 = Sym::Dur8th;
        grid()(column, Row::Counter, line).符号类别 = 3;
        const ScoreGrid before = grid();
        doubleClick(pointOf(column, 23, position));
        for (int r : {22, 23, 24})
            EXPECT_EQ(cell(r).符号类别, 0) << "row " << r;
        PerformUndo();
        for (int r = ScoreGrid::lowRow; r <= ScoreGrid::highRow; ++r)
            EXPECT_EQ(cell(r), before(column, r, line)) << "row " << r;
    }
}

TEST_F(CanvasMouseTest, ADoubleClickOnAStaffLineKeepsTheNeighbouringNotes)
{
    tables().setNotationKind(0, 2);
    toolState().CurrentSymbol = 0;
    for (int r : {17, 18, 19}) {
        cell(r).符号类别 = Sym::StaffNote;
        cell(r).音符头 = 4;
    }
    doubleClick(pointOf(column, 18));
    EXPECT_EQ(cell(18).符号类别, 0);
    EXPECT_EQ(cell(17).符号类别, Sym::StaffNote);
    EXPECT_EQ(cell(19).符号类别, Sym::StaffNote);
}

TEST_F(CanvasMouseTest, TheDragToolMovesAnElementAndADropOffTheGridIsRefused)
{
    int drags = 0;
    canvasMouseHooks().beginDrag = [&](double, double) { ++drags; };
    settings()[S::dragMode] = DragModeOn;
    settings()[DragToolOnField] = 1;
    cell(23).符号类别 = Sym::JianpuNote;
    cell(23).音符头 = 4;
    cell(22).符号类别 = Sym::OctaveUp1;
    grid()(column, Row::Counter, line).符号类别 = 2;

    // A press on the octave mark picks up the note under it.
    press(pointOf(column, 22));
    release(pointOf(column, 22));
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(cell(23).符号类别, Sym::JianpuNote) << "the drag tool places nothing";

    // Off the grid: refused, nothing moves.
    const ScoreGrid before = grid();
    EXPECT_FALSE(CanvasDrop(ColumnToX(grid().lastColumn() + 1, line) + 60, twipsOf(column, 15).y()));
    EXPECT_EQ(grid()(column, 23, line), before(column, 23, line));

    // Row 15 of a numbered line snaps to chord row 17.
    ASSERT_TRUE(CanvasDrop(twipsOf(column + 2, 15).x(), twipsOf(column + 2, 15).y()));
    EXPECT_EQ(grid()(column + 2, 17, line).符号类别, Sym::JianpuNote);
    EXPECT_EQ(grid()(column + 2, 17, line).音符头, 4);
    EXPECT_EQ(cell(23).符号类别, 0);
    PerformUndo();
    EXPECT_EQ(cell(23), before(column, 23, line));
    EXPECT_EQ(grid()(column + 2, 17, line), before(column + 2, 17, line));

    // A bar line keeps row 45.
    settings()[S::dragMode] = DragModeOn;
    grid()(column + 5, Row::Structure, line).符号类别 = Sym::BarLine;
    press(pointOf(column + 5, 28));
    release(pointOf(column + 5, 28));
    ASSERT_TRUE(CanvasDrop(twipsOf(column + 7, 30).x(), twipsOf(column + 7, 30).y()));
    EXPECT_EQ(grid()(column + 7, Row::Structure, line).符号类别, Sym::BarLine);
    EXPECT_EQ(grid()(column + 5, Row::Structure, line).符号类别, 0);
}

TEST_F(CanvasMouseTest, ThePreviewFollowsThePointer)
{
    settings()[S::pageRepainted] = 0;
    settings()[S::mouseMoveCount] = 0;
    move(pointOf(column, 23), Qt::NoButton);
    EXPECT_FALSE(window->canvas().previewShown()) << "from the second move on";
    move(pointOf(column + 1, 23), Qt::NoButton);
    ASSERT_TRUE(window->canvas().previewShown());
    EXPECT_EQ(settings()[S::cursorPreviewX], std::lround(ColumnToX(column + 1, line) / 15));
    EXPECT_EQ(settings()[S::cursorPreviewY], std::lround(static_cast<double>(LineTopY(23, 0)) / 15));

    // The pointer leaves the canvas: the preview goes, and its place is
    // painted again; it comes back with the next move over the canvas.
    QApplication::processEvents();
    const QRect shownAt = window->canvas().previewRect();
    PaintSpy spy;
    window->canvas().installEventFilter(&spy);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&window->canvas(), &leave);
    QApplication::processEvents();
    window->canvas().removeEventFilter(&spy);
    EXPECT_FALSE(window->canvas().previewShown());
    EXPECT_TRUE(spy.painted.contains(shownAt));
    move(pointOf(column + 1, 23), Qt::NoButton);
    EXPECT_TRUE(window->canvas().previewShown());

    // After a placement has repainted, the next move takes the preview off.
    click(pointOf(column + 1, 23));
    move(pointOf(column + 2, 23), Qt::NoButton);
    EXPECT_FALSE(window->canvas().previewShown());
}

TEST_F(CanvasMouseTest, ANoteClickRepaintsOnlyTheBandAndTheBandEqualsAFullRedraw)
{
    // Every line shown once, as the program's line maps show them: the band
    // keeps to the clicked line's area.
    startupServices().buildLineMaps = [] { BuildLineMaps(); };
    RedrawScore(0);
    line = shownLine();
    // Something in and around the band: notes, a bar line, beams.
    for (int c = column - 3; c <= column + 4; ++c) {
        grid()(c, 23, line).符号类别 = Sym::JianpuNote;
        grid()(c, 23, line).音符头 = static_cast<std::uint8_t>(1 << (c % 7));
        grid()(c, 23, line).增减时线 = 6;
        grid()(c, Row::Counter, line).符号类别 = 1;
    }
    grid()(column + 2, Row::Structure, line).符号类别 = Sym::BarLine;
    grid()(column + 2, Row::Counter, line).符号类别 = 2;
    RedrawScore(0);
    window->canvas().pictureChanged();
    QApplication::processEvents();

    PaintSpy spy;
    window->canvas().installEventFilter(&spy);
    toolState().CurrentDegree = 8;
    click(pointOf(column, 23));
    QApplication::processEvents();
    window->canvas().removeEventFilter(&spy);

    const QRect band = BandRectPixels(column, line) & window->canvas().rect();
    EXPECT_LT(band.height(), window->canvas().height() / 2) << "the clicked line's area, not the full height";
    EXPECT_FALSE(spy.painted.isEmpty());
    EXPECT_TRUE(QRegion(band).contains(spy.painted.boundingRect()))
        << "painted " << spy.painted.boundingRect().x() << "," << spy.painted.boundingRect().y() << " "
        << spy.painted.boundingRect().width() << "x" << spy.painted.boundingRect().height() << ", band " << band.x()
        << "," << band.y() << " " << band.width() << "x" << band.height();
    const QImage afterClick = window->canvas().drawing().image().copy();
    RedrawScore(0);
    EXPECT_EQ(afterClick, window->canvas().drawing().image());
}

}  // namespace
}  // namespace sonorel
