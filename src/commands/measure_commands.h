#pragma once
// The duration error check and the fill-rests command. Both have the compile
// pass go over the score (it flags each bar of the wrong length in its bar
// line's velocity byte, and fills empty bars on request), then redraw.

#include <functional>
#include <string>

namespace sonorel {

struct MeasureCommandServices {
    // Compiles the score for playback (CompileScoreForPlayback).
    std::function<void()> compileScore;
    // Shows a tool-bar button pressed or released.
    std::function<void(const std::string& key, bool pressed)> setButtonPressed;
};

MeasureCommandServices& measureCommandServices();

// A stand-in for the compile pass the two commands run (tests); while empty
// they run the playback pass itself.
inline std::function<void()>& compileForErrorCheck()
{
    return measureCommandServices().compileScore;
}

// Switches errorCheckMode between 0 and 1, shows button "a24" pressed while
// it is 1, compiles and redraws. Sets oneShotCommand, so the dispatcher does
// not keep it as the current tool.
void ToggleErrorCheck();

// Compiles with FillRestsRequest 1 (only for the length of that pass), then
// redraws. Sets oneShotCommand.
void AutoFillRests();

}  // namespace sonorel
