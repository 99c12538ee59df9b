/*
 * Records each drawing call as a CanvasOp instead of painting. log() stores the font, fore colour
 * and draw width in force at the call, and each override then fills the fields its kind uses. Pen
 * width and colour exist only here: selectPen sets them and later pen lines and Béziers copy them.
 * A 1×1 image, set to the resolution of the twips scale, is used only to measure text.
 */
#include "render/recording_canvas.h"

#include <cmath>

namespace sonorel {

RecordingCanvas::RecordingCanvas(double twipsPerPixel, bool printer)
    : twipsPerPixel_(twipsPerPixel > 0 ? twipsPerPixel : ScreenTwipsPerPixel),
      printer_(printer),
      measure_(1, 1, QImage::Format_RGB32)
{
    // Dots per metre from twips: at 2.4 twips per pixel, 1440/2.4 = 600 dpi, and 600/0.0254 ≈
    // 23622.
    const int dotsPerMeter = static_cast<int>(std::lround(1440.0 / twipsPerPixel_ / 0.0254));
    measure_.setDotsPerMeterX(dotsPerMeter);
    measure_.setDotsPerMeterY(dotsPerMeter);
}

CanvasOp& RecordingCanvas::log(CanvasOp::Kind kind, std::vector<double> at)
{
    // The returned reference is valid only until the next log call, because push_back may
    // reallocate the vector.
    CanvasOp op{kind, std::move(at), {}, font(), foreColor(), drawWidth(), false, {}, {}};
    ops_.push_back(std::move(op));
    return ops_.back();
}

std::vector<CanvasOp> RecordingCanvas::ops(CanvasOp::Kind kind) const
{
    std::vector<CanvasOp> found;
    for (const CanvasOp& op : ops_)
        if (op.kind == kind)
            found.push_back(op);
    return found;
}

void RecordingCanvas::drawTextLine(const QString& text, double x, double y)
{
    log(CanvasOp::Kind::Text, {x, y}).text = text;
}

void RecordingCanvas::line(double x1, double y1, double x2, double y2, std::optional<QColor> colour)
{
    // With no colour argument, the line keeps the current fore colour; a given colour overrides
    // it.
    log(CanvasOp::Kind::Line, {x1, y1, x2, y2}).colour = colour.value_or(foreColor());
}

void RecordingCanvas::box(double x1, double y1, double x2, double y2, std::optional<QColor> colour, bool filled)
{
    CanvasOp& op = log(CanvasOp::Kind::Box, {x1, y1, x2, y2});
    op.colour = colour.value_or(foreColor());
    op.filled = filled;
}

void RecordingCanvas::circle(double x, double y, double r, const CircleOptions& options)
{
    CanvasOp& op = log(CanvasOp::Kind::Circle, {x, y, r});
    op.colour = options.colour.value_or(foreColor());
    // A circle is recorded as filled only under a solid fill style and with neither a start nor an
    // end set, so arcs are never filled.
    op.filled = fillStyle() == FillStyle::Solid && !options.start && !options.end;
    op.circle = options;
}

void RecordingCanvas::selectPen(int widthPixels, const QColor& colour)
{
    penWidth_ = widthPixels;
    penColour_ = colour;
}

void RecordingCanvas::penLine(double x1, double y1, double x2, double y2)
{
    CanvasOp& op = log(CanvasOp::Kind::PenLine, {x1, y1, x2, y2});
    op.colour = penColour_;
    op.width = penWidth_;
}

void RecordingCanvas::penBezier(std::span<const QPointF> points)
{
    std::vector<double> at;
    for (const QPointF& p : points) {
        at.push_back(p.x());
        at.push_back(p.y());
    }
    CanvasOp& op = log(CanvasOp::Kind::Bezier, std::move(at));
    op.colour = penColour_;
    op.width = penWidth_;
}

void RecordingCanvas::charAt(double x, double y, int code)
{
    // Only the low byte of the code is kept: 0x141 is recorded as 0x41.
    log(CanvasOp::Kind::Char, {x, y}).text = QString(QChar(static_cast<char16_t>(code & 0xFF)));
}

void RecordingCanvas::blitAnd(const QImage&, const QRect& sourceBox, const QPoint& destination)
{
    log(CanvasOp::Kind::Blit, {static_cast<double>(sourceBox.x()), static_cast<double>(sourceBox.y()),
                               static_cast<double>(sourceBox.width()), static_cast<double>(sourceBox.height()),
                               static_cast<double>(destination.x()), static_cast<double>(destination.y())});
}

void RecordingCanvas::musicGlyph(double x, double y, double em, std::string_view name)
{
    log(CanvasOp::Kind::MusicGlyph, {x, y, em}).text =
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

void RecordingCanvas::fillOutline(const QPainterPath& outline, const QColor& colour)
{
    const QRectF b = outline.boundingRect();
    // The path's bounding box goes into the position list so Outline ops can be checked like
    // boxes; the full path is stored as well.
    CanvasOp& op = log(CanvasOp::Kind::Outline, {b.left(), b.top(), b.right(), b.bottom()});
    op.outline = outline;
    op.colour = colour;
    op.filled = true;
}

void RecordingCanvas::clear()
{
    log(CanvasOp::Kind::Clear, {});
    // The Clear entry stays in the log; only forget() empties it.
    resetPosition();
}

}  // namespace sonorel
