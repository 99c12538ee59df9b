#pragma once
// A canvas that draws nothing and logs every operation in twips, with the
// font, colour and pen in force, so that tests can check the geometry of
// the drawing. Text is measured with the real fonts at the canvas's
// resolution.

#include <QImage>
#include <QString>
#include <vector>

#include "render/canvas.h"

namespace sonorel {

struct CanvasOp {
    enum class Kind { Text, Line, Box, Circle, PenLine, Bezier, Char, Blit, Clear, MusicGlyph, Outline };
    Kind kind;
    std::vector<double> at;  // Text, Char: x, y; Line, PenLine, Box: x1, y1, x2, y2;
                             // Circle: x, y, r; Bezier: x, y of every point;
                             // Blit: source x, y, width, height, destination x, y (pixels);
                             // MusicGlyph: x, y, em; Outline: its bounding box x1, y1, x2, y2
    QString text;            // Text; Char: the one character; MusicGlyph: the glyph's name
    CanvasFont font;         // Text, Char
    QColor colour;           // fore colour, or the pen's for PenLine and Bezier
    int width = 0;           // DrawWidth, or the pen's width
    bool filled = false;     // Box, Circle
    CircleOptions circle;    // Circle
    QPainterPath outline;    // Outline
};

class RecordingCanvas : public Canvas {
public:
    // `printer` makes the canvas answer as a printer page does.
    explicit RecordingCanvas(double twipsPerPixel = ScreenTwipsPerPixel, bool printer = false);

    double twipsPerPixelX() const override { return twipsPerPixel_; }
    double twipsPerPixelY() const override { return twipsPerPixel_; }
    bool isPrinter() const override { return printer_; }

    void line(double x1, double y1, double x2, double y2, std::optional<QColor> colour = {}) override;
    void box(double x1, double y1, double x2, double y2, std::optional<QColor> colour, bool filled) override;
    void circle(double x, double y, double r, const CircleOptions& options = {}) override;
    void selectPen(int widthPixels, const QColor& colour) override;
    void penLine(double x1, double y1, double x2, double y2) override;
    void penBezier(std::span<const QPointF> points) override;
    void charAt(double x, double y, int code) override;
    void blitAnd(const QImage& source, const QRect& sourceBox, const QPoint& destination) override;
    void clear() override;
    void musicGlyph(double x, double y, double em, std::string_view name) override;
    void fillOutline(const QPainterPath& outline, const QColor& colour) override;

    const std::vector<CanvasOp>& ops() const { return ops_; }
    // The operations of one kind.
    std::vector<CanvasOp> ops(CanvasOp::Kind kind) const;
    void forget() { ops_.clear(); }
    int penWidth() const { return penWidth_; }
    const QColor& penColour() const { return penColour_; }

protected:
    void drawTextLine(const QString& text, double x, double y) override;
    const QPaintDevice& measureDevice() const override { return measure_; }

private:
    CanvasOp& log(CanvasOp::Kind kind, std::vector<double> at);

    double twipsPerPixel_;
    bool printer_;
    QImage measure_;
    std::vector<CanvasOp> ops_;
    int penWidth_ = 1;
    QColor penColour_ = Qt::black;
};

}  // namespace sonorel
