/*
 * Produces tool-bar icons from each button's ToolButtonDef. It tries, in turn, a desktop theme
 * icon, an instrument mark or fitted glyph, the set switch, a drawn note with underlines or
 * dashes, and drawn text. Instrument marks come from two picture sets built on first use, each
 * picture drawn at one and at two device pixels per icon pixel; InstrumentMarkIcon maps a mark
 * code back to its picture. Glyphs are scaled through paintFitted so their ink fills a fixed box
 * and is centred, for both 32-pixel icons and 22-pixel palette images.
 */
#include "app/tool_icons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <string>

#include "app/tool_bar_table.h"
#include "model/palette_glyphs.h"
#include "render/glyph_painter.h"
#include "render/glyph_table.h"

namespace sonorel {
namespace {

constexpr int iconSize = 32;
// Colour of every drawn sign, glyph and duration mark.
const QColor ink(20, 20, 20);

QPixmap blank()
{
    QPixmap pm(iconSize, iconSize);
    pm.fill(Qt::transparent);
    return pm;
}

// A glyph with its ink fitted into `fit` of `side` icon pixels and centred;
// `density` device pixels per icon pixel.
template <class Picture>
void paintFitted(Picture& picture, int code, double side, double fit)
{
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const double sizePt = 16;
    // Measured first at 16 points to learn the ink's size; the box is in twips.
    QRectF ink0 = GlyphInkBox(code, sizePt, picture);
    double twipsPerUnit = 15.0;  // one icon pixel is 15 twips
    double w = ink0.width() / twipsPerUnit, h = ink0.height() / twipsPerUnit;
    double scale = 1;
    if (w > 0 && h > 0)
        scale = std::min(fit / w, fit / h);
    // Example: ink 13 by 8 icon pixels with fit 26 gives scale min(2, 3.25) = 2, so the glyph is
    // drawn at 32 points; the clamp keeps tiny or huge ink within 0.3 to 3 times.
    scale = std::clamp(scale, 0.3, 3.0);
    double size = sizePt * scale;
    QRectF box = GlyphInkBox(code, size, picture);
    QPointF centre = box.center() / twipsPerUnit;
    // The offset moves the ink box's centre onto the icon's centre; 1/15 converts twips to icon
    // pixels.
    PaintGlyph(p, code, size, QPointF(side / 2.0, side / 2.0) - centre, 1 / twipsPerUnit, ink);
}

QPixmap drawGlyph(int code)
{
    QPixmap pm = blank();
    paintFitted(pm, code, iconSize, 26.0);
    return pm;
}

// The instrument palettes' buttons are 22 pixels; the mark keeps a pixel of margin.
constexpr int paletteIconSize = 22;
constexpr double paletteInkFit = 20.0;

QImage drawPaletteMark(int code, int density)
{
    QImage image(paletteIconSize * density, paletteIconSize * density, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in icon pixels, so the same fit of 20 serves both
    // densities.
    image.setDevicePixelRatio(density);
    image.fill(Qt::transparent);
    // Code 0 leaves the picture transparent.
    if (code != 0)
        paintFitted(image, code, paletteIconSize, paletteInkFit);
    return image;
}

InstrumentIconList buildIconList(bool western)
{
    const int base = western ? 1499 : 987;
    InstrumentIconList list;
    list.pictures.reserve(InstrumentIconList::Count);
    for (int c = InstrumentIconList::FirstCharacter; c <= InstrumentIconList::LastCharacter; ++c) {
        // Characters 34..253 carry the marks of the buttons a121..a340.
        const bool used = c > InstrumentIconList::FirstCharacter && c < InstrumentIconList::LastCharacter;
        // Example: character 34 of the Chinese set draws code 34 + 987 = 1021; characters 33 and
        // 254 get code 0 and stay blank.
        const int code = used ? c + base : 0;
        list.pictures.push_back({"a" + std::to_string(c), drawPaletteMark(code, 1), drawPaletteMark(code, 2)});
    }
    return list;
}

QPixmap drawText(const QString& text)
{
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(ink);
    QFont f("WenQuanYi Micro Hei");
    // One character is drawn at 24 pixels, two at 15 and three or more at 11, so labels such as
    // "D.S." fit the 32-pixel icon.
    f.setPixelSize(text.size() <= 1 ? 24 : (text.size() == 2 ? 15 : 11));
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return pm;
}

// A numbered note "1" with duration underlines (count > 0) or extension dashes (count < 0).
QPixmap drawDuration(int underlines, int dashes)
{
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(ink);
    QFont f("WenQuanYi Micro Hei");
    f.setPixelSize(dashes > 0 ? 16 : 20);
    f.setBold(true);
    p.setFont(f);
    // Dashes sit to the right of a narrower "1": "-3" puts dashes at x 13, 19.5 and 26. Underlines
    // sit below the "1", 3 pixels apart starting at y 22.
    if (dashes > 0) {
        p.drawText(QRect(0, 0, 12, iconSize), Qt::AlignCenter, "1");
        for (int i = 0; i < dashes; ++i)
            p.fillRect(QRectF(13 + i * 6.5, 15, 4.5, 2), ink);
    } else {
        p.drawText(QRect(0, 0, iconSize, 22), Qt::AlignCenter, "1");
        for (int i = 0; i < underlines; ++i)
            p.fillRect(QRectF(9, 22 + i * 3, 14, 1.6), ink);
    }
    return pm;
}

int glyphCodeOf(const ToolButtonDef& b)
{
    // The common palette draws the glyphs its symbols place.
    if (b.key.size() > 1 && b.key[0] == 'a') {
        int n = std::atoi(b.key.c_str() + 1);
        // For buttons a101..a120, a nonzero code listed in paletteGlyphs takes the place of the
        // table's glyph.
        if (n >= 101 && n <= 120 && paletteGlyphs().code[n] != 0)
            return static_cast<int>(paletteGlyphs().code[n]);
    }
    return b.glyphCode;
}

}  // namespace

void EnsureIconTheme()
{
    // A theme is set only when none is named or only hicolor is, so any other theme the platform
    // names is kept.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == "hicolor")
        QIcon::setThemeName("breeze");
}

QIcon ToolButtonIcon(const ToolButtonDef& b)
{
    if (!b.themeIcon.empty()) {
        QIcon icon = QIcon::fromTheme(QString::fromStdString(b.themeIcon));
        if (!icon.isNull())
            return icon;
        // When the theme lacks the icon, the tool tip's first character is drawn instead; an empty
        // tip gives a blank icon.
        return QIcon(drawText(QString::fromStdString(b.toolTip).left(1)));
    }
    if (int code = glyphCodeOf(b)) {
        QIcon mark = InstrumentMarkIcon(code);
        // Mark codes of the two instrument sets use the prebuilt pictures; any other code is drawn
        // fitted into 26 of 32 pixels.
        return mark.isNull() ? QIcon(drawGlyph(code)) : mark;
    }
    // a86 carries text in the table but shows the Chinese side of the set switch.
    if (b.key == "a86")
        return SetSwitchIcon(false);
    QString t = QString::fromStdString(b.text);
    // Only two-character texts such as "_3" or "-2" are duration signs; "_3" gives three
    // underlines and "-2" two dashes.
    if (t.size() == 2 && (t[0] == '_' || t[0] == '-') && t[1].isDigit()) {
        int n = t[1].digitValue();
        return QIcon(t[0] == '_' ? drawDuration(n, 0) : drawDuration(0, n));
    }
    return QIcon(drawText(t));
}

const InstrumentIconList& InstrumentIcons(bool western)
{
    // Pure drawings of the packaged fonts: kept for the life of the process.
    static const InstrumentIconList chinese = buildIconList(false);
    if (!western)
        return chinese;
    // The Western set is drawn only when first asked for.
    static const InstrumentIconList westernSet = buildIconList(true);
    return westernSet;
}

QIcon InstrumentMarkIcon(int code)
{
    bool western;
    if (code >= 1021 && code <= 1240)
        western = false;
    else if (code >= 1533 && code <= 1752)
        western = true;
    else
        return {};
    // Example: code 1021 is Chinese, giving button 1021 - 900 = 121 and picture 2, which
    // buildIconList drew from character 34, code 1021 again; code 1533 maps to Western button 121
    // the same way.
    const InstrumentIconList::Picture& p = InstrumentIcons(western).forButton(code - (western ? 1412 : 900));
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(p.image));
    // Both densities go into one icon so that either can be chosen for the screen.
    icon.addPixmap(QPixmap::fromImage(p.sharp));
    return icon;
}

QIcon SetSwitchIcon(bool western)
{
    return QIcon(drawText(western ? "西" : "中"));
}

}  // namespace sonorel
