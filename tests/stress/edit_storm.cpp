/*
 * Runs a seeded random storm of editing actions on a fresh three-voice score and reports the first
 * broken rule it meets. Each step picks one action (placing symbols, clicks, curves, block copy
 * and paste, column shifts, voice conversion, key and metre changes, undo, redo, save and reopen)
 * and then checks the grid and settings bounds. Every checkEvery_ steps, and before voice or metre
 * changes and saves, a checkpoint undoes everything back to the baseline and redoes it to the
 * state before. The baseline moves whenever a change leaves undo's reach. The run ends with a save
 * and reopen that must give the same bytes.
 */
#include "stress/edit_storm.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <utility>

#include "app/canvas_mouse.h"
#include "app/drawing_links.h"
#include "commands/measure_keys.h"
#include "commands/undo_commands.h"
#include "edit/block_edit.h"
#include "edit/click_modes.h"
#include "edit/column_shifts.h"
#include "edit/convert_voice_count.h"
#include "edit/place_symbol.h"
#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "model/undo_rings.h"

namespace sonorel::stress {
namespace {

// The placement tools the storm picks from: notes (numbered, staff,
// percussion), the eraser, rests and marks, the key tool, the text kinds
// and the palette symbols on either side of them.
constexpr int PlacementKinds[] = {1,   1,   1,   5,   5,   -1,  42,  52,  53,  53,  54,  55,  141, 142,
                                  143, 144, 145, 146, 147, 152, 209, 210, 210, 212, 300, 303, 305, 311,
                                  317, 323, 325, 327, 329, 331, 333, 337, 341, 374, 2,   3,   7,   30};
// Note lengths the tool is given before each placement.
constexpr int Durations[] = {1, 2, 4, 8, 12, 16, 32};
// Each field is set to 2 to arm its curve tool and back to 0 after the tail, and checkBounds
// expects each to stay within 0 to 2.
constexpr int CurveFields[] = {S::slurToolState, S::tieToolState, S::tupletToolState, S::voltaToolState,
                               S::hairpinToolState};

// Where two score files part, with a little context.
std::string firstDifference(const std::string& a, const std::string& b)
{
    // i becomes the length of the common prefix. If a and b first differ at byte 100, from is 60
    // and both 60-byte excerpts cover bytes 60 to 119. If one string is a prefix of the other, i
    // is the shorter length.
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    const std::size_t from = i > 40 ? i - 40 : 0;
    return "byte " + std::to_string(i) + " of " + std::to_string(a.size()) + "/" + std::to_string(b.size()) +
           ": \"" + a.substr(from, 60) + "\" vs \"" + b.substr(from, 60) + "\"";
}

class Storm {
public:
    // Every random choice comes from this one generator, so the same seed and step count replay
    // the same actions.
    explicit Storm(std::uint64_t seed) : rng_(seed) {}

    StormResult run(int steps)
    {
        startScore();
        setBaseline(WriteScoreBytes());
        for (int step = 0; step < steps && result_.ok; ++step) {
            // Set before the action so that a failure records the step it happened in.
            step_ = step;
            act();
            if (trace_)
                std::fprintf(stderr, "%d %s (last line %d, %d voices)\n", step, action_.c_str(), lastLine(), voices());
            if (result_.ok)
                checkBounds();
            // With checkEvery_ 5 this checks after steps 4, 9, 14 and so on; with the default 1 it
            // checks after every step.
            if (result_.ok && step % checkEvery_ == checkEvery_ - 1)
                checkpoint();
        }
        if (result_.ok) {
            // Failures in the final save and reopen are charged to the last step (step 0 when no
            // steps ran).
            step_ = std::max(0, steps - 1);
            action_ = "the checks after the last step";
            saveAndReopen();
        }
        return result_;
    }

private:
    // Both bounds are inclusive.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    template <typename T, std::size_t N>
    T pickOf(const T (&a)[N])
    {
        return a[pick(0, static_cast<int>(N) - 1)];
    }

    void fail(const std::string& message)
    {
        // Only the first failure is kept; the later checks of a failed run change nothing.
        if (!result_.ok)
            return;
        result_.ok = false;
        result_.failedStep = step_;
        result_.action = action_;
        result_.message = message;
    }

