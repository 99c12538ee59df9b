// Opening each small score dialog, the layout centre and the new-score
// wizard: create it, fill it from the model, show it offscreen and paint it
// once. The wizard's load redraws the score twice through the view hook.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include "dialogs/grace_note_dialog.h"
#include "dialogs/key_select_dialog.h"
#include "dialogs/layout_centre.h"
#include "dialogs/layout_centre_window.h"
#include "dialogs/line_settings_dialog.h"
#include "dialogs/new_score_wizard.h"
#include "dialogs/small_score_dialogs.h"
#include "dialogs/staff_key_dialog.h"
#include "dialogs/voice_dialogs.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/startup_init.h"
#include "model/view_hooks.h"
#include "platform/current_midi_out.h"
#include "edit/line_maps.h"
#include "edit/measure_numbers.h"
#include "model/startup_services.h"
#include "render/glyph_cache.h"
#include "render/image_canvas.h"
#include "render/output_primitives.h"
#include "render/program_fonts.h"
#include "render/redraw_pass.h"
#include "render/redraw_services.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

// Runs the shared start-up once per process: every benchmark reaches it, and later ones reuse the
// model left by earlier ones.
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
    // Set after ResetScoreDefaults, which would otherwise overwrite it.
    settings()[S::voicesPerSystem] = 4;
}

// Open returns a new widget that openAndPaint owns and deletes, so each iteration times
// construction, show, first paint, hide and destruction together.
template <class Open>
void openAndPaint(benchmark::State& state, Open open)
{
    startModel();
    for (auto _ : state) {
        QWidget* w = open();
        w->show();
        // grab renders the widget into a pixmap, which forces the first paint even on the
        // offscreen platform.
        QPixmap picture = w->grab();  // the first paint
        benchmark::DoNotOptimize(picture);
        w->hide();
        delete w;
        // Handles the events queued by show, hide and deletion inside this iteration, so they are
        // not timed in the next one.
        QApplication::processEvents();
    }
}

// Defines BM_Open<Name>, whose lambda evaluates expr on each call, so expr must create a fresh
// QWidget subclass each time.
#define OPEN_BENCH(Name, expr)                                  \
    void BM_Open##Name(benchmark::State& state)                 \
    {                                                           \
        openAndPaint(state, [] { return static_cast<QWidget*>(expr); }); \
    }                                                           \
    BENCHMARK(BM_Open##Name)->Unit(benchmark::kMillisecond);

OPEN_BENCH(KeySelect, new KeySelectDialog)
OPEN_BENCH(StaffKey, new StaffKeyDialog)
OPEN_BENCH(Stereo, new StereoDialog)
OPEN_BENCH(InstrumentMarks, new InstrumentMarksDialog)
OPEN_BENCH(PartOutput, new PartOutputDialog)
OPEN_BENCH(GraceNotes, new GraceNoteDialog(10, 0))
OPEN_BENCH(LineSettings, new LineSettingsDialog(0, 0))
OPEN_BENCH(Credits, new CreditsDialog)
OPEN_BENCH(TextInput, new TextInputDialog(QString()))
OPEN_BENCH(BarNumberStyle, new BarNumberStyleDialog)
OPEN_BENCH(PageNumber, new PageNumberDialog)

void BM_OpenLayoutCentre(benchmark::State& state)
{
    // Loading the layout centre happens inside the lambda, so it is timed with each window opened.
    openAndPaint(state, [] {
        layoutCentre().load();
        return static_cast<QWidget*>(new LayoutCentreWindow);
    });
}
BENCHMARK(BM_OpenLayoutCentre)->Unit(benchmark::kMillisecond);

void BM_OpenNewScoreWizard(benchmark::State& state)
{
    startModel();
    // Fonts and the two services are set before BuildGlyphCache and before any redraw the wizard
    // triggers.
    RegisterProgramFonts();
    startupServices().buildLineMaps = BuildLineMaps;
    redrawServices().numberMeasures = NumberMeasures;
    BuildGlyphCache();
    // Static, so the canvas outlives this function while Pic0 points at it.
    static ImageCanvas screen(820, 4100);
    drawingTargets().Pic0 = &screen;
    // The wizard's load redraws through this hook, here a whole redraw into the screen canvas.
    viewHooks().redrawScore = [] { RedrawScore(0); };
    openAndPaint(state, [] { return static_cast<QWidget*>(new NewScoreWizard); });
    // Both are cleared so no later benchmark redraws into this canvas.
    viewHooks().redrawScore = nullptr;
    drawingTargets().Pic0 = nullptr;
}
BENCHMARK(BM_OpenNewScoreWizard)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonorel
