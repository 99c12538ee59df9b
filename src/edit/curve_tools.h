#pragma once
// The slur, tie and tuplet tools as the curve clicks and their checks see
// them: each tool's state field, its button and the marks it writes, and
// where the pending curve's head click was.

#include <string_view>

#include "marks/curve_token.h"
#include "model/score_cell.h"
#include "model/settings.h"

namespace sonorel::curve_tools {

// Numbered lines: a note takes the mark as its whole text, any other cell as its type.
struct NumberedCurve {
    int field;
    const char* headText;
    const char* tailText;
    int headType, tailType;
    bool wholeColumn;  // the texts go on every note of the column
    const char* key;
};
inline constexpr NumberedCurve Tuplet{S::tupletToolState, "357头", "357尾", Sym::TupletStart, Sym::TupletEnd, true,
                                      "a12"};
inline constexpr NumberedCurve Slur{S::slurToolState, "圆滑头", "圆滑尾", Sym::SlurStart, Sym::SlurEnd, false, "a11"};
inline constexpr NumberedCurve Tie{S::tieToolState, "延音头", "延音尾", Sym::TieStart, Sym::TieEnd, true, "a39"};
// In the order a numbered click tries them: the first pending one writes.
inline constexpr const NumberedCurve* NumberedOrder[] = {&Tuplet, &Slur, &Tie};

// Staff lines: curve tokens in the cell text.
struct StaffKind {
    int field;
    std::string_view head, tail;
    const char* key;
};
// In the order the pending tool is chosen: a later match wins.
inline constexpr StaffKind StaffKinds[] = {
    {S::slurToolState, CurvePrefix::SlurHead, CurvePrefix::SlurTail, "a11"},
    {S::tieToolState, CurvePrefix::TieHead, CurvePrefix::TieTail, "a39"},
    {S::tupletToolState, CurvePrefix::TupletHead, CurvePrefix::TupletTail, "a12"},
};

// The staff kind whose state is `state` (2: waiting for the head, 1: for the tail).
inline const StaffKind* PendingStaffKind(int state)
{
    const StaffKind* chosen = nullptr;
    for (const StaffKind& k : StaffKinds)
        if (settings()[k.field] == state)
            chosen = &k;
    return chosen;
}

inline int HeadColumn() { return static_cast<int>(settings().whole(S::curveHeadColumn)); }
inline int HeadRow() { return static_cast<int>(settings().whole(S::curveHeadRow)); }
inline int HeadLine() { return static_cast<int>(settings().whole(S::curveHeadLine)); }

// The second click is not after the head in reading order.
inline bool ReversedTail(int column, int line)
{
    return HeadLine() >= line && (HeadLine() != line || HeadColumn() >= column);
}

}  // namespace sonorel::curve_tools
