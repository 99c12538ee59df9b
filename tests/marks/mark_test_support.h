#pragma once
// Set-up shared by the mark drawing tests: a fresh score drawn on a
// recording canvas (see the redraw tests' support), with helpers to write
// cells and to pick the arcs and lines the canvas received.

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "marks/mark_pass.h"
#include "model/cell_ops.h"
#include "model/drawing_state.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "render/image_canvas.h"
#include "render/output_primitives.h"
#include "render/recording_canvas.h"
#include "render/redraw_pass.h"
#include "render/redraw_support.h"

namespace sonorel::test {

// The whole score drawn into a picture on screen or on paper (one page as
// tall as the score), `pixelsPerLine` high per line; the drawing targets are
// the test's canvas again afterwards.
inline QImage DrawScorePicture(bool paper, int pixelsPerLine, Canvas& screen)
{
    const int lines = static_cast<int>(settings().whole(S::lastLineIndex)) + 1;
    ImageCanvas picture(810, 420 + pixelsPerLine * lines, 2);
    DrawScoreOn(picture, paper, screen);
    return picture.image().copy();
}

class MarkDrawingTest : public RedrawTest {
protected:
    void SetUp() override
    {
        RedrawTest::SetUp();
        drawingState().VisibleLines = 6;
        ShowEveryLine();
        RecalcDigitMetrics();
        canvas.forget();
    }

    // Voices per system; `staffVoices` lists the voices that are staff voices.
    void setVoices(int voices, std::vector<int> staffVoices = {})
    {
        settings()[S::voicesPerSystem] = static_cast<float>(voices);
        for (int v = 0; v <= 32; ++v)
            tables().setNotationKind(v, 1);
        for (int v : staffVoices)
            tables().setNotationKind(v, 0);
        ShowEveryLine();
        for (int line = 0; line < 40; ++line)
            tables().lines[line].staffCount = voices;
    }

    ScoreCell& put(long column, long row, long line, int type)
    {
        ScoreCell& c = grid().at(column, row, line);
        c.符号类别 = static_cast<std::int16_t>(type);
        grid().at(column, Row::Counter, line).符号类别 += 1;
        return c;
    }

    ScoreCell& note(long column, long line, int degree = 1, long row = Row::Main)
    {
        ScoreCell& c = put(column, row, line, Sym::JianpuNote);
        c.音符头 = static_cast<std::uint8_t>(degreeBit(degree));
        c.增减时线 = 12;
        return c;
    }

    // Arcs: circle operations with angles.
    std::vector<CanvasOp> arcs() const
    {
        std::vector<CanvasOp> out;
        for (const CanvasOp& op : canvas.ops(CanvasOp::Kind::Circle))
            if (op.circle.start)
                out.push_back(op);
        return out;
    }
    std::vector<CanvasOp> penLines() const { return canvas.ops(CanvasOp::Kind::PenLine); }
    std::vector<QString> texts() const
    {
        std::vector<QString> out;
        for (const CanvasOp& op : canvas.ops(CanvasOp::Kind::Text))
            out.push_back(op.text);
        return out;
    }

    static double x(double column, long line = 0) { return ColumnToXFloat(column, line); }
    static double y(double row, long d = 0) { return static_cast<double>(LineTopY(row, d)); }
    static double columnStep() { return GetColumnStep(); }
    static double rowStep() { return GetRowStep(); }
};

// Writes a cell of `type`; the line's counter counts the cell once, however
// often it is written.
inline ScoreCell& WriteCell(long column, long row, long line, int type)
{
    ScoreCell& c = grid().at(column, row, line);
    if (c.符号类别 == Sym::Empty)
        grid().at(column, Row::Counter, line).符号类别 += 1;
    c.符号类别 = static_cast<std::int16_t>(type);
    return c;
}

// An arc as fractional columns (on a line without column offsets) and its angles.
struct ArcSeen {
    double from, to;  // the columns its whole ellipse's arc would span
    double start, end;
    double centreY, radius, aspect;
};

inline double ColumnAt(double xTwips, long line)
{
    const double x0 = ColumnToXFloat(0, line), x1 = ColumnToXFloat(1, line);
    return (xTwips - x0) / (x1 - x0);
}

inline ArcSeen SeeArc(const CanvasOp& op, long line = 0)
{
    const double h = op.at[2] / GetColumnStep() / 1.4;  // half span, columns
    const double centre = ColumnAt(op.at[0], line) + 0.1;
    return {centre - h, centre + h, *op.circle.start, *op.circle.end, op.at[1], op.at[2], op.circle.aspect};
}

}  // namespace sonorel::test
