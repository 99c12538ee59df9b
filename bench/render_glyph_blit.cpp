// Drawing 10,000 cached glyphs onto the screen image: the digits and
// symbols of a screenful of numbered notation, copied from the glyph cache
// the way every redraw copies them (target: under 5 ms).

#include <benchmark/benchmark.h>


#include "render/draw_symbol.h"
#include "render/glyph_cache.h"
#include "render/image_canvas.h"
#include "render/output_primitives.h"
#include "support/screen_drawing.h"

namespace sonorel {
namespace {

void CachedGlyphsOntoTheScreen(benchmark::State& state)
{
    bench::SetUpScreenDrawing();
    ImageCanvas screen(1005, 1400);  // the score canvas at zoom 1
    drawingTargets().Pic0 = &screen;
    BuildGlyphCache();
    // Notes with their marks in rows of 100 columns, 100 rows down the canvas.
    constexpr int codes[] = {35, 36, 37, 38, 39, 40, 41, 34, 51, 53, 93, 96, 56, 88, 90, 87};
    for (auto _ : state) {
        int k = 0;
        for (int row = 0; row < 100; ++row) {
            const double y = 300 + row * 195.0;
            for (int column = 0; column < 100; ++column) {
                double dx = 0, dy = 0;
                DrawGlyphCode(codes[k++ % 16], screen, 600 + column * 140.0, y, dx, dy);
            }
        }
        benchmark::DoNotOptimize(screen.image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(CachedGlyphsOntoTheScreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonorel
