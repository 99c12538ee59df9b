// The staff fixtures of tests/data: each is made here by a builder, and the
// file must hold what its builder makes (SONOREL_WRITE_FIXTURES=1 rewrites
// them). Each is then drawn by the redraw onto a screen picture and onto a
// paper page, written to the build tree (test-output/<fixture>_screen.png
// and _paper.png) to look at.

#include <gtest/gtest.h>

#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "marks/curve_token.h"
#include "marks/mark_pass.h"
#include "model/drawing_state.h"
#include "model/key_clef.h"
#include "model/layout_metrics.h"
#include "model/score_file.h"
#include "model/score_header.h"
#include "render/image_canvas.h"
#include "render/layout_zoom.h"
#include "render/printer_canvas.h"
#include "render/redraw_pass.h"
#include "mark_test_support.h"
#include "render/redraw_support.h"

namespace sonorel {
namespace {

// Builds six small scores in memory, checks that each stored fixture file matches its builder byte
// for byte, and then draws the stored file to screen and paper images, a PDF and a 150 % screen
// image for inspection. Builder's constructor must run first, because it resets score defaults and
// sizes the grid. Its methods then write cells by column, row and line, and the note methods
// return the cell so callers can set further fields. The duration constants are the codes written
// into each note's 增减时线 field. The parameterised suite runs both tests for every entry of
// fixtures.
constexpr int Whole = 3, Half = 6, DottedHalf = 4, Quarter = 12, Eighth = 24, Sixteenth = 48;

class Builder {
public:
    // kinds gives one notation kind per voice and sets voicesPerSystem to its size. lastLineIndex
    // becomes lines - 1, and the grid is sized 17 lines past that count.
    Builder(std::vector<int> kinds, int lines)
    {
        ResetScoreDefaults();
        SettingsArray& s = settings();
        s[S::voicesPerSystem] = static_cast<float>(kinds.size());
        // All voice slots 0..32 first get kind 1, so only the voices listed in kinds take another
        // kind.
        for (int v = 0; v <= 32; ++v)
            tables().setNotationKind(v, 1);
        for (std::size_t v = 0; v < kinds.size(); ++v)
            tables().setNotationKind(static_cast<int>(v), kinds[v]);
        s[S::lastLineIndex] = static_cast<float>(lines - 1);
        grid().resizeLines(lines + 17);
    }
    // Writes the key cell in the first column of the line. The clef code goes into 音符头 and the
    // signed key count into 升降记号.
    void clef(long line, int clefCode, int keyCount = 0)
    {
        ScoreCell& c = test::WriteCell(grid().firstColumn(), Row::KeyCell, line, Sym::Key);
        c.音符头 = static_cast<std::uint8_t>(clefCode);
        c.升降记号 = static_cast<std::int16_t>(keyCount);
    }
    // A staff note has head code 1. beam and layer are stored as given, with 0 meaning no beam
    // code and the first layer.
    ScoreCell& note(long column, long row, long line, int duration, int beam = 0, int layer = 0)
    {
        ScoreCell& c = test::WriteCell(column, row, line, Sym::StaffNote);
        c.音符头 = 1;
        c.增减时线 = static_cast<std::uint8_t>(duration);
        c.共组合标 = static_cast<std::uint8_t>(beam);
        c.共旋律号 = static_cast<std::uint8_t>(layer);
        return c;
    }
    // A rest is a note cell with its head code changed to 2.
    ScoreCell& rest(long column, long row, long line, int duration, int layer = 0)
    {
        ScoreCell& c = note(column, row, line, duration, 0, layer);
        c.音符头 = 2;
        return c;
    }
    // A numbered note goes on the Main row, and its degree is stored as the bit degreeBit gives
    // for it.
    ScoreCell& numbered(long column, long line, int degree, int duration, int beam = 0)
    {
        ScoreCell& c = test::WriteCell(column, Row::Main, line, Sym::JianpuNote);
        c.音符头 = static_cast<std::uint8_t>(degreeBit(degree));
        c.增减时线 = static_cast<std::uint8_t>(duration);
        c.共组合标 = static_cast<std::uint8_t>(beam);
        return c;
    }
    void bar(long column, long line) { test::WriteCell(column, Row::Structure, line, Sym::BarLine); }
    // The token is built from the cell's current text, so the head and tail of different curves
    // can share one cell.
    void curve(long column, long row, long line, std::string_view prefix, int id, char direction = 'U')
    {
        ScoreCell& c = grid().at(column, row, line);
        CurveFields f;
        f.id = id;
        f.direction = direction;
        c.文本串 = BuildCurveToken(c.文本串.str(), prefix, f);
    }
    // Notes on consecutive columns, a bar line after every `perBar`.
    long run(long column, long line, const std::vector<long>& rows, int duration, int perBar)
    {
        int k = 0;
        for (long row : rows) {
            note(column++, row, line, duration);
            // After every perBar notes, a bar line takes the next column. Four quarters from
            // column 3 fill 3..6, the bar goes at 7, and 8 is returned.
            if (++k % perBar == 0)
                bar(column++, line);
        }
        return column;
    }
};

// A treble scale from A3 to C7 and a bass scale from C2 to E4, with ledger lines.
void buildScales()
{
    Builder b({0}, 4);
    b.clef(0, ClefCode::Treble);
    b.clef(1, ClefCode::Treble);
    b.clef(2, ClefCode::Bass);
    b.clef(3, ClefCode::Bass);
    std::vector<long> up, down;
    // Twenty rows from 32 down to 13, which with four per bar make five bars.
    for (long row = 32; row >= 13; --row)
        up.push_back(row);
    b.run(3, 0, up, Quarter, 4);
    for (long row = 13; row <= 32; ++row)
        down.push_back(row);
    b.run(3, 1, std::vector<long>(down.begin(), down.end()), Eighth, 8);
    b.run(3, 2, up, Quarter, 4);
    // The last line uses half notes, two per bar.
    b.run(3, 3, {34, 33, 31, 29, 27, 15, 14, 13}, Half, 2);
}

// Two layers on one staff, rests of every value, a dotted half, chords with seconds.
void buildLayers()
{
    Builder b({0}, 3);
    for (long l = 0; l < 3; ++l)
        b.clef(l, ClefCode::Treble);
    long c = 3;
    const long upper[] = {19, 20, 21, 19, 18, 17, 18, 19};
    const long lower[] = {25, 26, 27, 25, 24, 23, 22, 24};
    for (int k = 0; k < 8; ++k) {
        b.note(c, upper[k], 0, Quarter, 0, 1);
        // Both layers write into the same column, one upper and one lower note.
        b.note(c, lower[k], 0, Quarter, 0, 2);
        ++c;
        if (k % 4 == 3)
            b.bar(c++, 0);
    }
    b.note(c, 21, 0, Half, 0, 1);
    b.note(c, 27, 0, Half, 0, 2);
    // The half notes take two columns before the closing bar.
    c += 2;
    b.bar(c++, 0);
    // Rests, whole to sixty-fourth, and a dotted half note.
    c = 3;
    for (int d : {Whole, Half, Quarter, Eighth, Sixteenth, 96, 192}) {
        b.rest(c, 23, 1, d);
        c += 2;
    }
    b.note(c, 22, 1, DottedHalf);
    c += 2;
    b.rest(c, 23, 1, DottedHalf);
    // Chords with seconds, stems up and down, and a forced-down stem.
    c = 3;
    for (const std::vector<long>& chord : std::vector<std::vector<long>>{
             {25, 26, 27}, {18, 19, 21}, {22, 23, 24, 25}, {27, 29, 31}, {13, 15, 16}, {20, 21}}) {
        for (long row : chord)
            b.note(c, row, 2, Quarter);
        c += 2;
    }
    b.note(c, 27, 2, Quarter).共颠倒标 = 1;
    c += 2;
    b.note(c, 21, 2, Whole);
    b.note(c, 25, 2, Whole);
}

// Beamed eighths and sixteenths, with chords, rising and falling groups.
void buildBeams()
{
    Builder b({0}, 3);
    for (long l = 0; l < 3; ++l)
        b.clef(l, ClefCode::Treble);
    // Writes one chord per column. The first note of the first chord gets beam code 1, the last
    // note of the last chord gets 3, and every other note gets 2. For {{25, 27}, ..., {22, 24}},
    // 25 gets 1, 27 gets 2 and 24 gets 3. It returns the next free column.
    auto group = [&](long column, long line, std::vector<std::vector<long>> chords, std::vector<int> durations) {
        for (std::size_t i = 0; i < chords.size(); ++i) {
            for (std::size_t k = 0; k < chords[i].size(); ++k) {
                const bool first = i == 0 && k == 0, last = i + 1 == chords.size() && k + 1 == chords[i].size();
                b.note(column + static_cast<long>(i), chords[i][k], line, durations[i], first ? 1 : last ? 3 : 2);
            }
        }
        return column + static_cast<long>(chords.size());
    };
    long c = 3;
    c = group(c, 0, {{23}, {23}, {23}, {23}}, {Eighth, Eighth, Eighth, Eighth});
    c = group(c, 0, {{22}, {21}, {20}, {19}}, {Eighth, Eighth, Eighth, Eighth});
    b.bar(c++, 0);
    c = group(c, 0, {{27}, {25}, {23}, {21}}, {Sixteenth, Sixteenth, Sixteenth, Sixteenth});
    c = group(c, 0, {{17}, {19}, {21}, {23}}, {Sixteenth, Sixteenth, Sixteenth, Sixteenth});
    b.bar(c++, 0);
    c = 3;
    c = group(c, 1, {{25, 27}, {24, 26}, {23, 25}, {22, 24}}, {Eighth, Eighth, Eighth, Eighth});
    c = group(c, 1, {{25}, {25}}, {Eighth, Sixteenth});
    c = group(c, 1, {{18}, {18}}, {Sixteenth, Eighth});
    b.bar(c++, 1);
    c = group(c, 1, {{29}, {25}, {29}}, {Eighth, Eighth, Eighth});
    c = group(c, 1, {{16}, {20}, {18}, {15}}, {96, 96, 96, 96});
    b.bar(c++, 1);
    c = 3;
    c = group(c, 2, {{19, 23}, {21, 25}, {22, 26, 29}, {23, 27}}, {Sixteenth, Sixteenth, Eighth, Eighth});
    c = group(c, 2, {{30}, {31}, {32}, {33}}, {Eighth, Eighth, Eighth, Eighth});
    b.bar(c++, 2);
    ScoreCell& raised = b.note(c, 24, 2, Eighth, 1);
    // These two notes get beam codes 1 and 3 directly and a beamLevel of -1.
    raised.beamLevel = -1;
    b.note(c + 1, 24, 2, Eighth, 3).beamLevel = -1;
}

// Ties across a bar line and across a line end, slurs above and below.
void buildTies()
{
    Builder b({0}, 2);
    b.clef(0, ClefCode::Treble);
    b.clef(1, ClefCode::Treble);
    // Notes go on columns 3..6 with the bar at 7, so c becomes 8.
    long c = b.run(3, 0, {21, 21, 21, 23}, Quarter, 4);
    b.curve(3, 21, 0, CurvePrefix::TieHead, 1);
    b.curve(5, 21, 0, CurvePrefix::TieTail, 1);  // a tie over three notes of one row
    // A half note at column 8 and another at 11 with the bar at 10 between them; tie 2 spans that
    // bar.
    b.note(c, 26, 0, Half);
    b.bar(c + 2, 0);
    b.note(c + 3, 26, 0, Half);
    b.curve(c, 26, 0, CurvePrefix::TieHead, 2);
    b.curve(c + 3, 26, 0, CurvePrefix::TieTail, 2);  // across the bar line
    // c becomes 14. The next run fills 14..17, puts its bar at 18 and returns 19, so slur 3 runs
    // from column 14 (c - 5) to 17 (c - 2).
    c += 6;
    c = b.run(c, 0, {25, 24, 23, 22}, Quarter, 4);
    b.curve(c - 5, 25, 0, CurvePrefix::SlurHead, 3);
    b.curve(c - 2, 22, 0, CurvePrefix::SlurTail, 3);
    // With perBar 8, four notes add no bar line; they fill 19..22, which slur 4 spans.
    b.run(c, 0, {17, 18, 19, 20}, Quarter, 8);
    b.curve(c, 17, 0, CurvePrefix::SlurHead, 4);
    b.curve(c + 3, 20, 0, CurvePrefix::SlurTail, 4);
    // A tie from the end of the first line to the start of the next.
    b.note(grid().lastColumn() - 2, 24, 0, Half);
    b.curve(grid().lastColumn() - 2, 24, 0, CurvePrefix::TieHead, 5);
    b.note(3, 24, 1, Quarter);
    b.curve(3, 24, 1, CurvePrefix::TieTail, 5);
    // Notes go on columns 4..7, then the bar at 8 and the last note at 9. Slur 6 joins columns 4
    // and 7 with direction 'X' instead of the default 'U'.
    b.run(4, 1, {23, 22, 21, 20, 19}, Quarter, 4);
    b.curve(4, 23, 1, CurvePrefix::SlurHead, 6, 'X');
    b.curve(7, 20, 1, CurvePrefix::SlurTail, 6, 'X');
}

// A percussion staff: cross heads, beams, rests.
void buildPercussion()
{
    Builder b({0}, 1);
    // Voice 0 is marked as percussion in addition to the percussion clef code.
    settings().voicePercussion(0) = 1;
    b.clef(0, ClefCode::Percussion);
    long c = 3;
    // Each pass writes a four-column beamed group with beam code 1 on its first column and 3 on
    // its last, then a bar. c goes 3, 8, 13.
    for (int k = 0; k < 2; ++k) {
        b.note(c, 19, 0, Eighth, 1);
        b.note(c, 27, 0, Eighth, 2);
        b.note(c + 1, 19, 0, Eighth, 2);
        b.note(c + 2, 19, 0, Eighth, 2);
        b.note(c + 2, 23, 0, Eighth, 2);
        b.note(c + 3, 19, 0, Eighth, 3);
        c += 4;
        b.bar(c++, 0);
    }
    b.note(c, 23, 0, Half);
    b.note(c + 2, 25, 0, Quarter);
    b.rest(c + 3, 23, 0, Quarter);
    b.bar(c + 4, 0);
    b.note(c + 5, 17, 0, Whole);
}

// A numbered voice above a staff voice, two systems.
void buildMixed()
{
    // Voice 0 is numbered (kind 1) and voice 1 is staff (kind 0). Four lines make two systems,
    // with even lines numbered and odd lines staff, so only odd lines get clefs.
    Builder b({1, 0}, 4);
    b.clef(1, ClefCode::Treble);
    b.clef(3, ClefCode::Treble);
    const int degrees[] = {1, 2, 3, 4, 5, 5, 6, 5};
    const long rows[] = {30, 29, 28, 27, 26, 26, 25, 26};
    for (long system = 0; system < 2; ++system) {
        long c = 3;
        for (int k = 0; k < 8; ++k) {
            // The first four notes are unbeamed quarters. The last four are eighths in pairs, with
            // code 1 for k = 4 and 6 and code 3 for k = 5 and 7.
            const int beam = k < 4 ? 0 : (k % 2 == 0 ? 1 : 3);
            const int duration = k < 4 ? Quarter : Eighth;
            b.numbered(c, system * 2, degrees[k], duration, beam);
            b.note(c, rows[k], system * 2 + 1, duration, beam);
            // After the fourth and eighth notes, both lines get a bar at c + 1 and c skips two
            // columns.
            if (k == 3 || k == 7) {
                b.bar(c + 1, system * 2);
                b.bar(c + 1, system * 2 + 1);
                c += 2;
            } else {
                ++c;
            }
        }
    }
}

struct Fixture {
    const char* name;
    void (*build)();
};

// Each name is the file stem of the fixture and its outputs, and the suffix of the test names.
const Fixture fixtures[] = {
    {"staff_scales", buildScales},         {"staff_layers", buildLayers}, {"staff_beams", buildBeams},
    {"staff_ties", buildTies},             {"staff_percussion", buildPercussion},
    {"staff_mixed", buildMixed},
};

class StaffFixtures : public test::RedrawTest, public ::testing::WithParamInterface<Fixture> {
protected:
    QImage draw(bool paper)
    {
        test::ShowEveryLine();
        return test::DrawScorePicture(paper, 120, canvas);
    }

