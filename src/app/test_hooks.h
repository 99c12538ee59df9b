#pragma once
// Test-only controls of the running program, read from the environment.
// They exist so an automated test can drive the real program; none is set
// in normal use, and with none set the program behaves as usual.
//
//   SONOREL_TEST_REPORT=<file>      after start-up and after every autosave,
//                                   write the document state to <file>
//                                   (key=value lines, the status row's
//                                   text among them); message boxes are
//                                   answered with their default button and
//                                   the new-score wizard closes at once.
//   SONOREL_TEST_EDIT=<title>       after start-up, set the score title to
//                                   <title> and mark the score modified, as
//                                   an edit by the user would.
//   SONOREL_TEST_AUTOSAVE_TICKS=<n> autosave every n timer ticks (1..2600)
//                                   instead of every 2600.
//   SONOREL_TEST_QUIT=<way>:<answer> after the first autosave, end the run
//                                   by <way>: menu (退出系统) or session (the
//                                   session manager's request to quit at the
//                                   end of the session), the save question
//                                   answered <answer>: yes, no or cancel (the
//                                   run goes on); the report is written
//                                   again after it.
//   SONOREL_TEST_ZOOM=<text>        after start-up, zoom as the zoom list's
//                                   item <text> ("150%") would.
//   SONOREL_TEST_LINE=<n>           after start-up, scroll to line n.
//   SONOREL_TEST_LINE_TEXTS=1       after start-up, open the per-line text
//                                   boxes (lyricBoxesActive = 1).
//   SONOREL_TEST_WAV=<file>         after start-up, play through the embedded
//                                   synth without a sound device and write
//                                   its sound to <file> (WAV) as it plays.

#include <string>

namespace sonorel {

// Reads the variables; call once at start-up, before any message box.
void InstallTestHooks();
// After start-up has shown the first content.
void TestHooksAfterStartup();
// After each autosave.
void TestHooksAfterAutosave(bool ok);

// The state report's text.
std::string TestStateReport();

}  // namespace sonorel
