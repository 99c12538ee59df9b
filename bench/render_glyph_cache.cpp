// Rebuilding the glyph cache after a zoom change, as the zoom box does it:
// new zoom, fonts re-zoomed, cache rendered again (target: under 20 ms).
// The outlines of the music font are read once per process, before timing;
// the picture's memory is reused once it is large enough.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "render/glyph_cache.h"
#include "render/image_canvas.h"
#include "render/output_primitives.h"
#include "support/screen_drawing.h"

namespace sonorel {
namespace {

void GlyphCacheAfterAZoomChange(benchmark::State& state)
{
    bench::SetUpScreenDrawing();
    ImageCanvas screen(1005, 1400, static_cast<double>(state.range(0)));
    drawingTargets().Pic0 = &screen;
    BuildGlyphCache();  // reads the outlines
    const double zooms[] = {1.25, 1.0, 1.5, 0.75};
    int k = 0;
    for (auto _ : state) {
        SetZoomScale(zooms[k++ % 4]);
        ApplyFontZoom();
        BuildGlyphCache();
        benchmark::DoNotOptimize(glyphCache().pic5.constBits());
    }
}
BENCHMARK(GlyphCacheAfterAZoomChange)->Arg(1)->Arg(2)->ArgName("pixel_ratio")->Unit(benchmark::kMillisecond);

// The first build at a larger zoom than any before: the picture's memory is new.
void GlyphCacheAtANewLargestZoom(benchmark::State& state)
{
    bench::SetUpScreenDrawing();
    ImageCanvas screen(1005, 1400);
    drawingTargets().Pic0 = &screen;
    BuildGlyphCache();
    SetZoomScale(1.5);
    ApplyFontZoom();
    for (auto _ : state) {
        state.PauseTiming();
        glyphCache().pic5 = QImage();
        std::vector<std::uint32_t>().swap(glyphCache().memory);
        state.ResumeTiming();
        BuildGlyphCache();
    }
}
BENCHMARK(GlyphCacheAtANewLargestZoom)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonorel
