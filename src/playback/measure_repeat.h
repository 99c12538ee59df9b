#pragma once
// What a measure-repeat sign plays, for the walk and for the fermata holds:
// the note columns of the measure written immediately before it in its
// voice, whatever the walk played before it came to the sign (a jump back to
// a repeat start or a segno right before the sign changes nothing).
//   - A sign before which stands another sign plays what that one plays.
//   - A sign that opens an ending, or that follows the repeat end closing
//     an ending, plays the measure written before the earlier endings: the
//     measure that comes before it on the pass that reaches it.
//   - A sign at the start of its voice plays nothing.
// Measures are bounded by the structure marks (bar lines, repeat signs,
// segno, FINE, D.S., D.C.) and the voice's start; the voice's lines follow
// one another.
//
// A sign's bar is a bar of the place where the sign stands: it plays with
// the settings in force there. The playback pass times each note at the
// tempo where it is written, so the columns a sign plays take the ratio of
// that tempo to the tempo at the sign; the MIDI file writes the tempo.

#include "playback/compiled_score.h"

namespace sonorel {

// Fills score.measureReplays from its compiled notes, marks and sections.
// Lines are played over firstColumn .. lastColumn - 1; `startTempo` is the
// tempo in force before any section mark of a voice.
void PlanMeasureRepeats(CompiledScore& score, int firstColumn, int lastColumn, double startTempo);

}  // namespace sonorel
