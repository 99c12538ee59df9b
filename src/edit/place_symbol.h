#pragma once
// Placing the current tool's symbol at a click on the score: the hit test,
// the checks that refuse a click, the order in which the editing modes are
// tried, the preparation of the clicked cell (one undo step holding every
// cell the edit changes) and the dispatch by tool kind.

#include <functional>
#include <string>

namespace sonorel {

// Settings field of the canvas drag tool: while it is 1 a click places nothing.
inline constexpr int DragToolOnField = 1248;

struct PlacementHooks {
    // The modes handled by other tools (free-text points, gaps, paste, block
    // and beam selection: entries 1..11 of the mode order) and the free-text
    // kind 976. Returns true when the click was handled there; empty or false
    // lets the mode end the click.
    std::function<bool(int entry, int column, int row, int line)> modeEntry;
    // An OK box with the application title.
    std::function<void(const std::string& text)> showMessage;
    // The quick redraw after a placement: the band of columns column - 1 ..
    // column + 2 of the shown lines; `line` is the one grid line the edit
    // changed (the band may keep to its area), -1 when it may have changed
    // several. Empty: a full redraw.
    std::function<void(int column, int line)> redrawBand;
    // The canvas height in twips: clicks within 300 twips of its bottom are refused.
    std::function<double()> canvasHeightTwips;
    // Takes the cursor preview off the canvas.
    std::function<void()> drawCursorPreview;
    // The grace-note dialog for the grace cell at (column, 20, line).
    std::function<void(int column, int line)> graceNoteDialog;
};
PlacementHooks& placementHooks();

// The messages of the placement.
inline constexpr const char* MsgDotPlacement =
    "附点音符需要放在音符的后面一格,您这样的输入可能导致演奏不正常";
inline constexpr const char* MsgAccidentalNoNote =
    "您输入的升降号无法修饰正常的音符，仅作符号使用（可用于产生自己的调号），不产生演奏效果，"
    "如果要修饰音符，请微调输入的位置（如鼠标指针直接点击在虚线上），按undo取消。";

// Places the current tool at the click stored in toolState().LastClickX/Y
// (twips on the canvas). stackMode 1 stacks numbered notes into a chord.
void PlaceSymbolAtClick(int stackMode);

// The same from the clicked cell on (the caller did the hit test and the
// checks that need the point). Returns true when the grid may have changed.
bool PlaceSymbolAtCell(int column, int row, int line, int stackMode);

// The clicked cell of a point in twips; false when no shown line holds it.
bool CellAtPoint(double x, double y, int& column, int& row, int& line);

// Whether a staff position is raised (1), lowered (-1) or natural (0) by the
// key signature at the start of its line (columns FirstColumn ..
// FirstNoteColumn); a sign on row j holds for rows j +- 7k, and of signs of
// one letter the one on the largest row decides.
int AccidentalStateAt(int row, int line);
// The pitch of a clicked staff position: the major-scale step of the row
// with the key's accidentals and transposition, from octaveShift.
int StaffPitchAt(int row, int line);

// Writes a symbol type into a cell; in the clef and key area (column <
// FirstNoteColumn while clefAddingManual is 0) into that cell of every line of
// the voice, counting formerly empty cells, then redraws.
void PutSymbolOnVoiceLines(int column, int row, int line, int type);
// Puts an accidental code on the staff note at the cell or the one right of
// it (recorded, its column counted), then redraws.
void PutAccidentalOnNote(int column, int row, int line, int accidental);
// Gives every note of the column on the melodic layer the duration and dots.
void FindNoteWithAttribute(int column, int row, int line, int layer, int duration, int dots);
// The dot tool on a staff line: cycles the dots of the note left of the
// click (one or two columns) or at it, on every note of its layer.
void AddDotToStaffNote(int column, int row, int line);
// A number sets the cell's type; any other text becomes the text of the cell
// and of every filled cell of rows -3..44 of its column that does not keep a
// text of its own (a volta mark's label, a free text).
void SetCellType(int column, int row, int line, const std::string& value);
// Takes the cursor preview off the canvas after a mark was placed.
void DrawCursorPreview();

// Writes a column-wide mark into every line of the clicked line's system
// (row 45, or the clicked row for the volta types 34 and 35).
void PutSymbolOnSystem(int type, int column, int row, int line);

}  // namespace sonorel
