#pragma once
// What the main redraw refreshes at the start of every pass for the cell,
// note and mark drawing, and what one pass keeps while it runs.

#include <QString>
#include <array>

namespace sonorel {

struct RedrawState {
    // The zoomed column and row steps rounded to whole twips.
    long ColumnStepTwips = 180;
    long RowStepTwips = 60;
    // The lines of the last lyric text or free text split by the pass.
    std::array<QString, 11> VerseLines;
    bool passRunning = false;
    // The pass is a band redraw: the layout is the one the last whole pass
    // drew, so the line text boxes stay where that pass put them.
    bool bandPass = false;
    // A drawing step failed in this pass (its message is shown once, at the end).
    bool failureMet = false;
};

RedrawState& redrawState();

// A drawing step failed: the pass goes on, and says so once at its end.
void NoteDrawingFailure();

// Splits a text at its line ends (CR LF, CR or LF) into `lines`: at most
// eleven lines, the rest is dropped. Returns the number of lines filled; the
// lines after them are emptied.
int SplitTextLines(const QString& text, std::array<QString, 11>& lines);

}  // namespace sonorel
