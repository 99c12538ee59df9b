#pragma once
// Keeping the tops of the shown lines while the layout holds still.

namespace sonorel {

// While held (a redraw pass), the tops of the lines below the first visible
// one are worked out once and kept, so that LineTopY costs no walk over the
// lines above. Holding or letting go drops what was kept; a change of the
// first visible line, the page shift or the first line's spacing starts
// afresh.
void HoldLineTops(bool held);

}  // namespace sonorel
