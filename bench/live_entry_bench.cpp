// Real-time numbered entry from the computer keyboard, on the real window
// with a dense four-voice page and the embedded synth (no audio driver):
//  - DigitKeyToNoteOn: a digit key delivered to the window until its note-on
//    reaches the synth;
//  - BandRedrawAfterNote: the quick redraw the placement asks for after it.
// Each reports median, p99 and maximum in microseconds and the core count.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "commands/run_toolbar_command.h"
#include "edit/line_maps.h"
#include "edit/place_symbol.h"
#include "model/live_entry_state.h"
#include "model/score_grid.h"
#include "model/startup_init.h"
#include "model/toolbar_model.h"
#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/fluidsynth_out.h"
#include "render/redraw_pass.h"
#include "support/large_score.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

// The synth, with the arrival of the last note-on stamped.
class StampedSynth final : public MidiOut {
public:
    // Wraps a FluidSynthOut and forwards each message to it unchanged; the only addition is the
    // note-on time stamp that DigitKeyToNoteOn reads.
    StampedSynth() : synth_(FluidSynthOptions{{}, false, 44100}) {}
    bool isOpen() const override { return synth_.isOpen(); }
    void sendShort(std::uint32_t m) override
    {
        synth_.sendShort(m);
        // A note-on has status nibble 0x90 and its velocity in bits 16 to 22; velocity zero counts
        // as a note-off in MIDI, so it is not stamped. For example, 0x7F3C90 is stamped and
        // 0x003C90 is not.
        if ((m & 0xF0) == 0x90 && ((m >> 16) & 0x7F) != 0)
            lastNoteOnUs = nowUs();
    }
    std::string name() const override { return "stamped fluidsynth"; }

protected:
    // Opening and closing are handed straight to the wrapped synth.
    MidiOutStatus openDevice() override { return synth_.open(); }
    void closeDevice() override { synth_.close(); }

public:
    // Zero means no note-on since the last reset, and DigitKeyToNoteOn resets it before each
    // press.
    std::int64_t lastNoteOnUs = 0;

private:
    FluidSynthOut synth_;
};

void report(benchmark::State& state, std::vector<std::int64_t> values)
{
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    // The index is floor(q * n), capped at n - 1. With 300 values the median is index 150 and p99
    // is index 297. An empty list returns earlier and sets no counters.
    auto at = [&](double q) { return double(values[std::min(values.size() - 1, std::size_t(q * values.size()))]); };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = double(values.back());
    state.counters["cores"] = double(std::thread::hardware_concurrency());
}

struct Session {
    std::unique_ptr<MainWindow> window;
    StampedSynth* synth = nullptr;
    // Filled by the band-redraw hook installed in start, one duration per redraw.
    std::vector<std::int64_t> bandUs;
};

Session start()
{
    Session s;
    SetMessageTexts();
    InitializeProgram();
    s.window = std::make_unique<MainWindow>();
    s.window->load();
    s.window->show();
    bench::MakeLargeScore(false);
    BuildLineMaps();
    RedrawScore(0);
    auto synth = std::make_unique<StampedSynth>();
    s.synth = synth.get();
    setMidiOutBackend(std::move(synth));
    midiOut().open();
    RunToolbarKey("a20", toolBarModel().find("a20")->bar);
    // The band redraw the window linked, timed.
    auto band = placementHooks().redrawBand;
    // Wraps the hook already linked, so the band is still redrawn and only its duration is added.
    placementHooks().redrawBand = [&s, band](int column, int line) {
        const std::int64_t t0 = nowUs();
        band(column, line);
        s.bandUs.push_back(nowUs() - t0);
    };
    return s;
}

void DigitKeyToNoteOn(benchmark::State& state)
{
    Session s = start();
    std::vector<std::int64_t> latencies;
    int k = 0;
    for (auto _ : state) {
        LiveEntryState& e = liveEntryState();
        e.LiveLine = 0;
        // Moves the cursor across eight columns four apart: k = 0 gives firstNoteColumn() + 1, and
        // k = 7 gives firstNoteColumn() + 29.
        e.LiveCursor[0] = grid().firstNoteColumn() + 1 + 4 * (k % 8);
        const Qt::Key key = static_cast<Qt::Key>(Qt::Key_1 + k % 7);
        ++k;
        // The key goes to the focused widget when there is one, otherwise to the main window.
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : s.window.get();
        // k was already increased, so (k - 1) % 7 yields the same digit as the key code.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar('1' + (k - 1) % 7)));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar('1' + (k - 1) % 7)));
        // Resetting to zero means only a note-on caused by this press counts. A press that sounds
        // nothing adds no sample.
        s.synth->lastNoteOnUs = 0;
        const std::int64_t t0 = nowUs();
        QApplication::sendEvent(to, &press);
        if (s.synth->lastNoteOnUs != 0)
            latencies.push_back(s.synth->lastNoteOnUs - t0);
        QApplication::sendEvent(to, &release);
    }
    report(state, latencies);
    // Set to zero first, so the counter is reported even when no band redraw ran.
    state.counters["band_median_us"] = 0;
    if (!s.bandUs.empty()) {
        std::sort(s.bandUs.begin(), s.bandUs.end());
        state.counters["band_median_us"] = double(s.bandUs[s.bandUs.size() / 2]);
        // Index size * 99 / 100, for example 297 of 300.
        state.counters["band_p99_us"] = double(s.bandUs[s.bandUs.size() * 99 / 100]);
    }
}
BENCHMARK(DigitKeyToNoteOn)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sonorel
