// Bar lines and the measure check on a large score: 500 lines in 4 voices
// (voices 1 and 2 numbered, 3 and 4 staff), bar lines every 14 columns.
//  - AddBarLinesEmpty: the automatic bar lines of the empty score (and
//    AddBarLinesFreshGrid: the same on a grid just allocated);
//  - NumberMeasuresFilled: the numbering every redraw runs, on the filled score;
//  - CheckEveryBar: the duration check with its grouping once per bar, at the
//    bar's last note, as after that note's entry (one undo step per check);
//  - CheckAfterOneNote: one such check.

#include <benchmark/benchmark.h>

#include "edit/bar_line_setup.h"
#include "edit/begin_undo_step.h"
#include "edit/measure_check.h"
#include "edit/measure_numbers.h"
#include "model/cell_ops.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"

namespace sonorel {
namespace {

constexpr int lastLine = 499, voices = 4;

void makeEmptyScore()
{
    ResetScoreDefaults();
    SettingsArray& s = settings();
    s[S::voicesPerSystem] = voices;
    s[S::lastLineIndex] = lastLine;
    s[S::barsPerLine] = 1;
    s[S::beatsPerBar] = 4;
    s[S::beatUnit] = 4;
    for (int v = 0; v < voices; ++v)
        tables().setNotationKind(v, v < 2 ? 1 : 2);
    ScoreGrid& g = grid();
    g.allocate(g.firstColumn(), g.lastColumn(), lastLine + 17);
    measureCheckServices().beep = [] {};
}

// Eighth notes in every column between the bar lines.
void makeFilledScore()
{
    makeEmptyScore();
    AddBarLines();
    ScoreGrid& g = grid();
    for (int l = 0; l <= lastLine; ++l) {
        const bool staff = IsStaffLine(l);
        for (int c = g.firstNoteColumn(); c < g.lastColumn(); ++c) {
            if (g.get(c, Row::Structure, l).符号类别 != 0)
                continue;
            ScoreCell& note = g.at(c, staff ? 25 : Row::Main, l);
            note.符号类别 = static_cast<std::int16_t>(staff ? Sym::StaffNote : Sym::JianpuNote);
            note.音符头 = staff ? 0 : static_cast<std::uint8_t>(degreeBit(1 + c % 7));
            note.增减时线 = 24;
            g.at(c, Row::Counter, l).符号类别 = 1;
        }
    }
}

void checkAt(int column, int line)
{
    BeginUndoStep();
    if (IsStaffLine(line))
        CheckMeasureDurationAlt(column, Row::Main, line);
    else
        CheckMeasureDuration(column, Row::Main, line);
}

// The bar lines taken away again between runs; the grid's memory stays in use.
void AddBarLinesEmpty(benchmark::State& state)
{
    makeEmptyScore();
    ScoreGrid& g = grid();
    for (auto _ : state) {
        state.PauseTiming();
        for (int l = 0; l <= lastLine + voices; ++l)
            for (int c = g.lowColumn(); c <= g.highColumn(); ++c) {
                g.at(c, Row::Structure, l) = ScoreCell{};
                g.at(c, Row::Counter, l) = ScoreCell{};
            }
        state.ResumeTiming();
        AddBarLines();
    }
}
BENCHMARK(AddBarLinesEmpty)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A freshly allocated grid, as after a new score: the first reads of its
// memory come in.
void AddBarLinesFreshGrid(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        makeEmptyScore();
        state.ResumeTiming();
        AddBarLines();
    }
}
BENCHMARK(AddBarLinesFreshGrid)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void NumberMeasuresFilled(benchmark::State& state)
{
    makeFilledScore();
    for (auto _ : state) {
        settings()[S::measureCounter] = 0;
        NumberMeasures();
    }
    state.counters["bars"] = settings()[S::measureCounter];
}
BENCHMARK(NumberMeasuresFilled)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void CheckEveryBar(benchmark::State& state)
{
    makeFilledScore();
    const ScoreGrid& g = grid();
    int checks = 0;
    for (auto _ : state) {
        checks = 0;
        for (int l = 0; l <= lastLine; ++l)
            for (int c = g.firstNoteColumn() + 1; c < g.lastColumn(); ++c)
                if (g.get(c, Row::Structure, l).符号类别 == Sym::BarLine) {
                    checkAt(c - 1, l);
                    ++checks;
                }
    }
    state.counters["checks"] = checks;
}
BENCHMARK(CheckEveryBar)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void CheckAfterOneNote(benchmark::State& state)
{
    makeFilledScore();
    const int line = static_cast<int>(state.range(0));
    for (auto _ : state)
        checkAt(41, line);
}
BENCHMARK(CheckAfterOneNote)->ArgName("line")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace sonorel
