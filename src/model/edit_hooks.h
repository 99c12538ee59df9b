#pragma once
// What the editing routines below the command layer call in it: undoing the
// current edit step (the command layer owns the undo commands). The program
// fills it in at start-up; an empty one does nothing.

#include <functional>

namespace sonorel {

struct EditHooks {
    std::function<void()> performUndo;
};

EditHooks& editHooks();

}  // namespace sonorel