    // Two numbered voices and one staff voice per system, sixteen lines.
    void startScore()
    {
        // The services the program links at start-up (undo steps of the key
        // tool, curve tokens of a reopened score, the layout refit).
        LinkDrawingServices();
        ResetScoreDefaults();
        SettingsArray& s = settings();
        s[S::voicesPerSystem] = 3;
        s[S::lastLineIndex] = 15;
        tables().setNotationKind(0, 1);
        tables().setNotationKind(1, 1);
        tables().setNotationKind(2, 2);
    }

    // Never below 1, so the block offset in act never divides by zero.
    int voices() const { return std::max(1, static_cast<int>(settings().whole(S::voicesPerSystem))); }
    int lastLine() const { return static_cast<int>(settings().whole(S::lastLineIndex)); }

    void randomCell(int& column, int& row, int& line)
    {
        const ScoreGrid& g = grid();
        column = pick(g.firstColumn(), g.lastColumn());
        // One row in ten is drawn from -3 to 57, the rest from -3 to 44.
        row = pick(0, 9) == 0 ? pick(-3, 57) : pick(-3, 44);
        // The line never exceeds the last line or the grid's upper line, and is never below 0.
        line = pick(0, std::max(0, std::min(lastLine(), g.upperLine())));
    }

    void describe(const char* what, int column = 0, int row = 0, int line = 0, int extra = 0)
    {
        std::ostringstream o;
        o << what << " column " << column << " row " << row << " line " << line << " (" << extra << ")";
        // The text becomes the failure's action and the trace line.
        action_ = o.str();
    }

    void setTool(int kind)
    {
        ToolState& t = toolState();
        t.CurrentSymbol = kind;
        t.CurrentDegree = pick(0, 7);
        t.CurrentDuration = pickOf(Durations);
    }

