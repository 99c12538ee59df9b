#pragma once
// The keys that arm the two-click tools: "a11" slur, "a39" tie, "a12"
// tuplet, "a74" volta (which also shows the jump-label dialog), "a73"
// hairpin and "a47" manual beaming. The clicks themselves are the
// placement's; the dispatcher's prologue has already cancelled a pending
// tool, undoing a head it had placed.

namespace sonorel {

// The cursor glyph of the two-click tools.
inline constexpr int TwoClickCursorGlyph = 120;

void RegisterCurveKeys();

}  // namespace sonorel
