#include "midiin/midi_keyboard_entry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "edit/bar_line_setup.h"
#include "edit/block_edit.h"
#include "edit/entry_cursor_step.h"
#include "edit/measure_check.h"
#include "edit/note_entry.h"
#include "edit/sort_chord_rows.h"
#include "midiin/bar_sounds.h"
#include "model/cell_ops.h"
#include "model/key_cells.h"
#include "model/key_clef.h"
#include "model/layout_coordinates.h"
#include "model/live_entry_state.h"
#include "model/modified_mark.h"
#include "model/pitch.h"
#include "model/process_state.h"
#include "model/score_cell.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/staff_places.h"
#include "model/toolbar_model.h"
#include "model/view_hooks.h"
#include "render/redraw_pass.h"

namespace sonorel {
namespace {

constexpr int ChordWindow = 150;  // ms x k

SettingsArray& st()
{
    return settings();
}

long long whole(int field)
{
    return settings().whole(field);
}

void redraw(long column)
{
    if (midiEntryHooks().redraw) {
        midiEntryHooks().redraw(column);
        return;
    }
    if (column == 0)
        RequestRedraw();
    else
        RedrawScore(column);
}

// The band redraw after a note written into one line alone.
void redrawLine(long column, long line)
{
    if (midiEntryHooks().redraw) {
        midiEntryHooks().redraw(column);
        return;
    }
    RedrawScore(column, line);
}

void status(const std::string& text)
{
    if (midiEntryHooks().status)
        midiEntryHooks().status(text);
    else
        ShowStatusText(text);
}

int voicesPerSystem()
{
    const long long v = whole(S::voicesPerSystem);
    return v >= 1 && v <= 16 ? static_cast<int>(v) : 1;
}

int lineAt(int displayPosition)
{
    ScoreTables& t = tables();
    if (displayPosition < -1 || displayPosition > 1999)
        return -1;
    return t.lineMap[displayPosition];
}

// Shared start of both Begin routines: the tempo, the document mark and the
// column marks.
void beginCommon()
{
    SettingsArray& s = st();
    s[S::keyboardTempo] = s[S::tempo];
    setDocumentModified(true);
    if (s.isOne(S::copyMarksShown)) {
        s[S::copyMarksShown] = 0;
        redraw(0);
        ClearColumnSelection();
    }
}

void setBeatSeconds()
{
    const double tempo = st()[S::keyboardTempo];
    // A tempo of 0 or less (a damaged setting) counts as 120.
    midiEntryState().EntryBeatSeconds = tempo > 0 ? 60.0 / tempo : 0.5;
}

void cursorToStart()
{
    LiveEntryState& live = liveEntryState();
    live.LiveCursor[0] = grid().firstNoteColumn() + 1;
    live.LiveLine = 0;
    midiEntryState().stopped = false;
}

// Scrolls the input line to the top of the view when it lies below the
// lines shown, and draws the lines shown then.
void scrollToInputLine()
{
    const int liveLine = liveEntryState().LiveLine;
    if (liveLine > whole(S::firstVisibleLine) + CurrentLineCount() - 1) {
        st()[S::firstVisibleLine] = static_cast<float>(liveLine);
        RequestVerticalScroll(liveLine, -1);
        redraw(0);
    }
}

// Steps 3 and 4 of a write: grow the score when the cursor passed its last
// line, and scroll to the input line. False when the score cannot grow.
bool growAndScroll()
{
    const int liveLine = liveEntryState().LiveLine;
    // The cursor's grid line decides; hidden lines put it after its display
    // position, which lies past the last line at least when the line does.
    if (!GrowScoreForEntry(std::max(liveLine, lineAt(liveLine)))) {
        midiEntryState().stopped = true;
        status(MsgEntryAtLastLine);
        return false;
    }
    scrollToInputLine();
    return true;
}

// Moves the input cursor on from the chord just written in (column, line),
// a chord of the held-time class given.
void advanceCursor(int column, int line, int heldClass)
{
    liveEntryState().LiveCursor[0] =
        NextEntryColumn(column, line, CursorAdvance(heldClass, static_cast<int>(whole(S::inputSpacingMode))));
    CorrectLiveCursor();
    // The cursor may have gone on to a line past the last one in use (it
    // joins the score first) or below the view.
    growAndScroll();
}

bool columnMarkAt(int column, int line)
{
    return IsStructureMark(grid().get(column, Row::Structure, line).符号类别) != 0;
}

// The chord routines of both notations on one chord state.
void noteEvent(MidiChordState& c, std::int64_t now, int note, int state, bool numbered,
               const std::function<void(int first, int last, int row, std::int64_t held, bool provisional)>& write)
{
    if (note <= 0 || note > 127)
        return;  // note 0 stands for "no note" in the chord table
    const double k = midiEntryState().EntryBeatSeconds;
    if (state == 1) {
        if (c.ChordHeld > 4)
            return;
        if (!c.open || static_cast<double>(now - c.ChordStartTime) > ChordWindow * k) {
            if (c.open)
                write(1, c.ChordCount, 0, now - c.ChordStartTime, false);
            else
                redraw(0);
            c.ChordNotes.fill(0);
            c.open = true;
            c.ChordStartTime = now;
            c.ChordCount = 1;
            c.ChordNotes[1] = note;
            c.ChordHeld = 1;
            c.NextChordRow = 23;
            write(1, 1, numbered ? 23 : 0, 0, true);
            return;
        }
        // Ten entries at most: an eleventh key reuses the tenth.
        if (c.ChordCount < 10)
            ++c.ChordCount;
        c.NextChordRow -= 6;
        c.ChordNotes[static_cast<std::size_t>(c.ChordCount)] = note;
        ++c.ChordHeld;
        write(c.ChordCount, c.ChordCount, numbered ? c.NextChordRow : 0, 0, true);
        return;
    }
    for (int i = 0; i <= 10; ++i)
        if (c.ChordNotes[static_cast<std::size_t>(i)] == note)
            --c.ChordHeld;
    if (c.ChordHeld > 0)
        return;
    if (c.open)
        write(1, c.ChordCount, 0, now - c.ChordStartTime, false);
    else
        redraw(0);
    c.open = false;
    c.ChordStartTime = 0;
    c.ChordHeld = 0;
    c.ChordCount = 0;
    c.NextChordRow = 29;
}

// Where a key of the staff chord is written: its place (none for a key the
// staff cannot hold even an octave nearer, written on the main row), or
// nowhere when a later key of the chord holds its place.
struct EntryChordPlace {
    std::optional<StaffNotePlace> place;
    bool placeTaken = false;
    friend bool operator==(const EntryChordPlace&, const EntryChordPlace&) = default;
};
using EntryChordPlaces = std::array<EntryChordPlace, 11>;

// The places of the staff chord's keys 1..last (entries 1..10) on a staff of
// that clef and key signature (SettleStaffChord): as when a later key is
// written over an earlier one, the later key keeps its place first.
EntryChordPlaces entryChordPlaces(int clef, int count, int last)
{
    const std::array<int, 11>& keys = midiEntryState().staff.ChordNotes;
    last = std::min(last, 10);
    EntryChordPlaces places;
    std::vector<StaffChordMember> notes;
    for (int i = last; i >= 1; --i) {
        const int key = keys[static_cast<std::size_t>(i)];
        EntryChordPlace& at = places[static_cast<std::size_t>(i)];
        if (key != 0)
            at.place = StaffNotePlaceOf(clef, count, key);
        // A key pressed twice in the chord is one note.
        if (at.place && std::none_of(notes.begin(), notes.end(), [key](const StaffChordMember& n) { return n.pitch == key; }))
            notes.push_back({key, *at.place});
    }
    SettleStaffChord(clef, notes);
    for (const StaffChordMember& n : notes)
        for (int i = 1; i <= last; ++i)
            if (keys[static_cast<std::size_t>(i)] == n.pitch)
                places[static_cast<std::size_t>(i)] = {n.place, !n.written};
    return places;
}

int clefCodeOfSymbol(int type)
{
    switch (type) {
    case Sym::ClefTreble: return ClefCode::Treble;
    case Sym::ClefBass: return ClefCode::Bass;
    case Sym::ClefAlto: return ClefCode::Alto;
    default: return -1;
    }
}

}  // namespace

MidiEntryState& midiEntryState()
{
    return processState<MidiEntryState>();
}

MidiEntryHooks& midiEntryHooks()
{
    return processState<MidiEntryHooks>();
}

int HeldTimeClass(std::int64_t heldMs, double k)
{
    const double h = static_cast<double>(heldMs);
    if (h >= 10 * k && h <= 135 * k)
        return 32;
    if (h >= 135 * k && h <= 300 * k)
        return 16;
    if (h >= 300 * k && h <= 600 * k)
        return 8;
    if (h >= 600 * k && h <= 1250 * k)
        return 4;
    if (h >= 1250 * k && h <= 2300 * k)
        return 2;
    if (h >= 2300 * k && h <= 3300 * k)
        return 3;
    if (h >= 3300 * k || h < 0)
        return 1;
    return 0;
}

int DurationCodeOfClass(int heldClass)
{
    switch (heldClass) {
    case 32: return 96;
    case 16: return 48;
    case 8: return 24;
    case 2: return 6;
    case 3: return 4;
    case 1: return 3;
    default: return 12;
    }
}

int CursorAdvance(int heldClass, int inputSpacingMode)
{
    const bool dense = inputSpacingMode != 0;
    switch (heldClass) {
    case 32:
    case 16: return 1;
    case 8: return dense ? 1 : 2;
    case 4: return dense ? 2 : 4;
    case 2: return dense ? 4 : 8;
    case 3: return dense ? 6 : 12;
    case 1: return dense ? 8 : 16;
    default: return 0;
    }
}

void CorrectLiveCursor()
{
    LiveEntryState& live = liveEntryState();
    const ScoreGrid& g = grid();
    const int vps = voicesPerSystem();
    const int line = lineAt(live.LiveLine);
    const int voice = line >= 0 ? line % vps : live.LiveLine % vps;
    if (live.LiveCursor[0] > g.lastColumn() - 1) {  // LastColumn is past the line's end: never drawn
        live.LiveCursor[0] = g.firstNoteColumn() + 1;
        int next = live.LiveLine + vps;
        for (int p = live.LiveLine + 1; p <= live.LiveLine + vps; ++p) {
            const int l = lineAt(p);
            if (l >= 0 && l % vps == voice && l != line) {
                next = p;
                break;
            }
        }
        live.LiveLine = next;
    } else if (live.LiveCursor[0] < g.firstNoteColumn()) {
        if (live.LiveLine <= 0) {
            live.LiveCursor[0] = g.firstNoteColumn() + 1;
            return;
        }
        int previous = live.LiveLine - vps;
        for (int p = live.LiveLine - 1; p >= live.LiveLine - vps && p >= -1; --p) {
            const int l = lineAt(p);
            if (l < 0 || (l % vps == voice && l != line)) {
                previous = p;
                break;
            }
        }
        live.LiveLine = previous < 0 ? 0 : previous;
        live.LiveCursor[0] = lineAt(previous) < 0 ? g.firstNoteColumn() + 1 : g.lastColumn() - 1;
    }
}

// ---- staff entry ----

void BeginMidiStaffInput()
{
    beginCommon();
    SettingsArray& s = st();
    const ScoreCell& key = grid().get(grid().firstColumn(), Row::KeyCell, 0);
    s[S::keyboardTranspose] = static_cast<float>(KeyToTonicStep(key.升降记号).value_or(0));
    // Each voice's clef from a clef symbol at the start of its first line;
    // with none found the clef stays.
    const int vps = voicesPerSystem();
    for (int v = 0; v < vps; ++v) {
        const std::optional<int> symbol = FindLineKeySymbol(v);
        const int clef = symbol ? clefCodeOfSymbol(*symbol) : -1;
        if (clef >= 0)
            tables().voiceClefs[v] = clef;
    }
    setBeatSeconds();
    cursorToStart();
    midiEntryState().staff = MidiChordState{};
}

void MidiStaffNoteEvent(std::int64_t timeMs, int note, int, int state)
{
    noteEvent(midiEntryState().staff, timeMs, note, state, false,
              [](int first, int last, int, std::int64_t held, bool provisional) {
                  EnterMidiChord(first, last, provisional, held);
              });
}

void EnterMidiChord(int first, int last, bool provisional, std::int64_t heldMs)
{
    MidiEntryState& es = midiEntryState();
    if (es.stopped)
        return;
    LiveEntryState& live = liveEntryState();
    SettingsArray& s = st();
    ScoreGrid& g = grid();
    bool overwrote = false;
    int column = 0, line = 0;
    int editedLine = -1;  // the line written into, -2 when notes went into several
    BarSounds before;     // what the bar sounds from the written column on
    std::vector<int> writtenRows;
    bool placeTaken = false;
    int cls = HeldTimeClass(heldMs, es.EntryBeatSeconds);
    if (s.isOne(S::midiKeyboardInput) && liveEntryState().StepInputMode == 1) {
        const int v = liveEntryState().StepInputValue;
        cls = (v == 1 || v == 2 || v == 3 || v == 8 || v == 16 || v == 32) ? v : 4;
    }
    if (provisional)
        cls = 4;
    // Key i of the chord where `places` puts it.
    auto writeKey = [&](int i, const EntryChordPlaces& places) {
        const EntryChordPlace& at = places[static_cast<std::size_t>(i)];
        if (at.placeTaken)
            return;
        const int row = at.place ? at.place->row : Row::Main;
        if (at.place && at.place->octaveSign != 0)
            if (ScoreCell* mark = g.find(column, row - 2, line))
                mark->符号类别 = static_cast<std::int16_t>(at.place->octaveSign);
        editedLine = editedLine == -1 || editedLine == line ? line : -2;
        writtenRows.push_back(row);
        ScoreCell& cell = g(column, row, line);
        if (cell.符号类别 == 0) {
            ++g(column, Row::Counter, line).符号类别;
            overwrote = false;
        } else {
            overwrote = true;
        }
        if (at.place)
            cell.升降记号 = static_cast<std::int16_t>(at.place->accidental);
        cell.增减时线 = static_cast<std::uint8_t>(DurationCodeOfClass(cls));
        cell.符号类别 = Sym::StaffNote;
        cell.音符头 = 1;
    };
    // Takes key i of the chord, written where `places` put it, out of the
    // column again: a sign or a note left behind would be read with
    // another key of the chord.
    bool cleared = false;
    auto clearKey = [&](int i, const EntryChordPlaces& places) {
        const EntryChordPlace& at = places[static_cast<std::size_t>(i)];
        if (at.placeTaken)
            return;
        const int row = at.place ? at.place->row : Row::Main;
        if (at.place && at.place->octaveSign != 0)
            if (ScoreCell* mark = g.find(column, row - 2, line); mark && mark->符号类别 == at.place->octaveSign) {
                ClearCellKeepingCompileFields(*mark);
                cleared = true;
            }
        if (ScoreCell* cell = g.find(column, row, line); cell && cell->符号类别 == Sym::StaffNote) {
            ClearCellKeepingCompileFields(*cell);
            --g(column, Row::Counter, line).符号类别;
            cleared = true;
        }
    };
    for (int i = first; i <= last; ++i) {
        // The cursor's line joins the score first: its bar lines come with it.
        if (!growAndScroll())
            return;
        column = live.LiveCursor[0];
        line = lineAt(live.LiveLine);
        if (columnMarkAt(column, line)) {
            live.LiveCursor[0] += 2;
            CorrectLiveCursor();
            column = live.LiveCursor[0];
            line = lineAt(live.LiveLine);
        }
        if (!growAndScroll())
            return;
        line = lineAt(live.LiveLine);
        const int note = es.staff.ChordNotes[static_cast<std::size_t>(std::clamp(i, 0, 10))];
        if (note == 0)
            return;
        if (!g.contains(column, 44, line) || !g.contains(column, -3, line))
            return;
        if (i == first)
            before = SoundsOfBarFrom(g, column, line);
        const ScoreCell& keyCell = g.get(g.firstColumn(), Row::KeyCell, line);
        const EntryChordPlaces places = entryChordPlaces(keyCell.音符头, keyCell.升降记号, last);
        if (i == first) {
            // A key joining the chord may move a key of it written before
            // to its own letter's row, or take its place or the rows its
            // octave sign needs: that key leaves where it stood first.
            const EntryChordPlaces earlier = entryChordPlaces(keyCell.音符头, keyCell.升降记号, first - 1);
            std::vector<int> moved;
            for (int j = 1; j < first; ++j)
                if (places[static_cast<std::size_t>(j)] != earlier[static_cast<std::size_t>(j)])
                    moved.push_back(j);
            for (int j : moved)
                clearKey(j, earlier);
            for (int j : moved)
                writeKey(j, places);
            for (int j = 1; j <= last; ++j)
                placeTaken = placeTaken || places[static_cast<std::size_t>(j)].placeTaken;
        }
        writeKey(i, places);
        if (i == last && !provisional)
            advanceCursor(column, line, cls);
    }
    if (first > last) {
        redraw(0);
        return;
    }
    if (placeTaken)
        status(MsgChordPlaceTaken);
    // An accidental given to a later note of the bar is drawn by a whole redraw.
    if (KeepSoundsOfBarFrom(g, column, line, before, writtenRows))
        overwrote = true;
    if (overwrote || cleared)
        redraw(0);
    else if (editedLine >= 0)
        redrawLine(column, editedLine);
    else
        redraw(column);
}

// ---- numbered entry ----

void BuildMidiPitchTable()
{
    MidiEntryState& es = midiEntryState();
    es.MidiPitchTable.fill(0);
    const int base = static_cast<int>(whole(S::transcriptionKey)) - 2;
    static constexpr int steps[7][2] = {{0, 1}, {2, 2}, {4, 4}, {5, 8}, {7, 16}, {9, 32}, {11, 64}};
    for (int o = -3; o <= 3; ++o)
        for (const auto& [semis, bit] : steps) {
            const int n = base + 60 + 12 * o + semis;
            if (n >= 0 && n <= 128)
                es.MidiPitchTable[static_cast<std::size_t>(n)] = bit;
        }
}

void BeginMidiJianpuInput()
{
    SettingsArray& s = st();
    // The key in force where entry starts (the voice's last numbered key
    // before it, else the score's key).
    const int transposition = KeyTranspositionAt(grid().firstNoteColumn() + 1, 0);
    s[S::transcriptionKey] = static_cast<float>(transposition + 2);
    beginCommon();
    s[S::keyboardTranspose] = static_cast<float>(transposition);
    midiEntryState().jianpu.NextChordRow = 29;
    BuildMidiPitchTable();
    setBeatSeconds();
    cursorToStart();
}

void MidiJianpuNoteEvent(std::int64_t timeMs, int note, int, int state)
{
    noteEvent(midiEntryState().jianpu, timeMs, note, state, true,
              [](int first, int last, int row, std::int64_t held, bool) {
                  MidiJianpuWriteChord(first, last, row, held);
              });
}

void MidiJianpuWriteChord(int first, int last, int rowArgument, std::int64_t heldMs)
{
    MidiEntryState& es = midiEntryState();
    if (es.stopped)
        return;
    if (first > last) {
        redraw(0);
        return;
    }
    LiveEntryState& live = liveEntryState();
    ScoreGrid& g = grid();
    bool changed = false;
    int r = 29;
    int column = 0, line = 0;
    BarSounds before;  // what the bar sounds from the written column on
    std::vector<int> writtenRows;
    for (int i = first; i <= last; ++i) {
        // The cursor's line joins the score first: its bar lines come with it.
        if (!growAndScroll())
            return;
        column = live.LiveCursor[0];
        line = lineAt(live.LiveLine);
        if (columnMarkAt(column, line)) {
            live.LiveCursor[0] += 1;
            CorrectLiveCursor();
            column = live.LiveCursor[0];
        }
        if (!growAndScroll())
            return;
        line = lineAt(live.LiveLine);
        r = rowArgument != 0 ? rowArgument : r - 6;
        if (r < -1)
            return;
        const int note = es.jianpu.ChordNotes[static_cast<std::size_t>(std::clamp(i, 0, 10))];
        if (note == 0)
            return;
        if (!g.contains(column, r - 1, line) || !g.contains(column, Row::Counter, line))
            return;
        if (i == first)
            before = SoundsOfBarFrom(g, column, line);
        int degree = es.MidiPitchTable[static_cast<std::size_t>(note)];
        bool flat = false;
        if (degree == 0 && note + 1 <= 128) {
            degree = es.MidiPitchTable[static_cast<std::size_t>(note + 1)];
            flat = degree != 0;
        }
        if (degree == 0)
            continue;  // outside the table: nothing is written
        writtenRows.push_back(r);
        ScoreCell& cell = g(column, r, line);
        if (cell.符号类别 == 0) {
            ++g(column, Row::Counter, line).符号类别;
            changed = false;
        } else if (cell.音符头 != degree) {
            changed = true;
        }
        cell.升降记号 = static_cast<std::int16_t>(flat ? Accidental::Flat : 0);
        cell.音符头 = static_cast<std::uint8_t>(degree);
        cell.符号类别 = Sym::JianpuNote;
        const int o = static_cast<int>(
            std::floor(static_cast<double>(note - 60 - (whole(S::transcriptionKey) - 2)) / 12.0));
        int mark = 0;
        switch (o) {
        case 1: mark = Sym::OctaveUp1; break;
        case 2: mark = Sym::OctaveUp2; break;
        case 3: mark = Sym::OctaveUp3; break;
        case -1: mark = Sym::OctaveDown1; break;
        case -2: mark = Sym::OctaveDown2; break;
        case -3: mark = Sym::OctaveDown3; break;
        default: mark = 0;
        }
        g(column, r - 1, line).符号类别 = static_cast<std::int16_t>(mark);
        const int cls = rowArgument != 0 ? 4 : HeldTimeClass(heldMs, es.EntryBeatSeconds);
        cell.增减时线 = static_cast<std::uint8_t>(DurationCodeOfClass(cls));
        if (i == last && rowArgument == 0)
            advanceCursor(column, line, cls);
    }
    if (rowArgument == 0 && r != Row::Main) {
        // A repeated note would make the sort undo an edit: leave such a chord unsorted.
        bool repeated = false;
        const ScoreCell& written = g.get(column, r, line);
        const int writtenMark = g.get(column, r - 1, line).符号类别;
        for (int other : ChordRows)
            if (other != r && written.音符头 != 0 && g.get(column, other, line).音符头 == written.音符头 &&
                g.get(column, other - 1, line).符号类别 == writtenMark)
                repeated = true;
        if (!repeated)
            SortChordRows(column, r, line);
        KeepSoundsOfBarFrom(g, column, line, before, writtenRows);
        redraw(0);
        return;
    }
    // An accidental given to a later note of the bar is drawn by a whole redraw.
    const bool laterNatural = KeepSoundsOfBarFrom(g, column, line, before, writtenRows);
    if (changed) {
        redraw(0);
        return;
    }
    if (whole(S::autoGrouping) == 0) {
        if (IsStaffLine(line))
            CheckMeasureDurationAlt(column, r, line);
        else
            CheckMeasureDuration(column, r, line);
    }
    if (laterNatural)
        redraw(0);
    else
        redrawLine(column, line);
}

void BeginMidiInput()
{
    if (IsStaffLine(0))
        BeginMidiStaffInput();
    else
        BeginMidiJianpuInput();
}

void MidiNoteEvent(std::int64_t timeMs, int note, int velocity, int state)
{
    if (IsStaffLine(0))
        MidiStaffNoteEvent(timeMs, note, velocity, state);
    else
        MidiJianpuNoteEvent(timeMs, note, velocity, state);
}

}  // namespace sonorel
