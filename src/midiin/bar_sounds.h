#pragma once
// What the notes of a bar sound, worked out from the bar's accidentals as
// the playback does. Note entry writes a note into a bar that may hold later
// notes: it records what they sound before writing and afterwards gives an
// accidental only to a note whose sound the new note changed, the one that
// makes it sound as before. The notes just written sound as they are
// written: one without an accidental of its own that a held accidental
// reaches takes a natural.
//
// The accidentals in force are taken from the start of the voice's previous
// line on (a bar may begin there and run on past its end); the bar's notes
// are followed to its bar line, on into the voice's next line when the bar
// runs on past the end of its own.

#include <vector>

namespace sonorel {

class ScoreGrid;

// A note of the bar as written, and the key it sounds.
struct BarNoteSound {
    int column = 0, row = 0, line = 0;
    int type = 0, head = 0, accidental = 0;  // 符号类别, 音符头, 升降记号
    int base = 0;                            // its key without accidentals
    int natural = 0;                         // the key its accidentals count from
    int key = 0;
};
using BarSounds = std::vector<BarNoteSound>;

// The notes of the bar from (column, line) on, in the order they sound.
BarSounds SoundsOfBarFrom(const ScoreGrid& g, int column, int line);

// After notes were written into (column, line) on `writtenRows`: each note
// of the bar from there on that `before` holds, written as it was, sounds as
// before; each other one (those written) as written. True when a note of
// another column took an accidental.
bool KeepSoundsOfBarFrom(ScoreGrid& g, int column, int line, const BarSounds& before,
                         const std::vector<int>& writtenRows);

}  // namespace sonorel
