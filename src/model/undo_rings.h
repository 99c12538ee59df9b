#pragma once
// The undo and redo rings: 31 steps each, slots 0..30. Their positions live in
// the settings (undoStart, redoStart, undoPos, redoPos), the direction of the
// last action in undoDirection. The rings, and whether the undo and redo
// commands are available, are process-wide state owned by the model.

#include <array>
#include <functional>

#include "model/undo.h"

namespace sonorel {

inline constexpr int UndoRingSize = 31;

struct UndoRings {
    std::array<Ctrlz, UndoRingSize> undo;
    std::array<Ctrlz, UndoRingSize> redo;
    bool undoEnabled = false;  // the undo command and its controls
    bool redoEnabled = false;  // the redo command and its controls
    // Every step is a new, empty one: no step was handed out (UndoRing,
    // RedoRing) since the rings were made or last emptied.
    bool allNew = true;
};

// Services of later subsystems that undo calls; each may be left empty.
struct UndoServices {
    std::function<void(bool undoEnabled, bool redoEnabled)> undoRedoEnabledChanged;
};

UndoServices& undoServices();

// A ring position as a slot 0..30. Positions are whole numbers; a value
// outside the ring (a damaged settings file) is taken modulo 31.
int RingSlot(long long position);
// The ring position held in settings field `field`, as a slot.
int RingPosition(int field);
// Advances the position in settings field `field` (after 30 comes 0).
void AdvanceRingPosition(int field);
// Steps it back (below 0 comes 30).
void StepBackRingPosition(int field);

// The step at a position of each ring; every slot always holds a step.
Ctrlz& UndoRing(long long position);
Ctrlz& RedoRing(long long position);

bool UndoEnabled();
bool RedoEnabled();
// Set the availability of the undo or redo command and tell the controls.
void SetUndoEnabled(bool on);
void SetRedoEnabled(bool on);

// Puts a new empty step into every slot of both rings and disables undo and
// redo. The ring positions keep their values.
void CreateUndoPool();

}  // namespace sonorel
