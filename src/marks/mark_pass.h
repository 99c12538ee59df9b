#pragma once
// The start and end of a drawing pass, for the mark drawing.
//
// At its start every record a pass fills is emptied: the bar-span starts and
// the pending curve and span heads (a head left open by an earlier pass never
// joins a tail of this one).
//
// While a pass runs, the bar marks put the settings of the section in force
// at each bar (metre, tempo, octave shift and the voices' programs, beat
// velocities, percussion flags, styles and volumes), so that the notes after
// a change are drawn with them. These are the score's own values between
// passes: the pass keeps them at its start and puts them back at its end, so
// that the status bar and the next save see the score's state, not that of
// the last bar drawn.

namespace sonorel {

void StartMarkPass();
void EndMarkPass();

}  // namespace sonorel
