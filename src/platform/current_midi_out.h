#pragma once
// The MIDI output in force for the whole process. Until the program chooses
// one (start-up does, from the user's settings) it is a NullMidiOut, so
// nothing sounds by accident; tests install a RecordingMidiOut.

#include <memory>
#include <string>

#include "platform/midi_out.h"

namespace sonorel {

class RecordingMidiOut;

enum class MidiOutKind { none, synth, port, recording };

struct MidiOutChoice {
    MidiOutKind kind = MidiOutKind::synth;
    std::string soundfont;  // synth: preferred sound library, empty = the system's one
    std::string portName;   // port: the port to open, empty = none
};

// A new, closed output of the chosen kind.
std::unique_ptr<MidiOut> makeMidiOut(const MidiOutChoice& choice);

// The current output.
MidiOut& midiOut();
// Replaces the current output; the old one is silenced and closed first.
// nullptr installs a NullMidiOut.
void setMidiOutBackend(std::unique_ptr<MidiOut> out);
void setMidiOutBackend(const MidiOutChoice& choice);
// Installs an open RecordingMidiOut and returns it.
RecordingMidiOut& useRecordingMidiOut();

}  // namespace sonorel
