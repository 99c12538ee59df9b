// One tool-bar command without redraw, timed call by call: a tool key (its
// release pass goes over every button) and a group key, first on the model
// alone, then with the real main window's tool bars bound to it (offscreen).
// Target: well under 1 ms a call, below 0.1 ms headless. Reported: median
// and worst of 10,000 calls (counters median_us, worst_us; also the 99th
// percentile and the first call).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/main_window.h"
#include "commands/run_toolbar_command.h"
#include "model/cell_ops.h"
#include "model/new_score.h"
#include "model/palette_glyphs.h"
#include "model/startup_init.h"
#include "model/tool_button_map.h"
#include "model/toolbar_model.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

constexpr int Calls = 10000;

// Runs `keys` in turn, `Calls` times in all, and reports each call's time.
void timeCalls(benchmark::State& state, std::vector<const char*> keys, int bar)
{
    std::vector<double> micros;
    micros.reserve(Calls);
    std::size_t next = 0;
    double first = 0;
    for (auto _ : state) {
        const char* key = keys[next++ % keys.size()];
        auto start = std::chrono::steady_clock::now();
        RunToolbarCommand(key, bar);
        auto end = std::chrono::steady_clock::now();
        double s = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(s);
        if (micros.empty())
            first = s * 1e6;
        micros.push_back(s * 1e6);
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["worst_us"] = micros.back();
    state.counters["first_us"] = first;
}

void setUpHeadless()
{
    FillToolButtonMap();
    FillPaletteGlyphs();
    RegisterDispatcherKeys();
    toolBarModel();  // built once at start-up, not in the first timed call
}

void BM_ToolKeyHeadless(benchmark::State& state)
{
    setUpHeadless();
    timeCalls(state, {"a31", "a13"}, 1);
}

void BM_GroupKeyHeadless(benchmark::State& state)
{
    setUpHeadless();
    timeCalls(state, {"a21", "a22"}, 2);
}

std::unique_ptr<MainWindow> boundWindow()
{
    SetMessageTexts();
    InitializeProgram();
    SetVoiceKinds(1);
    ResetScoreDefaults();
    auto window = std::make_unique<MainWindow>();
    window->load();
    window->show();
    return window;
}

void BM_ToolKeyBoundToQt(benchmark::State& state)
{
    auto window = boundWindow();
    timeCalls(state, {"a31", "a13"}, 1);
}

void BM_GroupKeyBoundToQt(benchmark::State& state)
{
    auto window = boundWindow();
    timeCalls(state, {"a21", "a22"}, 2);
}

}  // namespace

BENCHMARK(BM_ToolKeyHeadless)->Iterations(Calls)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GroupKeyHeadless)->Iterations(Calls)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToolKeyBoundToQt)->Iterations(Calls)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GroupKeyBoundToQt)->Iterations(Calls)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace sonorel
