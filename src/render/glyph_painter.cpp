/*
 * Measures and paints one glyph code at a point size. Note-font and small-digit codes are one
 * character of a header font slot, measured with QFontMetricsF on the target device and centred on
 * their text box. Other codes fill the cached outline from GlyphShapeOf, scaled from em to twips
 * by size x 20. GlyphBoxWidth and GlyphInkBox return twips, and PaintGlyph converts to device
 * units with unitsPerTwip.
 */
#include "render/glyph_painter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QString>
#include <algorithm>

#include "model/layout_metrics.h"
#include "model/score_header.h"
#include "render/glyph_shapes.h"
#include "render/glyph_table.h"

namespace sonorel {
namespace {

// Smallest font size the drawing asks a font for, points.
constexpr double MinimumFontSize = 0.5;

double twipsPerUnit(const QPaintDevice& device)
{
    // An inch is 1440 twips, so at 96 dpi one device unit is 15 twips.
    return 1440.0 / device.logicalDpiX();
}

QChar textSlotChar(int code)
{
    const GlyphDef* def = FindGlyph(code);
    // A code without a table entry is drawn as a space.
    return def ? QString::fromUtf8(def->text).at(0) : QChar(' ');
}

// The text-font character's origin (left end of its baseline) relative to
// its reference point, the centre of its text box; device units.
QPointF textOrigin(const QFontMetricsF& m, QChar ch)
{
    // With ascent 12 and descent 4 the baseline lies 4 units below the box centre, half the
    // advance to the left.
    return {-m.horizontalAdvance(ch) / 2, m.ascent() - (m.ascent() + m.descent()) / 2};
}

}  // namespace

QFont GlyphTextFont(int code, double sizePt)
{
    const GlyphDef* def = FindGlyph(code);
    const ScoreHeader& h = scoreHeader();
    QFont f;
    // Other codes keep the default family, and only the note font uses the header's bold flag.
    if (def && def->source == GlyphSource::NoteFont) {
        f.setFamily(QString::fromStdString(h.font(FontSlotNo::Note).name));
        f.setBold(h.font(FontSlotNo::Note).bold != 0);
    } else if (def && def->source == GlyphSource::SmallDigit) {
        f.setFamily(QString::fromStdString(h.font(FontSlotNo::Slot9).name));
    }
    // The size is raised to 0.5 pt, so a zero or negative size still gives a usable font.
    f.setPointSizeF(std::max(sizePt, MinimumFontSize));
    return f;
}

double GlyphBoxWidth(int code, double sizePt, const QPaintDevice& device)
{
    if (IsTextSlotGlyph(code)) {
        QFontMetricsF m(GlyphTextFont(code, sizePt), &device);
        return m.horizontalAdvance(textSlotChar(code)) * twipsPerUnit(device);
    }
    // One point is 20 twips: an advance of 0.5 em at 12 pt gives 120 twips.
    return GlyphShapeOf(code).advance * sizePt * 20;
}

QRectF GlyphInkBox(int code, double sizePt, const QPaintDevice& device)
{
    if (IsTextSlotGlyph(code)) {
        QFontMetricsF m(GlyphTextFont(code, sizePt), &device);
        const QChar ch = textSlotChar(code);
        // The bounding rect is relative to the baseline origin, so it is moved by textOrigin to
        // lie around the reference point.
        const QRectF ink = m.boundingRect(ch).translated(textOrigin(m, ch));
        const double k = twipsPerUnit(device);
        return {ink.x() * k, ink.y() * k, ink.width() * k, ink.height() * k};
    }
    const QRectF ink = GlyphShapeOf(code).path.boundingRect();
    const double k = sizePt * 20;
    return {ink.x() * k, ink.y() * k, ink.width() * k, ink.height() * k};
}

void PaintGlyph(QPainter& painter, int code, double sizePt, QPointF reference, double unitsPerTwip,
                const QColor& colour)
{
    if (IsTextSlotGlyph(code)) {
        const QFont f = GlyphTextFont(code, sizePt);
        QFontMetricsF m(f, painter.device());
        const QChar ch = textSlotChar(code);
        painter.setFont(f);
        painter.setPen(colour);
        painter.drawText(reference + textOrigin(m, ch), QString(ch));
        return;
    }
    // k joins em to twips and twips to device units: 20 pt at 1/15 unit per twip gives about 26.7
    // units per em.
    const double k = sizePt * 20 * unitsPerTwip;
    QTransform t;
    t.translate(reference.x(), reference.y());
    t.scale(k, k);
    painter.fillPath(t.map(GlyphShapeOf(code).path), colour);
}

}  // namespace sonorel
