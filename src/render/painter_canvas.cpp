/*
 * Draws score output with a QPainter on whatever device paintDevice() supplies, converting twip
 * coordinates to pixels through twipsPerPixel_. The painter is made on first use with antialiasing
 * and the stored clip, and is dropped by endPainting; setClip updates a live painter or is kept
 * for the next one. Every straight line goes through strokeLine, which moves odd-width strokes
 * onto pixel centres and fills horizontal or vertical flat-capped strokes as boxes. penLine and
 * penBezier use the one geometric pen set by selectPen, while line, box and circle build their
 * pens from drawWidth and foreColor.
 */
#include "render/painter_canvas.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/music_font.h"

namespace sonorel {
namespace {

// An odd pen width centres its strokes on pixel centres, so that a line of
// whole pixels covers them exactly; across the line only, so that a
// horizontal line still starts and ends at pixel edges.
void alignToPixels(QPointF& a, QPointF& b, int width)
{
    // Even widths already cover whole pixels when centred on pixel edges, so their points stay as
    // given.
    if (width % 2 == 0)
        return;
    const bool horizontal = a.y() == b.y();
    const bool vertical = a.x() == b.x();
    // Example: a width-1 horizontal line at y=10 moves to y=10.5 and covers pixel row 10 only; its
    // x values stay on pixel edges.
    if (!vertical) {
        a.ry() += 0.5;
        b.ry() += 0.5;
    }
    if (!horizontal) {
        a.rx() += 0.5;
        b.rx() += 0.5;
    }
}

int sixteenthsOfDegree(double radians)
{
    // Qt arc angles are in sixteenths of a degree: pi/2 gives 90*16 = 1440.
    return static_cast<int>(std::lround(radians * 180 / std::numbers::pi * 16));
}

}  // namespace

PainterCanvas::PainterCanvas(double twipsPerPixel) : twipsPerPixel_(twipsPerPixel)
{
    // selectPen changes only width and colour, so this pen keeps its flat caps and bevel joins for
    // its whole life.
    geometricPen_ = QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
}

PainterCanvas::~PainterCanvas() = default;

QPainter& PainterCanvas::painter()
{
    // The clip is applied here because setClip, called before any painting, had no painter to hand
    // it to.
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&paintDevice());
        painter_->setRenderHint(QPainter::Antialiasing);
        painter_->setRenderHint(QPainter::TextAntialiasing);
        if (clip_)
            painter_->setClipRect(*clip_);
    }
    return *painter_;
}

void PainterCanvas::setClip(std::optional<QRect> logicalPixels)
{
    clip_ = logicalPixels;
    if (!painter_)
        return;
    if (clip_)
        painter_->setClipRect(*clip_);
    else
        painter_->setClipping(false);
}

void PainterCanvas::clearRect(const QRect& logicalPixels)
{
    painter().fillRect(logicalPixels, Qt::white);
}

void PainterCanvas::endPainting()
{
    painter_.reset();
}

const QPaintDevice& PainterCanvas::measureDevice() const
{
    return const_cast<PainterCanvas*>(this)->paintDevice();
}

bool PainterCanvas::textMissesClip(const QString& text, QPointF topLeft) const
{
    // Without a clip nothing can be missed; text with tabs is not estimated and is always drawn.
    if (!clip_ || text.isEmpty() || text.contains(QLatin1Char('\t')))
        return false;
    // A box no glyph of the text can leave: the text's advance (a single
    // character's own, else every character as wide as the widest of the
    // font; a music glyph three ems), and a margin of a line height (three
    // ems) all round for overhangs and accents.
    double width = 0, margin = 0;
    if (musicFontSelected()) {
        // The em in pixels is points*20 twips over twipsPerPixel_: 12 pt at 15 twips a pixel gives
        // 16, so two glyphs get width 96 and margin 48.
        const double em = std::max(font().size, 1.0) * 20 / twipsPerPixel_;
        width = 3 * em * static_cast<double>(text.size());
        margin = 3 * em;
    } else {
        const QFontMetricsF& m = fontMetrics();
        margin = m.height();
        width = text.size() == 1 ? m.horizontalAdvance(text.front())
                                 : std::max(m.maxWidth(), m.height()) * static_cast<double>(text.size());
    }
    // The box is three margins tall: one above the text, one for the line, one below.
    const QRectF reach(topLeft.x() - margin, topLeft.y() - margin, 2 * margin + std::max(width, 0.0), 3 * margin);
    return !reach.intersects(QRectF(*clip_));
}

