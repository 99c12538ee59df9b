/*
 * Turns a click on the score into grid edits for the current tool (CurrentSymbol).
 * PlaceSymbolAtClick maps the point to a cell and drops clicks in the margins; PlaceSymbolAtCell
 * then guards the clef area, picks a chord row for numbered notes, grows the score, sets the entry
 * transposition and hands active modes to the modeEntry hook. Next it opens an undo step, prepares
 * the cell and counter, and dispatches on the tool kind. State is shared through the settings
 * array: the two-click tool states and the remembered curve head. The Row::Counter cell of a
 * column is raised whenever an empty cell gets filled.
 */
#include "edit/place_symbol.h"

#include "model/instrument_set.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "edit/bar_line_setup.h"
#include "edit/begin_undo_step.h"
#include "edit/block_edit.h"
#include "edit/curve_clashes.h"
#include "edit/curve_clicks.h"
#include "edit/erase_symbol.h"
#include "edit/measure_check.h"
#include "edit/note_entry.h"
#include "edit/sort_chord_rows.h"
#include "model/cell_ops.h"
#include "model/drawing_state.h"
#include "model/key_signature_tool.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/live_entry_state.h"
#include "model/midi_output.h"
#include "model/modified_mark.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "model/undo.h"
#include "model/view_hooks.h"
#include "platform/current_midi_out.h"