    // The draw of 0 to 99 splits the actions as 40 cell placements, 8 clicks, 5 double-clicks, 8
    // curves, 6 copies, 5 pastes, 3 block deletes, 6 column shifts, 2 voice conversions, 3 keys, 2
    // metres, 6 undos, 4 redos and 2 save-and-reopens.
    void act()
    {
        int column = 0, row = 0, line = 0;
        randomCell(column, row, line);
        const int what = pick(0, 99);
        if (what < 40) {
            const int kind = pickOf(PlacementKinds);
            setTool(kind);
            describe("place kind", column, row, line, kind);
            // The last argument is 1 one time in four.
            PlaceSymbolAtCell(column, row, line, pick(0, 3) == 0 ? 1 : 0);
        } else if (what < 48) {
            const int kind = pickOf(PlacementKinds);
            setTool(kind);
            ToolState& t = toolState();
            t.LastClickX = pick(0, 16000);
            t.LastClickY = pick(0, 22000);
            describe("click kind", static_cast<int>(t.LastClickX), static_cast<int>(t.LastClickY), 0, kind);
            PlaceSymbolAtClick(pick(0, 3) == 0 ? 1 : 0);
        } else if (what < 53) {
            ToolState& t = toolState();
            t.LastClickX = pick(0, 16000);
            t.LastClickY = pick(0, 22000);
            describe("double-click erase", static_cast<int>(t.LastClickX), static_cast<int>(t.LastClickY));
            CanvasDoubleClick();
        } else if (what < 61) {
            // A curve by two clicks: arm the tool, then head and tail.
            const int field = pickOf(CurveFields);
            setTool(1);
            describe("curve", column, row, line, field);
            settings()[field] = 2;
            PlaceSymbolAtCell(column, row, line, 0);
            int c2 = column + pick(-3, 6), r2 = row, l2 = pick(0, 3) == 0 ? line + pick(-1, 1) : line;
            // The tail lies 3 columns left to 6 right of the head, clamped to the grid, and on the
            // head's line or one next to it, clamped to the score's lines.
            c2 = std::clamp(c2, grid().firstColumn(), grid().lastColumn());
            l2 = std::clamp(l2, 0, lastLine());
            PlaceSymbolAtCell(c2, r2, l2, 0);
            for (int f : CurveFields)
                settings()[f] = 0;
        } else if (what < 67) {
            // A block of up to a system each way, as a user selects one (a
            // block as long as the score, pasted, would double it each time).
            const int kind = pick(1, 2);
            int c2 = 0, r2 = 0, l2 = 0;
            randomCell(c2, r2, l2);
            // With 3 voices and l2 11, 11 % 7 gives 4, and 4 minus 3 gives a line one below the
            // first corner; the offset always stays within one system's voices of the first
            // corner.
            l2 = std::clamp(line + l2 % (2 * voices() + 1) - voices(), 0, lastLine());  // no draw of its own: seeds replay
            describe("copy", column, line, c2, l2 * 10 + kind);
            settings()[S::copyKind] = static_cast<float>(kind);
            settings()[S::blockSelectionMode] = 2;
            // The block is marked by mode 8 at the first corner and mode 9 at the second, both on
            // the main row.
            RunClickMode(8, column, Row::Main, line);
            RunClickMode(9, c2, Row::Main, l2);
        } else if (what < 72) {
            const int kind = pick(1, 2);
            describe("paste", column, row, line, kind);
            settings()[S::pasteKind] = static_cast<float>(kind);
            // Paste kind 1 uses mode 6 and kind 2 uses mode 7.
            RunClickMode(kind == 1 ? 6 : 7, column, Row::Main, line);
        } else if (what < 75) {
            describe("delete block");
            DeleteSelectedBlock();
        } else if (what < 81) {
            const auto kind = static_cast<ColumnShiftKind>(pick(0, 4));
            // Shifts 1 to 4 columns in one of two scopes.
            settings()[S::insertDeleteCount] = static_cast<float>(pick(1, 4));
            settings()[S::insertMode2Scope] = static_cast<float>(pick(0, 1));
            describe("column shift", column, row, line, static_cast<int>(kind));
            ShiftColumnsAt(kind, column, row, line);
        } else if (what < 83) {
            // Renews the undo rings: check what came before, then start afresh.
            checkpoint();
            if (!result_.ok)
                return;
            const int v = voices();
            // Adds one or two voices but never goes past 16, the limit checkBounds holds; at 16
            // voices it asks for 16.
            const int to = std::min(16, v + pick(1, 2));
            describe("convert voices", v, to);
            if (ConvertVoiceCount(v, to))
                setBaseline(WriteScoreBytes());
        } else if (what < 86) {
            // Half the time the key goes in the first columns, from the grid's first column to
            // column 9, and the degree range 0 to 14 is wider than setTool's 0 to 7.
            int c = pick(0, 9) < 5 ? pick(grid().firstColumn(), 9) : column;
            setTool(210);
            toolState().CurrentDegree = pick(0, 14);
            describe("key", c, row, line);
            PlaceSymbolAtCell(c, row, line, 0);
        } else if (what < 88) {
            // The metre presets change settings, which undo does not take back.
            checkpoint();
            if (!result_.ok)
                return;
            const int beats = pick(3, 4);
            describe("metre", beats);
            ApplyMetrePreset(beats);
            // The metre change is outside undo's reach, so the baseline must be taken again after
            // it.
            rebase();
        } else if (what < 94) {
            const int n = pick(1, 8);
            describe("undo", n);
            for (int i = 0; i < n; ++i)
                PerformUndo();
        } else if (what < 98) {
            const int n = pick(1, 8);
            describe("redo", n);
            for (int i = 0; i < n; ++i)
                PerformRedo();
        } else {
            describe("save and reopen");
            saveAndReopen();
        }
    }

