// The main redraw of a dense page onto the screen image: four voices, 40
// lines shown, every column of every line filled with beamed notes, octave
// dots and bar lines; once more with two lyric verses under each system's
// top voice. Targets: the whole redraw under 8 ms (one frame at 120 Hz),
// the partial redraw after a note entered in real time under 1 ms.
// The same page as staff voices, every column a beamed three-note chord
// reaching out to ledger lines: the whole redraw under 10 ms, the partial
// one under 1 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "edit/line_maps.h"
#include "edit/measure_numbers.h"
#include "model/drawing_state.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "render/glyph_cache.h"
#include "render/image_canvas.h"
#include "render/output_primitives.h"
#include "render/program_fonts.h"
#include "render/redraw_pass.h"
#include "render/redraw_services.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

constexpr int Voices = 4, ShownLines = 40, LastLine = 47;

void fillLine(int line)
{
    ScoreGrid& g = grid();
    g.at(g.firstColumn(), Row::KeyCell, line).符号类别 = Sym::Key;
    g.at(g.firstColumn(), Row::KeyCell, line).音符头 = 9;
    g.at(g.firstColumn(), Row::Counter, line).符号类别 = 1;
    int k = 0;
    for (int c = g.firstNoteColumn(); c < g.lastColumn(); ++c) {
        ScoreCell& counter = g.at(c, Row::Counter, line);
        if ((c - g.firstNoteColumn()) % 9 == 8) {  // a 4/4 bar of eight eighths, then its bar line
            g.at(c, Row::Structure, line).符号类别 = Sym::BarLine;
            counter.符号类别 = 1;
            continue;
        }
        ScoreCell& n = g.at(c, Row::Main, line);
        n.符号类别 = Sym::JianpuNote;
        n.音符头 = static_cast<std::uint8_t>(degreeBit(1 + (c + line) % 7));
        n.增减时线 = (k % 4 < 2) ? 24 : 48;
        n.共组合标 = static_cast<std::uint8_t>(k % 2 == 0 ? 1 : 3);
        counter.符号类别 = 1;
        if ((c + line) % 3 == 0) {
            g.at(c, Row::Main - 1, line).符号类别 = static_cast<std::int16_t>((c % 2) ? Sym::OctaveUp1 : Sym::OctaveDown1);
            counter.符号类别 = 2;
        }
        ++k;
    }
}

// A staff line: a treble clef, then pairs of beamed eighth and sixteenth
// chords of three notes, from three ledger lines above the staff to three below.
void fillStaffLine(int line)
{
    ScoreGrid& g = grid();
    g.at(g.firstColumn(), Row::KeyCell, line).符号类别 = Sym::Key;
    g.at(g.firstColumn(), Row::KeyCell, line).音符头 = 0;
    g.at(g.firstColumn(), Row::Counter, line).符号类别 = 1;
    int k = 0;
    for (int c = g.firstNoteColumn(); c < g.lastColumn(); ++c) {
        ScoreCell& counter = g.at(c, Row::Counter, line);
        if ((c - g.firstNoteColumn()) % 9 == 8) {
            g.at(c, Row::Structure, line).符号类别 = Sym::BarLine;
            counter.符号类别 = 1;
            continue;
        }
        const int base = 13 + (c + line) % 17;
        const bool first = k % 2 == 0;
        for (int m = 0; m < 3; ++m) {
            ScoreCell& n = g.at(c, base + 2 * m, line);
            n.符号类别 = Sym::StaffNote;
            n.音符头 = 1;
            n.增减时线 = (k % 4 < 2) ? 24 : 48;
            n.共组合标 = static_cast<std::uint8_t>(first ? (m == 0 ? 1 : 2) : (m == 2 ? 3 : 2));
        }
        counter.符号类别 = 3;
        ++k;
    }
}

