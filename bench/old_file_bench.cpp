// Opening old scores: a 500-line 4-voice "jianpu#2.0" file full of notes,
// read and refitted from 77 into 57 columns; a 500-line old staff file
// ("daz#2.5") read, mapped and refitted from 81 columns; and, reported
// apart, the save of the converted staff score and its reopening. Reports
// the process's peak resident memory (run one benchmark at a time,
// --benchmark_filter, for the peak of each).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <sys/resource.h>

#include "edit/layout_refit.h"
#include "model/cell_ops.h"
#include "model/new_score.h"
#include "model/old_staff_file.h"
#include "model/score_file.h"
#include "model/score_grid.h"

namespace sonorel {
namespace {

constexpr int lastLine = 499, voices = 4;

std::string header(const char* version)
{
    return std::string("\"") + version + "\"\r\n\"\",\"\",\"\"\r\n" + std::to_string(voices) + ",0,96,0,3,4," +
           std::to_string(lastLine) + ",\"\",\"\",\"\",\"big\",0,57,3,180,0,2,10000,0,0,0,0,0,0,0,0,0\r\n";
}

std::string tail()
{
    std::string out;
    for (int v = 0; v <= voices; ++v)
        out += "0\r\n100\r\n110\r\n0\r\n0\r\n";
    for (int p = 0; p < 16; ++p)
        out += "64\r\n";
    for (int l = 0; l <= lastLine; ++l)
        out += "\"twinkle twinkle\"\r\n";
    return out;
}

// Every note column of every line holds a note; a duration mark below every
// other note and a bar line every 8 columns.
std::string jianpu20Bytes()
{
    std::string out = header("jianpu#2.0") + tail();
    for (int l = 0; l <= lastLine; ++l) {
        out += "2,5,0,3,19," + std::to_string(l) + "\r\n";
        for (int c = 3; c <= 77; ++c) {
            const std::string line = std::to_string(l) + "\r\n";
            const std::string col = std::to_string(c);
            out += col + ",23," + std::to_string(60 + c % 12) + "," + std::to_string(1 << (c % 7)) + ",-1," + line;
            if (c % 2)
                out += col + ",24,0,0,64," + line;
            if (c % 8 == 0)
                out += col + ",45,0,0,4," + line;
        }
    }
    return out;
}

std::string oldStaffBytes()
{
    // The old staff header drops 16 items after the four strings.
    std::string out = "\"daz#2.5\"\r\n\"\",\"\",\"\"\r\n" + std::to_string(voices) + ",0,96,0,3,4," + std::to_string(lastLine) +
          ",\"\",\"\",\"\",\"big\",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n" + tail();
    for (int l = 0; l <= lastLine; ++l) {
        const std::string line = std::to_string(l) + "\r\n";
        out += "3,20,0,0,14," + line + "5,17,0,0,8," + line;
        for (int c = 9; c <= 80; ++c) {
            const std::string col = std::to_string(c);
            out += col + "," + std::to_string(10 + c % 20) + "," + std::to_string(60 + c % 12) + ",4," +
                   (c % 3 ? "-1," : "-5,") + line;
            if (c % 8 == 0)
                out += col + ",35,0,0,4," + line;
        }
    }
    return out;
}

void reportMemory(benchmark::State& state, std::size_t fileBytes)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["file_MB"] = static_cast<double>(fileBytes) / (1024.0 * 1024.0);
}

void BM_OpenJianpu20(benchmark::State& state)
{
    InstallLayoutRefitServices();
    const std::string bytes = jianpu20Bytes();
    for (auto _ : state) {
        ResetScoreDefaults();
        ScoreFileResult r = ReadScoreBytes(bytes, "/tmp/大.mjp");
        if (!r || grid().lastColumn() != 57)
            state.SkipWithError(r.reason.c_str());
    }
    reportMemory(state, bytes.size());
}

void BM_ImportOldStaff(benchmark::State& state)
{
    InstallLayoutRefitServices();
    SetVoiceKinds(5);
    const std::string bytes = oldStaffBytes();
    for (auto _ : state) {
        ResetScoreDefaults();
        ScoreFileResult r = ReadOldStaffBytes(bytes, "/tmp/大.mus");
        if (!r || grid().lastColumn() != 57)
            state.SkipWithError(r.reason.c_str());
    }
    reportMemory(state, bytes.size());
}

// The file side of the import, apart: save the converted score, then reopen it.
void BM_SaveAndReopenConvertedStaff(benchmark::State& state)
{
    InstallLayoutRefitServices();
    SetVoiceKinds(5);
    ResetScoreDefaults();
    if (!ReadOldStaffBytes(oldStaffBytes(), "/tmp/大.mus"))
        state.SkipWithError("import failed");
    const std::string path = (std::filesystem::temp_directory_path() / "sonorel_old_file_bench.mus").string();
    const std::string written = WriteScoreBytes();
    for (auto _ : state) {
        state.PauseTiming();
        ResetScoreDefaults();
        ReadScoreBytes(written);
        state.ResumeTiming();
        ScoreFileResult saved = SaveScoreFile(path);
        ResetScoreDefaults();
        ScoreFileResult reopened = LoadScoreFile(path);
        if (!saved || !reopened)
            state.SkipWithError("save or reopen failed");
    }
    reportMemory(state, std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

BENCHMARK(BM_OpenJianpu20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportOldStaff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndReopenConvertedStaff)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonorel
