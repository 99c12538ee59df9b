#pragma once
// Connects the score dialogs and the editing commands that call each other
// (grace notes from a click, removing a staff from the line dialog, the
// wizard's voice conversion).

namespace sonorel {

void LinkDialogsToEditing();

}  // namespace sonorel
