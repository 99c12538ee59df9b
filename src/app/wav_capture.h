#pragma once
// Test hook: the program plays through the embedded synth without a sound
// device, and what the synth renders is written to a WAV file (16-bit
// stereo) as the time goes, so a run under a virtual display can be
// listened to and measured. The file is valid after every block written,
// also when the program is ended from outside.

#include <string>

namespace sonorel {

// Replaces the MIDI output with a silent synth and starts writing its sound
// to `path`. False when the synth or the file cannot be opened.
bool StartWavCapture(const std::string& path);
// Stops writing (also done at exit).
void StopWavCapture();

}  // namespace sonorel
