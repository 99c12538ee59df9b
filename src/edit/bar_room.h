#pragma once
// How long a bar of the current metre is, and whether a bar of so many note
// columns has room for it.

namespace sonorel {

// The bar of the current metre (beatsPerBar / beatUnit) in whole notes; 0
// when either is below 1.
double MetreLength();

// True when a bar whose notes may take `columns` columns has room for a bar
// of `metre` whole notes at the normal entry spacing: its quarter beats,
// four columns apart from the bar's first column, all fall before the bar
// line.
bool BarHoldsMetre(int columns, double metre);

}  // namespace sonorel
