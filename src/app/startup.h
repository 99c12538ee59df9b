#pragma once
// The start-up procedure: prepares the process-wide state in a fixed order,
// shows the cover as a splash, brings up the main window and opens the
// first content (the command-line score, the autosave copy after an
// abnormal end, or a new score).

#include <memory>
#include <string>
#include <vector>

namespace sonorel {

class MainWindow;

// Runs start-up. Returns the main window, or nothing when the user chose
// not to go on (a second copy of the program).
std::unique_ptr<MainWindow> Main(const std::vector<std::string>& arguments);

// Takes this run's instance slot (step 5). When a copy of the program runs
// already, asks whether to go on; false, with the slot given back, when the
// user chose not to. Without a running copy it asks nothing, also when no
// slot could be taken.
bool TakeInstanceSlot();
// For the status row, when the run took no slot: what it does not keep
// (its settings, an autosave copy) and why; also when it took a later slot
// only because an earlier lock file is no lock file of the user's own
// (then the settings are not kept). Empty otherwise.
std::string UnkeptFilesStatus();

// Opens the first content of the window (step 10 of start-up).
void OpenFirstContent(MainWindow& window, const std::string& commandLinePath);

}  // namespace sonorel
