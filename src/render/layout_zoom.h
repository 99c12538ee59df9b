#pragma once
// A zoom put in force on the layout: every current size from its base and the
// glyph cache rendered for it.

namespace sonorel {

// The zoom, every current value of the layout from its base value, the glyph
// cache and the line heights. A zoom that is not a positive number is
// refused (false, nothing changes).
bool ZoomLayout(double zoom);

}  // namespace sonorel
