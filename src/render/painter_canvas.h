#pragma once
// The part of the QPainter back ends that the screen image, the preview
// page and the printer page share: every operation of the canvas drawn with
// a QPainter on a paint device whose pixels are `twipsPerPixel` twips.

#include <QPen>
#include <memory>

#include "render/canvas.h"

class QPainter;
class QPaintDevice;

namespace sonorel {

class PainterCanvas : public Canvas {
public:
    ~PainterCanvas() override;

    double twipsPerPixelX() const override { return twipsPerPixel_; }
    double twipsPerPixelY() const override { return twipsPerPixel_; }

    void line(double x1, double y1, double x2, double y2, std::optional<QColor> colour = {}) override;
    void box(double x1, double y1, double x2, double y2, std::optional<QColor> colour, bool filled) override;
    void circle(double x, double y, double r, const CircleOptions& options = {}) override;
    void selectPen(int widthPixels, const QColor& colour) override;
    void penLine(double x1, double y1, double x2, double y2) override;
    void penBezier(std::span<const QPointF> points) override;
    void charAt(double x, double y, int code) override;
    void blitAnd(const QImage& source, const QRect& sourceBox, const QPoint& destination) override;
    void clear() override;
    void setClip(std::optional<QRect> logicalPixels) override;
    bool clips() const override { return true; }
    std::optional<QRect> clipPixels() const override { return clip_; }
    void clearRect(const QRect& logicalPixels) override;
    void fillOutline(const QPainterPath& outline, const QColor& colour) override;

protected:
    explicit PainterCanvas(double twipsPerPixel);

    virtual QPaintDevice& paintDevice() = 0;
    const QPaintDevice& measureDevice() const override;
    void drawTextLine(const QString& text, double x, double y) override;

    // The painter of the device, begun on first use.
    QPainter& painter();
    // Ends painting (before the device's pixels are read or written directly).
    void endPainting();
    // The drawing limit set by setClip, in logical pixels.
    const std::optional<QRect>& clip() const { return clip_; }

private:
    void drawText(const QString& text, QPointF topLeft);
    // Whether no pixel of the text at topLeft can fall inside the drawing limit.
    bool textMissesClip(const QString& text, QPointF topLeft) const;
    void strokeLine(QPointF a, QPointF b, const QPen& pen);

    double twipsPerPixel_;
    std::unique_ptr<QPainter> painter_;
    QPen geometricPen_;
    std::optional<QRect> clip_;
};

}  // namespace sonorel
