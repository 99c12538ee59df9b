#pragma once
// The beam of a staff beam group, drawn at its last note: the stems of the
// group's chords and one beam per note-value level, with stubs where a
// shorter note has no neighbour of its value.
//
// The beam lies 3.5 spaces from the outer heads of the group's ends, sloped
// as they are but at most one space over the group, level when an inner
// note reaches further towards it than both ends; it reaches the middle
// line, leaves every stem at least 2.5 spaces free, and moves one row per
// unit of the members' summed beam level (negative: up).

#include <vector>

namespace sonorel {

struct StaffChord;

// Where a group's beams and stems go (rows, and twips across).
struct StaffBeamPlan {
    bool up = true;
    double x1 = 0, x2 = 0;       // the first and last stem
    double row1 = 0, row2 = 0;   // the outer beam edge (the stem tips) over them
    std::vector<double> stemX;   // every chord's stem
    std::vector<double> tipRow;
    double rowAt(double x) const;
};

// The plan for the chords of one group, left to right (none empty).
StaffBeamPlan PlanStaffBeam(const std::vector<const StaffChord*>& chords);

// Called for a staff-note cell holding a last mark (共组合标 3): draws the
// group ending in its column once, from the column's first such cell.
void DrawStaffBeamGroup(long d, long column, long row, long line, int layer);

}  // namespace sonorel
