// The main redraw pass: what it writes into the score, the partial redraw,
// failures, lyric verses, first-system names and selection boxes.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/drawing_state.h"
#include "model/layout_coordinates.h"
#include "model/palette_glyphs.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "render/drawing_services.h"
#include "render/glyph_table.h"
#include "render/qb_colours.h"
#include "render/redraw_pass.h"
#include "render/redraw_services.h"
#include "render/redraw_state.h"
#include "render/redraw_support.h"

namespace sonorel {
namespace {

// Adds to test::RedrawTest a record of every message the redraw pass shows.
class RedrawPass : public test::RedrawTest {
protected:
    void SetUp() override
    {
        test::RedrawTest::SetUp();
        drawingServices().showMessage = [this](const QString& text) { messages.push_back(text); };
    }

    // Places a numbered note at the given column, line and row, storing the degree as a bit in 音符头
    // and setting 增减时线 to 12. It also raises the Counter-row value of that column by one, which
    // other tests set by hand when they place a cell.
    void note(int column, int line, int degree, int row = Row::Main)
    {
        ScoreCell& c = grid().at(column, row, line);
        c.符号类别 = Sym::JianpuNote;
        c.音符头 = static_cast<std::uint8_t>(degreeBit(degree));
        c.增减时线 = 12;
        grid().at(column, Row::Counter, line).符号类别 += 1;
    }

    // The columns of line 0 whose digit was drawn.
    std::vector<int> digitColumns()
    {
        std::vector<int> out;
        for (const test::DrawnGlyph& g : test::GlyphsDrawn(canvas))
            if (g.code >= Glyph::Digit0 && g.code <= Glyph::Digit0 + 9)
                out.push_back(static_cast<int>(XToColumn(g.x, 0)));
        return out;
    }

