/*
 * Builds a button icon from a glyph. The glyph is measured at size 16 and scaled to fit the square
 * less 2 pixels on each side. It is then centred and painted in near-black on a transparent image,
 * once at normal density and once at double density.
 */
#include "dialogs/glyph_icon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "render/glyph_painter.h"

namespace sonorel {
namespace {

QPixmap draw(int code, int side, int density)
{
    QImage image(side * density, side * density, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(density);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    constexpr double twipsPerPixel = 15.0;
    const double fit = side - 4.0;
    const QRectF ink = GlyphInkBox(code, 16, image);
    double scale = 1;
    if (ink.width() > 0 && ink.height() > 0)
        scale = std::min(fit / (ink.width() / twipsPerPixel), fit / (ink.height() / twipsPerPixel));
    // The clamp bounds the scale. A glyph 600 twips (40 pixels) wide in a 24-pixel square gets 20
    // / 40 = 0.5.
    scale = std::clamp(scale, 0.3, 4.0);
    const double size = 16 * scale;
    const QPointF centre = GlyphInkBox(code, size, image).center() / twipsPerPixel;
    PaintGlyph(p, code, size, QPointF(side / 2.0, side / 2.0) - centre, 1 / twipsPerPixel, QColor(20, 20, 20));
    p.end();
    return QPixmap::fromImage(image);
}

}  // namespace

QIcon GlyphIcon(int glyphCode, int side)
{
    QIcon icon;
    icon.addPixmap(draw(glyphCode, side, 1));
    icon.addPixmap(draw(glyphCode, side, 2));
    return icon;
}

}  // namespace sonorel
