#pragma once
// Writing the imported voices into the grid: each voice is a stream of
// columns, one sixteenth note a column and a bar line one more, wrapping
// into that voice's lines (three 4/4 bars, four 3/4 or six 2/4 to a line).

#include <cstdint>
#include <optional>
#include <string>

#include "midiin/event_list_node.h"
#include "model/staff_places.h"

namespace sonorel {

void WriteImportedVoices(int last);

void WriteImportedNumberedNote(EventNode* node, int v);
void WriteImportedNumberedRest(EventNode* node, int v);
void WriteImportedStaffNote(EventNode* node, int v);
void WriteImportedStaffRest(EventNode* node, int v);

// Where the staff writer puts a pitch on voice v's staff (StaffNotePlaceOf);
// nothing for a pitch beyond the staff's reach with an octave sign, which is
// written as a rest. A chord's note the chord moved to its own letter's row
// (EventNode::本字母) stands one row lower (StaffPlaceOnLetterBelow).
std::optional<StaffNotePlace> ImportStaffPlaceOf(int pitch, int v);

// Columns per line and the first column for the import's metre.
struct ImportLineLayout {
    int columns = 0;
    int firstColumn = 0;
};
ImportLineLayout ImportLayout();
int ImportColumnOf(long long position);
int ImportLineOf(long long position, int v);
// The last line the writing of voices 0..last will reach, with `voices`
// voices a system (capped at the grid's bound): the walk of
// WriteImportedVoices over the positions alone.
int ImportLastLine(int last, int voices);
// Finds the cell of the position (ImportColumn, ImportLine), growing the
// grid 16 lines at a time; false when the score cannot grow that far.
bool LocateImportCell(long long position, int v);
void PlaceImportBarLine(long long position, int v);
// Moves the voice's position past an event of duration code D and dots.
void AdvanceImportPosition(int v, int durationCode, int dots, const EventNode* node);

int DurationToNoteValue(std::int64_t d);
int DurationDots(std::int64_t d);
int DurationMarkType(std::int64_t d);
int PitchOctaveMarkType(int pitch);

// The tie token of a staff note: "~延音头~0007~U~-0.00~0.00~-0.00~0.00".
std::string ImportTieToken(bool head, long id);

}  // namespace sonorel