void setUpDensePage(bool lyrics, bool staff = false)
{
    SetMessageTexts();
    RegisterProgramFonts();
    startupServices().buildLineMaps = BuildLineMaps;
    redrawServices().numberMeasures = NumberMeasures;
    ResetScoreDefaults();
    layoutValues().fontScale = 1;
    SettingsArray& s = settings();
    s[S::voicesPerSystem] = Voices;
    for (int v = 0; v <= 16; ++v)
        tables().setNotationKind(v, staff ? 0 : 1);
    s[S::lastLineIndex] = LastLine;
    grid().resizeLines(LastLine + 17);
    BuildLineMaps();
    CalcLineExtents();
    for (int line = 0; line <= LastLine; ++line) {
        if (staff)
            fillStaffLine(line);
        else
            fillLine(line);
    }
    const QString verse = QString::fromUtf8("一 二 三 四 五 六 七 八  ").repeated(6);
    for (int line = 0; lyrics && line <= LastLine; line += Voices)
        tables().lineLyrics[line] = (verse + "\r\n" + verse).toStdString();
    drawingState().VisibleLines = ShownLines;
    BuildGlyphCache();
}

// With SONOREL_REDRAW_BENCH_PNG set to a folder, writes the picture drawn
// there (to compare the drawing before and after a change).
void savePicture(const QImage& image, const QString& name)
{
    if (const char* folder = std::getenv("SONOREL_REDRAW_BENCH_PNG"))
        image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The canvas of the shown lines at zoom 1.
ImageCanvas& screen()
{
    static ImageCanvas canvas(820, 4100);
    return canvas;
}

void DenseWholeRedraw(benchmark::State& state)
{
    setUpDensePage(state.range(0) != 0);
    drawingTargets().Pic0 = &screen();
    for (auto _ : state) {
        RedrawScore();
        benchmark::DoNotOptimize(screen().image().constBits());
    }
    savePicture(screen().image(), QStringLiteral("dense_whole_lyrics%1").arg(state.range(0)));
}
BENCHMARK(DenseWholeRedraw)->ArgName("lyrics")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void DensePartialRedraw(benchmark::State& state)
{
    setUpDensePage(state.range(0) != 0);
    drawingTargets().Pic0 = &screen();
    RedrawScore();
    RedrawScore(20);
    savePicture(screen().image(), QStringLiteral("dense_partial_lyrics%1").arg(state.range(0)));
    for (auto _ : state) {
        RedrawScore(20);
        benchmark::DoNotOptimize(screen().image().constBits());
    }
}
BENCHMARK(DensePartialRedraw)->ArgName("lyrics")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The band around column 20 limited to the area of one edited line in the
// middle of the page (a note click or a typed note changes that line alone).
void DenseLinePartialRedraw(benchmark::State& state)
{
    setUpDensePage(state.range(0) != 0);
    drawingTargets().Pic0 = &screen();
    const long line = tables().lineMap[static_cast<int>(settings().whole(S::firstVisibleLine)) + ShownLines / 2];
    RedrawScore();
    RedrawScore(20, line);
    for (auto _ : state) {
        RedrawScore(20, line);
        benchmark::DoNotOptimize(screen().image().constBits());
    }
    const QRect band = BandRectPixels(20, line) & screen().image().rect();
    state.counters["band_px"] = static_cast<double>(band.width()) * band.height();
    state.counters["band_h"] = band.height();
}
BENCHMARK(DenseLinePartialRedraw)->ArgName("lyrics")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void DenseStaffWholeRedraw(benchmark::State& state)
{
    setUpDensePage(false, true);
    drawingTargets().Pic0 = &screen();
    for (auto _ : state) {
        RedrawScore();
        benchmark::DoNotOptimize(screen().image().constBits());
    }
    savePicture(screen().image(), QStringLiteral("dense_staff_whole"));
}
BENCHMARK(DenseStaffWholeRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void DenseStaffPartialRedraw(benchmark::State& state)
{
    setUpDensePage(false, true);
    drawingTargets().Pic0 = &screen();
    RedrawScore();
    RedrawScore(20);
    savePicture(screen().image(), QStringLiteral("dense_staff_partial"));
    for (auto _ : state) {
        RedrawScore(20);
        benchmark::DoNotOptimize(screen().image().constBits());
    }
}
BENCHMARK(DenseStaffPartialRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace sonorel