    void checkBounds()
    {
        // No check returns early; fail keeps only the first message.
        const ScoreGrid& g = grid();
        const SettingsArray& s = settings();
        const long long last = s.whole(S::lastLineIndex);
        const long long v = s.whole(S::voicesPerSystem);
        if (v < 1 || v > 16)
            fail("voicesPerSystem out of range: " + std::to_string(v));
        if (last < 0 || last > MaxLastLineIndex || last > g.upperLine())
            fail("lastLineIndex " + std::to_string(last) + " outside the grid (upper line " +
                 std::to_string(g.upperLine()) + ")");
        if (g.firstColumn() > g.firstNoteColumn() || g.firstNoteColumn() > g.lastColumn() ||
            g.lastColumn() > ScoreGrid::maxLastColumn)
            fail("grid columns out of order");
        // The score writer reads only the rows the grid noted as written.
        if (!g.rowMarksCover())
            fail("a cell was written in a row the grid did not note as written");
        for (int f : CurveFields)
            if (s[f] < 0 || s[f] > 2)
                fail("curve tool state out of range");
    }

    // Undoes every step, compares with the baseline, redoes every step and
    // compares with the state before.
    void checkpoint()
    {
        const std::string end = WriteScoreBytes();
        int undone = 0;
        // The count caps the loop at two more than the ring size even if UndoEnabled stays true.
        while (UndoEnabled() && undone < UndoRingSize + 2) {
            PerformUndo();
            ++undone;
        }
        const std::string start = WriteScoreBytes();
        // A ring that went round has dropped its oldest steps (its start moved):
        // the baseline is then no longer reachable, and the state reached
        // becomes the baseline.
        const bool ringWentRound = settings().whole(S::undoStart) != baselineUndoStart_;
        if (!ringWentRound && start != baseline_)
            fail("undoing every step (" + std::to_string(undone) + ") does not give the starting score: " +
                 firstDifference(baseline_, start));
        // Steps undone before the checkpoint stay undone.
        int redone = 0;
        while (RedoEnabled() && redone < undone) {
            PerformRedo();
            ++redone;
        }
        if (WriteScoreBytes() != end)
            fail("redoing every step (" + std::to_string(redone) + " of " + std::to_string(undone) +
                 ") does not give the end state");
        ++result_.checkpoints;
        // The next checkpoint compares against this undo-all state, not the end state.
        setBaseline(start);
    }

    // The undo-all state after a change undo does not reach.
    void rebase()
    {
        // The undo-all state is taken as the new baseline without comparing it with the old one.
        const std::string end = WriteScoreBytes();
        int undone = 0;
        while (UndoEnabled() && undone < UndoRingSize + 2) {
            PerformUndo();
            ++undone;
        }
        setBaseline(WriteScoreBytes());
        for (int i = 0; i < undone && RedoEnabled(); ++i)
            PerformRedo();
        if (WriteScoreBytes() != end)
            fail("redo after a metre change does not give the end state");
    }

    void saveAndReopen()
    {
        // Checks the undo history first, because the reset below starts the score afresh.
        checkpoint();
        if (!result_.ok)
            return;
        const std::string saved = WriteScoreBytes();
        ResetScoreDefaults();
        const ScoreFileResult r = ReadScoreBytes(saved, "storm.mjp");
        if (!r) {
            fail("reopening the saved score failed: " + r.reason);
            return;
        }
        const std::string again = WriteScoreBytes();
        // A round trip must be byte-identical; the reopened bytes become the baseline.
        if (again != saved)
            fail("save, reopen and save again gives other bytes: " + firstDifference(saved, again));
        setBaseline(again);
    }

    std::mt19937_64 rng_;
    StormResult result_;
    void setBaseline(std::string bytes)
    {
        baseline_ = std::move(bytes);
        // Recorded so that checkpoint can tell when the ring has dropped steps.
        baselineUndoStart_ = settings().whole(S::undoStart);
    }

    std::string baseline_;
    long long baselineUndoStart_ = 0;
    std::string action_;
    int step_ = 0;
    // Read once, when the storm is built; a value atoi reads as 0 or less becomes 1.
    int checkEvery_ = std::getenv("SONOREL_STORM_CHECK_EVERY") ? std::max(1, std::atoi(std::getenv("SONOREL_STORM_CHECK_EVERY"))) : 1;
    bool trace_ = std::getenv("SONOREL_STORM_TRACE") != nullptr;
};

}  // namespace

StormResult RunStorm(int steps, std::uint64_t seed)
{
    return Storm(seed).run(steps);
}

}  // namespace sonorel::stress
