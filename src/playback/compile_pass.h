#pragma once
// The compile pass: walks every voice's lines column by column (columns with
// a non-zero fill counter, rows -3 to 45) and compiles the notes, marks and
// section changes into a CompiledScore (compiled_score.h). One pass, three
// kinds: playback, MIDI file and page layout.
//
// What the pass follows on its walk:
//   - per voice, from the score-start settings: tempo, metre, octave offset,
//     volumes and beat velocities, changed by the sections that bar lines
//     name;
//   - accidentals: a sharp, flat or natural in a line's key area (before
//     FirstNoteColumn) holds like a key signature on its row and the rows
//     whole octaves from it; one in the bar holds on its row to the bar line
//     (on a numbered line for the notes of the pitch it stands before, or
//     of the note that carries it as its own accidental);
//   - ties: a tied note's time, its dots included, goes to the tie's head;
//     a tie whose tail never comes leaves each of its notes as written
//     (tie_merge.h);
//   - one-note marks (accent, staccato, tenuto, fermata, one-note octave
//     mark) for the next note; octave lines for what follows; a fermata
//     holds the other voices of its system too (fermata_hold.h);
//   - tuplets (counted notes: 2 in the time of 3, 3 in 2, 4 in 3, 5, 6, 7 in
//     4), slurs and ties;
//   - the pickup: the notes before a voice's first bar line form a partial
//     bar, so the line is walked again starting at the pickup's offset;
//   - on a staff line one melodic layer per bar (the first layered note's).
//
// The pass reads the grid, the section table and the live settings and
// changes none of them, except what the drawing reads back from the grid:
//   - playback kind: the bar-duration flag (row-45 velocity of each bar line
//     and structure mark: 1 when the bar before it is too short or long);
//   - layout kind: the empty-bar marks (row-45 velocity 2 for an empty bar,
//     0 otherwise) and each line's marker (row-45 velocity at column
//     FirstColumn - 1: 1 once a bar of the line holds notes, 2 while all are
//     empty);
//   - fill-rests: a whole-bar rest two columns before the bar line of an
//     empty bar, where that cell is free and inside the bar.
// It sends nothing to the MIDI output. Each run has its own state.

#include "playback/compiled_score.h"

namespace sonorel {

struct CompileOptions {
    CompileKind kind = CompileKind::Playback;
    // Playback kind only: write whole-bar rests into empty bars.
    bool fillRests = false;
};

CompiledScore CompileScore(const CompileOptions& options);

// The playback pass (also what the duration check runs).
CompiledScore CompileScoreForPlayback();
// The MIDI file pass.
CompiledScore CompileScoreForMidiFile();
// The playback pass that also fills empty bars with whole-bar rests.
CompiledScore CompileScoreFillingRests();

}  // namespace sonorel
