#pragma once
// A canvas on an image in memory: the score canvas of the main window, the
// preview page and the glyph-cache picture. A logical pixel is 15 twips at
// every zoom; a device pixel ratio above 1 draws the same picture with more
// device pixels (sharp on high-density screens).

#include <QImage>
#include <memory>

#include "render/painter_canvas.h"

namespace sonorel {

class ImageCanvas : public PainterCanvas {
public:
    // A white picture of the given size in logical pixels.
    ImageCanvas(int width, int height, double devicePixelRatio = 1);
    // Ends painting first: the painter must not outlive the picture it paints on.
    ~ImageCanvas() override;

    // The picture as drawn so far.
    const QImage& image();
    // Logical size in pixels.
    int width() const;
    int height() const;
    double devicePixelRatio() const override { return image_.devicePixelRatio(); }
    // A new white picture of another size.
    void resize(int width, int height);

    // Copies straight between the pixels when the source is a picture of
    // the same kind (the glyph cache), else as the base class does.
    void blitAnd(const QImage& source, const QRect& sourceBox, const QPoint& destination) override;
    // Lines one pixel wide along the axes in an opaque colour fill their
    // boxes of whole pixels straight in the picture (the pixels the painter
    // would fill); others go as the base class draws them.
    void lines(std::span<const QLineF> segments, const QColor& colour) override;
    void clear() override;
    void clearRect(const QRect& logicalPixels) override;
    // Music glyphs are drawn once per size and sub-pixel place into small
    // pictures of their own, then combined with the picture as the glyph
    // cache's boxes are (bitwise AND): the origin's y lies at the middle of
    // its pixel row, as a one-pixel line through the same y does.
    void musicGlyph(double x, double y, double em, std::string_view name) override;
    // A four-cornered outline with upright left and right sides (a beam) is
    // filled straight in the picture, each pixel covered by its share of
    // the shape; other outlines go as the base class draws them.
    void fillOutline(const QPainterPath& outline, const QColor& colour) override;

protected:
    QPaintDevice& paintDevice() override { return image_; }

private:
    struct GlyphImages;
    std::unique_ptr<GlyphImages> glyphImages_;

    // Lets the pixels be written directly (ends painting if the picture is shared).
    uchar* pixels();
    // The device pixels drawing may change: the picture, within the clip.
    QRect drawable() const;

    QImage image_;
};

// 96 dots per inch: 15 twips per logical pixel.
inline constexpr int ScreenDotsPerMeter = 3780;

// A white picture in the format image canvases and the glyph cache use.
QImage MakeCanvasImage(int width, int height, double devicePixelRatio);

}  // namespace sonorel