void PainterCanvas::drawText(const QString& text, QPointF topLeft)
{
    // Text wholly outside the drawing limit is not laid out at all.
    if (textMissesClip(text, topLeft))
        return;
    QPainter& p = painter();
    if (musicFontSelected()) {
        PaintMusicText(p, font().name, font().size, text, topLeft, 1 / twipsPerPixel_, foreColor());
        return;
    }
    p.setFont(qfont());
    p.setPen(foreColor());
    // QPainter::drawText takes a baseline, so the ascent moves the top-left point down to it.
    p.drawText(topLeft + QPointF(0, fontMetrics().ascent()), text);
}

void PainterCanvas::drawTextLine(const QString& text, double x, double y)
{
    drawText(text, QPointF(pixelX(x), pixelY(y)));
}

void PainterCanvas::strokeLine(QPointF a, QPointF b, const QPen& pen)
{
    // A zero-length line draws nothing.
    if (a == b)
        return;
    alignToPixels(a, b, static_cast<int>(pen.widthF()));
    QPainter& p = painter();
    // A horizontal or vertical stroke of a flat-capped solid pen covers a
    // box of whole pixels: filling the box gives the same pixels, faster.
    if (pen.capStyle() == Qt::FlatCap && pen.style() == Qt::SolidLine && (a.y() == b.y() || a.x() == b.x())) {
        const double half = pen.widthF() / 2;
        // Example: width 3 from (10,5) to (20,5) is moved to y=5.5, so the box spans x 10..20 and
        // y 4..7, pixel rows 4 to 6.
        const QRectF box = a.y() == b.y() ? QRectF(QPointF(std::min(a.x(), b.x()), a.y() - half),
                                                   QPointF(std::max(a.x(), b.x()), a.y() + half))
                                          : QRectF(QPointF(a.x() - half, std::min(a.y(), b.y())),
                                                   QPointF(a.x() + half, std::max(a.y(), b.y())));
        p.fillRect(box, pen.color());
        return;
    }
    p.setPen(pen);
    p.drawLine(a, b);
}

void PainterCanvas::line(double x1, double y1, double x2, double y2, std::optional<QColor> colour)
{
    // Widths above 1 get round caps, so they are drawn with drawLine rather than the box path.
    QPen pen(colour.value_or(foreColor()), drawWidth(), Qt::SolidLine,
             drawWidth() > 1 ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin);
    strokeLine(QPointF(pixelX(x1), pixelY(y1)), QPointF(pixelX(x2), pixelY(y2)), pen);
}

