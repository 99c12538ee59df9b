#pragma once
// What the MIDI import asks of the window around it. The main window fills
// these in; an empty one does nothing (tests and the fuzz target pass the
// options directly).

#include <functional>

#include "model/startup_services.h"

namespace sonorel {

struct ImportOptions;
struct MidiImportInfo;

struct MidiImportHooks {
    // The options dialog "选择MIDI特性": shows what the file says and lets the
    // user choose; it returns when the dialog is closed.
    std::function<void(const MidiImportInfo& info, int tempo, ImportOptions& options)> chooseOptions;
    // The voice count changed: check its menu item.
    std::function<void()> voiceCountChanged;
    // The largest lastLineIndex an import may need; a longer piece is
    // refused. The fuzz target lowers it to keep every run short.
    int maxLastLine = 1980;
};

MidiImportHooks& midiImportHooks();

}  // namespace sonorel
