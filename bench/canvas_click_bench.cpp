// A left click on the real score canvas of the main window (offscreen), on
// a dense score (4 voices, every column filled, 40 lines shown):
//  - ClickToNoteOn: from the press event until the placed note's note-on
//    reaches the embedded synth (FluidSynth, rendering to memory); target
//    under 10 ms, median and p99;
//  - BandRedraw: the band redraw around the clicked column alone; target
//    under 1 ms. The repainted area (pixels) is reported with it.
// Each reports median and p99 in microseconds and the core count.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "app/canvas_mouse.h"
#include "app/main_window.h"
#include "app/score_canvas.h"
#include "model/cell_ops.h"
#include "model/drawing_state.h"
#include "model/layout_coordinates.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_init.h"
#include "model/tool_state.h"
#include "platform/current_midi_out.h"
#include "platform/fluidsynth_out.h"
#include "render/redraw_pass.h"
#include "support/large_score.h"
#include "support/program_setup.h"
#include "support/dense_score_window.h"
#include "support/stamping_synth.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

using Clock = std::chrono::steady_clock;

void report(benchmark::State& state, std::vector<double> us)
{
    if (us.empty())
        return;
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<std::size_t>(q * us.size()))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}

struct Window : bench::DenseScoreWindow {
    int line = 0;

    Window()
    {
        toolState().CurrentSymbol = 1;
        toolState().CurrentDegree = 1;
        settings()[S::chordStack] = 0;
        RedrawScore(0);
        QApplication::processEvents();
        line = tables().lineMap[static_cast<int>(settings().whole(S::firstVisibleLine))];
    }

    QPointF pointOf(int column, int row) const
    {
        const double x = ColumnToX(column, line), y = static_cast<double>(LineTopY(row, 0));
        return {std::round(x / 15), std::round(y / 15)};
    }

    void send(QEvent::Type type, QPointF at, Qt::MouseButtons held)
    {
        QMouseEvent e(type, at, window->canvas().mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&window->canvas(), &e);
    }
};

void ClickToNoteOn(benchmark::State& state)
{
    Window w;
    std::vector<double> us;
    int k = 0;
    for (auto _ : state) {
        const int column = grid().firstNoteColumn() + 4 + (k++ % 30);
        const QPointF at = w.pointOf(column, 23);
        const Clock::time_point start = Clock::now();
        w.synth->noteOnAt = {};
        w.send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        w.send(QEvent::MouseButtonRelease, at, Qt::NoButton);
        if (w.synth->noteOnAt != Clock::time_point{})
            us.push_back(std::chrono::duration<double, std::micro>(w.synth->noteOnAt - start).count());
        state.PauseTiming();
        w.synth->render();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    report(state, us);
    state.counters["clicks_heard"] = static_cast<double>(us.size());
}
BENCHMARK(ClickToNoteOn)->Iterations(200)->Unit(benchmark::kMillisecond);

void BandRedraw(benchmark::State& state)
{
    Window w;
    std::vector<double> us;
    const int column = grid().firstNoteColumn() + 20;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        RedrawScore(column);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    report(state, us);
    const QRect band = BandRectPixels(column) & w.window->canvas().rect();
    state.counters["band_px"] = static_cast<double>(band.width()) * band.height();
    state.counters["band_w"] = band.width();
    state.counters["band_h"] = band.height();
}
BENCHMARK(BandRedraw)->Iterations(200)->Unit(benchmark::kMillisecond);

// The same band limited to the edited line's area.
void BandRedrawOneLine(benchmark::State& state)
{
    Window w;
    std::vector<double> us;
    // The edited line: the first shown one.
    const long line = tables().lineMap[static_cast<int>(settings().whole(S::firstVisibleLine))];
    const int column = grid().firstNoteColumn() + 20;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        RedrawScore(column, line);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    report(state, us);
    const QRect band = BandRectPixels(column, line) & w.window->canvas().rect();
    state.counters["band_px"] = static_cast<double>(band.width()) * band.height();
    state.counters["band_w"] = band.width();
    state.counters["band_h"] = band.height();
}
BENCHMARK(BandRedrawOneLine)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonorel
