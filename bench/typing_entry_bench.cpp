// Real-time entry from the computer keyboard on the real main window
// (offscreen), on a dense score (4 voices, every column filled, 40 lines
// shown), with 电脑键盘输入 switched on:
//  - DigitKeyToNoteOn: from a digit key delivered to the window until the
//    typed note's note-on reaches the embedded synth (FluidSynth, rendering
//    to memory); target under 10 ms, median and p99. The whole key handling
//    (note-on, band redraw, cursor move) is reported beside it;
//  - TypedNoteBandRedraw: the band redraw around the typed note's column
//    alone; target under 1 ms. The repainted area (pixels) is reported.
// Each reports median and p99 in microseconds and the core count.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "app/main_window.h"
#include "app/score_canvas.h"
#include "commands/run_toolbar_command.h"
#include "model/cell_ops.h"
#include "model/drawing_state.h"
#include "model/live_entry_state.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_init.h"
#include "model/toolbar_model.h"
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

double at(std::vector<double>& us, double q)
{
    std::sort(us.begin(), us.end());
    return us[std::min(us.size() - 1, static_cast<std::size_t>(q * static_cast<double>(us.size())))];
}

void report(benchmark::State& state, const char* name, std::vector<double> us)
{
    if (us.empty())
        return;
    state.counters[std::string(name) + "_median_us"] = at(us, 0.5);
    state.counters[std::string(name) + "_p99_us"] = at(us, 0.99);
}

void reportCores(benchmark::State& state)
{
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}

// The window with the dense score, the stamping synth and real-time entry on.
struct EntryWindow : bench::DenseScoreWindow {

    EntryWindow()
    {
        settings()[S::durationSelector] = 0;
        RedrawScore(0);
        QApplication::processEvents();
        RunToolbarCommand("a20", toolBarModel().find("a20")->bar);
        QApplication::processEvents();
    }
    ~EntryWindow()
    {
        if (liveEntryState().LiveInputOn == 1)
            RunToolbarCommand("a20", toolBarModel().find("a20")->bar);
    }

    bool entryOn() const { return liveEntryState().LiveInputOn == 1; }

    // Where keys typed now go: the focused widget of the window, else the window.
    QWidget* keyTarget() const
    {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->window() == window.get() ? focus : window.get();
    }

    void sendKey(QEvent::Type type, Qt::Key key, const QString& text)
    {
        QKeyEvent e(type, key, Qt::NoModifier, text);
        QApplication::sendEvent(keyTarget(), &e);
    }

    // Back to the start of the first line once the cursor is half across
    // it, so every typed note lands on a shown line and never scrolls.
    void keepCursorOnTheFirstLines()
    {
        LiveEntryState& e = liveEntryState();
        if (e.LiveLine != 0 || e.LiveCursor[0] > grid().firstNoteColumn() + 30) {
            e.LiveLine = 0;
            e.LiveCursor[0] = grid().firstNoteColumn() + 1;
        }
    }
};

void DigitKeyToNoteOn(benchmark::State& state)
{
    EntryWindow w;
    if (!w.entryOn()) {
        state.SkipWithError("real-time entry did not switch on");
        return;
    }
    std::vector<double> noteOn, handled;
    int k = 0;
    for (auto _ : state) {
        const int digit = 1 + k++ % 7;
        const Qt::Key key = static_cast<Qt::Key>(Qt::Key_0 + digit);
        const QString text = QString::number(digit);
        w.synth->noteOnAt = {};
        const Clock::time_point start = Clock::now();
        w.sendKey(QEvent::KeyPress, key, text);
        const Clock::time_point done = Clock::now();
        if (w.synth->noteOnAt != Clock::time_point{})
            noteOn.push_back(std::chrono::duration<double, std::micro>(w.synth->noteOnAt - start).count());
        handled.push_back(std::chrono::duration<double, std::micro>(done - start).count());
        state.PauseTiming();
        w.sendKey(QEvent::KeyRelease, key, text);
        w.synth->render();
        QApplication::processEvents();
        w.keepCursorOnTheFirstLines();
        state.ResumeTiming();
    }
    state.counters["notes_heard"] = static_cast<double>(noteOn.size());
    report(state, "note_on", noteOn);
    report(state, "key_handled", handled);
    reportCores(state);
}
BENCHMARK(DigitKeyToNoteOn)->Iterations(200)->Unit(benchmark::kMillisecond);

// The band redraw after a typed note: the full-height column band, or
// (oneLine) the band limited to the edited line's area.
void typedNoteBand(benchmark::State& state, bool oneLine)
{
    EntryWindow w;
    if (!w.entryOn()) {
        state.SkipWithError("real-time entry did not switch on");
        return;
    }
    w.sendKey(QEvent::KeyPress, Qt::Key_5, QStringLiteral("5"));
    w.sendKey(QEvent::KeyRelease, Qt::Key_5, QStringLiteral("5"));
    QApplication::processEvents();
    const int column = grid().firstNoteColumn() + 1;  // where the note went
    // The edited line: the first shown one.
    const long line = oneLine ? tables().lineMap[static_cast<int>(settings().whole(S::firstVisibleLine))] : -1;
    std::vector<double> us;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (oneLine)
            RedrawScore(column, line);
        else
            RedrawScore(column);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    report(state, "band", us);
    reportCores(state);
    const QRect band = (oneLine ? BandRectPixels(column, line) : BandRectPixels(column)) & w.window->canvas().rect();
    state.counters["band_px"] = static_cast<double>(band.width()) * band.height();
    state.counters["band_w"] = band.width();
    state.counters["band_h"] = band.height();
}

void TypedNoteBandRedraw(benchmark::State& state)
{
    typedNoteBand(state, false);
}
BENCHMARK(TypedNoteBandRedraw)->Iterations(200)->Unit(benchmark::kMillisecond);

void TypedNoteBandRedrawOneLine(benchmark::State& state)
{
    typedNoteBand(state, true);
}
BENCHMARK(TypedNoteBandRedrawOneLine)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonorel
