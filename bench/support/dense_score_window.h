#pragma once
// The real main window, started as the program starts, showing the dense
// benchmark score (4 voices, 40 shown lines), with the stamping synth as the
// MIDI output: what the window benchmarks measure on.

#include <memory>
#include <utility>

#include "app/main_window.h"
#include "app/score_canvas.h"
#include "model/cell_ops.h"
#include "model/drawing_state.h"
#include "model/new_score.h"
#include "platform/current_midi_out.h"
#include "support/large_score.h"
#include "support/program_setup.h"
#include "support/stamping_synth.h"

namespace sonorel::bench {

struct DenseScoreWindow {
    std::unique_ptr<MainWindow> window;
    StampingSynth* synth = nullptr;

    DenseScoreWindow()
    {
        StartLikeTheProgram();
        SetVoiceKinds(1);
        ResetScoreDefaults();
        window = std::make_unique<MainWindow>();
        window->load();
        window->show();
        MakeLargeScore(false);
        drawingState().VisibleLines = 40;
        window->canvas().setSizeTwips(12300, 61500);
        auto out = std::make_unique<StampingSynth>();
        synth = out.get();
        setMidiOutBackend(std::move(out));
    }
};

}  // namespace sonorel::bench
