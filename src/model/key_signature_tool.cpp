#include "model/key_signature_tool.h"
#include "model/view_hooks.h"

#include "model/cell_ops.h"
#include "model/key_cells.h"
#include "model/key_clef.h"
#include "model/key_services.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/undo.h"
#include "platform/message_box.h"

namespace sonorel {

namespace {

constexpr int clefButtonBase = 10;    // clef button index - clef code
constexpr int headColumns = 6;        // a click before FirstColumn + 6 is in the line head
constexpr int lineStartColumns = 10;  // a numbered key clicked before this column on line 0 opens the score
constexpr int percussionProgram = 35;

// The cells of one click: opens the undo step with the first change (a click
// that changes nothing leaves no empty step behind) and redraws at the end
// when anything changed.
class KeyEdit {
public:
    // Records a cell and its column's fill counter before they change.
    void record(int column, int row, int line)
    {
        if (!changed_) {
            changed_ = true;
            if (const auto& begin = keyServices().beginUndoStep)
                begin();
        }
        RecordUndoCell(column, row, line);
        RecordUndoCell(column, Row::Counter, line);
    }

    bool changed() const { return changed_; }

    void finish() const
    {
        if (!changed_)
            return;
        RequestRedraw();
    }

private:
    bool changed_ = false;
};

// The staff clef and key of the dialog into a staff line's key cell.
bool placeStaffKey(KeyEdit& edit, int line, const KeyDialogValues& d)
{
    const int column = grid().firstColumn();
    if (!IsStaffLine(line) || !grid().contains(column, Row::KeyCell, line))
        return false;
    edit.record(column, Row::KeyCell, line);
    return SetStaffKeyCell(line, d.五线谱谱号 - clefButtonBase, d.五线谱升降数);
}

// The chosen numbered key into cell (column, row) of a numbered line.
bool placeNumberedKey(KeyEdit& edit, int column, int row, int line, int keyCode)
{
    if (IsStaffLine(line) || !grid().contains(column, row, line))
        return false;
    edit.record(column, row, line);
    SetNumberedKeyCell(column, row, line, keyCode);
    auto& keyInfo = tables().keyInfo;
    if (keyInfo.contains(line))
        keyInfo[line] = keyCode - 2;
    return true;
}

// After a percussion clef: offers to make the voice a percussion voice,
// sounding its drum map. After any other clef the voice is not one.
void updateVoicePercussion(int voice, int clefCode)
{
    SectionRecord& start = tables().sections[0];
    if (!IsPercussionClef(clefCode)) {
        settings().voicePercussion(voice) = 0;
        start.voicePercussion(voice) = 0;
        return;
    }
    const int answer = messageBox("需要将当前声部所有行转换为打击乐音色吗？\r\n\r\n"
                                  "选择“否”请到随心设置的几声部设置中手动设置音色。",
                                  BoxStyle::yesNo + BoxStyle::question + BoxStyle::defaultButton2,
                                  "打击乐器音色设置");
    if (answer != BoxAnswer::yes)
        return;
    settings().voicePercussion(voice) = 1;
    settings().voiceProgram(voice) = percussionProgram;
    start.voicePercussion(voice) = 1;
    for (int r = DrumMap::lowRow; r <= DrumMap::highRow; ++r)
        start.drumKey(r, voice) = tables().drumMap.at(voice, r);
}

}  // namespace

KeyDialogValues& keyDialogValues()
{
    return processState<KeyDialogValues>();
}

void PlaceKeySignature(int& column, int& row, int line)
{
    const KeyDialogValues& d = keyDialogValues();
    const int voices = settings().voices();
    const int voice = ((line % voices) + voices) % voices;
    const int systemFirst = line - voice;
    KeyEdit edit;

    if (IsStaffLine(line) && d.五线谱谱号 != 0) {
        if (column < grid().firstColumn() + headColumns) {
            // "All later lines" also reaches the lines past the score's end
            // that hold a key cell (lines shortened away keep theirs and
            // bring it back when the score grows again); a line there without
            // one takes the key of its line before when it joins, and takes
            // it again when the click is undone or redone.
            const bool allLater = d.调号作用到以后所有行 == 0;
            const int last = allLater ? grid().upperLine() : line;
            const int end = LastKeyCellLine();
            for (int l = line; l <= last; l += voices)
                if ((l <= end || HoldsStaffKeyCell(l)) && placeStaffKey(edit, l, d))
                    row = Row::KeyCell;
            if (allLater && edit.changed())
                RecordUndoKeyCarry(line > end ? line : line + ((end - line) / voices + 1) * voices);
            updateVoicePercussion(voice, d.五线谱谱号 - clefButtonBase);
        } else if (voice == 0) {
            for (int l = systemFirst; l < systemFirst + voices; ++l)
                placeStaffKey(edit, l, d);
        }
    } else if (column < lineStartColumns && line == 0) {
        for (int l = 0; l < voices; ++l)
            if (placeNumberedKey(edit, column, Row::KeyCell, l, d.ChosenKeyCode))
                row = Row::KeyCell;
    } else if (!IsStaffLine(line) && row >= Row::ElementFirst && row <= Row::ElementLast) {
        for (int l = systemFirst; l < systemFirst + voices; ++l)
            placeNumberedKey(edit, column, row, l, d.ChosenKeyCode);
    }
    edit.finish();
}

}  // namespace sonorel
