#pragma once
// 转换MIDI: the export dialog for the file's texts, then the save dialog with
// a proposed name, the overwrite question, and the standard MIDI file.

#include <string>

class QWidget;

namespace sonorel {

// The menu item: shows the texts dialog over `parent`; OK goes on to DoneMIDI.
void MidiExportCommand(QWidget* parent);

// Asks for the file (proposing ProposedMidiName), asks before overwriting an
// existing file, and writes it; a failed write is shown with its reason.
// True when a file was written.
bool DoneMIDI();

// The proposed name: the score's file name with ".mid" for its extension (a
// name without one gets ".mid" added), "Example.mid" for a score without a file.
std::string ProposedMidiName(const std::string& scoreFileName);

}  // namespace sonorel