    std::vector<QString> messages;
};

TEST_F(RedrawPass, EveryDrawnLineGetsItsLineStartMark)
{
    const ScoreGrid& g = grid();
    // The cursor glyph code is set before the passes and checked after them, so redrawing must
    // leave it unchanged.
    cursorGlyph().code = 77;
    note(5, 0, 3);
    // Three passes in a row show that the line-start marks are written idempotently.
    for (int pass = 0; pass < 3; ++pass)
        RedrawScore();
    for (int line = 0; line < drawingState().VisibleLines; ++line) {
        EXPECT_EQ(g.at(g.firstColumn() - 1, Row::Structure, line).符号类别, Sym::LineStartBar);
        EXPECT_EQ(g.at(g.firstColumn() - 1, Row::Counter, line).符号类别, 1);  // not raised on every pass
    }
    EXPECT_EQ(g.at(g.firstColumn() - 1, Row::Structure, 10).符号类别, Sym::Empty);
    EXPECT_EQ(cursorGlyph().code, 77);
    EXPECT_EQ(settings()[S::pageRepainted], 1);
    EXPECT_TRUE(messages.empty());
}

// Lines past the score's end (a shortened score keeps their cells until it
// grows again) are drawn as empty lines: what they hold is neither saved,
// printed nor played.
TEST_F(RedrawPass, LinesPastTheEndAreDrawnEmpty)
{
    settings()[S::voicesPerSystem] = 1;
    settings()[S::lastLineIndex] = 2;
    ScoreGrid& g = grid();
    // Forgets the canvas, redraws, and returns the kind and coordinates of each operation, so that
    // two redraws can be compared operation by operation.
    const auto drawn = [&] {
        canvas.forget();
        RedrawScore();
        std::vector<std::pair<int, std::vector<double>>> ops;
        for (const CanvasOp& op : canvas.ops())
            ops.emplace_back(static_cast<int>(op.kind), op.at);
        return ops;
    };
    for (int line = 0; line <= 2; ++line)
        note(5, line, 3);
    const auto empty = drawn();

    for (int line = 3; line <= 4; ++line) {
        note(5, line, 6);
        note(7, line, 2, 17);
        tables().lineLyrics[line] = "花落";
        tables().lines[line].label = "II";
        tables().lines[line].hasProperties = 1;
    }
    const auto pastEnd = drawn();
    ASSERT_EQ(pastEnd.size(), empty.size());
    for (std::size_t i = 0; i < empty.size(); ++i)
        EXPECT_EQ(pastEnd[i], empty[i]) << "operation " << i;
    EXPECT_EQ(g.at(g.firstColumn() - 1, Row::Structure, 3).符号类别, Sym::LineStartBar) << "still drawn as a line";

    // Raising the last line index to 4 brings those cells into the score, so the output must now
    // differ from the baseline.
    settings()[S::lastLineIndex] = 4;
    EXPECT_NE(drawn(), empty) << "the same lines in the score are drawn with what they hold";
}

TEST_F(RedrawPass, PartialRedrawDrawsOnlyAroundTheColumn)
{
    // Ten notes fill columns 3 to 12 with degree 1 + c % 7; for example, column 3 gets 4 and
    // column 7 gets 1.
    for (int c = 3; c <= 12; ++c)
        note(c, 0, 1 + c % 7);
    // A full redraw clears the canvas once and draws all ten digits.
    RedrawScore();
    EXPECT_EQ(canvas.ops(CanvasOp::Kind::Clear).size(), 1u);
    EXPECT_EQ(digitColumns().size(), 10u);

    canvas.forget();
    // With one character per column from column 3, columns 4 to 7 carry 二 to 五, which is the lyric
    // the partial redraw is expected to print.
    tables().lineLyrics[0] = "一二三四五六七八九十";
    // A partial redraw at column 5 does not clear the canvas and redraws only columns 4 to 7, that
    // is, from one column before it to two columns after it.
    RedrawScore(5);
    EXPECT_TRUE(canvas.ops(CanvasOp::Kind::Clear).empty());
    EXPECT_EQ(digitColumns(), (std::vector<int>{4, 5, 6, 7}));
    QString lyric;  // the syllables of the redrawn columns, from column 3 on
    for (const CanvasOp& op : test::TextsPrinted(canvas))
        if (op.at[1] == LineTopY(27, 0))
            lyric += op.text;
    EXPECT_EQ(lyric, QStringLiteral("二三四五"));
}

TEST_F(RedrawPass, AFailingCellIsReportedOnceAndThePassGoesOn)
{
    grid().at(4, 12, 0).符号类别 = Sym::Text;
    grid().at(4, 12, 0).文本串 = "坏~";
    grid().at(4, Row::Counter, 0).符号类别 = 1;
    grid().at(8, 12, 1).符号类别 = Sym::Text;
    grid().at(8, 12, 1).文本串 = "也坏";
    grid().at(8, Row::Counter, 1).符号类别 = 1;
    note(9, 1, 5);
    RedrawScore();
    EXPECT_EQ(messages, (std::vector<QString>{QStringLiteral("文本错误")}));
    EXPECT_EQ(test::GlyphsOf(canvas, Glyph::Digit0 + 5).size(), 1u);

    // Once the failing cells are emptied, a further pass adds no message, so the count stays at 1.
    grid().at(4, 12, 0) = ScoreCell{};
    grid().at(8, 12, 1) = ScoreCell{};
    RedrawScore();
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(RedrawPass, LyricVersesStandUnderTheNotes)
{
    // Three verses are separated by CRLF; the space in "a b" is not printed, as the joined text
    // shows.
    tables().lineLyrics[0] = "春眠a b\r\n夜来\r\n花落";
    RedrawScore();
    const double y0 = static_cast<double>(LineTopY(27, 0));
    std::vector<CanvasOp> lyric;
    for (const CanvasOp& op : test::TextsPrinted(canvas))
        if (op.at[1] >= y0 && op.at[1] < y0 + 600)
            lyric.push_back(op);
    QString all;
    for (const CanvasOp& op : lyric)
        all += op.text;
    ASSERT_EQ(all, QStringLiteral("春眠ab夜来花落"));

    RecordingCanvas measure;
    measure.setFontName(QStringLiteral("宋体"));
    measure.setFontSize(9);
    // Each syllable's x is expected at its column's x less the width of "7" in 宋体 at size 9.
    // Tracing the verse: 春 takes column 3, 眠 column 4, a starts at 5 and its half column together
    // with the space's half column reaches 6, where b starts.
    const double w = measure.textWidth("7");
    const double columns[] = {3, 4, 5, 6};  // a double-byte character takes a column, others half of one
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(lyric[static_cast<std::size_t>(i)].at[0], ColumnToXFloat(columns[i], 0) - w, 1) << i;
    EXPECT_EQ(lyric[0].font.size, 9);  // the standard lyric size: 10 less one point
    EXPECT_NEAR(lyric[0].at[1], y0, 1);
    // Verses are stacked 195 apart: lyric[4] is 夜, which starts the second verse, and lyric[6] is
    // 花, which starts the third.
    EXPECT_NEAR(lyric[4].at[1], y0 + 195, 1);
    EXPECT_NEAR(lyric[6].at[1], y0 + 390, 1);

    canvas.forget();
    // With processLyrics set, the verse text is not printed as it stands, so no operation prints
    // 春.
    settings()[S::processLyrics] = 1;
    RedrawScore();
    for (const CanvasOp& op : test::TextsPrinted(canvas))
        EXPECT_NE(op.text, QStringLiteral("春"));
}

TEST_F(RedrawPass, TextLinesSplitAtAnyLineEnd)
{
    // The array holds at most 11 lines.
    std::array<QString, 11> lines;
    // \r\n, \r and \n each end a line, which gives four lines.
    EXPECT_EQ(SplitTextLines(QStringLiteral("a\r\nb\rc\nd"), lines), 4);
    EXPECT_EQ(lines[1], QStringLiteral("b"));
    EXPECT_EQ(lines[3], QStringLiteral("d"));
    EXPECT_EQ(SplitTextLines(QStringLiteral("one"), lines), 1);
    // Entries past the returned count are cleared, so what remained from the four-line split is
    // gone.
    EXPECT_TRUE(lines[1].isEmpty());
    // Twenty lines are capped at 11, the size of the array.
    EXPECT_EQ(SplitTextLines(QString("x\n").repeated(20), lines), 11);
}

TEST_F(RedrawPass, FirstSystemLinesShowTheirInstruments)
{
    // With two voices, voice 0 uses program 40 and voice 1 uses program 35 as percussion; the
    // names are printed at x = columnStep * 3 + 30.
    settings()[S::voicesPerSystem] = 2;
    settings()[S::hideInstrumentNames] = 0;
    settings().voiceProgram(0) = 40;
    settings().voiceProgram(1) = 35;
    settings().voicePercussion(1) = 1;
    test::ShowEveryLine();
    auto names = [&] {
        std::vector<QString> out;
        for (const CanvasOp& op : test::TextsPrinted(canvas))
            if (op.at[0] == scoreHeader().columnStep * 3 + 30)
                out.push_back(op.text);
        return out;
    };
    int startSettings = 0;
    redrawServices().applySettingsMark = [&](int column, int row, int line, int mode) {
        EXPECT_EQ(std::tuple(column, row, line, mode), std::tuple(grid().firstColumn(), 45, 0, 1));
        ++startSettings;
        return 0;
    };
    RedrawScore();
    EXPECT_EQ(names(), (std::vector<QString>{QStringLiteral("小提琴"), QStringLiteral("Acoustic Bass Drum  低音合成鼓")}));
    EXPECT_EQ(startSettings, 1);

    canvas.forget();
    settings()[S::firstVisibleLine] = 2;  // the first shown line is in the second system
    RedrawScore();
    // When the first system is scrolled away, no names are printed and applySettingsMark is not
    // called again, so the count stays at 1.
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(startSettings, 1);
}

// The tempo mark above the score's first line stands there once, however
// many lines are shown: the numbered header's, or in a mixed score the
// staff lines' (kept clear of their clef and key), never one per line and
// never two marks side by side.
TEST_F(RedrawPass, TheTempoMarkIsDrawnOnceAboveTheScore)
{
    settings()[S::voicesPerSystem] = 2;
    // Tempo 88 in section 0 is printed as the text " 88".
    tables().sections[0].tempo() = 88;
    drawingState().VisibleLines = 6;
    struct Case {
        const char* score;
        int secondVoiceKind;  // 1 numbered, 0 staff
        bool staffHeadersWithoutTempo;  // the staff lines' line-start bars keep their empty bar lines
        float firstVisibleLine;
        std::size_t glyphs, numbers;
    };
    // In the scrolled case the first score line is not shown, so neither the mark nor its number
    // is drawn.
    for (const Case& c : {Case{"numbered", 1, false, 0, 1, 1}, Case{"numbered and staff", 0, false, 0, 1, 1},
                          Case{"numbered and staff, no staff line holds the mark", 0, true, 0, 1, 1},
                          Case{"scrolled", 1, false, 1, 0, 0}}) {
        SCOPED_TRACE(c.score);
        tables().setNotationKind(1, c.secondVoiceKind);
        settings()[S::firstVisibleLine] = c.firstVisibleLine;
        // The odd lines are the second voice of each two-voice system.
        for (long line = 1; line <= grid().upperLine(); line += 2)
            grid().at(grid().firstColumn() - 1, Row::Structure, line).velocity = c.staffHeadersWithoutTempo ? 2 : 0;
        canvas.forget();
        RedrawScore();
        EXPECT_EQ(test::SymbolCharacters(canvas, Glyph::TempoMark).size(), c.glyphs);
        std::size_t numbers = 0;
        for (const CanvasOp& op : test::TextsPrinted(canvas))
            numbers += op.text == QStringLiteral(" 88") ? 1 : 0;
        EXPECT_EQ(numbers, c.numbers);
    }
}

// The metre and the key at the top of the score stand there once: every
// numbered line of the first system has them drawn at the first line's
// place, and drawn over themselves they would come out bold and smeared.
TEST_F(RedrawPass, TheOpeningMetreAndKeyAreDrawnOnce)
{
    // The metre is 3/8, and its lower number is printed as " 8".
    settings()[S::voicesPerSystem] = 3;
    settings()[S::beatsPerBar] = 3;
    settings()[S::beatUnit] = 8;
    drawingState().VisibleLines = 6;
    struct Case {
        const char* score;
        bool keyCells;  // every line holds a key cell (1=D), or none does ("1=C")
        int firstVoiceKind;  // 1 numbered, 0 staff
        std::size_t metres, keys;
    };
    for (const Case& c : {Case{"no key cells", false, 1, 1, 1}, Case{"key cells on every line", true, 1, 1, 1},
                          Case{"the first voice on a staff", false, 0, 1, 1}}) {
        SCOPED_TRACE(c.score);
        for (int line = 0; line < 6; ++line) {
            // Either each of the six lines holds a key cell in the first column or none does, and
            // the Counter value is set to match.
            ScoreCell& key = grid().at(grid().firstColumn(), Row::KeyCell, line);
            key = ScoreCell{};
            grid().at(grid().firstColumn(), Row::Counter, line).符号类别 = c.keyCells ? 1 : 0;
            if (c.keyCells) {
                key.符号类别 = Sym::Key;
                key.音符头 = 3;
            }
        }
        tables().setNotationKind(0, c.firstVoiceKind);
        canvas.forget();
        RedrawScore();
        std::size_t metres = 0, keys = 0;
        for (const CanvasOp& op : test::TextsPrinted(canvas)) {
            metres += op.text == QStringLiteral(" 8") ? 1 : 0;
            keys += op.text.startsWith(QStringLiteral("1=")) ? 1 : 0;
        }
        EXPECT_EQ(metres, c.metres);
        EXPECT_EQ(keys, c.keys);
    }
}

TEST_F(RedrawPass, SelectedColumnsLieOnBlueBoxes)
{
    settings()[S::copyMarksShown] = 1;
    grid().at(10, Row::Selection, 0).符号类别 = 1;
    note(10, 0, 2);
    RedrawScore();
    const auto boxes = canvas.ops(CanvasOp::Kind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].filled);
    // A filled QBColor(9) box lies at column 10's x and spans vertically from LineTopY(11, 0) to
    // LineTopY(44, 0).
    EXPECT_EQ(boxes[0].colour, QBColor(9));
    EXPECT_NEAR(boxes[0].at[0], ColumnToX(10, 0), 1);
    EXPECT_NEAR(boxes[0].at[1], LineTopY(11, 0), 1);
    EXPECT_NEAR(boxes[0].at[3], LineTopY(44, 0), 1);
    // Drawn before the note that stands on it.
    const auto& ops = canvas.ops();
    const auto box = std::find_if(ops.begin(), ops.end(), [](const CanvasOp& o) { return o.kind == CanvasOp::Kind::Box; });
    const auto blit = std::find_if(ops.begin(), ops.end(), [](const CanvasOp& o) { return o.kind == CanvasOp::Kind::Blit; });
    EXPECT_LT(box - ops.begin(), blit - ops.begin());
    // The drawing colour index is back at 0 after the box is drawn.
    EXPECT_EQ(drawingTargets().DrawColourIndex, 0);
}

TEST_F(RedrawPass, StatusPanelsAreRefreshedAtTheEnd)
{
    std::map<int, QString> panels;
    redrawServices().setStatusPanel = [&](int panel, const QString& text) { panels[panel] = text; };
    redrawServices().scrollMaximum = [] { return 32; };
    settings()[S::voicesPerSystem] = 2;
    settings()[S::tempo] = 92.5;
    RedrawScore();
    EXPECT_EQ(panels, (std::map<int, QString>{{2, QStringLiteral("速度:92.5")},
                                              {3, QStringLiteral("节奏:4/4")},
                                              {4, QStringLiteral("共2个声部")},
                                              {5, QStringLiteral("第1行")},
                                              {6, QStringLiteral("共32行")}}));
}

}  // namespace
}  // namespace sonorel
