#pragma once
// Ties as the compile pass merges them, row by row. A head marker (a note
// tagged as a tie head, a tie-start cell, a staff note's tie-head token)
// opens a tie on its row; the next note compiled on the row is its head, and
// every later note on the row is merged into it (silent, its time added to
// the head's) until a tail marker ends the tie: the head then takes the
// merged time, sounding length and the loudest velocity.
//
// A tie whose tail never comes (the voice ends, or a new head comes on the
// row first) is undone: each of its notes sounds as written, so a lost tail
// costs no notes and no time.
//
// Units are the pass's (compiled_score.h): in the MIDI file pass a merged
// note's time is converted to the head's written value, the sum stops at
// 32000, and the head keeps its own sounding part.

#include <array>
#include <cstddef>
#include <vector>

#include "playback/compiled_score.h"

namespace sonorel {

class TieMerge {
public:
    explicit TieMerge(bool midiFile) : midi_(midiFile) {}

    // No tie open on any row.
    void clear();
    // A head marker on the row: a tie still open there is undone first.
    void head(std::vector<CompiledNote>& notes, int row);
    // The note just compiled (notes[index]) on the row, of `beats` written
    // beats; `dotCells` is 0.5 for a dot cell after it, 0.75 for two, else 0.
    void note(std::vector<CompiledNote>& notes, std::size_t index, int row, double beats, double dotCells);
    // A tail marker on the row: the tie ends and its head takes the merged
    // values (a tail with no open tie writes the last tie's values again).
    void tail(std::vector<CompiledNote>& notes, int row);
    // The voice is over: ties still open are undone.
    void voiceEnd(std::vector<CompiledNote>& notes);

private:
    struct Tie {
        int head = -1;         // index of the head note
        int last = -1;         // index of its latest note
        double headBeats = 1;  // the head's written beats
        long long timeSum = 0;
        long long soundSum = 0;
        int peak = 0;
    };
    static constexpr int rowLow = -5, rowHigh = 49;
    static bool inRange(int row) { return row >= rowLow && row <= rowHigh; }
    static std::size_t ri(int row) { return static_cast<std::size_t>(row - rowLow); }
    void undo(std::vector<CompiledNote>& notes, int row);

    bool midi_;
    std::array<int, rowHigh - rowLow + 1> state_{};  // 0 none, 1 head marked, 2 merging
    std::array<Tie, rowHigh - rowLow + 1> ties_{};
};

}  // namespace sonorel
