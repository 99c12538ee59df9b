#pragma once
// The duration check that runs after each note entry: it adds up the note
// values of the edited measure, has each complete beat grouped, and tells
// in the status bar whether the measure is short, full or too long.

#include <QString>
#include <functional>

namespace sonorel {

// What the check calls. They start as the beam grouping (beam_grouping.h),
// the first panel of the main window's status bar (through the redraw's
// status-panel service) and the system bell; tests put their own in. An
// empty service does nothing.
struct MeasureCheckServices {
    // Groups the numbered notes of the beat named by the check fields
    // (checkFromColumn .. checkToColumn on checkLine / checkToLine).
    std::function<void()> autoGroup;
    // Groups the staff notes of one melodic layer of that beat.
    std::function<void(int layer)> manualGroup;
    // Removes the beam groups of the staff notes in the columns first..last
    // of a line (the measure the check counts).
    std::function<void(int first, int last, int line)> clearGroupFlags;
    // Shows a text in the first panel of the status bar.
    std::function<void(const QString& text)> showStatus;
    std::function<void()> beep;

    MeasureCheckServices();
};

MeasureCheckServices& measureCheckServices();

// The status texts.
namespace MeasureStatus {
inline const char* const Short = "本小节时值还不够标准";
inline const char* const Full = "本小节时值已经标准";
inline const char* const Over = "本小节的时值可能超标,UNDO消除";
}  // namespace MeasureStatus

// Numbered lines: the notes on row 23 of the measure around the cell. A note
// followed by a dot cell counts one and a half. Each beat completed exactly
// (a 6/8 bar beats in dotted quarters) is grouped unless a note ran over the
// beat before it. The status text compares the measure with the time
// signature (exactly) unless autoBarDuration is set; a full or overlong
// measure beeps. A beat unit below 1 leaves the check with nothing to do.
void CheckMeasureDuration(int column, int row, int line);

// Staff lines: clears the measure's staff groups, then runs the same count
// for each melodic layer 0..5 over the first staff note of that layer in each
// column (dots from the note itself: 1.5 and 1.75); a beat holding a rest is
// not grouped. The status text uses layer 0.
void CheckMeasureDurationAlt(int column, int row, int line);
// The same over the measure first..last of the line, for a caller that
// already knows what FindMeasureStart and FindMeasureEnd give for a column
// of it (an import that has just written the bar line).
void CheckMeasureDurationAltBetween(int first, int last, int line);

// The time in whole notes of the notes in columns first..last of the line,
// each column counted as the checks count it: on numbered lines its top
// note with a dot after it, on staff lines the first note of melodic layer 0
// with its own dots.
double MeasureTimeBetween(int first, int last, int line);

}  // namespace sonorel
