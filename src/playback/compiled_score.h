#pragma once
// What the compile pass makes of a score: per voice, in score order, every
// sounding note with its MIDI key, velocity and lengths, every section
// change, every bar line and structure mark with its numbers, and the jump
// table the playback and the MIDI export follow through repeats, voltas,
// D.S., D.C. and FINE.
//
// Lengths depend on the kind of pass:
//   playback (and page layout): noteMs and soundMs in milliseconds at the
//     score's tempo (sections included);
//   MIDI file: noteMs in thousandths of the note's written value (1000 as
//     written, 1500 dotted, 667 for a triplet member) and soundMs in eighths
//     of the note's time (8 = it sounds for its whole time).
// noteMs is the time from the note's start to the next note's start; a
// note tied into an earlier one has noteMs, soundMs and velocity 0 and its
// tie head carries the merged length.
//
// Voices are numbered from 1. Lines, columns and rows are grid positions.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/jump_table.h"
#include "playback/channel_map.h"

namespace sonorel {

// One number for a column of a line, for tables of the compiled notes and
// marks by place.
inline std::int64_t ColumnPlaceKey(int column, int line)
{
    return (static_cast<std::int64_t>(line) << 32) | static_cast<std::uint32_t>(column);
}

enum class CompileKind {
    Playback,  // for the playback engine and the duration check
    MidiFile,  // for the standard MIDI file writer
    Layout,    // for the page printer: empty-bar and line markers only
};

struct CompiledNote {
    int voice = 0;
    int column = 0, row = 0, line = 0;
    bool staff = false;   // a staff note (else a numbered note)
    bool rest = false;
    bool tiedOn = false;  // merged into an earlier tie head: silent, no time of its own
    int key = 0;          // 0..127
    int velocity = 0;     // 0..127, 0 for rests and tied-on notes
    double noteMs = 0;    // see the header comment for the unit
    double beats = 0;     // its written beats: what a noteMs of 1000 lasts in the MIDI file pass
    std::int32_t soundMs = 0;
    float barPosition = 0;  // position in its bar, in beats of the metre, where it starts
    // A note of a tie (its head or a tied-on note), as the walk takes it:
    // the next note of the tie (index in CompiledScore::notes, -1 none), and
    // the tie's noteMs and soundMs had it ended on this note (in the head's
    // units), so a walk that leaves the tie early ends it there.
    int tieNext = -1;
    double tieMs = 0;
    std::int32_t tieSoundMs = 0;
    // A tied-on note's own noteMs, soundMs and velocity, for a walk that
    // comes to it without its head.
    double ownMs = 0;
    std::int32_t ownSoundMs = 0;
    int ownVelocity = 0;
};

// Structure and bar marks. `type` is the cell's symbol type: 4 bar line,
// 34/35 volta start/end, 96 measure repeat, 241 repeat start, 242 repeat
// end, 243 jump on the first pass, 244 FINE, 245 D.S., 246 D.C., 247 segno,
// 248, 250, 251 other bar lines, 249 both-sided repeat, 253 score start.
struct CompiledMark {
    int voice = 0;
    int column = 0, row = 0, line = 0;
    int type = 0;
    int startNumber = 0;  // 241, 249: the repeat-start number (1..122), 0 unnumbered
    int endNumber = 0;    // 242, 249: the repeat-end number, 0 unnumbered
    int returnTo = 0;     // 242, 249: the repeat start it returns to, 0 none
    bool startUsed = false;  // 241, 249: a later repeat end returns to it
    int voltaNumber = 0;  // 34, 35: the volta start or end number
    // Bar-duration flag: 1 when the bar before it is too short or too long
    // (also the 243's flag), else 0; -1 where no bar check ran.
    int barFlag = -1;
    // 96: the column and line of the plain bar line that starts the previous
    // measure as written (what the sign plays is CompiledScore::measureReplays).
    int targetColumn = 0, targetLine = 0;
    // The section record put in force here (-1 none).
    int section = -1;
};

// A section change met in a voice: the record and the values it put in force.
struct CompiledSection {
    int voice = 0;
    int column = 0, row = 0, line = 0;
    int record = 0;
    int beatsPerBar = 0, beatUnit = 0, tempo = 0, octaveShift = 0;
};

// A note column a measure-repeat sign plays again (measure_repeat.h).
struct ReplayedColumn {
    int column = 0, line = 0;
    // Playback: its lengths times this, the tempo where it is written over
    // the tempo where the sign stands (1 in the MIDI file pass, whose
    // lengths are relative).
    double timeFactor = 1;
    // Time the fermata holds of the system add to it where the sign plays
    // it (the units of its first note's noteMs).
    double held = 0;
};

// A measure-repeat sign and the note columns it plays, in order.
struct MeasureReplay {
    int voice = 0;
    int column = 0, line = 0;  // the sign
    std::vector<ReplayedColumn> columns;
};

// A whole-bar rest the fill-rests run wrote into the grid.
struct FilledRest {
    int column = 0, row = 0, line = 0;
};

struct CompiledScore {
    CompileKind kind = CompileKind::Playback;
    int voices = 0;
    std::vector<CompiledNote> notes;    // voice by voice, in walk order
    std::vector<CompiledMark> marks;    // voice by voice, in walk order
    std::vector<CompiledSection> sections;
    std::vector<FilledRest> filledRests;
    // Where each voice's marks stand: kind 1 repeat start n, 2 repeat end m,
    // 3 the 243 mark, 4 FINE, 5 D.S., 6 D.C., 7 segno, 9 volta start v,
    // 10 volta end w, 12 the last (1) and the one before (2) bar line; pass
    // index 1; voice index 1..16. Unwritten entries of kinds 0..8, numbers
    // 0..32, passes 0..2 hold the voice's first line at FirstColumn.
    JumpTable jumps;
    // The channel map and programs at the score start.
    ChannelMap channels;
    // Every measure-repeat sign, voice by voice in walk order (playback and
    // MIDI file passes).
    std::vector<MeasureReplay> measureReplays;

    // The note compiled at a cell, or nullptr.
    const CompiledNote* noteAt(int column, int row, int line) const;
    // The mark compiled at a cell, or nullptr.
    const CompiledMark* markAt(int column, int row, int line) const;

    // Builds the look-up index of noteAt and markAt (done on their first
    // use; call it again after changing the lists).
    void index() const;

private:
    mutable std::unordered_map<std::int64_t, std::uint32_t> noteIndex_, markIndex_;
    mutable bool indexed_ = false;
};

// A line per voice, note, mark and section change, for tests and debugging:
//   voice 1
//   note L0 C3 R23 key 60 vel 110 time 600 sound 525 at 0
//   mark L0 C7 R45 bar flag 0
std::string DumpCompiledScore(const CompiledScore& score);

}  // namespace sonorel
