#include "app/tool_icons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

#include "app/tool_bar_table.h"
#include "model/palette_glyphs.h"
#include "render/glyph_painter.h"
#include "render/glyph_table.h"

namespace sonorel {
namespace {

constexpr int iconSize = 32;
const QColor ink(20, 20, 20);

QPixmap blank()
{
    QPixmap pm(iconSize, iconSize);
    pm.fill(Qt::transparent);
    return pm;
}

QPixmap drawGlyph(int code)
{
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Fit the ink box into the icon.
    const double sizePt = 16;
    QRectF ink0 = GlyphInkBox(code, sizePt, pm);
    double twipsPerUnit = 15.0;  // one icon pixel is 15 twips
    double w = ink0.width() / twipsPerUnit, h = ink0.height() / twipsPerUnit;
    double scale = 1;
    if (w > 0 && h > 0)
        scale = std::min(26.0 / w, 26.0 / h);
    scale = std::clamp(scale, 0.3, 3.0);
    double size = sizePt * scale;
    QRectF box = GlyphInkBox(code, size, pm);
    QPointF centre = box.center() / twipsPerUnit;
    PaintGlyph(p, code, size, QPointF(iconSize / 2.0, iconSize / 2.0) - centre, 1 / twipsPerUnit, ink);
    return pm;
}

QPixmap drawText(const QString& text)
{
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(ink);
    QFont f("WenQuanYi Micro Hei");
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
        if (n >= 101 && n <= 120 && paletteGlyphs().code[n] != 0)
            return static_cast<int>(paletteGlyphs().code[n]);
    }
    return b.glyphCode;
}

}  // namespace

void EnsureIconTheme()
{
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == "hicolor")
        QIcon::setThemeName("breeze");
}

QIcon ToolButtonIcon(const ToolButtonDef& b)
{
    if (!b.themeIcon.empty()) {
        QIcon icon = QIcon::fromTheme(QString::fromStdString(b.themeIcon));
        if (!icon.isNull())
            return icon;
        return QIcon(drawText(QString::fromStdString(b.toolTip).left(1)));
    }
    if (int code = glyphCodeOf(b))
        return QIcon(drawGlyph(code));
    QString t = QString::fromStdString(b.text);
    if (t.size() == 2 && (t[0] == '_' || t[0] == '-') && t[1].isDigit()) {
        int n = t[1].digitValue();
        return QIcon(t[0] == '_' ? drawDuration(n, 0) : drawDuration(0, n));
    }
    return QIcon(drawText(t));
}

}  // namespace sonorel
