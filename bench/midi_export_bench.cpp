// Exporting a large score as a standard MIDI file: the score-file
// benchmark's score (500 lines in 4 voices, every note column filled, bar
// lines), compiled for the file, walked and written to bytes. The file's
// size is reported with it.

#include <benchmark/benchmark.h>

#include "support/large_score.h"

#include "playback/midi_export.h"

namespace sonorel {
namespace {

void BM_MidiExport(benchmark::State& state)
{
    bench::MakeLargeScore(false);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string file = BuildMidiFile({"标题", "版权", "附加信息"});
        bytes = file.size();
        benchmark::DoNotOptimize(file);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_MidiExport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace sonorel
