#pragma once
// Where the input cursor of computer-keyboard and MIDI-keyboard entry goes
// after a note: on by the note's columns, and on past the bar line once the
// bar holds its metre.

namespace sonorel {

// The column the input cursor goes to after a note written in `column` of
// grid line `line` that moves it `advance` columns on. Within a bar closed
// by a bar line (within the measure scans' reach):
// - once the notes from the bar's start up to that next position last the
//   metre or longer, the column after the bar line (two after it on a staff
//   line), so the next note starts the next bar;
// - when the next position would reach the bar line before the bar is full,
//   the column just before the bar line if the bar has room for its metre
//   (BarHoldsMetre) and that column lies after `column`; otherwise the
//   column after the bar line, leaving the bar short for the duration check.
// Anywhere else, column + advance. The caller keeps the result on the
// score's lines.
int NextEntryColumn(int column, int line, int advance);

}  // namespace sonorel
