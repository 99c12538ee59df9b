#pragma once
// The passes that turn a track's raw note-on/note-off list into a chain of
// notes and rests in standard note values, cut at bar lines, tied across
// them and grouped by beats. T is TicksPerQuarter, B ImportBeatsPerBar; all
// tick arithmetic is exact (fractions of T are compared by cross
// multiplication, never in floating point).

#include <cstdint>

#include "midiin/event_list_node.h"

namespace sonorel {

// Sets the metre (the file's, or the chosen one), inserts the start rest,
// brings all tracks to one length and runs the clean-up and the bar and beat
// passes over the tracks 1..n that SelectImportVoices can keep.
void QuantiseImportTracks(int n);
// Keeps at most 16 tracks that hold notes and are not percussion, in track
// order, as voices 0..ImportLastVoice (-1: none).
void SelectImportVoices(int n);

bool TrackHasNote(int t);
// The number of voices the selection would keep.
int CountImportVoices(int n);
// Sum of 时间 over the track's event nodes and its head.
std::int64_t TrackLength(int t);

// L when it is one of the standard note values (T/8, 3T/16, T/4, 3T/8, T/2,
// 3T/4, T, 3T/2, 2T, (B-1)T, BT), else 0.
std::int64_t ExactNoteValue(std::int64_t L);

void UseFileMetre();
void UseChosenMetre();
void InsertStartRest(int n);
void PadTrackEnds(int n);

void FoldLeadingEvents(int t);
void DropOtherEvents(int t);
void MergeExactRests(int t);
// A note that starts within a 32nd of the note before it goes into that
// note's chord; marked 叠放 when the file plays it after the chord's notes
// (none of them still sounds at its start for longer than it sounded
// before), so that the report tells it.
void AlignChordOnsets(int t);
void AbsorbForeignReleases(int t);
void DropZeroRests(int t);
void AbsorbShortRests(int t);

void SplitAtBarLines(int t);
// A part of a tied note the quantising left with no length (a note played a
// few ticks before the bar line it belongs after) goes: the next part of
// its tie takes its place, and the chord notes before it join that part.
// Left in, it would be written beside its own continuation.
void DropSilentTieParts(int t);
void SplitLongRests(int t);
// A chord (or note) the quantising left with no length before a rest (the
// rest took its time): its notes take the rest's length instead, so that
// they sound and the column they are written in keeps the voice's time.
void GiveRestsToSilentChords(int t);
void MarkBarEnds(int t);
void MarkBeatGroups(int t);

// Quantises the nodes first..last of one bar (last may be the head, which
// is left alone): each node starts at the sixteenth nearest to its start in
// the file and lasts until the next one starts; a length that is no
// standard value is cut into values (tied parts of a note, rests), and a
// note of such a length before a rest gives the rest what the largest value
// that fits leaves over. Returns the number of nodes inserted.
int QuantiseBar(EventNode* first, EventNode* last);
// L minus the largest standard length that fits in L, or minus the value a
// few ticks (at most a 128th) above L; q is where the node ends in its bar
// (a length between a 32nd and a 16th is rounded up only when it ends
// before three and a half beats).
std::int64_t FittingValueExcess(std::int64_t L, std::int64_t q);

void CopyNoteToNext(EventNode* x);
void FillNextNode(EventNode* x, std::int32_t length);

// a * num / den rounded to the nearest whole number, a half to the even one.
std::int64_t RoundHalfEven(std::int64_t num, std::int64_t den);

}  // namespace sonorel
