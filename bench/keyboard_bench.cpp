// The electronic keyboard's timing on the real clock, with the recording
// MIDI output stamping each message's arrival (microseconds):
//  - KeyPressToNoteOn: a key event delivered to the window until its note-on
//    reaches the output;
//  - BeatJitter/<tempo>: accompaniment hits against their schedule (beat k
//    at first + k * interval), on the scheduler's timing thread;
//  - ReplayTiming: replayed messages against the recording's offsets, a few
//    thousand messages.
// Each reports median, p99 and maximum in microseconds, the count and the
// core count. SONOREL_BENCH_SECONDS sets how long the beat and replay runs
// last (30 s by default; the targets are about minutes).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <utility>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <random>
#include <thread>

#include "instruments/keyboard_files.h"
#include "instruments/keyboard_player.h"
#include "instruments/keyboard_window.h"
#include "model/keyboard_records.h"
#include "model/process_state.h"
#include "model/settings.h"
#include "model/startup_init.h"
#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"
#include "platform/scheduler.h"
#include "uitext/messages.h"
#include "support/latency_report.h"

namespace sonorel {
namespace {

int benchSeconds()
{
    const char* s = std::getenv("SONOREL_BENCH_SECONDS");
    int v = s ? std::atoi(s) : 30;
    return std::clamp(v, 1, 3600);
}

void report(benchmark::State& state, std::vector<std::int64_t> values)
{
    bench::ReportLatencies(state, std::move(values));
}

void start()
{
    resetProcessState();
    SetMessageTexts();
    InitializeProgram();
    setClock(nullptr);
}

void KeyPressToNoteOn(benchmark::State& state)
{
    start();
    RecordingMidiOut& out = useRecordingMidiOut();
    KeyboardWindow window(nullptr, false);
    window.loadWindow();
    window.show();
    std::vector<std::int64_t> latencies;
    for (auto _ : state) {
        out.clear();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier, ",");
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Comma, Qt::NoModifier, ",");
        std::int64_t t0 = nowUs();
        QApplication::sendEvent(&window, &press);
        auto got = out.messages();
        if (!got.empty())
            latencies.push_back(got.front().timeUs - t0);
        QApplication::sendEvent(&window, &release);
        // The release is handled a moment later (auto-repeat check); end it now.
        window.keyUpCode(188);
    }
    report(state, latencies);
    window.close();
}
BENCHMARK(KeyPressToNoteOn)->Iterations(5000)->Unit(benchmark::kMicrosecond);

void BeatJitter(benchmark::State& state)
{
    const int tempo = static_cast<int>(state.range(0));
    for (auto _ : state) {
        start();
        RecordingMidiOut& out = useRecordingMidiOut();
        settings()[S::keyboardTempo] = static_cast<float>(tempo);
        Scheduler scheduler;
        scheduler.start();
        KeyboardPlayer player(scheduler);
        state.counters["realtime_priority"] = scheduler.realTimePriority();
        player.load();
        std::this_thread::sleep_for(std::chrono::seconds(benchSeconds()));
        player.unload();
        scheduler.stop();
        std::vector<std::int64_t> hits;
        for (const RecordedMessage& m : out.messages())
            if ((m.message & 0xFF) == 0x99 && (m.message >> 16) != 0)
                hits.push_back(m.timeUs);
        // The schedule is first + k * interval; nothing is sent early, so the
        // earliest hit - k * interval stands for `first`.
        const std::int64_t interval = std::int64_t(player.beatIntervalMs()) * 1000;
        std::int64_t first = std::numeric_limits<std::int64_t>::max();
        for (std::size_t k = 0; k < hits.size(); ++k)
            first = std::min(first, hits[k] - std::int64_t(k) * interval);
        std::vector<std::int64_t> jitter;
        for (std::size_t k = 0; k < hits.size(); ++k)
            jitter.push_back(hits[k] - (first + std::int64_t(k) * interval));
        report(state, jitter);
    }
}
BENCHMARK(BeatJitter)->Arg(72)->Arg(500)->Iterations(1)->Unit(benchmark::kSecond);

void ReplayTiming(benchmark::State& state)
{
    for (auto _ : state) {
        start();
        // A performance of a few thousand messages, 1..39 ms apart.
        const int count = benchSeconds() * 50;
        KeyRecordList& list = keyboardRecords().messages;
        list.dimension(count + 3000);
        std::mt19937 random(7);
        std::int32_t t = 200000;
        for (int i = 1; i <= count; ++i) {
            t += 1 + static_cast<std::int32_t>(random() % 39);
            list[i] = KeyRecord{0, t, 0, static_cast<std::int32_t>(0x7F0091 | ((40 + i % 40) << 8))};
        }
        settings()[S::recordCountB] = static_cast<float>(count);
        RecordingMidiOut& out = useRecordingMidiOut();
        Scheduler scheduler;
        scheduler.start();
        KeyboardPlayer player(scheduler);
        state.counters["realtime_priority"] = scheduler.realTimePriority();
        player.startReplay();
        while (player.replaying())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        scheduler.stop();
        auto got = out.messages();
        // Message i is due at start + its offset from the first; nothing is
        // sent early, so the earliest arrival - offset stands for `start`.
        const std::size_t n = std::min(got.size(), std::size_t(count));
        auto offset = [&](std::size_t i) { return std::int64_t(list[int(i) + 1].time - list[1].time) * 1000; };
        std::int64_t start = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 0; i < n; ++i)
            start = std::min(start, got[i].timeUs - offset(i));
        std::vector<std::int64_t> errors;
        for (std::size_t i = 0; i < n; ++i)
            errors.push_back(got[i].timeUs - (start + offset(i)));
        report(state, errors);
    }
}
BENCHMARK(ReplayTiming)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace sonorel
