#pragma once
// The settings files of the user data folder.
//
// "kelv.ini" holds one record of 39 comma-separated items (the item encoding
// of the score files, GB18030 on disk) with the option values, two colours,
// the background picture and the running marker. Start-up reads it and at
// once writes it back marked as running (Saveini1); a clean exit writes it
// with the marker cleared (Saveini). A set marker at the next start shows
// that the previous run ended abnormally.
//
// Each item read is checked against the values the program can use; a bad
// value gives that item its default, while an item that cannot be read at
// all (not a number, or the file ends early) stops the reading there.
//
// Options the 39-item record has no place for live in "kelv2.ini", written
// and read together with it: whether bar numbers are shown, and whether the
// user picked the bar lines per line (a "kelv2.ini" without that item counts
// a barsPerLine other than the default as picked). The external MIDI output
// port, chosen rarely and kept whatever the exit, has its own "midiout.ini".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sonorel {

inline constexpr const char* SettingsFileName = "kelv.ini";
inline constexpr const char* MoreSettingsFileName = "kelv2.ini";
inline constexpr const char* MidiOutPortFileName = "midiout.ini";
inline constexpr int SettingsRecordItems = 39;

// Values the settings files keep that have no other home.
struct SettingsFileValues {
    // Item 36: start-up sets it to 1 before the file is read; the file
    // carries it from run to run.
    std::int32_t startupValue = 1;
    // 1: bar numbers are drawn (the bar-number style dialog sets it).
};
SettingsFileValues& settingsFileValues();

// Writes "kelv.ini" (and "kelv2.ini") with the running marker cleared
// (Saveini) or set (Saveini1). A failed write leaves the old file as it was
// and returns false with the reason in `error`.
bool Saveini(std::string* error = nullptr);
bool Saveini1(std::string* error = nullptr);
// Reads "kelv.ini" (and "kelv2.ini"). Returns the number of record items
// taken: 0 when the file is missing or unreadable, 39 when it was whole.
// Reading changes values only, nothing on screen.
int Loadini();

// The record as file bytes, with item 24 (the running marker) given.
std::string settingsRecordBytes(int runningMarker);
// Takes the items of a record into their values; returns how many were taken.
int applySettingsRecord(std::string_view bytes);
// The same for the record of "kelv2.ini".
std::string moreSettingsRecordBytes();
int applyMoreSettingsRecord(std::string_view bytes);

// The external MIDI output port the user chose; empty for the embedded
// synthesizer (the default, also when the file is missing or unreadable).
std::string loadMidiOutPortName();
// Stores the choice at once; an empty name goes back to the embedded synthesizer.
bool saveMidiOutPortName(const std::string& portName, std::string* error = nullptr);
// The file's bytes for a port name, and the name they hold (empty when they hold none).
std::string midiOutPortFileBytes(const std::string& portName);
std::string midiOutPortNameOf(std::string_view bytes);

}  // namespace sonorel
