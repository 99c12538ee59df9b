/*
 * Turns mouse events on the score canvas into sounding, editing and dragging. CanvasPress records
 * the press in the settings array and canvasMouseState, then starts a drag in drag mode, or
 * prepares the tool's pitch: it sends a note-on and keeps the matching note-off. CanvasRelease
 * sends that note-off and routes left, middle and right releases. CanvasMove re-enters CanvasPress
 * with SlideSounding set while a press is held, and may change the degree by row.
 * CanvasDoubleClick erases the cell of the last click. CanvasDrop moves the dragged cell.
 */
#include "app/canvas_mouse.h"

#include "model/jianpu_note_pitch.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/canvas_placement.h"
#include "commands/right_click_cycle.h"
#include "commands/run_toolbar_command.h"
#include "commands/undo_commands.h"
#include "edit/bar_line_setup.h"
#include "edit/begin_undo_step.h"
#include "edit/note_entry.h"
#include "edit/place_symbol.h"
#include "model/cell_ops.h"
#include "model/drawing_state.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/midi_output.h"
#include "model/modified_mark.h"
#include "model/palette_glyphs.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"
#include "model/undo.h"
#include "model/view_hooks.h"
#include "platform/current_midi_out.h"
#include "render/output_primitives.h"

namespace sonorel {
namespace {

// This is the note-on velocity while the soundWhileEditing field is 0; other values send velocity
// 0, which MIDI treats as note-off. Prepared note-offs always carry it.
constexpr int Velocity = 119;

// Packs a short MIDI message with the low byte first: status, then key, then velocity, each data
// byte masked to 7 bits. Example: packed(0x90, 60, 119) gives 0x773C90.
std::uint32_t packed(int status, int key, int velocity)
{
    return static_cast<std::uint32_t>(status) | (static_cast<std::uint32_t>(key & 0x7F) << 8) |
           (static_cast<std::uint32_t>(velocity & 0x7F) << 16);
}

bool validKey(int key) { return key >= 0 && key <= 127; }

void send(std::uint32_t message)
{
    // A zero message means nothing is prepared, as when preparePitch found the pitch out of range.
    if (message != 0)
        midiOut().sendShort(message);
}

// Semitones of a degree above the reference; -1 for no degree.
int degreeSemitones(int degree)
{
    // DegreeSemitones gives 0 for a degree with no pitch, and callers test for the -1 this maps it
    // to.
    const int semis = DegreeSemitones(degree);
    return semis == 0 ? -1 : semis;
}

// Maps the octave-button value to semitones: 1, 2 and 5 raise the pitch by one, two and three
// octaves; 3, 4 and 6 lower it by the same amounts; any other value leaves it.
int octaveOffset(long long button)
{
    switch (button) {
    case 1: return 12;
    case 2: return 24;
    case 3: return -12;
    case 4: return -24;
    case 5: return 36;
    case 6: return -36;
    default: return 0;
    }
}

// True while any of these tool or mode fields is nonzero; the press then sends and prepares no
// note.
bool toolStateBlocksSounding()
{
    const SettingsArray& s = settings();
    for (int f : {S::blockSelectionMode, S::manualBeamToolState, S::blockSelectStep, S::insertAllVoices,
                  S::insertOutsideBar, S::deleteAllVoices, S::deleteOutsideBar, S::slurToolState,
                  S::voltaToolState, S::hairpinToolState, S::tupletToolState, S::tieToolState})
        if (s[f] != 0)
            return true;
    return false;
}

// With assign, AssignChannelsAndPrograms (when set) picks the channel for the voice; otherwise the
// voice number is the channel. Either way it is clamped to 0..15, so voice 20 plays on channel 15.
int channelOf(int voice, bool assign)
{
    int channel = voice;
    if (assign)
        if (const auto& f = midiOutputServices().AssignChannelsAndPrograms)
            channel = f(voice);
    return std::clamp(channel, 0, 15);
}

// Ends the previous drum note and sounds (while sliding) the new one on channel 10.
void drumTail(int key, int velocity)
{
    SettingsArray& s = settings();
    CanvasMouseState& m = canvasMouseState();
    // The last drum key lives in the lastPitch setting. It is ended (status 0x99, velocity 0) and
    // the new key sounded only while sliding.
    const int last = static_cast<int>(s.whole(S::lastPitch));
    if (m.SlideSounding == 1 && validKey(last))
        send(packed(0x99, last, 0));
    // lastPitch is updated even when nothing sounds, so a later slide ends the key that was set
    // last.
    s[S::lastPitch] = static_cast<float>(key);
    if (m.SlideSounding == 1 && validKey(key))
        send(packed(0x99, key, velocity));
    // A drum note leaves no note-off pending for the timer.
    s[S::noteOffPending] = 0;
}

// Step 11 of the press: the pitch of the current note tool at the hit cell.
void preparePitch(const CanvasHit& hit)
{
    SettingsArray& s = settings();
    CanvasMouseState& m = canvasMouseState();
    const ToolState& tool = toolState();
    const int voice = hit.line % s.voices();
    const bool drums = s.isOne(S::voicePercussion + voice);
    const int velocity = s[S::soundWhileEditing] == 0 ? Velocity : 0;
    const bool sounding = m.SlideSounding == 1;
    // CurrentSymbol 1 takes the pitch from the current degree; -1 (below) takes the drum key from
    // the hit row.
    if (tool.CurrentSymbol == 1) {
        const int semis = degreeSemitones(tool.CurrentDegree);
        if (semis < 0)
            return;
        // Drum voices ignore the key transposition at the cell.
        const int transposition = drums ? 0 : KeyTranspositionAt(hit.column, hit.line);
        // Example: degree semitones 1, no transposition, octave button 1 and no octaveMarkShift
        // give 59 + 1 + 12 = 72.
        const int pitch = 59 + transposition + semis + octaveOffset(s.whole(S::octaveButton)) +
                          12 * static_cast<int>(s.whole(S::octaveMarkShift));
        if (toolStateBlocksSounding())
            return;
        const int channel = channelOf(voice, sounding);
        if (!drums) {
            if (s.noteOffDue()) {
                // The note placed last is still waiting for its note-off: end it
                // now, since the timer will not once the flag is cleared.
                if (sounding)
                    SendStoredNoteOff();
                s[S::noteOffPending] = 1;
            }
            // An out-of-range pitch clears the prepared note-off, so the release sends nothing.
            if (!validKey(pitch)) {
                m.preparedNoteOff = 0;
                return;
            }
            // The note-off is kept for the release or the next slide step, whether or not a
            // note-on goes out now.
            m.preparedNoteOff = packed(0x80 + channel, pitch, Velocity);
            if (sounding)
                send(packed(0x90 + channel, pitch, velocity));
            return;
        }
        // The voice's voiceProgram setting offsets the drum key: pitch 72 with program 38 gives
        // key 50.
        drumTail(pitch + static_cast<int>(s.whole(S::voiceProgram + voice)) - 60, velocity);
        return;
    }
    if (tool.CurrentSymbol == -1) {
        if (!drums || toolStateBlocksSounding())
            return;
        channelOf(voice, sounding);
        // Here the key is the row plus the voice's program minus 10: row 5 with program 38 gives
        // key 33.
        drumTail(hit.row + static_cast<int>(s.whole(S::voiceProgram + voice)) - 10, velocity);
    }
}

// Records the pressed cell, or the structure cell of its column, as the drag source, then starts
// the drag through beginDrag; an empty cell in a column with no structure mark starts nothing.
void pickUp(const CanvasHit& hit, double x, double y)
{
    const ScoreGrid& g = grid();
    CanvasMouseState& m = canvasMouseState();
    int row = hit.row;
    // An octave-dot cell is taken as the cell of the next row.
    if (IsOctaveDotType(g.get(hit.column, row, hit.line).符号类别) == 1)
        ++row;
    bool picked = false;
    if (g.get(hit.column, row, hit.line).符号类别 != 0) {
        m.DragSourceColumn = hit.column;
        m.DragSourceRow = row;
        m.DragSourceLine = hit.line;
        picked = true;
    }
    // A structure mark in the column wins over the pressed cell.
    if (g.get(hit.column, Row::Structure, hit.line).符号类别 != 0) {
        m.DragSourceColumn = hit.column;
        m.DragSourceRow = Row::Structure;
        m.DragSourceLine = hit.line;
        picked = true;
    }
    if (!picked)
        return;
    m.dragging = true;
    if (const auto& f = canvasMouseHooks().beginDrag)
        f(x, y);
}

// Puts octaveButton back to 0 and unpresses the six octave keys of toolbar 0.
void releaseOctaveButtons()
{
    settings()[S::octaveButton] = 0;
    for (const char* key : {"a7", "a8", "a9", "a10", "a55", "a56"})
        toolBarModel().setPressed(0, key, false);
}

// The command runs only when the button is not already at that value, so moves within one band do
// not run it again.
void octaveStep(const char* key, int value)
{
    if (settings().whole(S::octaveButton) != value)
        RunToolbarCommand(key, 0);
}

// Slide to pitch: the row under a held pointer chooses degree and octave.
void slideToPitch(int row)
{
    // Rows under 22 and rows over 24 each map, in bands of 7 rows, to a degree and an octave
    // button; rows 22 to 24 choose nothing. Example: row 14 gives band 1, degree 1 and a7; row 30
    // gives band 0, degree 2 and a9.
    SettingsArray& s = settings();
    int degree = -1;
    if (row < 22) {
        const int k = (21 - row) / 7;
        degree = (((22 - row) % 7) + 7) % 7;
        switch (k) {
        case 0:
            if (s.whole(S::octaveButton) != 0)
                releaseOctaveButtons();
            break;
        case 1: octaveStep("a7", 1); break;
        case 2: octaveStep("a8", 2); break;
        case 3: octaveStep("a55", 5); break;
        default: break;
        }
    } else if (row > 24) {
        const int k = (row - 25) / 7;
        degree = (((46 - row) % 7) + 7) % 7;
        switch (k) {
        case 0: octaveStep("a9", 3); break;
        case 1: octaveStep("a10", 4); break;
        case 2: octaveStep("a56", 6); break;
        default: break;
        }
    }
    if (degree < 0)
        return;
    s[S::mouseMoveInputFlag] = 1;
    // Degree 0 runs a30, degree 6 runs a36, on toolbar 1.
    RunToolbarCommand("a" + std::to_string(30 + degree), 1);
    SetInsertCursorMetrics();
    s[SlidePitchChangedField] = 1;
}

bool slideAllowed(int row, double y)
{
    const SettingsArray& s = settings();
    if (s[S::mouseButtonDown] != 1 || row == Row::Main || s[S::slidePitchPick] != 0 ||
        toolState().CurrentSymbol != 1 || s[S::toolSubMode] == 9)
        return false;
    for (int f : {S::tupletToolState, S::slurToolState, S::voltaToolState, S::hairpinToolState, S::tieToolState})
        if (s[f] == 1 || s[f] == 2)
            return false;
    // The 45 is measured in canvas y units from PressY, the y of the gesture's first press, so a
    // small drift does not change the pitch.
    return std::fabs(y - static_cast<double>(canvasMouseState().PressY)) > 45;
}

void updatePreview(int px, int py)
{
    SettingsArray& s = settings();
    // mouseMoveCount saturates at 2, so the preview appears only from the second move on.
    s[S::mouseMoveCount] = std::min(2.0f, s[S::mouseMoveCount] + 1);
    if (s[S::mouseMoveCount] < 2)
        return;
    const CanvasMouseHooks& h = canvasMouseHooks();
    // Right after a page repaint the preview is hidden once instead of drawn; the position and the
    // half sizes 20 by 70 are stored either way.
    if (s[S::pageRepainted] != 0) {
        s[S::pageRepainted] = 0;
        if (h.hidePreview)
            h.hidePreview();
    } else if (h.showPreview) {
        h.showPreview(px, py);
    }
    s[S::cursorPreviewSaved] = 1;
    s[S::cursorPreviewX] = static_cast<float>(px);
    s[S::cursorPreviewY] = static_cast<float>(py);
    s[S::cursorPreviewHalfWidth] = 20;
    s[S::cursorPreviewHalfHeight] = 70;
}

// Whether a drop cell lies where the score has room for it.
bool usableCell(int column, int row, int line)
{
    // The column must lie from the first column up to the one before the last, and the row within
    // ElementFirst..Structure. The line must exist, and so must the cell and its column's counter
    // cell.
    const ScoreGrid& g = grid();
    const SettingsArray& s = settings();
    return column >= g.firstColumn() && column <= g.lastColumn() - 1 && row >= Row::ElementFirst &&
           row <= Row::Structure && line >= 0 && line <= s.whole(S::lastLineIndex) &&
           g.contains(column, row, line) && g.contains(column, Row::Counter, line);
}

void moveCell(int tc, int tr, int tl, int sc, int sr, int sl)
{
    ScoreGrid& g = grid();
    // Undo records each cell before it changes: the target, its counter, then the source.
    RecordUndoCell(tc, tr, tl);
    RecordUndoCell(tc, Row::Counter, tl);
    const bool targetWasEmpty = g.get(tc, tr, tl).符号类别 == 0;
    CopyCell(tc, tr, tl, sc, sr, sl);
    RecordUndoCell(sc, sr, sl);
    ClearCell(sc, sr, sl);
    // The counter cell counts filled cells, so it rises only when the move fills an empty target.
    if (targetWasEmpty)
        ++g(tc, Row::Counter, tl).符号类别;
}

}  // namespace

// Both states live in processState for the whole process.
CanvasMouseState& canvasMouseState() { return processState<CanvasMouseState>(); }
CanvasMouseHooks& canvasMouseHooks() { return processState<CanvasMouseHooks>(); }

// Fails when LineAtY finds no line at y or the point lies in no cell; position is the shown index
// of the line, which LineTopY takes.
bool CanvasHitAt(double x, double y, CanvasHit& hit)
{
    const long first = static_cast<long>(settings().whole(S::firstVisibleLine));
    const std::optional<long> position = LineAtY(first, y);
    if (!position)
        return false;
    if (!CellAtPoint(x, y, hit.column, hit.row, hit.line))
        return false;
    hit.position = static_cast<int>(*position);
    return true;
}

void CanvasPress(int button, int, double x, double y)
{
    SettingsArray& s = settings();
    CanvasMouseState& m = canvasMouseState();
    // A left press sets mouseButtonDown even during play, where the function then stops.
    if (button == CanvasLeft)
        s[S::mouseButtonDown] = 1;
    if (s[S::playMode] != 0)
        return;
    if (button == CanvasMiddle) {
        s[SecondaryPressField] = 1;
        return;
    }
    // PressY keeps the y of the gesture's first press: re-entries from CanvasMove leave it until
    // the release zeroes it.
    if (m.PressY == 0)
        m.PressY = std::lround(y);
    s[SecondaryPressField] = 0;
    s[PressHeldField] = 1;
    s[S::lastMouseX] = static_cast<float>(x);
    s[S::lastMouseY] = static_cast<float>(y);
    // This lets the next left release run CanvasLeftReleased once.
    s[PressPendingField] = 1;
    CanvasHit hit;
    if (!CanvasHitAt(x, y, hit))
        return;
    const ScoreGrid& g = grid();
    if (hit.column > g.lastColumn() || hit.column < g.firstColumn())
        return;
    // Octave button 6 moves a note-tool press onto the main row.
    if (s.whole(S::octaveButton) == 6 && hit.row != Row::Main && toolState().CurrentSymbol == 1)
        hit.row = Row::Main;
    if (hit.row > 46 || hit.row < -3)
        return;
    if (button == CanvasRight) {
        // A right button carried by a CanvasMove re-entry does nothing.
        if (m.SlideSounding == 1)
            return;
        // The element menu of a right press is the window's (it takes
        // the press, and its release, before the canvas sees them).
        s[SecondaryPressField] = 1;
        return;
    }
    if (button == CanvasLeft && s.whole(S::dragMode) == DragModeOn && m.SlideSounding == 0) {
        pickUp(hit, x, y);
        return;
    }
    preparePitch(hit);
}

void CanvasRelease(int button, int shift, double x, double y)
{
    SettingsArray& s = settings();
    CanvasMouseState& m = canvasMouseState();
    // Cleared first, so the next press starts a new gesture.
    m.PressY = 0;
    // Every release ends the held press, so no later move sounds notes.
    s[PressHeldField] = 0;
    if (button == CanvasLeft)
        s[S::mouseButtonDown] = 0;
    if (s[S::playMode] != 0)
        return;
    if (button == CanvasLeft) {
        // Every left release outside play sends the prepared note-off; send skips 0.
        send(m.preparedNoteOff);
        // Only the first left release after a press goes on to CanvasLeftReleased.
        if (s[PressPendingField] == 0)
            return;
        s[PressPendingField] = 0;
    }
    if (button == CanvasMiddle) {
        s[S::paletteClick] = 0;
        // MiddleDegreeBit doubles on each middle release and wraps from 128 to 1. Starting from 0,
        // the releases pick a32, a33, a34, a35, a36, a30, a31, then a32 again.
        if (m.MiddleDegreeBit == 0)
            m.MiddleDegreeBit = 1;
        m.MiddleDegreeBit *= 2;
        if (m.MiddleDegreeBit >= 128)
            m.MiddleDegreeBit = 1;
        static constexpr const char* keys[] = {"a31", "a32", "a33", "a34", "a35", "a36", "a30"};
        const int index = static_cast<int>(std::log2(m.MiddleDegreeBit));
        const char* key = keys[std::clamp(index, 0, 6)];
        // A degree button already pressed is not run again; after a new one, CanvasMove runs at
        // the release point as if the pointer had moved.
        if (!toolBarModel().pressed(1, key)) {
            RunToolbarCommand(key, 1);
            CanvasMove(button, shift, x, y);
        }
        return;
    }
    if (button == CanvasRight) {
        RightButtonReleased(m.DurationCycleState, button, shift, x, y);
        return;
    }
    if (button != CanvasLeft)
        return;
    const auto before = s.whole(S::undoPos);
    CanvasLeftReleased(x, y);
    // Records whether CanvasLeftReleased moved undoPos, which a following double click reads to
    // decide whether it needs an undo step of its own.
    m.releaseBeganStep = s.whole(S::undoPos) != before;
}

void CanvasMove(int buttons, int shift, double x, double y)
{
    SettingsArray& s = settings();
    CanvasMouseState& m = canvasMouseState();
    // Moves are ignored while midiKeyboardInput is 1.
    if (s.isOne(S::midiKeyboardInput))
        return;
    CanvasHit hit;
    if (!CanvasHitAt(x, y, hit))
        return;
    // The preview position is in pixels, twips divided by 15 and rounded: x 1500 gives 100.
    const int px = static_cast<int>(std::lround(ColumnToX(hit.column, hit.line) / 15));
    int py = static_cast<int>(std::lround(static_cast<double>(LineTopY(hit.row, hit.position)) / 15));
    if (s[S::toolSubMode] == 0) {
        const int kind = toolState().CurrentSymbol;
        // For kinds 327 and 329 the cursor glyph code depends on whether the row is under 24.
        if (kind == 327)
            cursorGlyph().code = hit.row < 24 ? 97 : 82;
        else if (kind == 329)
            cursorGlyph().code = hit.row < 24 ? 82 : 98;
    }
    // Cleared on each move; slideToPitch sets it only when it chose a degree.
    s[SlidePitchChangedField] = 0;
    if (slideAllowed(hit.row, y))
        slideToPitch(hit.row);
    // While a press is held, each move ends the prepared note and re-runs the press at the new
    // point with SlideSounding 1, so preparePitch sounds the new note; a left button among the
    // buttons is passed as CanvasLeft.
    if (s.isOne(PressHeldField)) {
        send(m.preparedNoteOff);
        m.SlideSounding = 1;
        CanvasPress(buttons & CanvasLeft ? CanvasLeft : buttons, shift, x, y);
        m.SlideSounding = 0;
    } else {
        s[S::mouseMoveInputFlag] = 0;
    }
    // With a curve tool in state 1 (for slurs only off staff lines), the preview goes on the
    // curveHeadRow row instead of the hit row.
    if (s[S::tupletToolState] == 1 || s[S::voltaToolState] == 1 || s[S::tieToolState] == 1 ||
        (s[S::slurToolState] == 1 && !IsStaffLine(hit.line)))
        py = static_cast<int>(std::lround(static_cast<double>(LineTopY(s.whole(S::curveHeadRow), hit.position)) / 15));
    const ScoreGrid& g = grid();
    // In connect-points mode, a pointer left of the first note column is moved to x 8 times that
    // column.
    if (s.isOne(S::connectPointsMode) && GetColumnStep() * g.firstNoteColumn() > x)
        if (const auto& f = canvasMouseHooks().movePointer)
            f(8 * g.firstNoteColumn(), static_cast<int>(std::lround(y / 15)));
    s[S::redrawCursorX] = static_cast<float>(x);
    s[S::redrawCursorY] = static_cast<float>(y);
    updatePreview(px, py);
}

void CanvasDoubleClick()
{
    SettingsArray& s = settings();
    CanvasMouseState& m = canvasMouseState();
    // Ignored during play, after a middle or right press, and while the left button is held.
    if (s[S::playMode] != 0 || s[SecondaryPressField] == 1 || s[S::mouseButtonDown] == 1)
        return;
    s[S::pageRepainted] = 1;
    const ToolState& tool = toolState();
    // The erase acts on the last single click's position, not on the double click's own.
    const double x = static_cast<double>(tool.LastClickX), y = static_cast<double>(tool.LastClickY);
    CanvasHit hit;
    if (!CanvasHitAt(x, y, hit))
        return;
    if (hit.row < -3 || hit.row > 44)
        return;
    // The hit test already bounds y by the shown lines (first visible line
    // through the last one the page holds), so every shown line erases; a
    // fixed page-row window used to leave the lowest lines out.
    ScoreGrid& g = grid();
    if (hit.column > g.lastColumn() || hit.column < g.firstColumn() ||
        !g.contains(hit.column, hit.row, hit.line) || !g.contains(hit.column, Row::Counter, hit.line)) {
        RequestRedraw();
        return;
    }
    const int column = hit.column, row = hit.row, line = hit.line;
    // Without a step begun by the release just before, the erase begins its own; otherwise it
    // joins that step.
    bool ownStep = !m.releaseBeganStep;
    if (s[S::undoBeforeClear] == 1) {
        // The first click stacked a note into the chord: take it back, and
        // give the erase a step of its own.
        PerformUndo();
        s[S::undoBeforeClear] = 0;
        ownStep = true;
    }
    m.releaseBeganStep = false;
    if (ownStep)
        BeginUndoStep();
    // The counter drops only when the cell held something; erasing a key signature also resets the
    // entry transposition.
    if (g.get(column, row, line).符号类别 != 0) {
        if (g.get(column, row, line).符号类别 == Sym::Key)
            EntryTransposition() = 0;
        RecordUndoCell(column, Row::Counter, line);
        --g(column, Row::Counter, line).符号类别;
    }
    RecordUndoCell(column, row, line);
    ClearCell(column, row, line);
    // The octave marks of a numbered note go with it; on a staff line the
    // neighbouring rows hold other notes.
    const bool numberedNoteRow = row == -1 || row == 5 || row == 11 || row == 17 || row == 23;
    if (numberedNoteRow && !IsStaffLine(line))
        for (int r : {row - 1, row + 1})
            if (g.contains(column, r, line)) {
                RecordUndoCell(column, r, line);
                ClearCell(column, r, line);
            }
    setDocumentModified(true);
    RequestRedraw();
    // A shown copy selection is cleared after the erase, and the canvas is redrawn again.
    if (s.isOne(S::copyMarksShown)) {
        s[S::copyMarksShown] = 0;
        ClearColumnSelection();
        RequestRedraw();
    }
}

// Returns true only when a move happened; a drop on the source cell or on an unusable cell leaves
// the drag going.
bool CanvasDrop(double x, double y)
{
    CanvasMouseState& m = canvasMouseState();
    if (!m.dragging)
        return false;
    CanvasHit hit;
    if (!CanvasHitAt(x, y, hit))
        return false;
    const ScoreGrid& g = grid();
    const int sc = m.DragSourceColumn, sr = m.DragSourceRow, sl = m.DragSourceLine;
    int row = hit.row;
    // Off staff lines, a chord-row symbol snaps to a chord row.
    if (!IsStaffLine(hit.line) && IsChordRowType(g.get(sc, sr, sl).符号类别))
        row = static_cast<int>(SnapToChordRow(row));
    // A structure mark stays in the structure row whatever row the drop hits.
    if (sr == Row::Structure)
        row = Row::Structure;
    if (hit.column == sc && row == sr && hit.line == sl)
        return false;
    if (!usableCell(hit.column, row, hit.line) || !usableCell(sc, sr, sl))
        return false;
    m.dragging = false;
    BeginUndoStep();
    if (sr == Row::Structure) {
        // A column-wide mark moves on every line of its system.
        const SettingsArray& s = settings();
        const int voices = s.voices();
        const int targetFirst = hit.line / voices * voices, sourceFirst = sl / voices * voices;
        for (int k = 0; k < voices; ++k) {
            // Lines where either cell is unusable or the source is empty are skipped.
            if (!usableCell(hit.column, row, targetFirst + k) || !usableCell(sc, sr, sourceFirst + k))
                continue;
            if (grid().get(sc, sr, sourceFirst + k).符号类别 == 0)
                continue;
            moveCell(hit.column, row, targetFirst + k, sc, sr, sourceFirst + k);
        }
    } else {
        moveCell(hit.column, row, hit.line, sc, sr, sl);
    }
    setDocumentModified(true);
    RequestRedraw();
    return true;
}

}  // namespace sonorel
