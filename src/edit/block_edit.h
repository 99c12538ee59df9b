#pragma once
// The block editor: copies runs of score columns into the block buffer and
// writes the buffer back elsewhere, in the same score or in another one.
//
// Copy 1 (Copyn) takes whole systems, every voice line of each; copy 2
// (Copyn2) one voice line and the same voice in the following systems.
// Paste 1 (Writen) writes a copy-1 buffer into all voices at the edit cursor,
// after Yidongn has opened a gap the width of the buffer; paste 2 (Writen2)
// writes a copy-2 buffer over one voice line, flowing around its bar lines.
// Walks over columns run rightwards and continue at the wrap column of the
// next system after the line's end: FirstNoteColumn when the block starts
// at or after it, else FirstColumn.
//
// The buffer grows to whatever is copied (no fixed bound) and keeps every
// field a score file stores, so a copy and paste loses nothing; a paste
// leaves the compile-pass fields of its target cells as they were.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/score_cell.h"

namespace sonorel {

class BlockBuffer {
public:
    // The header: voicesPerSystem and columnClearMode at the copy.
    int voices = 0;
    int copyKind = 0;

    // Empties every position and the header.
    void erase();
    // Highest position that holds anything (positions count from 1).
    int size() const { return static_cast<int>(positions_.size()) - 1; }
    // Position n (from 1), rows -3..57; a row not kept is empty.
    void put(int n, int row, const ScoreCell& cell);
    ScoreCell get(int n, int row) const;
    // True when no row of position n holds anything.
    bool emptyAt(int n) const;
    // Rows -3..57 of position n, index row + 3.
    using Column = std::vector<ScoreCell>;
    void column(int n, Column& out) const;
    // The kept (non-empty) cells of position n, with their rows.
    const std::vector<std::pair<int, ScoreCell>>& cellsAt(int n) const;
    // Bytes the buffer holds (its position lists and their cells).
    std::size_t memoryBytes() const;

    static constexpr int firstRow = -3, lastRow = 57;

private:
    // Non-empty cells of one position, by row.
    std::vector<std::vector<std::pair<int, ScoreCell>>> positions_;
};

// The one block buffer of the process.
BlockBuffer& blockBuffer();

// Copies every field a score file stores from `from` to `to` (type, pitch
// byte, head, text, accidental, duration, octave count, beam mark, stem,
// dots, layer, beam level, cross-staff, curve flags) and the column offset
// a row-46 cell keeps, so a moved column keeps its place on the line.
inline void CopyStoredFields(ScoreCell& to, const ScoreCell& from)
{
    to.yingl = from.yingl;
    to.音符头 = from.音符头;
    to.符号类别 = from.符号类别;
    to.文本串 = from.文本串;
    to.升降记号 = from.升降记号;
    to.增减时线 = from.增减时线;
    to.高低音点 = from.高低音点;
    to.共组合标 = from.共组合标;
    to.共颠倒标 = from.共颠倒标;
    to.附点音符 = from.附点音符;
    to.共旋律号 = from.共旋律号;
    to.beamLevel = from.beamLevel;
    to.crossStaff = from.crossStaff;
    to.curveFlags = from.curveFlags;
    to.xOffset = from.xOffset;
}
// True when one of those fields is set.
inline bool HasStoredFields(const ScoreCell& c)
{
    return c.yingl || c.音符头 || c.符号类别 || !c.文本串.empty() || c.升降记号 || c.增减时线 || c.高低音点 ||
           c.共组合标 || c.共颠倒标 || c.附点音符 || c.共旋律号 || c.beamLevel || c.crossStaff || c.curveFlags ||
           c.xOffset != 0;
}

// The highest lastLineIndex a score may reach: line records end at line 1999.
inline constexpr int MaxLastLineIndex = 1999;
// Whether the score can grow (in its 16-line steps) until `line` is in use.
bool ScoreCanReach(int line);
// Grows the score in 16-line steps until `line` is in use, the new staff
// lines holding their voice's clef and key (SetLastLineIndex); false, with
// nothing changed, when it cannot.
bool ReachScoreLine(int line);
// Grows the score as entry or a cursor past its last line does: in 16-line
// steps until `line` is in use, the new lines getting the clef and key of
// their voice (SetLastLineIndex) and the bar lines of the current spacing.
// The growth is no edit of its own: no undo step takes it back. False, with
// nothing changed, when the score cannot grow that far.
bool GrowScoreForEntry(int line);
// The status text of an edit refused because the score cannot grow enough.
std::string ScoreTooLongText(int line);

// The cells with stored fields of one line, rows -3..57, by column: read
// row by row, in the order the grid keeps them.
class LineCells {
public:
    explicit LineCells(int line);
    // The cells of `column` (any column; outside the grid none), row ascending.
    const std::vector<std::pair<int, ScoreCell>>& at(int column) const;

private:
    int lowColumn_;
    std::vector<std::vector<std::pair<int, ScoreCell>>> columns_;
};

class EditCopy {
public:
    // Kind of the last copy: 1 after Copyn, 2 after Copyn2.
    int CopyBz = 0;
    // Set while a refit pastes into a grid just dimensioned afresh: its
    // cells are all empty, so only the buffer's non-empty cells are written.
    bool pastingIntoEmptyGrid = false;
    // Cleared while a refit copies a grid it is about to let go: marking
    // the copied columns there would write every line of it for nothing.
    bool markingCopiedColumns = true;

