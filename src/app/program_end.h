#pragma once
// How the program ends: only by the editor's own exit (its close box,
// 退出系统, the end of the desktop session), once the editor has accepted the
// close and unloaded. No other window closing ends it, not even the last
// one shown: while the editor is hidden behind a window that stands in for
// it (print preview, jukebox, settings), that window and every message box
// it shows come and go without ending the run.

namespace sonorel {

class MainWindow;

// Makes `editor`'s accepted close the program's end, and the session's
// request to quit a close request to the editor (the save question asked;
// 取消 keeps the program running as it was). For the editor's lifetime.
void EndProgramWithEditor(MainWindow& editor);

}  // namespace sonorel
