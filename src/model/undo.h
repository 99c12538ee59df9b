#pragma once
// Undo steps: before an edit changes a cell it records the cell's content in
// the current step; undoing writes the saved contents back.
//
// A step (Ctrlz) is a list of saved cells. Restoring runs from the last saved
// cell to the first, so a cell saved several times in one step ends with its
// earliest content: the state before the whole edit. Every field an edit can
// change is saved and restored; the compile-pass fields (midiKey, noteMs,
// soundMs, velocity) keep their current values until the next compile.

#include <QVariant>
#include <cstdint>
#include <string>
#include <vector>

#include "model/score_cell.h"

namespace sonorel {

// One saved cell.
struct SavedCell {
    int X = 0;            // column (any column of the grid, also above 255)
    int Y = 0;            // row
    int Line = 0;         // line
    int viewTopLine = 0;  // firstVisibleLine when the cell was saved
    ScoreCell content;    // the cell as it was
};

// Writes a saved content into a cell: every field but the compile-pass ones.
void RestoreCellContent(ScoreCell& cell, const ScoreCell& saved);

// One move of a line's text (the text typed in a line's text box) to another
// line, as edits that move whole lines move their texts: line `from`'s text
// goes to line `to`, whose own text is kept, and `from` takes `left`.
// Undoing moves the text back from `to` to `from`, gives `to` its kept text
// and keeps what `from` held as `left`; redoing moves it on again. Texts are
// moved rather than written back from saved copies, because typing a line's
// text is no undo step: a text typed after the edit goes back and forth with
// its line instead of being lost.
struct LineTextMove {
    int from = 0;
    int to = 0;
    std::string kept;  // the text line `to` held before the move
    std::string left;  // the text line `from` holds after the move
};

// One undo or redo step.
class Ctrlz {
public:
    // Number of saved cells and line-text moves; 0 for a new step.
    int count() const { return static_cast<int>(cells_.list.size() + moves_.size()); }
    // True when the step holds nothing to put back (no cell, text or length).
    bool empty() const { return cells_.list.empty() && moves_.empty() && lastLine_ < 0; }
    const std::vector<SavedCell>& cells() const { return cells_.list; }
    const std::vector<LineTextMove>& lineTextMoves() const { return moves_; }

    // Set by the caller before Back: 1 = being undone (the step lives in the
    // undo ring), 2 = being redone (it lives in the redo ring). Back sets it to 0.
    int Ctrlbz = 0;

    // Appends one saved cell, with the current firstVisibleLine. A cell joined
    // while no step is being restored marks the last action as a new edit.
    void Join(int x, int y, int line, const ScoreCell& content);
    // As Join, but a cell the step already holds is not saved again: restoring
    // ends with the first content saved, so a later one would change nothing.
    // It still counts as the last cell joined (for the view undo scrolls to).
    void JoinOnce(int x, int y, int line, const ScoreCell& content);
    // Room for `more` saved cells, for an edit that knows it records many.
    void reserve(std::size_t more);
    // Appends one line-text move, made after the moves the step holds.
    void JoinLineTextMove(const LineTextMove& move);
    // Keeps the score's last line index from before an edit that grows the
    // score; the first one kept in a step stays. Undoing puts it back, so the
    // lines the edit added go again.
    void JoinLastLine(int lastLine)
    {
        if (lastLine_ < 0)
            lastLine_ = lastLine;
    }

    // Marks a step that gives the key cells of a voice from line `line` on
    // (the first line past the score's end) a new key: the lines that join
    // the score later take it from their line before. Restoring the step
    // gives each such line, from `line` to the score's end and past it where
    // a line that left the score holds one, the key cell of its line before
    // again, as joining gave it; the lines whose key cell the step holds keep
    // what it puts back.
    void JoinKeyCarry(int line) { keyCarryFrom_ = line; }

    // Writes the saved cells back into the score, last saved first. While
    // undoing, each cell's present content goes to the current redo step
    // first. Line texts move back, last move first, and the moves go to the
    // redo step; a redo step moves them on again, first move first, and
    // gives them back to the undo step it redoes. Scrolls to the saved view when the last saved line lies outside
    // lines 1..3 below the top of the view, then redraws. An empty step does
    // nothing.
    void Back();

    // Values a caller may keep with the step; the program itself stores nothing here.
    QVariant Index;
    QVariant Time;

private:
    // A number no other step holds, naming the step in the index of saved
    // cells that JoinOnce keeps; a copy of a step gets a number of its own.
    class Serial {
    public:
        Serial() : value_(next()) {}
        Serial(const Serial&) : value_(next()) {}
        Serial& operator=(const Serial&)
        {
            value_ = next();
            return *this;
        }
        std::uint64_t value() const { return value_; }

    private:
        static std::uint64_t next();
        std::uint64_t value_;
    };

    // The saved cells. A step that is replaced (a new edit reuses its slot,
    // the rings are emptied) leaves its memory to the next step that grows,
    // so a large edit does not fault in fresh pages each time.
    struct CellList {
        std::vector<SavedCell> list;
        CellList() = default;
        CellList(const CellList&) = default;
        CellList(CellList&&) = default;
        CellList& operator=(const CellList& other)
        {
            if (this != &other) {
                leaveMemory();
                list = other.list;
            }
            return *this;
        }
        CellList& operator=(CellList&& other) noexcept
        {
            if (this != &other) {
                leaveMemory();
                list = std::move(other.list);
            }
            return *this;
        }
        ~CellList() = default;
        // Room for at least `cells` saved cells, from left memory when it holds enough.
        void reserve(std::size_t cells);
        void leaveMemory() noexcept;
    };

    void append(int x, int y, int line, const ScoreCell& content, int viewTopLine);

    CellList cells_;
    std::vector<LineTextMove> moves_;
    int lastLine_ = -1;  // -1: the step did not change the score's length
    int keyCarryFrom_ = -1;  // JoinKeyCarry's line; -1 none
    // The last cell joined: undo scrolls to its view.
    int lastJoinedLine_ = 0;
    int lastJoinedViewTop_ = 0;
    Serial serial_;
};

// Saves the current content of cell (column, row, line) into the current undo
// step (slot undoPos of the undo ring), once per step: a cell the step holds
// already keeps its first (oldest) content. A position outside the grid holds
// no cell and saves nothing.
void RecordUndoCell(int column, int row, int line);
// Makes room in the current undo step for `cells` more saved cells.
void ReserveUndoCells(std::size_t cells);
// Moves the text of line `from` to line `to` (whose text goes) and records
// the move in the current undo step; `from` is left empty. Lines outside the
// text table move nothing.
void MoveLineTextWithUndo(int from, int to);
// Saves the score's last line index into the current undo step, before an
// edit makes the score longer.
void RecordUndoLastLine();
// Marks the current undo step as one whose key reaches the lines of line
// `line`'s voice that join the score later (Ctrlz::JoinKeyCarry).
void RecordUndoKeyCarry(int line);

}  // namespace sonorel
