/*
 * Draws a staff's opening: the key signature, the clef and, on the first system only, the metre,
 * at the x places given by LayOutStaffOpening. On screen the clef is copied from the glyph cache
 * picture with an AND blit; on paper it is drawn as a music-font character. y is passed by
 * reference. Drawing the key signature moves it by the clef's row shift, and drawing the metre
 * sets it to row 23's top, so the caller sees the changed y.
 */
#include <QString>

#include "marks/line_labels.h"
#include "marks/mark_metrics.h"
#include "marks/staff_key_signature.h"
#include "marks/staff_opening.h"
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

// The clef with its box's left edge 75 twips right of x, centred on y.
void drawClef(int glyph, double x, double y)
{
    if (!IsPrinting()) {
        Canvas* screen = drawingTargets().Pic0;
        const GlyphCacheRect& r = glyphCache().rect(glyph);
        // A glyph with no width in the cache is not drawn on screen.
        if (!screen || r.width <= 0)
            return;
        const QRect box(static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.width),
                        static_cast<int>(r.height));
        // The target is 5 pixels right of x and centred on y by half the cached rectangle's
        // height.
        screen->blitAnd(glyphCache().pic5, box,
                        QPoint(static_cast<int>(roundEven(x / ScreenTwipsPerPixel + 5)),
                               static_cast<int>(roundEven(y / ScreenTwipsPerPixel - r.height / 2))));
        return;
    }
    // On paper, every clef glyph is centred using the treble clef's height.
    const double h = CharHeight(MusicFont(), MusicSize(), Glyph::TrebleClef);
    OutCharAt(drawingTargets().OutputDevice, x + 75, y - h / 2, glyph);
}

// beatsPerBar over beatUnit from xm on, around the middle line.
void drawMetre(const MetreTexts& metre, double xm, double& y, long d)
{
    const QString font = DefaultFont();
    // The metre uses font slot 7, enlarged by 13/12.
    const double size = SlotSize(FontSlotNo::Slot7) * 13 / 12;
    y = static_cast<double>(LineTopY(23, d));
    const double h = CharHeight(font, size, '+');
    OutSetCurrentX(xm);
    // The beat count sits one '+' height above the middle line, and the unit starts on that line.
    OutSetCurrentY(y - h);
    OutPrint(metre.beats);
    OutSetCurrentX(xm);
    OutSetCurrentY(y);
    OutPrint(metre.unit);
}

}  // namespace

void DrawStaffClef(int clefCode, int keyCount, double x, double& y, long d)
{
    const long line = LineAtPosition(d);
    const SettingsArray& s = settings();
    std::optional<MetreTexts> metre;
    // Only the first system (system 0) gets a metre; any other line, or no line, passes none to
    // the layout.
    if (line >= 0 && SystemOf(line) == 0)
        metre = MetreTexts{FormatPrintedNumber(s[S::beatsPerBar]), FormatPrintedNumber(s[S::beatUnit])};
    // The key signature after the clef's ink, the metre after the key's.
    const StaffOpening opening = LayOutStaffOpening(line, clefCode, keyCount, x, metre);
    if (opening.keySignature) {
        DrawStaffKeySignature(clefCode, keyCount, opening.keyX, y);
        // The key signature's row shift also moves y, so the clef and metre are drawn at the
        // shifted y.
        y += ClefInfoFor(clefCode).glyphRowShift * static_cast<double>(layoutMetrics().RowStep);
    }
    // A clef glyph of 0 means the opening has no clef to draw.
    if (opening.clefGlyph != 0)
        drawClef(opening.clefGlyph, x, y);
    if (metre)
        drawMetre(*metre, opening.metreX, y, d);
}

}  // namespace sonorel
