// The band redraw around a column on the screen picture: for the marks
// fixtures (staff voices, slurs and ties across many columns, repeats and
// voltas, clef changes) and a numbered fixture, also with lyric verses and
// line labels on every line, the picture after a band redraw is the picture
// a whole redraw draws, before and after a note is written into the band
// (also beside a repeat sign, which the note moves); and nothing outside
// the band changes.

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "marks/mark_pass.h"
#include "model/drawing_state.h"
#include "model/startup_services.h"
#include "render/image_canvas.h"
#include "mark_test_support.h"
#include "render/redraw_pass.h"
#include "render/redraw_services.h"
#include "render/redraw_support.h"

namespace sonorel {
namespace {

// The box around the pixels where two pictures differ.
QRect differences(const QImage& a, const QImage& b)
{
    QRect diff;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                diff |= QRect(x, y, 1, 1);
    return diff;
}

std::string describe(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

void addVersesAndLabels(int lines);

class BandRedrawNearRepeats : public test::RedrawTest {};

class BandRedraw : public test::RedrawTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        RedrawTest::SetUp();
        startupServices().buildLineMaps = [] {
            test::ShowEveryLine();
            for (long line = 0; line < 40; ++line)
                tables().lines[line].staffCount = settings().voices();
        };
    }

    // Opens the fixture the parameter names ("name", or "name+texts" with
    // lyric verses and line labels added); gives its line count.
    int loadFixture()
    {
        const std::string fixture = GetParam();
        const std::size_t plus = fixture.find('+');
        load(fixture.substr(0, plus) + ".mjp");
        const int lines = static_cast<int>(settings().whole(S::lastLineIndex)) + 1;
        if (plus != std::string::npos)
            addVersesAndLabels(lines);
        return lines;
    }
};

// Two verses under every line, Chinese and Latin syllables, and a label
// before every line: texts that reach into the band from either side.
void addVersesAndLabels(int lines)
{
    for (int line = 0; line < lines; ++line) {
        tables().lineLyrics[line] = "春眠不觉晓 处处闻啼鸟 夜来风雨声 花落知多少\r\nla la lo-ve a long word 一二三四五六七八";
        tables().lines[line].label = "第" + std::to_string(line + 1) + "行";
    }
}

TEST_P(BandRedraw, TheBandComesOutAsAWholeRedrawDrawsIt)
{
    const int lines = loadFixture();
    drawingState().VisibleLines = std::min(lines, 8);
    ImageCanvas picture(810, 420 + 96 * drawingState().VisibleLines, 1);
    drawingTargets().Pic0 = &picture;
    const ScoreGrid& g = grid();
    for (int column = g.firstNoteColumn() + 1; column < g.lastColumn() - 2; column += 5) {
        SCOPED_TRACE(column);
        RedrawScore();
        const QImage before = picture.image().copy();
        RedrawScore(column);
        ASSERT_TRUE(differences(before, picture.image()).isEmpty())
            << "band redraw of an unchanged score differs at " << describe(differences(before, picture.image()))
            << "; band " << describe(BandRectPixels(column));

        // A note written into the band of line 0 (numbered or staff).
        ScoreCell& cell = grid().at(column, 23, 0);
        const ScoreCell saved = cell;
        const std::int16_t counter = grid().at(column, Row::Counter, 0).符号类别;
        if (cell.符号类别 == Sym::Empty) {
            cell.符号类别 = IsStaffLine(0) ? Sym::StaffNote : Sym::JianpuNote;
            cell.音符头 = IsStaffLine(0) ? 1 : 8;
            cell.增减时线 = 12;
            grid().at(column, Row::Counter, 0).符号类别 += 1;
        }
        RedrawScore(column);
        const QImage band = picture.image().copy();
        RedrawScore();
        EXPECT_TRUE(differences(band, picture.image()).isEmpty())
            << "band redraw after an edit differs at " << describe(differences(band, picture.image())) << "; band "
            << describe(BandRectPixels(column));
        cell = saved;
        grid().at(column, Row::Counter, 0).符号类别 = counter;
    }
    drawingTargets().Pic0 = &canvas;
}

// A note written into line `line` at `column` (numbered or staff); undone by restore().
struct WrittenNote {
    long column, line;
    ScoreCell saved;
    std::int16_t counter;
    WrittenNote(long c, long l) : column(c), line(l), saved(grid().at(c, 23, l)), counter(grid().at(c, Row::Counter, l).符号类别)
    {
        ScoreCell& cell = grid().at(column, 23, line);
        if (cell.符号类别 != Sym::Empty)
            return;
        cell.符号类别 = IsStaffLine(static_cast<int>(line)) ? Sym::StaffNote : Sym::JianpuNote;
        cell.音符头 = IsStaffLine(static_cast<int>(line)) ? 1 : 8;
        cell.增减时线 = 12;
        grid().at(column, Row::Counter, line).符号类别 += 1;
    }
    ~WrittenNote()
    {
        grid().at(column, 23, line) = saved;
        grid().at(column, Row::Counter, line).符号类别 = counter;
    }
};

// The band limited to one edited line: the first and last shown lines, one
// between, and (with line 1 hidden) the hidden line and the line shown after
// the gap. The whole picture must equal a whole redraw, before and after a
// note is written, so the band holds everything the edit changed and
// everything the neighbouring lines draw into it.
TEST_P(BandRedraw, TheBandOfOneLineComesOutAsAWholeRedrawDrawsIt)
{
    const int lines = loadFixture();
    for (const bool hideLineOne : {false, true}) {
        SCOPED_TRACE(hideLineOne ? "line 1 hidden" : "every line shown");
        if (hideLineOne) {
            startupServices().buildLineMaps = [] {
                test::ShowEveryLine();
                for (long p = 1; p < 1999; ++p)
                    tables().lineMap[p] = static_cast<std::int32_t>(p + 1);
                for (long line = 0; line < 40; ++line)
                    tables().lines[line].staffCount = settings().voices();
            };
        }
        // Every line up to 16 shown: far enough apart that lines are left out.
        const int shownCount = std::min(lines - (hideLineOne ? 1 : 0), 16);
        drawingState().VisibleLines = shownCount;
        ImageCanvas picture(810, 420 + 96 * shownCount, 1);
        drawingTargets().Pic0 = &picture;
        std::vector<long> edited{0, shownCount / 2, shownCount - 1};
        if (hideLineOne)
            edited = {1, 2, shownCount};  // the hidden line, the one after it, the last shown
        const ScoreGrid& g = grid();
        for (const long line : edited) {
            if (line >= lines)
                continue;
            for (long column = g.firstNoteColumn() + 1; column < g.lastColumn() - 2; column += 5) {
                SCOPED_TRACE("line " + std::to_string(line) + ", column " + std::to_string(column));
                RedrawScore();
                const QImage before = picture.image().copy();
                RedrawScore(column, line);
                ASSERT_TRUE(differences(before, picture.image()).isEmpty())
                    << "band redraw of an unchanged score differs at "
                    << describe(differences(before, picture.image())) << "; band "
                    << describe(BandRectPixels(column, line));
                const WrittenNote note(column, line);
                RedrawScore(column, line);
                const QImage band = picture.image().copy();
                RedrawScore();
                ASSERT_TRUE(differences(band, picture.image()).isEmpty())
                    << "band redraw after an edit differs at " << describe(differences(band, picture.image()))
                    << "; band " << describe(BandRectPixels(column, line));
            }
        }
        drawingTargets().Pic0 = &canvas;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BandRedraw,
                         ::testing::Values("marks_piano_repeats", "marks_four_staff_curves", "marks_staff_clefs",
                                           "draw_four_voices", "staff_beams"));
INSTANTIATE_TEST_SUITE_P(WithLyricsAndLabels, BandRedraw,
                         ::testing::Values("draw_four_voices+texts", "marks_four_staff_curves+texts",
                                           "marks_piano_repeats+texts"));

class BandRedrawOfLongNotes : public test::RedrawTest {};

// A note's length changed in place, a quarter to a whole note and back, to
// a half, two-dash half or eighth: the band redraw clears the dashes the
// note drew before and draws those it draws now, however far they reach
// (also with wider and with negative dash spacing, which puts them left of
// the note).
TEST_F(BandRedrawOfLongNotes, TheDashesComeOutAsInAWholeRedraw)
{
    load("draw_four_voices.mjp");
    drawingState().VisibleLines = 4;
    ImageCanvas picture(810, 420 + 96 * 4, 1);
    drawingTargets().Pic0 = &picture;
    const ScoreGrid& g = grid();
    std::vector<long> notes;
    for (long c = g.firstNoteColumn(); c < g.lastColumn(); ++c)
        if (g.get(c, Row::Main, 1).符号类别 == Sym::JianpuNote)
            notes.push_back(c);
    ASSERT_GE(notes.size(), 4u);
    // Whole, two dashes, one dash, quarter, eighth (codes of 增减时线).
    constexpr int lengths[] = {3, 4, 6, 12, 24};
    for (const float spacing : {0.0f, 3.0f, -6.0f}) {
        settings()[S::dashSpacing] = spacing;
        for (const long column : {notes[1], notes[notes.size() / 2], notes.back()}) {
            ScoreCell& note = grid().at(column, Row::Main, 1);
            const ScoreCell kept = note;
            for (const int before : lengths) {
                for (const int after : lengths) {
                    if (before == after)
                        continue;
                    SCOPED_TRACE(testing::Message() << "dash spacing " << spacing << ", column " << column << ", "
                                                    << before << " to " << after);
                    note.增减时线 = static_cast<std::uint8_t>(before);
                    RedrawScore();
                    note.增减时线 = static_cast<std::uint8_t>(after);
                    RedrawScore(column, 1);
                    const QImage band = picture.image().copy();
                    RedrawScore();
                    ASSERT_TRUE(differences(band, picture.image()).isEmpty())
                        << "differs at " << describe(differences(band, picture.image())) << "; band "
                        << describe(BandRectPixels(column, 1));
                }
            }
            note = kept;
        }
    }
    settings()[S::dashSpacing] = 0;
    drawingTargets().Pic0 = &canvas;
}

// A note written beside a repeat start moves the sign, on every staff of its
// system, to keep its dots clear: a band redraw after writing or taking away
// the note draws the sign where a whole redraw does, also in the band of one
// line and with a sharp before the note.
TEST_F(BandRedrawNearRepeats, TheSignMovesAsInAWholeRedraw)
{
    load("marks_piano_repeats.mjp");
    const ScoreGrid& g = grid();
    long sign = 0;
    for (long c = g.firstNoteColumn(); c < g.lastColumn() && sign == 0; ++c)
        if (g.get(c, Row::Structure, 0).符号类别 == Sym::RepeatStart)
            sign = c;
    ASSERT_NE(sign, 0);
    const int lines = static_cast<int>(settings().whole(S::lastLineIndex)) + 1;
    drawingState().VisibleLines = std::min(lines, 8);
    ImageCanvas picture(810, 420 + 96 * drawingState().VisibleLines, 1);
    drawingTargets().Pic0 = &picture;
    for (const int accidental : {0, static_cast<int>(Accidental::Sharp)}) {
        for (const long line : {-1L, 0L, 1L}) {
            SCOPED_TRACE(testing::Message() << "accidental " << accidental << ", band of line " << line);
            // The note right after the sign on line 0 taken away, then written again.
            const ScoreCell kept = grid().at(sign + 1, Row::Main, 0);
            grid().at(sign + 1, Row::Main, 0) = ScoreCell{};
            RedrawScore();
            ScoreCell& note = grid().at(sign + 1, Row::Main, 0);
            note = kept;
            note.升降记号 = static_cast<std::int16_t>(accidental);
            RedrawScore(sign + 1, line);
            const QImage written = picture.image().copy();
            RedrawScore();
            EXPECT_TRUE(differences(written, picture.image()).isEmpty())
                << "after writing the note: differs at " << describe(differences(written, picture.image()));
            grid().at(sign + 1, Row::Main, 0) = ScoreCell{};
            RedrawScore(sign + 1, line);
            const QImage taken = picture.image().copy();
            RedrawScore();
            EXPECT_TRUE(differences(taken, picture.image()).isEmpty())
                << "after taking the note away: differs at " << describe(differences(taken, picture.image()));
            grid().at(sign + 1, Row::Main, 0) = kept;
        }
    }
    drawingTargets().Pic0 = &canvas;
}

}  // namespace
}  // namespace sonorel