void PainterCanvas::box(double x1, double y1, double x2, double y2, std::optional<QColor> colour, bool filled)
{
    const QRectF r = QRectF(QPointF(pixelX(x1), pixelY(y1)), QPointF(pixelX(x2), pixelY(y2))).normalized();
    QPainter& p = painter();
    const QColor c = colour.value_or(foreColor());
    if (filled) {
        p.fillRect(r, c);
        return;
    }
    // For an odd width the rectangle shrinks by half a pixel, so the stroke lies on pixel centres
    // inside r.
    const double inset = (drawWidth() % 2) ? 0.5 : 0;
    p.setPen(QPen(c, drawWidth(), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(inset, inset, -inset, -inset));
}

void PainterCanvas::circle(double x, double y, double r, const CircleOptions& options)
{
    // Example: r=150 at 15 twips a pixel with aspect 0.5 gives rx 10 and ry 5; aspect 2 gives rx 5
    // and ry 10.
    double rx = r / twipsPerPixelX(), ry = r / twipsPerPixelY();
    if (options.aspect < 1)
        ry *= options.aspect;
    else if (options.aspect > 1)
        rx /= options.aspect;
    const QPointF centre(x / twipsPerPixelX(), y / twipsPerPixelY());
    const QRectF bounds(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
    QPainter& p = painter();
    p.setPen(QPen(options.colour.value_or(foreColor()), drawWidth()));
    if (!options.start && !options.end) {
        p.setBrush(fillStyle() == FillStyle::Solid ? QBrush(fillColor()) : QBrush(Qt::NoBrush));
        p.drawEllipse(bounds);
        return;
    }
    // Angles count as magnitudes; an end below the start wraps by a full turn, so start 3π/2 and
    // end π/2 sweep π.
    const double start = std::fabs(options.start.value_or(0));
    double end = std::fabs(options.end.value_or(2 * std::numbers::pi));
    if (end < start)
        end += 2 * std::numbers::pi;
    p.setBrush(Qt::NoBrush);
    p.drawArc(bounds, sixteenthsOfDegree(start), sixteenthsOfDegree(end - start));
}

void PainterCanvas::selectPen(int widthPixels, const QColor& colour)
{
    // Widths below 1 become 1.
    geometricPen_.setWidth(widthPixels < 1 ? 1 : widthPixels);
    geometricPen_.setColor(colour);
}

void PainterCanvas::penLine(double x1, double y1, double x2, double y2)
{
    strokeLine(QPointF(pixelX(x1), pixelY(y1)), QPointF(pixelX(x2), pixelY(y2)), geometricPen_);
}

void PainterCanvas::penBezier(std::span<const QPointF> points)
{
    // A start point and at least one three-point cubic segment are needed; trailing points that
    // complete no segment are ignored.
    if (points.size() < 4)
        return;
    auto device = [&](const QPointF& t) { return QPointF(pixelX(t.x()), pixelY(t.y())); };
    QPainterPath path(device(points[0]));
    for (std::size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(device(points[i]), device(points[i + 1]), device(points[i + 2]));
    QPainter& p = painter();
    p.setPen(geometricPen_);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void PainterCanvas::charAt(double x, double y, int code)
{
    // Only the low byte of code is kept, so the character is 0..255 in the current font.
    drawText(QString(QChar(static_cast<char16_t>(code & 0xFF))), QPointF(pixelX(x), pixelY(y)));
}

void PainterCanvas::blitAnd(const QImage& source, const QRect& sourceBox, const QPoint& destination)
{
    if (sourceBox.isEmpty())
        return;
    QPainter& p = painter();
    const qreal sourceRatio = source.devicePixelRatio();
    // sourceBox is in logical pixels; scaling by the source's device pixel ratio picks its stored
    // pixels, while the destination keeps the logical size.
    const QRectF from(sourceBox.x() * sourceRatio, sourceBox.y() * sourceRatio, sourceBox.width() * sourceRatio,
                      sourceBox.height() * sourceRatio);
    // AND raster op: white source pixels leave the destination alone and dark ones darken it;
    // SourceOver is restored so later drawing blends normally.
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.drawImage(QRectF(destination, sourceBox.size()), source, from);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void PainterCanvas::fillOutline(const QPainterPath& outline, const QColor& colour)
{
    if (outline.isEmpty())
        return;
    QPainterPath device = QTransform::fromScale(1 / twipsPerPixelX(), 1 / twipsPerPixelY()).map(outline);
    // Winding fill makes overlapping subpaths of the outline fill together instead of cancelling.
    device.setFillRule(Qt::WindingFill);
    painter().fillPath(device, colour);
}

void PainterCanvas::clear()
{
    QPainter& p = painter();
    const QRect all(0, 0, paintDevice().width(), paintDevice().height());
    p.fillRect(all, Qt::white);
    resetPosition();
}

}  // namespace sonorel
