/*
 * Applies a zoom to the layout and rebuilds the glyph cache only when the layout accepts that
 * zoom.
 */
#include "render/layout_zoom.h"

#include "model/layout_metrics.h"
#include "render/glyph_cache.h"

namespace sonorel {

bool ZoomLayout(double zoom)
{
    if (!ApplyLayoutZoom(zoom))
        return false;
    BuildGlyphCache(0);
    return true;
}

}  // namespace sonorel
