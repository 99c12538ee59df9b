#include <QString>

#include "marks/line_labels.h"
#include "marks/mark_metrics.h"
#include "marks/staff_key_signature.h"
#include "model/key_clef.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/settings.h"
#include "render/canvas.h"
#include "render/char_metrics.h"
#include "render/glyph_cache.h"
#include "render/glyph_table.h"
#include "render/output_primitives.h"

namespace sonorel {
namespace {

// The clef glyph of a key cell: a percussion voice shows a percussion clef
// whatever its clef code says; 0 for a code without a clef.
int clefGlyph(int clefCode, bool percussionVoice)
{
    if (clefCode == ClefCode::Percussion2)
        return Glyph::PercussionClef2;
    if (percussionVoice || clefCode == ClefCode::Percussion)
        return Glyph::PercussionClef;
    return ClefInfoFor(clefCode).glyph;
}

// The clef with its box's left edge 75 twips right of x, centred on y.
void drawClef(int glyph, double x, double y)
{
    if (!IsPrinting()) {
        Canvas* screen = drawingTargets().Pic0;
        const GlyphCacheRect& r = glyphCache().rect(glyph);
        if (!screen || r.width <= 0)
            return;
        const QRect box(static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.width),
                        static_cast<int>(r.height));
        screen->blitAnd(glyphCache().pic5, box,
                        QPoint(static_cast<int>(roundEven(x / ScreenTwipsPerPixel + 5)),
                               static_cast<int>(roundEven(y / ScreenTwipsPerPixel - r.height / 2))));
        return;
    }
    const double h = CharHeight(MusicFont(), MusicSize(), Glyph::TrebleClef);
    OutCharAt(drawingTargets().OutputDevice, x + 75, y - h / 2, glyph);
}

// beatsPerBar over beatUnit, after the clef and key zone, around the middle line.
void drawMetre(long line, double x, double& y, long d)
{
    const QString font = DefaultFont();
    const double size = SlotSize(FontSlotNo::Slot7) * 13 / 12;
    y = static_cast<double>(LineTopY(23, d));
    const double xm = x + ColumnWidth(line) - static_cast<double>(ColumnExtraWidth());
    const double h = CharHeight(font, size, '+');
    OutSetCurrentX(xm);
    OutSetCurrentY(y - h);
    OutPrint(static_cast<double>(settings()[S::beatsPerBar]));
    OutSetCurrentX(xm);
    OutSetCurrentY(y);
    OutPrint(static_cast<double>(settings()[S::beatUnit]));
}

}  // namespace

void DrawStaffClef(int clefCode, int keyCount, double x, double& y, long d)
{
    const long line = LineAtPosition(d);
    const bool percussion = settings().voicePercussion(VoiceOf(line)) != 0;
    const int glyph = clefGlyph(clefCode, percussion);
    const ClefInfo& info = ClefInfoFor(clefCode);
    if (glyph != 0 && !percussion && info.drawsKeySignature) {
        DrawStaffKeySignature(clefCode, keyCount, x + 345 * Zoom(), y);
        y += info.glyphRowShift * static_cast<double>(layoutMetrics().RowStep);
    }
    if (glyph != 0)
        drawClef(glyph, x, y);
    if (line >= 0 && SystemOf(line) == 0)
        drawMetre(line, x, y, d);
}

}  // namespace sonorel
