// Block copy and paste on a large score, and the voice-count conversion.
//  - CopyWholeBlock: copy 1 of 100 systems of 4 voices, every note column
//    filled (a note and a lyric), into the block buffer;
//  - PasteWholeBlock: paste 1 of that block at the start of the score, whose
//    lines reach far enough: the gap opened by moving the whole score on,
//    the writing, the undo step;
//  - PasteWholeBlockGrowing: the same where the score first grows by the
//    400 lines the block needs (the grid's new lines are cleared);
//    both report the cells their undo step saved (undoCells, undoMB);
//  - ConvertToEightVoices: a 500-line 4-voice score re-packed into 8 voices.
// The buffer's size after the copy is reported as the counter bufferMB.

#include <benchmark/benchmark.h>

#include "edit/block_edit.h"
#include "edit/convert_voice_count.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/undo_rings.h"

namespace sonorel {
namespace {

// `lines` filled lines in `voices` voices; the score's lines reach `room` more.
void makeScore(int lines, int voices, int room = 0)
{
    ResetScoreDefaults();
    SettingsArray& s = settings();
    s[S::voicesPerSystem] = static_cast<float>(voices);
    s[S::lastLineIndex] = static_cast<float>(lines + room - 1);
    ScoreGrid& g = grid();
    g.allocate(g.firstColumn(), g.lastColumn(), lines + room + 16);
    for (int l = 0; l < lines; ++l) {
        ScoreCell& key = g.at(g.firstColumn(), 5, l);
        key.符号类别 = Sym::Key;
        key.音符头 = 3;
        g.at(g.firstColumn(), Row::Counter, l).符号类别 = 1;
        for (int c = g.firstNoteColumn(); c < g.lastColumn(); ++c) {
            ScoreCell& note = g.at(c, Row::Main, l);
            note.符号类别 = Sym::JianpuNote;
            note.音符头 = static_cast<std::uint8_t>(degreeBit(1 + c % 7));
            note.增减时线 = 24;
            g.at(c, Row::LyricFirst, l).符号类别 = Sym::LyricChar;
            g.at(c, Row::Counter, l).符号类别 = 2;
        }
    }
}

void selectAll(int lastLine)
{
    SettingsArray& s = settings();
    s[S::blockFromColumn] = static_cast<float>(grid().firstNoteColumn());
    s[S::blockFromLine] = 0;
    s[S::blockToColumn] = static_cast<float>(grid().lastColumn());
    s[S::blockToLine] = static_cast<float>(lastLine);
}

void CopyWholeBlock(benchmark::State& state)
{
    makeScore(400, 4);
    for (auto _ : state) {
        selectAll(399);
        blockBuffer().erase();
        BlockEdit().Copyn();
        benchmark::DoNotOptimize(blockBuffer().size());
    }
    state.counters["positions"] = settings()[S::copiedWidth];
    state.counters["bufferMB"] = static_cast<double>(blockBuffer().memoryBytes()) / 1e6;
}
BENCHMARK(CopyWholeBlock)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void pasteWholeBlock(benchmark::State& state, int room)
{
    for (auto _ : state) {
        state.PauseTiming();
        makeScore(400, 4, room);
        CreateUndoPool();
        selectAll(399);
        blockBuffer().erase();
        BlockEdit().Copyn();
        SettingsArray& s = settings();
        s[S::editCursorColumn] = static_cast<float>(grid().firstNoteColumn());
        s[S::editCursorLine] = 0;
        state.ResumeTiming();
        int mode = 0;
        benchmark::DoNotOptimize(RewriteAndRedraw(mode));
    }
    state.counters["lastLine"] = settings()[S::lastLineIndex];
    // The paste's undo step: cells saved and the memory they fill.
    const Ctrlz& step = UndoRing(RingPosition(S::undoPos));
    state.counters["undoCells"] = static_cast<double>(step.cells().size());
    state.counters["undoMB"] = static_cast<double>(step.cells().size() * sizeof(SavedCell)) / 1e6;
}

void PasteWholeBlock(benchmark::State& state)
{
    pasteWholeBlock(state, 400);
}
BENCHMARK(PasteWholeBlock)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void PasteWholeBlockGrowing(benchmark::State& state)
{
    pasteWholeBlock(state, 0);
}
BENCHMARK(PasteWholeBlockGrowing)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void ConvertToEightVoices(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        makeScore(500, 4);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ConvertVoiceCount(4, 8));
    }
    state.counters["lastLine"] = settings()[S::lastLineIndex];
}
BENCHMARK(ConvertToEightVoices)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace sonorel
