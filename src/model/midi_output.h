#pragma once
// The program's one MIDI output as the rest of the program uses it: open it
// at start-up, close it at exit, close and reopen it to silence every note;
// plus small services used across the program (the yes/no/cancel question,
// swapping a file extension, the file-exists test, the colour holder).
// Messages go to platform/current_midi_out.h: midiOut().sendShort(...).

#include <cstdint>
#include <functional>
#include <string>

namespace sonorel {

// Services that the playback part provides to this one.
struct MidiOutputServices {
    // Builds the voices' channel map and sends every voice's program change;
    // takes a voice number (from 0) and returns that voice's channel.
    std::function<int(int voice)> AssignChannelsAndPrograms;
};
MidiOutputServices& midiOutputServices();

// 1 after OpenMidiOut ran (whatever its outcome), 0 after CloseMidiOut ran.
int& MidiOutOpen();

// Opens the current MIDI output. Returns 0 on success, otherwise the output's
// error code (its readable reason is midiOut().status().message).
int OpenMidiOut();
// Silences every sounding note and closes the output.
void CloseMidiOut();
// Closes and reopens the output, then sends every voice's channel assignment
// and program again.
void ResetMidiOut();

// Asks a question with Yes, No and Cancel (exclamation icon, Cancel the
// default); returns 6 Yes, 7 No, 2 Cancel.
int AskYesNoCancel(const std::string& prompt, const std::string& title);

// The name with its extension swapped for `extension` (given with its dot,
// e.g. ".mjp"): the part from the last dot of the file name on is replaced;
// a file name without a dot gets the extension appended ("song.mus" ->
// "song.mjp", "song" -> "song.mjp"). Empty for an empty name.
std::string ReplaceExtension(const std::string& name, const std::string& extension);

// 1 when the path names a regular file that can be opened for reading, else 0.
int FileExists(const std::string& path);

// The holder of the colour chosen for extended lines (the colour command
// writes it, the settings file keeps it). The main window keeps one
// instance: processState<SeZiClass>().
class SeZiClass {
public:
    std::int32_t Value = 12632256;  // 0x00BBGGRR: light grey
    std::int32_t Typebz = 0;
    void AddChange() {}
};

}  // namespace sonorel
