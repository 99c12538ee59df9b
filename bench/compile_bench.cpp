// Compiling a large score: the score-file benchmark's score (500 lines in 4
// voices, every note column filled, bar lines, a text mark per line), with
// each column's fill counter as the editor keeps it. One run per pass kind:
// playback, MIDI file and page layout.

#include <benchmark/benchmark.h>

#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "playback/compile_for_layout.h"
#include "playback/compile_pass.h"

namespace sonorel {
namespace {

constexpr int lastLine = 499, voices = 4;

void makeLargeScore()
{
    ResetScoreDefaults();
    SettingsArray& s = settings();
    s[S::voicesPerSystem] = voices;
    s[S::lastLineIndex] = lastLine;
    ScoreGrid& g = grid();
    g.allocate(g.firstColumn(), g.lastColumn(), lastLine + 17);
    auto put = [&](int c, int r, int l) -> ScoreCell& {
        ++g.at(c, Row::Counter, l).符号类别;
        return g.at(c, r, l);
    };
    for (int l = 0; l <= lastLine; ++l) {
        put(g.firstColumn(), Row::KeyCell, l).符号类别 = Sym::Key;
        ScoreCell& text = put(g.firstNoteColumn() + 1, 16, l);
        text.符号类别 = Sym::Text;
        text.文本串 = "渐快~宋体~False~False~10~";
        for (int c = g.firstNoteColumn(); c < g.lastColumn(); ++c) {
            ScoreCell& note = put(c, Row::Main, l);
            note.符号类别 = Sym::JianpuNote;
            note.yingl = static_cast<std::uint8_t>(60 + c % 12);
            note.音符头 = static_cast<std::uint8_t>(degreeBit(1 + c % 7));
            note.增减时线 = 24;
            note.共组合标 = static_cast<std::uint8_t>(1 + c % 3);
            if (c % 8 == 0)
                put(c, Row::Structure, l).符号类别 = Sym::BarLine;
        }
    }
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
