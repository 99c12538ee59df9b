#pragma once
// The page furniture of a whole redraw: on the screen the left rule, the
// line numbers and the dotted green guides along the main row of numbered
// lines; everywhere the thin line that joins the staves of each system with
// several shown staves; and the play cursors while playing.

namespace sonorel {

void DrawPageColumnMarks();

}  // namespace sonorel
