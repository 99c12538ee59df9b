// Compiling a large score: the score-file benchmark's score (500 lines in 4
// voices, every note column filled, bar lines, a text mark per line), with
// each column's fill counter as the editor keeps it. One run per pass kind:
// playback, MIDI file and page layout.

#include <benchmark/benchmark.h>

#include "support/large_score.h"

#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "playback/compile_for_layout.h"
#include "playback/compile_pass.h"

namespace sonorel {
namespace {

void makeLargeScore()
{
    bench::MakeLargeScore(false);
}

void BM_Compile(benchmark::State& state)
{
    makeLargeScore();
    const auto kind = static_cast<CompileKind>(state.range(0));
    std::size_t notes = 0;
    for (auto _ : state) {
        if (kind == CompileKind::Layout) {
            CompileScoreForLayout();
        } else {
            CompiledScore s = CompileScore({kind, false});
            notes = s.notes.size();
            benchmark::DoNotOptimize(s);
        }
    }
    state.counters["notes"] = static_cast<double>(notes);
}

BENCHMARK(BM_Compile)
    ->ArgName("kind")
    ->Arg(static_cast<int>(CompileKind::Playback))
    ->Arg(static_cast<int>(CompileKind::MidiFile))
    ->Arg(static_cast<int>(CompileKind::Layout))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace sonorel
