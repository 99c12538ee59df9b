#pragma once
// Makes the small score dialogs reachable from the layers below: the key
// dialogs of the key tool, the grace-note and text dialogs of placement,
// the page-number question of printing and the stereo dialog of the MIDI
// export. `parent` gives the window the dialogs open over (may return null).

#include <functional>

class QWidget;

namespace sonorel {

void InstallScoreDialogs(std::function<QWidget*()> parent);
void UninstallScoreDialogs();

}  // namespace sonorel