    // The score as one PDF page, drawn from outlines as printing does.
    void writePdf(const std::string& path)
    {
        test::ShowEveryLine();
        const int lines = static_cast<int>(settings().whole(S::lastLineIndex)) + 1;
        drawingState().VisibleLines = lines;
        QPdfWriter pdf(QString::fromStdString(path));
        pdf.setResolution(600);
        pdf.setPageSize(QPageSize(QSizeF(8.5, (420 + 120 * lines) * 15 / 1440.0 + 0.5), QPageSize::Inch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        {
            PrinterCanvas page(pdf);
            drawingTargets().OutputDevice = &page;
            drawingState().Printing = 1;
            drawingState().PageSize = {12150, 60000};
            // One page holds every line of the score.
            drawingState().PageTable[0] = {0, lines, lines};
            drawingState().CurrentPage = 0;
            RedrawScore();
            EndMarkPass();
            page.endDocument();
        }
        // Printing and the output device are restored so that later tests draw on screen again.
        drawingState().Printing = 0;
        drawingTargets().OutputDevice = nullptr;
    }
};

TEST_P(StaffFixtures, FileHoldsWhatItsBuilderMakes)
{
    const Fixture& f = GetParam();
    f.build();
    const std::string built = WriteScoreBytes();
    const std::string path = test::dataPath(std::string(f.name) + ".mjp");
    // If SONOREL_WRITE_FIXTURES is set to any value, the file is rewritten from the builder before
    // it is read back, so the comparison then matches.
    if (std::getenv("SONOREL_WRITE_FIXTURES"))
        std::ofstream(path, std::ios::binary) << built;
    std::ifstream in(path, std::ios::binary);
    std::stringstream stored;
    stored << in.rdbuf();
    // A missing file reads as an empty string and fails the comparison.
    EXPECT_EQ(stored.str(), built) << path;
}

TEST_P(StaffFixtures, DrawsOnScreenAndPaper)
{
    const std::string name = GetParam().name;
    // The drawing uses the stored file, not the builder, so it shows what the first test compared.
    load(name + ".mjp");
    for (bool paper : {false, true}) {
        const QImage image = draw(paper);
        const std::string file = name + (paper ? "_paper.png" : "_screen.png");
        ASSERT_TRUE(image.save(QString::fromStdString(test::outputPath(file))));
        // At least 101 inked rows are needed, so a picture that comes out nearly blank fails.
        EXPECT_GT(test::InkedRows(image), 100) << file;
    }
    writePdf(test::outputPath(name + ".pdf"));
    // At 150 %.
    ASSERT_TRUE(ZoomLayout(1.5));
    const QImage zoomed = draw(false);
    ASSERT_TRUE(zoomed.save(QString::fromStdString(test::outputPath(name + "_screen150.png"))));
    // The zoom is returned to 1 so that later drawing is unzoomed.
    ASSERT_TRUE(ZoomLayout(1));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, StaffFixtures, ::testing::ValuesIn(fixtures),
                         [](const ::testing::TestParamInfo<Fixture>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sonorel