namespace sonorel {
namespace {

// The state fields of the five tools that take two clicks, a head and then a tail.
constexpr int twoClickFields[] = {S::tupletToolState, S::slurToolState, S::voltaToolState, S::hairpinToolState,
                                  S::tieToolState};

// Any non-zero state counts as a two-click tool being in use.
bool anyTwoClickState()
{
    for (int f : twoClickFields)
        if (settings()[f] != 0)
            return true;
    return false;
}

// Only states 1 and 2 count as a click still waiting for its partner.
bool twoClickPending()
{
    for (int f : twoClickFields)
        if (settings()[f] == 1 || settings()[f] == 2)
            return true;
    return false;
}

bool anyScopeFlag()
{
    const SettingsArray& s = settings();
    return s[S::insertAllVoices] != 0 || s[S::insertOutsideBar] != 0 || s[S::deleteAllVoices] != 0 ||
           s[S::deleteOutsideBar] != 0;
}

void message(const char* text)
{
    if (const auto& f = placementHooks().showMessage)
        f(text);
}

// pageRepainted is set before the redraw; curve tools pass line -1 so that the band is not limited
// to one line.
void quickRedraw(int column, int line)
{
    settings()[S::pageRepainted] = 1;
    if (const auto& f = placementHooks().redrawBand)
        f(column, line);
    else
        RequestRedraw();
}

int typeAt(int column, int row, int line) { return grid().get(column, row, line).符号类别; }

// The counter cell counts the filled cells of its column; it is left alone when the column is off
// the grid.
void raiseCounter(int column, int line)
{
    if (ScoreCell* counter = grid().find(column, Row::Counter, line))
        ++counter->符号类别;
}

void setType(int column, int row, int line, int type)
{
    if (ScoreCell* cell = grid().find(column, row, line))
        cell->符号类别 = static_cast<std::int16_t>(type);
}

// The chord row a numbered note goes to. Returns false when the whole chord
// is taken (nothing is placed).
bool chooseChordRow(int column, int& row, int line, int stackMode, bool& chosen, int& clickedRow)
{
    SettingsArray& s = settings();
    // Stack mode 0 always aims at the main row.
    if (stackMode == 0)
        row = Row::Main;
    s[S::undoBeforeClear] = 0;
    // Unless the input came from mouse movement, an occupied clicked row is kept as it is and
    // chosen stays false.
    if (s[S::mouseMoveInputFlag] == 0 && typeAt(column, row, line) != 0)
        return true;
    chosen = true;
    clickedRow = row;
    // The main row is used while it holds no numbered note, or when the click was on it.
    if (typeAt(column, Row::Main, line) != Sym::JianpuNote || row == Row::Main) {
        row = Row::Main;
        return true;
    }
    // Otherwise the first row, going upward, without a numbered note takes the note; e.g. with
    // notes on the main row and row 17 and nothing on row 11, row 11 is used. When all rows hold
    // notes, nothing is placed.
    for (int r : {17, 11, 5, -1})
        if (typeAt(column, r, line) != Sym::JianpuNote) {
            row = r;
            return true;
        }
    s[S::undoBeforeClear] = 0;
    return false;
}

// Accidentals: the numbered symbol type and the staff accidental code of kinds 200..204.
struct AccidentalKind {
    int numberedType;
    int staffCode;
    bool placedOffChordRows;
};
// Indexed by tool kind - 200. Only the first two (sharp and flat) may stand off the chord rows on
// numbered lines.
constexpr AccidentalKind accidentalKinds[] = {
    {Sym::Sharp, Accidental::Sharp, true},       {Sym::Flat, Accidental::Flat, true},
    {Sym::DoubleFlat, Accidental::DoubleFlat, false}, {Sym::DoubleSharp, Accidental::DoubleSharp, false},
    {Sym::Natural, Accidental::Natural, false},
};

// The status byte already carries the channel; keys outside 0..127 send nothing, and the velocity
// is passed unmasked.
void sendShort(int status, int key, int velocity)
{
    if (key < 0 || key > 127)
        return;
    midiOut().sendShort(static_cast<std::uint32_t>(status) | (static_cast<std::uint32_t>(key) << 8) |
                        (static_cast<std::uint32_t>(velocity) << 16));
}

// The drum tool on a numbered percussion voice: the drum key of the voice's
// program and the clicked row, sounded on channel 10, and the duration mark
// of the degree button in the cell below.
void placePercussionNote(int column, int row, int line, int staffPitch)
{
    SettingsArray& s = settings();
    if (row != Row::Main)
        return;
    const int voice = line % s.voices();
    // The channel hook is called for its side effect before the voice is tested for percussion.
    if (const auto& f = midiOutputServices().AssignChannelsAndPrograms)
        f(voice);
    if (!s.isOne(S::voicePercussion + voice))
        return;
    ScoreGrid& g = grid();
    ScoreCell& cell = g(column, row, line);
    cell.附点音符 = 0;
    // The previous drum key is stopped with a velocity-0 note-on on the same channel before the
    // new one is struck.
    sendShort(0x99, static_cast<int>(s.whole(S::lastPitch)), 0);
    const int key = static_cast<int>(s.whole(S::voiceProgram + voice)) + row - 10;
    sendShort(0x99, key, NoteEntryVelocity);
    s[S::lastPitch] = static_cast<float>(key);
    s[S::noteOffPending] = 0;
    const int degree = toolState().CurrentDegree;
    int mark = 0;
    // Only degrees 1, 2, 4, 8, 16 and 32 have a duration mark; any other degree writes nothing
    // below.
    switch (degree) {
    case 1: mark = Sym::DurWhole; break;
    case 2: mark = Sym::DurDottedHalf; break;
    case 4: mark = Sym::DurHalf; break;
    case 8: mark = Sym::Dur8th; break;
    case 16: mark = Sym::Dur16th; break;
    case 32: mark = Sym::Dur32nd; break;
    default: break;
    }
    if (mark != 0 && g.contains(column, row + 1, line)) {
        ScoreCell& below = g(column, row + 1, line);
        below.音符头 = 0;
        below.yingl = 0;
        below.符号类别 = static_cast<std::int16_t>(mark);
    }
    cell.音符头 = static_cast<std::uint8_t>(degree & 0xFF);
    cell.yingl = static_cast<std::uint8_t>(staffPitch & 0xFF);
    cell.符号类别 = Sym::JianpuNote;
}

// The line tools: the first click writes the start cell (kind + 40), the
// second gives the start cell its end column.
void placeLineTool(int kind, int column, int row, int line)
{
    SettingsArray& s = settings();
    // State 2 means the tool waits for its first click: it writes the start type and remembers the
    // head. Any other state is taken as the second click.
    if (s[S::lineToolState + kind] == 2) {
        s[S::lineToolState + kind] = 1;
        setType(column, row, line, kind + 40);
        s[S::curveHeadColumn] = static_cast<float>(column);
        s[S::curveHeadLine] = static_cast<float>(line);
        s[S::curveHeadRow] = static_cast<float>(row);
        return;
    }
    s[S::lineToolState + kind] = 2;
    const int hc = static_cast<int>(s.whole(S::curveHeadColumn));
    const int hr = static_cast<int>(s.whole(S::curveHeadRow));
    const int hl = static_cast<int>(s.whole(S::curveHeadLine));
    if (ScoreCell* head = grid().find(hc, hr, hl)) {
        RecordUndoCell(hc, hr, hl);
        // Only the low 8 bits of the end column are stored, so column 300 is kept as 44.
        head->音符头 = static_cast<std::uint8_t>(column & 0xFF);
    }
    RequestRedraw();
}

}  // namespace

int AccidentalStateAt(int row, int line)
{
    const ScoreGrid& g = grid();
    // One entry per row -5..46, at index row + 5; rows with no accidental stay 0.
    int state[52] = {};  // rows -5..46
    for (int j = Row::ElementFirst; j <= Row::ElementLast; ++j)
        for (int c = g.firstColumn(); c <= g.firstNoteColumn(); ++c) {
            const int type = g.get(c, j, line).符号类别;
            if (type != Sym::Sharp && type != Sym::Flat)
                continue;
            // The mark applies to every octave of its row within the element rows, e.g. a sharp on
            // row 10 marks rows 3, 10, 17, 24 and so on. A later row can overwrite an earlier
            // row's octaves.
            for (int k = -3; k <= 3; ++k) {
                const int r = j + 7 * k;
                if (r >= Row::ElementFirst && r <= Row::ElementLast)
                    state[r + 5] = type == Sym::Sharp ? 1 : -1;
            }
            break;
        }
    return row >= -5 && row <= 46 ? state[row + 5] : 0;
}

int StaffPitchAt(int row, int line)
{
    SettingsArray& s = settings();
    // Octave shift 0 puts step 0 at key 59; the row picks only the step within the seven, not the
    // octave.
    const int base = static_cast<int>(s.whole(S::octaveShift)) * 12 + 59;
    const int acc = AccidentalStateAt(row, line);
    const int transposition = EntryTransposition();
    // Steps 0..6 give 0, 2, 4, 5, 7, 9, 11 semitones; e.g. row 9 with transposition 0 is step 2,
    // so key 63 plus the accidental at octave shift 0.
    const int step = (((row + transposition) % 7) + 7) % 7;
    const int semis = 2 * step - (step >= 3 ? 1 : 0);
    // On a percussion voice the transposition shifts the step only and is not added to the pitch.
    if (s.isOne(S::voicePercussion + line % s.voices()))
        return semis + base + acc;
    return semis + base + acc + transposition;
}

PlacementHooks& placementHooks() { return processState<PlacementHooks>(); }

void PutAccidentalOnNote(int column, int row, int line, int accidental)
{
    // The clicked column is tried first, then the one to its right; only the first staff note
    // found takes the accidental.
    for (int c : {column, column + 1}) {
        ScoreCell* cell = grid().find(c, row, line);
        if (cell && cell->符号类别 == Sym::StaffNote) {
            RecordUndoCell(c, row, line);
            // The counter is raised even though the cell was already filled; both cells are
            // recorded for undo first.
            RecordUndoCell(c, Row::Counter, line);
            cell->升降记号 = static_cast<std::int16_t>(accidental);
            raiseCounter(c, line);
            break;
        }
    }
    RequestRedraw();
}

void FindNoteWithAttribute(int column, int, int line, int layer, int duration, int dots)
{
    ScoreGrid& g = grid();
    // The row argument is ignored: every numbered or staff note of that layer in the column gets
    // the duration and dots.
    for (int r = Row::ElementFirst; r <= Row::ElementLast; ++r) {
        ScoreCell* cell = g.find(column, r, line);
        if (!cell || (cell->符号类别 != Sym::JianpuNote && cell->符号类别 != Sym::StaffNote) ||
            cell->共旋律号 != layer)
            continue;
        RecordUndoCell(column, r, line);
        cell->增减时线 = static_cast<std::uint8_t>(duration & 0xFF);
        cell->附点音符 = static_cast<std::uint8_t>(dots & 0xFF);
    }
}

void AddDotToStaffNote(int column, int row, int line)
{
    const ScoreGrid& g = grid();
    auto staffNote = [&](int c) {
        const ScoreCell* cell = g.find(c, row, line);
        return cell && cell->符号类别 == Sym::StaffNote ? cell : nullptr;
    };
    int target = 0, dots = -1;
    // The note left of the click is preferred, then the clicked column, then two to the left. In
    // the first two a note with one dot gets two, and one with none or two gets one; the farthest
    // note only gains a dot, from 0 to 1 or 1 to 2.
    if (const ScoreCell* n = staffNote(column - 1); n && n->附点音符 <= 2) {
        target = column - 1;
        dots = n->附点音符 == 1 ? 2 : 1;
    } else if (const ScoreCell* n = staffNote(column); n && n->附点音符 <= 2) {
        target = column;
        dots = n->附点音符 == 1 ? 2 : 1;
    } else if (const ScoreCell* n = staffNote(column - 2); n && n->附点音符 <= 1) {
        target = column - 2;
        dots = n->附点音符 + 1;
    }
    if (dots > 0) {
        const ScoreCell& n = *staffNote(target);
        FindNoteWithAttribute(target, row, line, n.共旋律号, n.增减时线, dots);
    }
    if (settings()[S::autoGrouping] == 0) {
        if (IsStaffLine(line))
            CheckMeasureDurationAlt(column, row, line);
        else
            CheckMeasureDuration(column, row, line);
    }
    // The new dot shows at once whatever the grouping setting.
    RequestRedraw();
}

namespace {

// A cell whose text is its own data, not a figure's tag: a volta mark (its
// label and passes) and any other mark holding a text that is not a tag.
bool keepsOwnText(const ScoreCell& cell)
{
    // A volta always keeps its text and a note never does; any other mark keeps it when its text
    // is not empty and is not one of the six tags.
    const int type = cell.符号类别;
    if (type == Sym::VoltaStart || type == Sym::VoltaEnd)
        return true;
    if (type == Sym::JianpuNote || type == Sym::StaffNote)
        return false;
    static constexpr std::string_view tags[] = {"357头", "357尾", "圆滑头", "圆滑尾", "延音头", "延音尾"};
    const std::string text = cell.文本串.str();
    return !text.empty() && std::find(std::begin(tags), std::end(tags), text) == std::end(tags);
}

}  // namespace

void SetCellType(int column, int row, int line, const std::string& value)
{
    ScoreGrid& g = grid();
    ScoreCell* cell = g.find(column, row, line);
    if (!cell)
        return;
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // A value that parses completely to a number in the int16 range sets the type, rounded, so
    // "12.6" gives 13. An empty value or one such as "12a" is taken as text.
    const bool numeric = !value.empty() && end && *end == 0 && number >= -32768 && number <= 32767;
    RecordUndoCell(column, row, line);
    if (numeric) {
        cell->符号类别 = static_cast<std::int16_t>(std::lround(number));
        return;
    }
    cell->文本串 = value;
    // The text is also copied to every other filled element cell of the column whose text is a
    // figure's tag, each recorded for undo first.
    for (int r = Row::ElementFirst; r <= Row::ElementLast; ++r) {
        ScoreCell* other = g.find(column, r, line);
        if (other && other->符号类别 != 0 && !keepsOwnText(*other)) {
            RecordUndoCell(column, r, line);
            other->文本串 = value;
        }
    }
}

void DrawCursorPreview()
{
    if (const auto& f = placementHooks().drawCursorPreview)
        f();
    settings()[S::pageRepainted] = 1;
}

void PutSymbolOnVoiceLines(int column, int row, int line, int type)
{
    SettingsArray& s = settings();
    ScoreGrid& g = grid();
    // In the clef area (unless clefs are added by hand) the symbol goes on the same row of every
    // line of the voice, up to the last line in use.
    if (s[S::clefAddingManual] == 0 && column < g.firstNoteColumn()) {
        const int voices = s.voices();
        const long long last = std::min<long long>(s.whole(S::lastLineIndex), g.upperLine());
        for (long long l = line % voices; l <= last; l += voices) {
            ScoreCell* cell = g.find(column, row, l);
            if (!cell)
                continue;
            RecordUndoCell(column, row, static_cast<int>(l));
            // The counter is raised only where the cell was empty before.
            if (cell->符号类别 == 0) {
                RecordUndoCell(column, Row::Counter, static_cast<int>(l));
                raiseCounter(column, static_cast<int>(l));
            }
            cell->符号类别 = static_cast<std::int16_t>(type);
        }
        RequestRedraw();
        return;
    }
    // Anywhere else only the clicked cell changes, and its counter is not raised.
    RecordUndoCell(column, row, line);
    setType(column, row, line, type);
}

void PutSymbolOnSystem(int type, int column, int row, int line)
{
    const int voices = settings().voices();
    // A volta mark keeps the clicked row; every other system mark goes on the structure row.
    const int r = (type == Sym::VoltaStart || type == Sym::VoltaEnd) ? row : Row::Structure;
    const int first = line / voices * voices;
    for (int l = first; l < first + voices; ++l) {
        ScoreCell* cell = grid().find(column, r, l);
        if (!cell)
            continue;
        RecordUndoCell(column, Row::Counter, l);
        if (cell->符号类别 == 0)
            raiseCounter(column, l);
        RecordUndoCell(column, r, l);
        cell->符号类别 = static_cast<std::int16_t>(type);
    }
}

bool CellAtPoint(double x, double y, int& column, int& row, int& line)
{
    const long first = static_cast<long>(settings().whole(S::firstVisibleLine));
    // The y coordinate gives a position on screen counted from the first visible line; the line
    // map turns it into a grid line, and unmapped positions refuse the click.
    const std::optional<long> position = LineAtY(first, y);
    if (!position)
        return false;
    auto& map = tables().lineMap;
    if (!map.contains(*position))
        return false;
    line = map[*position];
    column = static_cast<int>(XToColumn(x, line));
    row = static_cast<int>(RowAtY(first, y));
    return true;
}

void PlaceSymbolAtClick(int stackMode)
{
    SettingsArray& s = settings();
    if (s[DragToolOnField] == 1)
        return;
    // The note-off of the previous entry is sent first, whatever the click turns out to be.
    SendStoredNoteOff();
    const ToolState& tool = toolState();
    const double x = static_cast<double>(tool.LastClickX), y = static_cast<double>(tool.LastClickY);
    int column = 0, row = 0, line = 0;
    if (!CellAtPoint(x, y, column, row, line))
        return;
    const ScoreGrid& g = grid();
    if (column > g.lastColumn() || column < g.firstColumn())
        return;
    // With octave button 6 the note tool always snaps to the main row.
    if (s.whole(S::octaveButton) == 6 && row != Row::Main && tool.CurrentSymbol == 1)
        row = Row::Main;
    if (row > 46 || row < -3)
        return;
    // Clicks less than four 60-unit steps below the score top are dropped, e.g. below = 200 gives
    // 3 and is dropped, while 240 gives 4 and passes; the last column is also refused.
    const double below = y + 30 - static_cast<double>(drawingState().PageShiftY) - layoutMetrics().ScoreTop;
    if (std::trunc(below / 60) < 4 || column > g.lastColumn() - 1)
        return;
    // A click within 300 twips of the canvas bottom is dropped, but only when the height hook is
    // set.
    if (const auto& height = placementHooks().canvasHeightTwips; height && y > height() - 300)
        return;
    PlaceSymbolAtCell(column, row, line, stackMode);
}

bool PlaceSymbolAtCell(int column, int row, int line, int stackMode)
{
    SettingsArray& s = settings();
    ScoreGrid& g = grid();
    int kind = toolState().CurrentSymbol;
    if (!g.contains(column, row, line) || !g.contains(column, Row::Counter, line) || row < -3 || row > 46)
        return false;

    // The clef and key area takes only the key tool and the erasers.
    if (s[S::protectMode] == 0 && column < g.firstNoteColumn() && s[S::blockSelectionMode] == 0 &&
        s[S::manualBeamToolState] == 0 && s[S::blockSelectStep] == 0) {
        // In the clef and key area only tools 210, 53 and 54 act, and only when no two-click tool
        // or scope flag is set.
        if (anyTwoClickState() || (kind != 210 && kind != 53 && kind != 54) || anyScopeFlag())
            return false;
    }

    bool chordRowChosen = false;
    int clickedRow = row;
    // A numbered note chooses its chord row here unless a two-click tool awaits its tail, and it
    // is refused when the chord is full.
    if (kind == 1 && !twoClickPending() && !chooseChordRow(column, row, line, stackMode, chordRowChosen, clickedRow))
        return false;

    // A line the screen shows past the last one in use joins the score, so
    // the file keeps what is placed there.
    if (!GrowScoreForEntry(line))
        return false;
    setDocumentModified(true);
    bool copyMarksCleared = false;
    // Removing the copy marks needs a full redraw, which finish asks for later.
    if (s.isOne(S::copyMarksShown)) {
        s[S::copyMarksShown] = 0;
        ClearColumnSelection();
        copyMarksCleared = true;
    }
    liveEntryState().LiveCursor[0] = column;
    liveEntryState().LiveLine = static_cast<int>(tables().lineMap2.contains(line) ? tables().lineMap2[line] : 0);
    // With MIDI keyboard input on, the click only moves the live cursor.
    if (s.isOne(S::midiKeyboardInput))
        return false;
    // Set before StaffPitchAt, which reads it.
    EntryTransposition() = KeyTranspositionAt(column, line);
    const int staffPitch = StaffPitchAt(row, line);
    if (row == 0)
        return false;

    // The modes of other tools, in their order.
    const std::pair<int, bool> modes[] = {
        {1, s.isOne(S::connectPointsMode)},
        {2, s.isOne(S::insertAllVoices) || s.isOne(S::insertMode)},
        {3, s.isOne(S::deleteAllVoices)},
        {4, s.isOne(S::insertOutsideBar)},
        {5, s.isOne(S::deleteOutsideBar)},
        {6, s[S::blockSelectStep] == 1},
        {7, s[S::blockSelectStep] == 2},
        {8, s[S::blockSelectionMode] == 2},
        {9, s[S::blockSelectionMode] == 1},
        {10, s[S::manualBeamToolState] == 2},
        {11, s[S::manualBeamToolState] == 1},
        {12, kind == 54},
    };
    // The first mode that is on takes the click. Mode 12 erases the curve at the cell. Insert mode
    // alone still lets the click go on to later modes and to the general path.
    for (auto [entry, on] : modes) {
        if (!on)
            continue;
        if (entry == 12) {
            EraseCurveAt(column, row, line);
            return true;
        }
        if (const auto& f = placementHooks().modeEntry)
            f(entry, column, row, line);
        if (entry == 2 && s.isOne(S::insertMode))
            continue;
        return true;
    }

    // The general path.
    if (kind == 53 && EraseSymbolAt(column, row, line) == 1)
        return true;
    // A column with a bar line or system mark refuses every tool except the system and bar marks,
    // kinds 152 and up to it, and kinds 200 and above, unless the volta tool is in use.
    if (s[S::voltaToolState] == 0 && typeAt(column, Row::Structure, line) != 0 &&
        !((kind >= 141 && kind <= 152) || kind >= 200))
        return false;

    // While a curve tool awaits its tail, the click snaps to the row of its head.
    if (s[S::tupletToolState] == 1 || (s[S::slurToolState] == 1 && !IsStaffLine(line)) ||
        s[S::voltaToolState] == 1 || s[S::tieToolState] == 1)
        row = static_cast<int>(s.whole(S::curveHeadRow));
    if (s[S::toolSubMode] == 0) {
        if (kind == 209)
            row = Row::Main;
        else if (kind == 327 || kind == 329)
            row = row > 22 ? 30 : 16;
    }
    if (!anyTwoClickState()) {
        if (kind == 977)
            row = 20;
        else if (kind == 210 && line == 0 && column < 10) {
            row = Row::KeyCell;
            column = 2;
        }
    }
    // Row 45 holds only bar lines and system marks (a score file that has
    // anything else there is read with it on row 44) and row 46 the column's
    // cell count: any other symbol clicked there stands on the last element
    // row. The bar and system tools, the eraser and the key tool pick their
    // own rows.
    const bool picksOwnRow = !anyTwoClickState() && (kind == 52 || (kind >= 141 && kind <= 151) || kind == 53 ||
                                                     kind == 210);
    if (row > Row::ElementLast && !picksOwnRow)
        row = Row::ElementLast;
    // The neighbour rows must be on the grid because they are recorded for undo next.
    if (!g.contains(column, row - 1, line) || !g.contains(column, row + 1, line))
        return false;
    // A slur, tie or tuplet never goes over another curve's mark: refused
    // before the preparation changes anything. A tie's head on a note that
    // ends a tie writes nothing either (its tail click chains the two).
    if (RefuseClashingCurveClick(column, row, line) || TakeTieChainHead(column, row, line))
        return true;

    // The undo step opens before any cell changes; the key tool records its own cells.
    if (kind != 210) {
        BeginUndoStep();
        RecordUndoCell(column, row - 1, line);
        RecordUndoCell(column, row + 1, line);
        RecordUndoCell(column, row, line);
        RecordUndoCell(column, Row::Counter, line);
    }
    // Bar tools skip this unless a two-click tool is in use. An empty cell raises the counter; a
    // filled one is cleared unless it holds a note, which keeps its content so that marks can be
    // added to it.
    if (anyTwoClickState() || !(kind == 52 || (kind >= 141 && kind <= 147))) {
        const int type = typeAt(column, row, line);
        // The key tool counts the cells it fills itself, each recorded for
        // undo before it changes.
        if (type == 0 && kind != 210)
            raiseCounter(column, line);
        else if (type != Sym::JianpuNote && type != Sym::StaffNote && kind != 210 && kind != 976)
            ClearCell(column, row, line);  // the text tool clears only once its dialog is accepted
    }
    // The line tools write here and then go on through the dispatch below.
    if (kind >= 30 && kind <= 40)
        placeLineTool(kind, column, row, line);
    // Marks that the note went to another chord row than the one clicked.
    if (chordRowChosen && clickedRow != Row::Main)
        s[S::undoBeforeClear] = 1;

    // The band redraw, kept to the clicked line unless the click may have
    // written into other lines too: a curve or span tool writes at its head
    // (on another line, or a volta's on every line of the system).
    const bool curveTool = anyTwoClickState();
    auto finish = [&] {
        quickRedraw(column, curveTool ? -1 : line);
        if (copyMarksCleared)
            RequestRedraw();
        return true;
    };

    // A curve or span click ends here, with or without the band redraw.
    switch (PlaceCurveClick(column, row, line)) {
    case CurveClick::QuickRedraw: return finish();
    case CurveClick::Ended: return true;
    case CurveClick::None: break;
    }

    if (kind > 999) {
        setType(column, row, line, InstrumentInputCode(kind));
        RequestRedraw();
        return true;
    }
    if (kind == 976) {
        if (const auto& f = placementHooks().modeEntry)
            f(kind, column, row, line);
        return true;
    }
    if (kind == 977) {
        s[S::graceColumn] = static_cast<float>(column);
        s[S::graceLine] = static_cast<float>(line);
        setType(column, row, line, Sym::GraceBefore);
        if (const auto& f = placementHooks().graceNoteDialog)
            f(column, line);
        RequestRedraw();
        return true;
    }
    if (kind == 374) {
        setType(column, row, line, 124);
        return finish();
    }
    if (kind == 327 || kind == 329) {
        setType(column, row, line, kind - 200);
        RequestRedraw();
        return true;
    }
    // These kinds place type kind - 200, e.g. 305 gives 105 and 325 gives 125.
    if ((kind >= 331 && kind <= 341 && kind % 2 == 1) || kind == 325 ||
        kind == 300 || (kind >= 303 && kind <= 323 && kind % 2 == 1)) {
        setType(column, row, line, kind - 200);
        return finish();
    }
    if (kind == 212) {
        setType(column, row, line, Sym::Type18);
        return finish();
    }
    if (kind == 210) {
        PlaceKeySignature(column, row, line);
        return true;
    }
    if (kind == 209) {
        setType(column, row, line, Sym::MeasureRepeat);
        return finish();
    }
    if (kind >= 200 && kind <= 204) {
        const AccidentalKind& a = accidentalKinds[kind - 200];
        if (IsStaffLine(line)) {
            PutAccidentalOnNote(column, row, line, a.staffCode);
            return true;
        }
        // On a numbered line off the chord rows a sharp or flat is still placed, with a message;
        // the other accidentals write nothing.
        if (!IsChordRow(row)) {
            if (!a.placedOffChordRows)
                return true;
            message(MsgAccidentalNoNote);
        }
        PutSymbolOnVoiceLines(column, row, line, a.numberedType);
        return finish();
    }
    if (kind == 152) {
        setType(column, row, line, Sym::Mark91);
        return finish();
    }
    // System marks (types 241..251) are refused in a column that holds a note, and go on every
    // line of the system otherwise.
    if (kind >= 141 && kind <= 151) {
        if (ColumnHasNote(column, line))
            return true;
        PutSymbolOnSystem(kind + 100, column, row, line);
        DrawCursorPreview();
        RequestRedraw();
        return true;
    }
    if (kind == 55) {
        ScoreCell& cell = g(column, row, line);
        // Only a staff note takes the new layer; the redraw runs either way.
        if (cell.符号类别 == Sym::StaffNote)
            cell.共旋律号 = static_cast<std::uint8_t>(toolState().StaffEntryMode);
        RequestRedraw();
        return finish();
    }
    if (kind == 52) {
        if (ColumnHasNote(column, line))
            return true;
        PutSymbolOnSystem(Sym::BarLine, column, row, line);
        DrawCursorPreview();
        RequestRedraw();
        s[S::pageRepainted] = 1;
        return true;
    }
    if (kind == 42) {
        if (IsStaffLine(line)) {
            AddDotToStaffNote(column, row, line);
            return true;
        }
        if (!IsChordRow(row))
            return true;
        // A dot that does not follow a chord-row symbol is still placed, after the message.
        if (!IsChordRowType(typeAt(column - 1, row, line)))
            message(MsgDotPlacement);
        setType(column, row, line, Sym::Dot);
        if (s[S::autoGrouping] != 0)
            return finish();
        CheckMeasureDuration(column, row, line);
        RequestRedraw();
        return true;
    }
    if (kind == 5)  // staff notes reach the grid through the MIDI keyboard only
        return finish();
    if (kind == 1) {
        // A written note has already been redrawn by EnterJianpuNote; a rest or a refused entry
        // still gets the band redraw.
        if (EnterJianpuNote(column, row, line))
            return true;
        return finish();
    }
    if (kind == -1) {
        // The drum tool acts only on the main row.
        if (row != Row::Main)
            return true;
        placePercussionNote(column, row, line, staffPitch);
        return finish();
    }
    // Any other kind keeps only the cell preparation done above and redraws the band.
    return finish();
}

}  // namespace sonorel
