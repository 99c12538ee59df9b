#pragma once
// Piano files (".pan"): a recorded performance of the electronic keyboard.
//
// Text in the item encoding (score_file_items.h):
//   1. a header of 12 values: the press list's blocks, the message list's
//      blocks (a list holds blocks * 1000 + 3000 entries), then ten zeros;
//   2. press rows note,keyCode,time, one per press from entry 1 on;
//   3. the end row 0,0,0;
//   4. message rows time,message, one per timed MIDI message, to the end.
// Example, one mouse-played note 60 at velocity 127:
//   0,0,0,0,0,0,0,0,0,0,0,0
//   60,0,500000
//   0,0,0
//   500000,8338577
//
// Files come from anywhere: the reader caps the header's block counts,
// checks every row and reads into fresh lists, so a file that fails leaves
// the recording in memory as it was. The lists it returns end at the last
// row read; the keyboard grows them up to the header's capacity as it
// records on.

#include <cstddef>
#include <string>
#include <string_view>

#include "model/keyboard_records.h"

namespace sonorel {

// The largest block count a file may ask for (a list of 103000 entries).
inline constexpr int MaxPianoFileBlocks = 100;
// Larger files are not read: two full lists of the longest rows take about 8 MB.
inline constexpr std::size_t PianoFileSizeCap = 16u << 20;

// A list's capacity (its highest index) for a block count.
constexpr int recordCapacity(int blocks) { return blocks * 1000 + 3000; }

struct PianoRecording {
    int blocksA = 0, blocksB = 0;
    int countA = 0, countB = 0;  // recordCountA / recordCountB
    KeyboardRecords lists;
};

struct PianoReadResult {
    bool ok = false;
    std::string error;  // why not, for the user
    PianoRecording recording;
};

// Reads a piano file's bytes.
PianoReadResult ReadPianoFile(std::string_view bytes);
// The bytes of the recording in memory (keyboardRecords() and the settings'
// block counts).
std::string PianoFileBytes();

// SAVEPIANO: writes the recording to `path` atomically.
bool SAVEPIANO(const std::string& path, std::string* error);
// loadpiano: reads `path`; on success the recording in memory, its counts
// and block counts are replaced. On failure nothing changes.
bool loadpiano(const std::string& path, std::string* error);

// Empties the recording: both lists -10..3000, counts and blocks 0.
void NewRecording();

}  // namespace sonorel
