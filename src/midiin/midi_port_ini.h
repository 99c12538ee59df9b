#pragma once
// "MidiPort.ini": the MIDI input port chosen last, in the per-user data
// folder. One line: the port's index in the list when it was saved, a comma,
// the port's name in double quotes, CR LF; GB18030 on disk. A double quote
// inside a name is stored as "＂". The port is opened by its name (numbers
// change between runs); the index only preselects within the current list.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sonorel {

inline constexpr const char* MidiPortIniName = "MidiPort.ini";

struct MidiPortRecord {
    long long index = 0;
    std::string name;  // UTF-8
};

// The file's bytes for a record.
std::string FormatMidiPortIni(long long index, const std::string& name);
// The record of the file's bytes; nothing for a missing, empty or garbled record.
std::optional<MidiPortRecord> ParseMidiPortIni(std::string_view bytes);

// Writes the file for entry `index` of `ports` (atomically: the old file
// stays until the new one is complete). An index that is no entry of the
// list writes nothing and keeps the stored choice; returns false then, and
// on a failed write (with the reason in `error`).
bool SaveMidiIni(long long index, const std::vector<std::string>& ports, std::string* error = nullptr);
// Reads the file; nothing when it is missing, empty or garbled.
std::optional<MidiPortRecord> LoadMidiIni();

}  // namespace sonorel
