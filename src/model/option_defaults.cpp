#include "model/option_defaults.h"

#include "model/midi_output.h"
#include "model/process_state.h"
#include "model/settings.h"
#include "model/score_header.h"

namespace sonorel {

ProgramOptions& programOptions()
{
    return processState<ProgramOptions>();
}

void SetVoiceAndMetreDefaults()
{
    SettingsArray& s = settings();
    for (int v = 0; v <= 16; ++v) {
        s.voiceVolume(v) = 110;
        s.scoreBeatVelocity(v) = 116;
        s.voiceProgram(v) = 0;
        s.voicePercussion(v) = 0;
        s.voiceStyle(v) = 0;
        s.voiceGrouping(v) = 0;
    }
    s[S::beatsPerBar] = 4;
    s[S::beatUnit] = 4;
    for (int b = 0; b < 4; ++b)
        s.scoreBeatVelocity(b) = FirstBeatVelocities[static_cast<std::size_t>(b)];
    s[S::octaveShift] = 0;
    s[S::selectedVoice] = 0;
    for (int v = 0; v <= 15; ++v)
        s.voicePan(v) = 64;
}

void SetOptionDefaults()
{
    SettingsArray& s = settings();
    ProgramOptions& o = programOptions();
    s[S::hideInstrumentNames] = 1;
    scoreHeader().groupBarLinesJoined = 0;
    s[S::scrollByVoices] = 0;
    s[S::chordStack] = 0;
    s[S::barsPerLine] = 1;
    s[S::pureNotes] = 0;
    o.barNumberBoxed = 0;
    scoreHeader().backgroundPicture.clear();
    s[S::marqueeInterval] = 500;
    s[S::styleChoice] = 1;
    s[S::showCover] = 0;
    s[S::accentFactor] = 1.1f;
    s[S::fermataFactor] = 1.5f;
    s[S::velocityScale] = 1;
    s[S::insertDeleteCount] = 1;
    s[S::clefAddingManual] = 0;
    s[S::protectMode] = 0;
    s[S::staccatoLength] = 3;
    s[S::staccatoFraction] = 3.0f / 8;
    s[S::normalNoteLength] = 7;
    s[S::normalNoteFraction] = 7.0f / 8;
    s[S::saveStateOption] = 0;
    s[S::slurProcessMany] = 1;
    s[S::slurColour] = 0;
    s[S::optimiseMemory] = 0;
    s[S::hideControlSymbols] = 1;
    s[S::referenceRuler] = 0;
    s[S::autoFlip] = 0;
    o.canvasBackColour = 16777215;  // white
    processState<SeZiClass>().Value = 12632256;  // light grey
    SetVoiceAndMetreDefaults();
}

}  // namespace sonorel
