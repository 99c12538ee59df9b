#pragma once
// What the layout asks of the drawing about the openings of the staff lines
// of a system (their clefs, key signatures and, on the first system, their
// metres): how far right of the key column the first note column has to
// stand for a note there, accidental and all, to keep clear of them. The
// drawing, which knows the glyphs' extents, fills it in; while it is empty
// the opening zone is all the room the notes get.

#include <functional>

namespace sonorel {

struct StaffOpeningHook {
    // Twips from the x of the key column to the x of the first note column
    // that the staff lines of the line's system need; 0 for a system
    // without staff lines.
    std::function<double(long line)> leadOfSystem;
};

StaffOpeningHook& staffOpeningHook();

}  // namespace sonorel
