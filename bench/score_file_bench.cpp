// Saving and loading a large score: 500 lines in 4 voices, every note column
// filled, bar lines, a text mark per line and lyrics on every line. Loading
// is timed as the open command does it: a new-score reset, then the read.
// Reports the file size and the process's peak resident memory (run one
// benchmark at a time, --benchmark_filter, for the peak of each).

#include <benchmark/benchmark.h>

#include "support/large_score.h"

#include <filesystem>
#include <sys/resource.h>

#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"

namespace sonorel {
namespace {

void makeLargeScore()
{
    bench::MakeLargeScore(true);
    scoreHeader().scoreTitle = "大型乐谱";
    scoreHeader().composer = "测试";
}

void reportMemory(benchmark::State& state, std::size_t fileBytes)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["file_MB"] = static_cast<double>(fileBytes) / (1024.0 * 1024.0);
}

std::string benchFile()
{
    return (std::filesystem::temp_directory_path() / "sonorel_score_file_bench.mjp").string();
}

void BM_SaveLargeScore(benchmark::State& state)
{
    makeLargeScore();
    const std::string path = benchFile();
    for (auto _ : state) {
        ScoreFileResult r = SaveScoreFile(path);
        if (!r)
            state.SkipWithError(r.reason.c_str());
    }
    reportMemory(state, std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

// Argument 1: the grid's memory is new to the process, as for the first score
// opened; 0: a large score was open before, and its memory is reused.
void BM_LoadLargeScore(benchmark::State& state)
{
    makeLargeScore();
    const std::string path = benchFile();
    SaveScoreFile(path);
    for (auto _ : state) {
        if (state.range(0) == 1)
            grid() = ScoreGrid();
        ResetScoreDefaults();  // what the open command does first
        ScoreFileResult r = LoadScoreFile(path);
        if (!r)
            state.SkipWithError(r.reason.c_str());
    }
    reportMemory(state, std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

BENCHMARK(BM_SaveLargeScore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLargeScore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonorel
