// Repeat signs among the notes of a whole redraw, on the screen at every
// zoom and on paper: the dots of a repeat start keep clear of the notes
// after them on every staff, the sign's lines keep clear of the notes before
// it, the signs of a system's staves stand one above the other, and a sign
// already clear of its notes stays on its column.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "marks/mark_test_support.h"
#include "model/score_header.h"
#include "render/glyph_table.h"
#include "render/layout_zoom.h"

namespace sonorel {
namespace {

bool isNoteGlyph(const test::DrawnInk& ink)
{
    if (ink.code == 0)  // a digit printed in the note font
        return ink.font == QString::fromStdString(scoreHeader().font(FontSlotNo::Note).name) &&
               ink.text.size() == 1 && ink.text[0] >= QLatin1Char('0') && ink.text[0] <= QLatin1Char('7');
    return (ink.code >= Glyph::Digit0 && ink.code <= Glyph::Digit0 + 7) ||
           (ink.code >= Glyph::Sharp && ink.code <= Glyph::DoubleSharp);
}

struct Drawn {
    std::vector<QRectF> notes, dots, lines;
};

class RepeatSigns : public test::MarkDrawingTest {
protected:
    // One system of `voices` numbered lines, grouped into one span or not,
    // with the sign at `column` and notes at `notes` on every line.
    void build(int voices, bool grouped, int type, long column, const std::vector<long>& notes, int accidental)
    {
        ResetScoreDefaults();
        test::SetUpDrawingDefaults();
        setVoices(voices);
        settings()[S::lastLineIndex] = static_cast<float>(voices - 1);
        for (int v = 0; v < voices; ++v)
            settings().voiceGrouping(v) = grouped ? 1 : 0;
        scoreHeader().groupBarLinesJoined = 1;
        for (long line = 0; line < voices; ++line) {
            test::WriteCell(column, Row::Structure, line, type);
            for (std::size_t k = 0; k < notes.size(); ++k) {
                ScoreCell& n = test::WriteCell(notes[k], Row::Main, line, Sym::JianpuNote);
                n.音符头 = static_cast<std::uint8_t>(degreeBit(static_cast<int>((k + line) % 7) + 1));
                n.增减时线 = 12;
                if (notes[k] == column + 1)
                    n.升降记号 = static_cast<std::int16_t>(accidental);
            }
        }
        CalcLineExtents();
    }

    Drawn draw(bool paper, double signX)
    {
        canvas.forget();
        page = RecordingCanvas(2.4, true);
        test::DrawScoreOn(paper ? static_cast<Canvas&>(page) : canvas, paper, canvas);
        const RecordingCanvas& c = paper ? page : canvas;
        Drawn d;
        for (const test::DrawnInk& ink : test::InksDrawn(c)) {
            if (isNoteGlyph(ink))
                d.notes.push_back(ink.box);
            else if (ink.code == -1 || ink.code == Glyph::RepeatDot)
                d.dots.push_back(ink.box);
        }
        // The sign's lines: upright lines from two columns before its x to
        // one after, right of the line that joins a system's staves at the
        // line's start.
        const double unit = paper ? 2.4 : 15;
        const double systemLine = ColumnToX(grid().firstColumn(), 0) + 25 * layoutMetrics().ZoomScale;
        for (const CanvasOp& op : c.ops(CanvasOp::Kind::PenLine)) {
            const double x = op.at[0];
            if (x != op.at[2] || x < signX - 2 * GetColumnStep() || x > signX + GetColumnStep() || x <= systemLine + 1)
                continue;
            const double half = op.width * unit / 2;
            d.lines.push_back(QRectF(QPointF(x - half, op.at[1]), QPointF(x + half, op.at[3])));
        }
        return d;
    }

