// MIDI keyboard input on the real clock, through a fake port fed from a
// thread of its own (as RtMidi's thread would), with the recording MIDI
// output standing in for the synth back end (it stamps each message's
// arrival in microseconds):
//  - MonitorLatency/busy:<0|1>: a note-on handed to the input callback until
//    it reaches the output, with the interface thread idle (0) or redrawing
//    a dense page over and over (1). Target: under 5 ms.
//  - HandOff/busy:<0|1>: the note's arrival until the interface thread hands
//    it to the entry routine, the interface thread waiting in its event loop
//    (0) or redrawing the dense page whole whenever the loop is idle (1).
// Each reports median, p99 and maximum in microseconds, the count and the
// core count.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <atomic>
#include <chrono>
#include <thread>

#include "edit/line_maps.h"
#include "edit/measure_numbers.h"
#include "model/drawing_state.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/new_score.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/midi_in.h"
#include "platform/recording_midi_out.h"
#include "render/glyph_cache.h"
#include "render/image_canvas.h"
#include "render/output_primitives.h"
#include "render/program_fonts.h"
#include "render/redraw_pass.h"
#include "render/redraw_services.h"
#include "uitext/messages.h"
#include "support/latency_report.h"

namespace sonorel {
namespace {

constexpr int Messages = 1500;
constexpr int Voices = 4, ShownLines = 40, LastLine = 47;

void report(benchmark::State& state, std::vector<std::int64_t> values)
{
    bench::ReportLatencies(state, std::move(values));
}

void fillLine(int line)
{
    ScoreGrid& g = grid();
    g.at(g.firstColumn(), Row::KeyCell, line).符号类别 = Sym::Key;
    g.at(g.firstColumn(), Row::KeyCell, line).音符头 = 9;
    for (int c = g.firstNoteColumn(); c < g.lastColumn(); ++c) {
        if ((c - g.firstNoteColumn()) % 9 == 8) {
            g.at(c, Row::Structure, line).符号类别 = Sym::BarLine;
            g.at(c, Row::Counter, line).符号类别 = 1;
            continue;
        }
        ScoreCell& n = g.at(c, Row::Main, line);
        n.符号类别 = Sym::JianpuNote;
        n.音符头 = static_cast<std::uint8_t>(degreeBit(1 + (c + line) % 7));
        n.增减时线 = 24;
        g.at(c, Row::Counter, line).符号类别 = 1;
        if ((c + line) % 3 == 0) {
            g.at(c, Row::Main - 1, line).符号类别 = Sym::OctaveUp1;
            g.at(c, Row::Counter, line).符号类别 = 2;
        }
    }
}

ImageCanvas& screen()
{
    static ImageCanvas canvas(820, 4100);
    return canvas;
}

void setUpDensePage()
{
    resetProcessState();
    setClock(nullptr);
    SetMessageTexts();
    RegisterProgramFonts();
    startupServices().buildLineMaps = BuildLineMaps;
    redrawServices().numberMeasures = NumberMeasures;
    ResetScoreDefaults();
    layoutValues().fontScale = 1;
    SettingsArray& s = settings();
    s[S::voicesPerSystem] = Voices;
    for (int v = 0; v <= 16; ++v)
        tables().setNotationKind(v, 1);
    s[S::lastLineIndex] = LastLine;
    grid().resizeLines(LastLine + 17);
    BuildLineMaps();
    CalcLineExtents();
    for (int line = 0; line <= LastLine; ++line)
        fillLine(line);
    drawingState().VisibleLines = ShownLines;
    BuildGlyphCache();
    drawingTargets().Pic0 = &screen();
}

// Sends note-ons and -offs, one every 2 ms, and notes when each was handed over.
void sendNotes(FakeMidiInBackend::Shared& port, std::vector<std::int64_t>& sentUs)
{
    for (int i = 0; i < Messages; ++i) {
        const unsigned char note = static_cast<unsigned char>(48 + i % 24);
        sentUs.push_back(nowUs());
        FakeMidiInBackend::send(port, {static_cast<unsigned char>(i % 2 ? 0x80 : 0x90), note, 100});
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void MonitorLatency(benchmark::State& state)
{
    const bool busy = state.range(0) != 0;
    setUpDensePage();
    RecordingMidiOut& out = useRecordingMidiOut();
    auto port = std::make_shared<FakeMidiInBackend::Shared>();
    port->ports = {"keys"};
    std::vector<std::int64_t> latencies;
    for (auto _ : state) {
        out.clear();
        MidiIn in(std::make_unique<FakeMidiInBackend>(port), currentClock());
        std::string error;
        in.open("keys", error);
        std::vector<std::int64_t> sent;
        std::atomic<bool> done = false;
        std::thread sender([&] {
            sendNotes(*port, sent);
            done = true;
        });
        while (!done) {
            if (busy)
                RedrawScore();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        sender.join();
        const std::vector<RecordedMessage> got = out.messages();
        for (std::size_t i = 0; i < got.size() && i < sent.size(); ++i)
            latencies.push_back(got[i].timeUs - sent[i]);
    }
    report(state, latencies);
}
BENCHMARK(MonitorLatency)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void HandOff(benchmark::State& state)
{
    const bool busy = state.range(0) != 0;
    setUpDensePage();
    useRecordingMidiOut();
    auto port = std::make_shared<FakeMidiInBackend::Shared>();
    port->ports = {"keys"};
    std::vector<std::int64_t> delays;
    for (auto _ : state) {
        std::unique_ptr<MidiIn> in;
        MidiIn* input = nullptr;
        in = std::make_unique<MidiIn>(std::make_unique<FakeMidiInBackend>(port), currentClock(), [&input, &delays] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&input, &delays] {
                    while (auto e = input->takeEvent())
                        delays.push_back(nowUs() - e->timeUs);
                },
                Qt::QueuedConnection);
        });
        input = in.get();
        std::string error;
        in->open("keys", error);
        std::vector<std::int64_t> sent;
        // The interface thread waits in its event loop, as the program's does;
        // busy, it redraws the page again whenever it has nothing else to do.
        QEventLoop loop;
        QTimer redraw;
        QObject::connect(&redraw, &QTimer::timeout, [] { RedrawScore(); });
        if (busy)
            redraw.start(0);
        std::thread sender([&] {
            sendNotes(*port, sent);
            QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
        loop.exec();
        redraw.stop();
        sender.join();
        QCoreApplication::processEvents();
        in->close();
    }
    report(state, delays);
}
BENCHMARK(HandOff)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonorel
