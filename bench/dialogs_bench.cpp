// Opening each settings dialog: create it, fill it from the settings, show
// it offscreen and paint it once.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include "dialogs/beat_velocity_dialog.h"
#include "dialogs/fine_adjust_dialog.h"
#include "dialogs/settings_dialog.h"
#include "model/new_score.h"
#include "model/settings.h"
#include "model/startup_init.h"
#include "platform/current_midi_out.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

// Runs the program and score setup only once per process, because every benchmark calls it; later
// calls return at once, so settings changed by one benchmark carry into the next.
void startModel()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    SetMessageTexts();
    InitializeProgram();
    ResetScoreDefaults();
    useRecordingMidiOut();
    settings()[S::voicesPerSystem] = 16;
}

// Each iteration builds the dialog through `open`, shows it, and forces its first paint with
// `grab` into a pixmap. It then hides and deletes it, and drains the event queue so events posted
// during the run are handled inside the timed loop rather than piling up.
template <class Open>
void openAndPaint(benchmark::State& state, Open open)
{
    startModel();
    for (auto _ : state) {
        QWidget* w = open();
        w->show();
        QPixmap picture = w->grab();  // the first paint
        benchmark::DoNotOptimize(picture);
        w->hide();
        delete w;
        QApplication::processEvents();
    }
}

void BM_OpenSettingsDialog(benchmark::State& state)
{
    openAndPaint(state, [] {
        auto* d = new SettingsDialog;
        d->load();
        return d;
    });
}
BENCHMARK(BM_OpenSettingsDialog)->Unit(benchmark::kMillisecond);

void BM_OpenFineAdjustDialog(benchmark::State& state)
{
    openAndPaint(state, [] {
        // Set on every iteration before `load` reads the settings, so each run fills the dialog
        // from the same value.
        settings()[S::articulationPage] = 3;
        auto* d = new FineAdjustDialog;
        d->load();
        return d;
    });
}
BENCHMARK(BM_OpenFineAdjustDialog)->Unit(benchmark::kMillisecond);

void BM_OpenBeatVelocityDialog(benchmark::State& state)
{
    openAndPaint(state, [] {
        // As above: fixed before `load` so every iteration loads the same pattern setting.
        settings()[S::patternType] = 4;
        auto* d = new BeatVelocityDialog;
        d->load();
        return d;
    });
}
BENCHMARK(BM_OpenBeatVelocityDialog)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonorel
