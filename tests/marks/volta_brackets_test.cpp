// Volta brackets of numbered lines over tuplets: a bracket rises over the
// numbers of the tuplets under it, so that neither its line nor the passes
// under its start touch them, on the screen at every zoom and on paper; a
// bracket with no number under it keeps its row.

#include <string>
#include <vector>

#include "marks/drawn_inks.h"
#include "render/layout_zoom.h"

namespace sonorel {
namespace {

constexpr int OctaveUp[] = {0, Sym::OctaveUp1, Sym::OctaveUp2, Sym::OctaveUp3};

class VoltaBrackets : public test::MarkDrawingTest {
protected:
    // One numbered voice of two lines filled with quarter notes.
    void build()
    {
        ResetScoreDefaults();
        test::SetUpDrawingDefaults();
        settings()[S::voicesPerSystem] = 1;
        settings()[S::lastLineIndex] = 1;
        settings()[S::hideControlSymbols] = 1;
        settings()[S::hideTempo] = 1;
        test::ShowEveryLine();
        for (long line = 0; line < 2; ++line)
            for (int column = grid().firstNoteColumn(); column < grid().lastColumn(); ++column) {
                ScoreCell& n = test::WriteCell(column, Row::Main, line, Sym::JianpuNote);
                n.音符头 = static_cast<std::uint8_t>(degreeBit(1 + column % 7));
                n.增减时线 = 12;
            }
        CalcLineExtents();
    }

    void volta(long column, long line, int type, const char* passes = "")
    {
        test::WriteCell(column, Row::VoltaText, line, type).文本串 = passes;
    }

    // A triplet over the notes of three columns from `first`: the notes
    // tagged, or mark cells on row 20 over the first and the last; `dots` octave
    // dots over its notes.
    void triplet(long first, long line, bool tagged, int dots)
    {
        if (tagged) {
            grid().at(first, Row::Main, line).文本串 = "357头";
            grid().at(first + 2, Row::Main, line).文本串 = "357尾";
        } else {
            test::WriteCell(first, 20, line, Sym::TupletStart);
            test::WriteCell(first + 2, 20, line, Sym::TupletEnd);
        }
        for (long column = first; dots > 0 && column <= first + 2; ++column)
            test::WriteCell(column, Row::Main - 1, line, OctaveUp[dots]);
    }

    const RecordingCanvas& draw(bool paper) { return test::DrawRecorded(paper, 2, canvas, page); }

    // The brackets' strokes and passes, and the tuplets' numbers.
    std::vector<test::PartInk> inksOf(const RecordingCanvas& c) const
    {
        std::vector<test::PartInk> out;
        for (const CanvasOp& op : c.ops()) {
            if (op.kind == CanvasOp::Kind::Text && (op.text == "2." || op.text == "3")) {
                out.push_back({op.text == "3" ? "tuplet" : "volta", test::TextInk(op), op.text.toStdString()});
            } else if (op.kind == CanvasOp::Kind::PenLine) {
                const double lower = std::max(op.at[1], op.at[3]);
                const long d = lower > y(Row::Main, 0) + 4 * rowStep() ? 1 : 0;
                if (lower >= y(Row::Main - 4, d))
                    continue;  // bar lines, duration lines
                const QRectF b = QRectF(QPointF(op.at[0], op.at[1]), QPointF(op.at[2], op.at[3])).normalized();
                out.push_back({"volta", b.adjusted(-7.5, -7.5, 7.5, 7.5), "stroke"});
            }
        }
        return out;
    }

    RecordingCanvas page{2.4, true};
};

TEST_F(VoltaBrackets, ABracketRisesOverTheTupletNumbersUnderIt)
{
    const long first = grid().firstNoteColumn(), last = grid().lastColumn() - 1;
    struct Case {
        const char* name;
        long head, tail;  // columns on line 0 (0: none there)
        long tailOnNext;  // a tail on line 1 for a bracket cut at line 0's end
        long tripletAt, tripletLine;
        bool tagged;
        int dots;
    };
    const Case cases[] = {
        {"a second ending over a triplet of tagged notes", first + 8, first + 16, 0, first + 8, 0, true, 0},
        {"a second ending over a triplet of marks", first + 8, first + 16, 0, first + 8, 0, false, 0},
        {"high notes with one octave dot", first + 8, first + 16, 0, first + 8, 0, true, 1},
        {"high notes with three octave dots", first + 8, first + 16, 0, first + 8, 0, true, 3},
        {"an ending that runs off the line end", last - 6, 0, 0, last - 6, 0, true, 0},
        {"an ending that comes in from the line start", last - 6, 0, first + 6, first, 1, true, 2},
    };
    for (double zoom : {1.0, 0.5, 1.5, 2.0, 3.0}) {
        for (bool paper : {false, true}) {
            if (paper && zoom != 1)
                continue;  // pages are drawn at zoom 1
            for (const Case& c : cases) {
                const std::string where = std::string(c.name) + ", zoom " + std::to_string(zoom) +
                                          (paper ? ", on paper" : ", on the screen");
                SCOPED_TRACE(where);
                build();
                ASSERT_TRUE(ZoomLayout(zoom));
                RecalcDigitMetrics();
                volta(c.head, 0, Sym::VoltaStart, "2.");
                if (c.tail != 0)
                    volta(c.tail, 0, Sym::VoltaEnd);
                if (c.tailOnNext != 0)
                    volta(c.tailOnNext, 1, Sym::VoltaEnd);
                triplet(c.tripletAt, c.tripletLine, c.tagged, c.dots);
                const std::vector<test::PartInk> inks = inksOf(draw(paper));
                ASSERT_EQ(test::CountOf(inks, "tuplet"), 1u);
                ASSERT_GE(test::CountOf(inks, "volta"), c.tailOnNext != 0 ? 5u : 3u);
                test::ExpectInksClear(inks, 10 * zoom, where);
            }
        }
    }
}

// A tuplet beside the bracket, not under it, leaves the bracket on its row.
TEST_F(VoltaBrackets, ABracketWithNoNumberUnderItKeepsItsRow)
{
    const long first = grid().firstNoteColumn();
    build();
    volta(first + 8, 0, Sym::VoltaStart, "2.");
    volta(first + 16, 0, Sym::VoltaEnd);
    triplet(first + 2, 0, true, 3);
    triplet(first + 18, 0, true, 0);
    const std::vector<CanvasOp> lines = draw(false).ops(CanvasOp::Kind::PenLine);
    const double row = y(Row::VoltaText) - 50;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const CanvasOp& op) { return op.at[1] == row; }), 2);
    for (const CanvasOp& op : test::TextsPrinted(canvas)) {
        if (op.text == "2.") {
            EXPECT_EQ(op.at[1], y(Row::VoltaText) - 40);
        }
    }
}

}  // namespace
}  // namespace sonorel
