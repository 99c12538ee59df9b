/*
 * Maps music-font characters to glyph codes by a fixed offset for each font, then measures and
 * paints music-font text glyph by glyph. Heights come from a fixed line height per point. Widths
 * are sums of glyph box widths. Painting centres each glyph in its box on the middle of the line.
 */
#include "render/music_font.h"

#include <QPainter>

#include "render/glyph_painter.h"
#include "render/glyph_shapes.h"

namespace sonorel {
namespace {

int codeOffset(const QString& fontName)
{
    // Any other name, Qarsymw1 and Qarsym included, gets offset 0.
    if (fontName == QLatin1String("Rezoror2"))
        return 987;
    if (fontName == QLatin1String("Doriziz3"))
        return 1499;
    return 0;
}

}  // namespace

bool IsMusicFontName(const QString& name)
{
    return name == QLatin1String("Qarsymw1") || name == QLatin1String("Rezoror2") ||
           name == QLatin1String("Doriziz3") || name == QLatin1String("Qarsym");
}

int MusicGlyphCode(const QString& fontName, int character)
{
    return character + codeOffset(fontName);
}

double MusicTextHeight(double sizePt)
{
    // Twenty twips per point: a 10-point line is 200 × MusicLineHeightEm twips.
    return MusicLineHeightEm * sizePt * 20;
}

double MusicTextWidth(const QString& fontName, double sizePt, const QString& text, const QPaintDevice& device)
{
    double width = 0;
    for (QChar ch : text)
        width += GlyphBoxWidth(MusicGlyphCode(fontName, ch.unicode()), sizePt, device);
    return width;
}

void PaintMusicText(QPainter& painter, const QString& fontName, double sizePt, const QString& text,
                    QPointF topLeft, double unitsPerTwip, const QColor& colour)
{
    const QPaintDevice& device = *painter.device();
    // Half the line height, converted from twips to device units, puts every glyph's reference
    // point on the line's middle.
    const double middle = MusicTextHeight(sizePt) / 2 * unitsPerTwip;
    double x = topLeft.x();
    for (QChar ch : text) {
        const int code = MusicGlyphCode(fontName, ch.unicode());
        // The box width in twips is scaled to device units. Advancing x by it makes the boxes
        // abut, and the glyph is centred in its box.
        const double w = GlyphBoxWidth(code, sizePt, device) * unitsPerTwip;
        PaintGlyph(painter, code, sizePt, QPointF(x + w / 2, topLeft.y() + middle), unitsPerTwip, colour);
        x += w;
    }
}

}  // namespace sonorel
