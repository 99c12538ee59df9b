#pragma once
// 调入MIDI: import a standard MIDI file as a new score, named after the file
// with ".mus". A file that cannot be used is refused with a message and the
// score, its name, its title and its modified flag stay as they were.

#include <string>

class QWidget;

namespace sonorel {

// Asks to save, asks for a ".mid" file (any letter case) and imports it.
bool ImportMidiCommand();
// Imports `path` (the command after its dialogs).
bool ImportMidiPath(const std::string& path);

// The score's name for an imported file: a ".mid" extension of the file
// name (any letter case) becomes ".mus"; any other name gets ".mus" added.
std::string ImportedScoreName(const std::string& path);

// Gives the import its options dialog (shown over `parent`) and its menu
// update; nullptr takes them away again.
void LinkMidiImport(QWidget* parent);

}  // namespace sonorel
