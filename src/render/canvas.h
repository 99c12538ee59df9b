#pragma once
// The drawing target: a canvas that behaves like the program's picture boxes.
//
// Positions and lengths are twips (1440 per inch). Each canvas keeps its own
// font, current text position, colours and selected pen, as a picture box
// does. A device pixel is 15 twips on the screen image and the preview page
// at every zoom; a printer page uses its own resolution.
//
// Two families of operations:
//  - picture-box operations: print at the current position, lines and boxes
//    in the fore colour and DrawWidth, circles and arcs;
//  - device operations: the one geometric pen (flat caps, bevel joins) for
//    lines and Bezier curves, a single character at a pixel position, and the
//    bitwise-AND copy of a glyph-cache box.
//
// Text in one of the music fonts ("Qarsymw1", "Rezoror2", "Doriziz3") draws
// glyphs of the glyph table: each character code is a glyph code.

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QString>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class QPaintDevice;

namespace sonorel {

// Twips per pixel on the screen image and the preview page.
inline constexpr double ScreenTwipsPerPixel = 15.0;

enum class FillStyle { Solid, Transparent };

struct CanvasFont {
    QString name = QStringLiteral("宋体");
    double size = 9;  // points
    bool bold = false;
    bool italic = false;
};

// Optional parts of the circle operation: colour, start and end angle of an
// arc (radians, counter-clockwise from the positive x axis) and the aspect
// (vertical radius over horizontal radius; above 1 the radius is the
// vertical one).
struct CircleOptions {
    std::optional<QColor> colour;
    std::optional<double> start;
    std::optional<double> end;
    double aspect = 1;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    // Device.
    virtual double twipsPerPixelX() const = 0;
    virtual double twipsPerPixelY() const = 0;
    virtual bool isPrinter() const { return false; }
    // Device pixels per logical pixel (above 1 on high-density screens).
    virtual double devicePixelRatio() const { return 1; }
    // Whole device pixels of a twips position (nearest, halves to even).
    long pixelX(double twips) const;
    long pixelY(double twips) const;

    // Font of text output.
    void setFontName(const QString& name) { font_.name = name; }
    void setFontSize(double points) { font_.size = points; }
    void setFontBold(bool on) { font_.bold = on; }
    void setFontItalic(bool on) { font_.italic = on; }
    const CanvasFont& font() const { return font_; }
    // True when the font is one of the music fonts.
    bool musicFontSelected() const;

    // Current text position.
    double currentX() const { return currentX_; }
    double currentY() const { return currentY_; }
    void setCurrentX(double x) { currentX_ = x; }
    void setCurrentY(double y) { currentY_ = y; }

    // Colours and the line width (pixels) of the picture-box operations.
    void setForeColor(const QColor& c) { foreColor_ = c; }
    const QColor& foreColor() const { return foreColor_; }
    void setDrawWidth(int pixels) { drawWidth_ = pixels < 1 ? 1 : pixels; }
    int drawWidth() const { return drawWidth_; }
    void setFillStyle(FillStyle s) { fillStyle_ = s; }
    FillStyle fillStyle() const { return fillStyle_; }
    void setFillColor(const QColor& c) { fillColor_ = c; }
    const QColor& fillColor() const { return fillColor_; }

    // Prints the text at the current position (its top-left corner) in the
    // current font, a new text line at each line break; afterwards the
    // position is at the left edge (x 0) of the next text line.
    void print(const QString& text);
    // Prints a number in the toolkit's number form: a blank in place of the
    // sign for zero and positive numbers, "-" for negative ones.
    void printNumber(double value);
    // Width and height of a text in the current font.
    double textWidth(const QString& text) const;
    double textHeight(const QString& text) const;

    // Picture-box graphics.
    virtual void line(double x1, double y1, double x2, double y2, std::optional<QColor> colour = {}) = 0;
    virtual void box(double x1, double y1, double x2, double y2, std::optional<QColor> colour, bool filled) = 0;
    virtual void circle(double x, double y, double r, const CircleOptions& options = {}) = 0;
    // Lines that do not overlap one another (the dots of a dotted line), all
    // in one colour: the same as a line() for each.
    virtual void lines(std::span<const QLineF> segments, const QColor& colour);

    // Device operations. The pen width is in device pixels; positions are
    // converted to whole device pixels (nearest) and a line leaves out its
    // last pixel.
    virtual void selectPen(int widthPixels, const QColor& colour) = 0;
    virtual void penLine(double x1, double y1, double x2, double y2) = 0;
    // One or more cubic Bezier segments: a start point and three points per segment.
    virtual void penBezier(std::span<const QPointF> points) = 0;
    // The character `code` (0..255) of the current font with its top-left
    // corner at the pixel of (x, y).
    virtual void charAt(double x, double y, int code) = 0;
    // Copies a box of a glyph-cache picture (pixels of that picture) to the
    // pixel `destination`, combining each pixel with a bitwise AND.
    virtual void blitAnd(const QImage& source, const QRect& sourceBox, const QPoint& destination) = 0;
    // Clears the drawing to white and puts the current position at (0, 0).
    virtual void clear() = 0;
    // Limits every later drawing to a rectangle of logical pixels (nothing:
    // no limit). Pixels inside come out as they would without the limit.
    // Canvases that cannot limit their drawing ignore it.
    virtual void setClip(std::optional<QRect> /*logicalPixels*/) {}
    // Whether the canvas honours setClip.
    virtual bool clips() const { return false; }
    // The limit set by setClip, in logical pixels (nothing: no limit).
    virtual std::optional<QRect> clipPixels() const { return std::nullopt; }
    // Clears a rectangle of logical pixels to white.
    virtual void clearRect(const QRect& /*logicalPixels*/) {}

    // Music engraving. A glyph of the music font by its name
    // ("noteheads.s2"), black, with its origin at (x, y) and `em` twips to
    // the font's em (a staff space is a quarter em); an unknown name draws
    // nothing. The base canvas fills the glyph's outline.
    virtual void musicGlyph(double x, double y, double em, std::string_view name);
    // A filled outline in twips (non-zero winding), such as a beam or a
    // slur, in a colour.
    virtual void fillOutline(const QPainterPath& outline, const QColor& colour) = 0;

protected:
    // Draws one text line with its top-left corner at (x, y).
    virtual void drawTextLine(const QString& text, double x, double y) = 0;
    // The device fonts are measured on (its resolution sets the metrics).
    virtual const QPaintDevice& measureDevice() const = 0;
    // The current text font as a device font, and its metrics on the
    // measuring device.
    const QFont& qfont() const { return deviceFont().font; }
    const QFontMetricsF& fontMetrics() const { return deviceFont().metrics; }
    void resetPosition() { currentX_ = currentY_ = 0; }

private:
    // A text font made for the measuring device at its resolution.
    struct DeviceFont {
        CanvasFont key;
        int dpiX, dpiY;
        QFont font;
        QFontMetricsF metrics;
    };
    const DeviceFont& deviceFont() const;
    // Height of a text line in the current font.
    double lineHeight() const;

    CanvasFont font_;
    // The fonts made so far (making a font for every text costs more than
    // drawing it), and the one used last.
    mutable std::vector<DeviceFont> deviceFonts_;
    mutable std::size_t lastFont_ = 0;
    double currentX_ = 0, currentY_ = 0;
    QColor foreColor_ = Qt::black;
    QColor fillColor_ = Qt::black;
    FillStyle fillStyle_ = FillStyle::Transparent;
    int drawWidth_ = 1;
};

// A number in the toolkit's print form (" 12", "-3", " 2.5").
QString FormatPrintedNumber(double value);

}  // namespace sonorel