    static void expectApart(const std::vector<QRectF>& marks, const std::vector<QRectF>& notes, double clearance,
                            const char* what)
    {
        for (const QRectF& m : marks)
            for (const QRectF& n : notes)
                EXPECT_FALSE(m.adjusted(-clearance, -clearance, clearance, clearance).intersects(n))
                    << what << " at " << m.left() << ".." << m.right() << ", " << m.top() << ".." << m.bottom()
                    << " touches a note at " << n.left() << ".." << n.right() << ", " << n.top() << ".."
                    << n.bottom();
    }

    RecordingCanvas page{2.4, true};
};

TEST_F(RepeatSigns, KeepClearOfTheNotesAroundThem)
{
    const long first = grid().firstNoteColumn();
    struct Case {
        const char* name;
        int type;
        long column;              // the sign's
        std::vector<long> notes;  // the notes' columns on every line
        int accidental;           // of the note right after the sign
        bool stays;               // clear already: the sign stands at its column's x
        bool crowded;             // at zoom 0.5 there is no room for a pixel on either side
    };
    const Case cases[] = {
        {"at a line's start", Sym::RepeatStart, first, {first + 1, first + 5}, 0, false, false},
        {"at a line's start", Sym::RepeatBoth, first, {first + 1, first + 5}, 0, false, true},
        {"inside a line", Sym::RepeatStart, 20, {16, 21, 25}, 0, false, false},
        {"inside a line", Sym::RepeatBoth, 20, {16, 21, 25}, 0, false, false},
        {"between sixteenths", Sym::RepeatStart, 20, {19, 21}, 0, false, true},
        {"before a sharp", Sym::RepeatStart, 20, {16, 21}, Accidental::Sharp, false, false},
        {"before a sharp", Sym::RepeatBoth, 20, {16, 21}, Accidental::Sharp, false, false},
        {"two columns before the notes", Sym::RepeatStart, 20, {16, 22}, 0, true, false},
        {"two columns before the notes", Sym::RepeatBoth, 20, {16, 22}, 0, true, false},
    };
    struct Staves {
        int voices;
        bool grouped;
    };
    const Staves staves[] = {{1, false}, {2, false}, {2, true}, {4, false}, {4, true}};
    for (const Case& c : cases) {
        for (const Staves& s : staves) {
            for (double zoom : {1.0, 0.5, 1.5, 2.0, 3.0}) {
                for (bool paper : {false, true}) {
                    if (paper && zoom != 1)
                        continue;  // pages are drawn at zoom 1
                    SCOPED_TRACE(testing::Message() << c.name << ", type " << c.type << ", " << s.voices << " voices"
                                                    << (s.grouped ? " grouped" : "") << ", zoom " << zoom
                                                    << (paper ? ", on paper" : ", on the screen"));
                    build(s.voices, s.grouped, c.type, c.column, c.notes, c.accidental);
                    ASSERT_TRUE(ZoomLayout(zoom));
                    RecalcDigitMetrics();
                    const double x = ColumnToX(c.column, 0);
                    const Drawn d = draw(paper, x);
                    const std::size_t perStaff = c.type == Sym::RepeatBoth ? 4 : 2;
                    ASSERT_EQ(d.dots.size(), perStaff * static_cast<std::size_t>(s.voices));
                    ASSERT_EQ(d.notes.size(), c.notes.size() * static_cast<std::size_t>(s.voices) +
                                                  (c.accidental != 0 ? s.voices : 0));
                    // A screen pixel apart; where the notes leave no room for
                    // that, at least apart.
                    const double clearance = c.crowded && zoom < 1 ? 0 : 15;
                    expectApart(d.dots, d.notes, clearance, "a dot");
                    expectApart(d.lines, d.notes, clearance, "a line of the sign");
                    // The staves' signs stand one above the other.
                    std::set<double> left;
                    for (const QRectF& line : d.lines)
                        left.insert(line.left());
                    ASSERT_EQ(left.size(), c.type == Sym::RepeatBoth ? 3u : 2u);
                    if (c.stays) {
                        EXPECT_EQ(d.lines.front().center().x(), x);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace sonorel
