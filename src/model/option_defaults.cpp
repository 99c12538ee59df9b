/*
 * Writes the default options into the settings array, the program options and the score header.
 * SetOptionDefaults ends by calling SetVoiceAndMetreDefaults, so the per-voice and metre values
 * are reset together with the options.
 */
#include "model/option_defaults.h"

#include <algorithm>

#include "model/midi_output.h"
#include "model/process_state.h"
#include "model/settings.h"
#include "model/score_header.h"

namespace sonorel {

// One ProgramOptions per process, built on first use and rebuilt after resetProcessState.
ProgramOptions& programOptions()
{
    return processState<ProgramOptions>();
}

void SetVoiceAndMetreDefaults()
{
    // Whole blocks at a time: a new score sets these on every reset.
    SettingsArray& s = settings();
    constexpr int voiceBlock = 17;  // voices 0..16
    std::ranges::fill(s.fields(S::voiceVolume, voiceBlock), 110.0f);
    // All 17 beat velocities get 116 first; the copy below then overwrites beats 0..3, so it must
    // stay after this fill.
    std::ranges::fill(s.fields(S::scoreBeatVelocity, voiceBlock), 116.0f);
    for (int block : {S::voiceProgram, S::voicePercussion, S::voiceStyle, S::voiceGrouping})
        std::ranges::fill(s.fields(block, voiceBlock), 0.0f);
    s[S::beatsPerBar] = 4;
    s[S::beatUnit] = 4;
    std::ranges::copy(FirstBeatVelocities, s.fields(S::scoreBeatVelocity, 4).begin());
    s[S::octaveShift] = 0;
    s[S::selectedVoice] = 0;
    std::ranges::fill(s.fields(S::voicePan, 16), 64.0f);  // voices 0..15
}

void SetOptionDefaults()
{
    SettingsArray& s = settings();
    ProgramOptions& o = programOptions();
    s[S::hideInstrumentNames] = 1;
    scoreHeader().groupBarLinesJoined = 0;
    s[S::scrollByVoices] = 0;
    s[S::chordStack] = 0;
    s[S::barsPerLine] = DefaultBarsPerLine;
    o.barSpacingPicked = 0;
    s[S::pureNotes] = 0;
    o.barNumberBoxed = 0;
    // Both the header's copy and the program's own background picture are emptied, so neither
    // keeps an old picture.
    scoreHeader().backgroundPicture.clear();
    o.backgroundPicture.clear();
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
    // Each fraction is its length over eight: 3 gives 3/8 = 0.375, and the 7 below gives 7/8 =
    // 0.875.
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