    void Copyn();   // copy 1: whole systems
    void Copyn2();  // copy 2: one voice line
    void Writen();  // paste 1: all voices
    void Writen2(); // paste 2: one voice line
    // Opens a gap of copiedWidth / voices columns in all voices at the edit
    // cursor; the score grows when content moves past its last line. When
    // the score cannot hold the moved content nothing moves and `refusal`
    // says why.
    void Yidongn();
    // Closes a gap of -copiedWidth / voices columns in all voices at the
    // edit cursor; content moved before the cursor is dropped.
    void Yidongna();
    // Deletes insertDeleteCount columns in the cursor's voice; bar lines stay
    // and the cells after them close up, skipping over bar columns. With
    // insertMode2Scope 0 only the bar at the cursor is touched.
    void Yidongd();
    // Inserts insertDeleteCount columns in the cursor's voice up to the next
    // bar line; what is pushed past it is dropped. No bar line: nothing.
    void Yidongc();
    // Inserts insertDeleteCount columns in the cursor's voice, content
    // flowing across bar lines (which stay); the score grows for it, or
    // nothing moves and `refusal` says why.
    void YidongE();
    // Moves the per-line texts down by one system from the system at `line`
    // (whole-line inserts with the edit-scope tools only); the last system's
    // texts go on to the system after it. Each text moved is recorded in the
    // current undo step.
    void 插入一行文本(int& line);
    // Moves the per-line texts up by one system onto the system at `line`
    // (whole-line deletes with the edit-scope tools only), recorded likewise.
    void 删除一行文本(int& line);

    // The last line paste 1 at the edit cursor reaches: Yidongn's moved
    // content and the written block.
    int PasteNeedsLastLine() const;
    // The last line paste 2 at the edit cursor reaches.
    int Paste2NeedsLastLine() const;
    // Why the last column shift moved nothing; empty after one that ran.
    std::string refusal;
};

// The one block editor of the process.
EditCopy& BlockEdit();

// Services of other parts that the block editor calls; empty ones are skipped.
// While one exists, the block editor and the refit do not redraw (the score
// is being read; its reader's caller redraws).
class QuietBlockEdit {
public:
    QuietBlockEdit();
    ~QuietBlockEdit();
    QuietBlockEdit(const QuietBlockEdit&) = delete;
    QuietBlockEdit& operator=(const QuietBlockEdit&) = delete;
};
// Clears the canvas and redraws, unless quiet.
void RedrawAfterBlockEdit();

// Pastes the block buffer at the edit cursor (Yidongn, then Writen) and
// redraws. Mode 0 opens an undo step first; mode 1 renews the undo and redo
// rings afterwards (the whole score was re-laid). The whole block lands: the
// score grows for it first, or, when it cannot, nothing changes, the status
// bar says why and the result is false.
bool RewriteAndRedraw(int& mode);
// Pastes the one-voice block buffer at the edit cursor in a new undo step
// (Writen2) and redraws; all or nothing as RewriteAndRedraw.
bool RewriteAndRedraw2();
// When the block marks are shown: empties every column marked selected on
// row 47, in one undo step, and redraws. With columnClearMode 2 a column
// holding a structure mark stays whole. The duration, beam level,
// cross-staff and curve-flag fields of cleared cells stay.
void DeleteSelectedBlock();

}  // namespace sonorel
