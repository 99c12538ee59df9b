#pragma once
// The debugging items of the tools menu 可心工具: the beats per playback
// snapshot (调试音符) and the tempo steps, with their captions and the texts
// they put in the status bar.

#include <string>

namespace sonorel {

// The caption of the add (true) or subtract item from debugNoteCount,
// rewritten each time the menu opens: "15 加五个音符", "15 减五个音符".
std::string DebugNoteCaption(bool add);
// Adds 5 to debugNoteCount below 100 (delta > 0) or takes 5 off above 5,
// and returns the first panel's text: "系统信息:调试音符数 = 20".
std::string StepDebugNoteCount(int delta);
// Adds 20 to the tempo below 580 (delta > 0) or takes 20 off above 30, and
// returns the second panel's text: "调试速度: 120".
std::string StepDebugTempo(int delta);

}  // namespace sonorel
