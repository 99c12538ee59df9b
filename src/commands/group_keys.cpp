/*
 * Registers the handlers of the octave, duration, undo and redo keys. Octave and duration keys go
 * through selectInGroup, which stores the key's value in one settings field and presses only that
 * key's button on its bar. The two 还原 functions send each pressed key again through
 * RunToolbarCommand, so the second-press rule clears the group.
 */
#include "commands/group_keys.h"

#include "commands/key_handlers.h"
#include "commands/run_toolbar_command.h"
#include "commands/undo_commands.h"
#include "edit/input_tool.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"

namespace sonorel {
namespace {

// Selects value v of a group, or clears the group when v is already selected.
void selectInGroup(int field, int v, int keyNumber, int bar, const int* keys, int count)
{
    SettingsArray& s = settings();
    ToolBarModel& bars = toolBarModel();
    s[S::oneShotCommand] = 1;
    // A second press clears: with octave value 2 stored, key 8 again stores 0 and releases all six
    // buttons.
    bool clear = s.whole(field) == v;
    s[field] = clear ? 0.0f : static_cast<float>(v);
    for (int i = 0; i < count; ++i)
        bars.setPressed(bar, keys[i], !clear && keys[i] == keyNumber);
}

}  // namespace

int OctaveValueOf(int n)
{
    switch (n) {
    case 7: return 1;
    case 8: return 2;
    case 9: return 3;
    case 10: return 4;
    case 55: return 5;
    case 56: return 6;
    default: return 0;
    }
}

int DurationValueOf(int n)
{
    switch (n) {
    case 21: return 1;
    case 22: return 2;
    case 23: return 3;
    case 82: return 4;
    case 67: return 5;
    case 68: return 6;
    case 88: return 7;
    default: return 0;
    }
}

void RegisterGroupKeys()
{
    for (int k : OctaveGroupKeys)
        SetKeyHandler(k, [k] {
            selectInGroup(S::octaveButton, OctaveValueOf(k), k, 0, OctaveGroupKeys, std::size(OctaveGroupKeys));
        });
    for (int k : DurationGroupKeys)
        SetKeyHandler(k, [k] {
            selectInGroup(S::durationSelector, DurationValueOf(k), k, 2, DurationGroupKeys,
                          std::size(DurationGroupKeys));
            // The duration code is derived from the selector after the change, so a cleared group
            // passes 0.
            DurationButtonToCode(static_cast<int>(settings().whole(S::durationSelector)));
        });
    SetKeyHandler(53, [] {
        settings()[S::oneShotCommand] = 1;
        PerformUndo();
    });
    SetKeyHandler(54, [] {
        settings()[S::oneShotCommand] = 1;
        PerformRedo();
    });
}

void 还原时间钮()
{
    // Sending a pressed key again selects its stored value, which selectInGroup turns into a
    // clear.
    for (int k : {21, 22, 23, 82, 67, 68})
        if (toolBarModel().pressed(2, k))
            RunToolbarCommand(KeyOfNumber(k), 2);
}

void 还原高低钮()
{
    for (int k : OctaveGroupKeys)
        if (toolBarModel().pressed(0, k))
            RunToolbarCommand(KeyOfNumber(k), 0);
}

}  // namespace sonorel
