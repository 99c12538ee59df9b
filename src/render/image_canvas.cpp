/*
 * Draws score graphics into an RGB32 QImage, writing pixels directly where it can and handing
 * every other case to PainterCanvas. The direct paths cover opaque horizontal and vertical
 * one-pixel lines, opaque four-sided outlines with vertical sides, cached music-glyph pictures and
 * AND-blits. Each of them clips to drawable(), the clip scaled to device pixels, and gets memory
 * through pixels(). Glyph pictures are stored by name, size and sub-pixel step, and a small ring
 * of recent hits avoids building the key. Calls that hand out, replace or clear the image end
 * painting first.
 */
#include "render/image_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

#include <QPainter>

#include "render/glyph_shapes.h"

namespace sonorel {
// The device size is the logical size times the ratio, rounded and at least one pixel: 100 by 50
// at ratio 1.5 gives 150 by 75. A ratio that is zero, negative or NaN fails the test and becomes
// 1. The picture starts white; AND-based glyph and blit drawing leaves white alone and darkens
// only where the source has ink.
QImage MakeCanvasImage(int width, int height, double devicePixelRatio)
{
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    QImage image(std::max(1, static_cast<int>(std::lround(width * ratio))),
                 std::max(1, static_cast<int>(std::lround(height * ratio))), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.setDotsPerMeterX(ScreenDotsPerMeter);
    image.setDotsPerMeterY(ScreenDotsPerMeter);
    image.fill(Qt::white);
    return image;
}

// One music glyph drawn for one size and sub-pixel place.
struct GlyphImage {
    // Each pixel is ANDed into the canvas. White leaves the canvas unchanged, black ink clears it
    // to black, and antialiased grey edges clear only some bits.
    QImage picture;      // white with black ink, the canvas's format, ratio 1
    // The offset of the picture's top-left corner from the whole pixel of the origin; it may be
    // negative.
    int left = 0, top = 0;  // device pixels from the whole pixel of the origin
};

struct ImageCanvas::GlyphImages {
    // Keys have the form "name/size/step", as built in musicGlyph. A value keeps its address while
    // it stays in the map, which the recent pointers rely on.
    std::unordered_map<std::string, GlyphImage> images;
    // The pictures used last, found without making a key.
    struct Recent {
        std::string name;
        long size = -1;
        int step = -1;
        const GlyphImage* image = nullptr;
    };
    // The ring is filled round robin at nextRecent. An empty slot has a null image and never
    // matches. The ring is emptied together with the map, because its pointers point into the map.
    std::array<Recent, 16> recent;
    std::size_t nextRecent = 0;
};

namespace {

// Sub-pixel steps of a glyph's place, per device pixel.
constexpr int PlaceSteps = 4;
// Pictures kept; the store starts afresh beyond this (a zoom change).
constexpr std::size_t MaxGlyphImages = 4096;

// Renders an outline once at a given size and sub-pixel offset. The transform scales by emPixels
// first and then shifts by (fx, fy), each a multiple of a quarter pixel.
GlyphImage renderGlyph(const OutlineGlyph& glyph, double emPixels, double fx, double fy, QImage::Format format)
{
    QTransform place;
    place.translate(fx, fy);
    place.scale(emPixels, emPixels);
    const QPainterPath path = place.map(glyph.path);
    const QRectF bounds = path.boundingRect();
    GlyphImage g;
    // One pixel of margin on each side keeps antialiased edges inside the picture. For example,
    // ink from x 2.3 to 7.6 gives left 1 and width 9 - 1 = 8, which covers pixels 1 to 8.
    g.left = static_cast<int>(std::floor(bounds.left())) - 1;
    g.top = static_cast<int>(std::floor(bounds.top())) - 1;
    const int width = static_cast<int>(std::ceil(bounds.right())) + 1 - g.left;
    const int height = static_cast<int>(std::ceil(bounds.bottom())) + 1 - g.top;
    // The size is at least one pixel, so an empty outline still gets a valid white picture.
    g.picture = QImage(std::max(1, width), std::max(1, height), format);
    g.picture.fill(Qt::white);
    QPainter p(&g.picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Shifts the path so that the corner of its bounds, less the margin, lands at the picture's
    // (0, 0).
    p.translate(-g.left, -g.top);
    p.fillPath(path, Qt::black);
    return g;
}

}  // namespace

ImageCanvas::ImageCanvas(int width, int height, double devicePixelRatio)
    : PainterCanvas(ScreenTwipsPerPixel),
      glyphImages_(std::make_unique<GlyphImages>()),
      image_(MakeCanvasImage(width, height, devicePixelRatio))
{
}

// A fast path for a closed outline of four straight sides whose left and right sides are vertical.
// Each device-pixel column gets the ink area of the strip between the other two edges, blended
// into the pixel. Any other outline, an image that is not RGB32, or a translucent colour goes to
// PainterCanvas.
void ImageCanvas::fillOutline(const QPainterPath& outline, const QColor& colour)
{
    // Corners a, b (top or bottom edge, left to right), c, d (the other edge, right to left).
    const int n = outline.elementCount();
    // The outline must be exactly a move plus four lines back to its start. The loop then checks
    // that elements 1 to 4 are all lines.
    const bool closed = n == 5 && QPointF(outline.elementAt(4)) == QPointF(outline.elementAt(0));
    bool lines = closed;
    for (int i = 1; lines && i < n; ++i)
        lines = outline.elementAt(i).isLineTo();
    const double ratio = image_.devicePixelRatio();
    const auto device = [&](int i) {
        const QPointF p = outline.elementAt(i);
        // Converts twips to logical pixels, then to device pixels by the ratio.
        return QPointF(p.x() / twipsPerPixelX() * ratio, p.y() / twipsPerPixelY() * ratio);
    };
    if (!lines || image_.format() != QImage::Format_RGB32 || colour.alpha() != 255) {
        PainterCanvas::fillOutline(outline, colour);
        return;
    }
    const QPointF a = device(0), b = device(1), c = device(2), d = device(3);
    // With a above d and b above c, both sides are vertical; a left of b gives a nonzero width.
    if (a.x() != d.x() || b.x() != c.x() || !(a.x() < b.x())) {
        PainterCanvas::fillOutline(outline, colour);
        return;
    }
    const QRect bounds = drawable();
    const int left = std::max(bounds.left(), static_cast<int>(std::floor(a.x())));
    // Columns run from the floor of the left side to the ceiling of the right side, limited to the
    // drawable area.
    const int right = std::min(bounds.right() + 1, static_cast<int>(std::ceil(b.x())));
    uchar* bits = nullptr;
    const std::uint32_t red = static_cast<std::uint32_t>(colour.red()),
                        green = static_cast<std::uint32_t>(colour.green()),
                        blue = static_cast<std::uint32_t>(colour.blue());
    for (int px = left; px < right; ++px) {
        // across is the part of column px inside the shape: 1 for inner columns and less for the
        // partial columns at the sides.
        const double x0 = std::max(a.x(), static_cast<double>(px)), x1 = std::min(b.x(), px + 1.0);
        const double across = x1 - x0;
        if (across <= 0)
            continue;
        // Both edges are straight, so their heights at the middle of the covered span give the
        // strip's mean top and bottom in this column.
        const double t = ((x0 + x1) / 2 - a.x()) / (b.x() - a.x());
        const double e1 = a.y() + (b.y() - a.y()) * t, e2 = d.y() + (c.y() - d.y()) * t;
        // Taking the min and max lets either edge be the upper one.
        const double top = std::min(e1, e2), bottom = std::max(e1, e2);
        const int from = std::max(bounds.top(), static_cast<int>(std::floor(top)));
        const int to = std::min(bounds.bottom() + 1, static_cast<int>(std::ceil(bottom)));
        if (from >= to)
            continue;
        // The pixels are fetched only when one is actually written, because pixels() may end
        // painting.
        if (!bits)
            bits = pixels();
        for (int py = from; py < to; ++py) {
            // This is the area of the pixel inside the strip. For example, across 1 with top 4.25
            // and bottom 6.75 covers row 4 by 0.75, row 5 fully, and row 6 by 0.75.
            const double cover = across * (std::min(bottom, py + 1.0) - std::max(top, static_cast<double>(py)));
            if (cover <= 0)
                continue;
            auto* p = reinterpret_cast<std::uint32_t*>(bits + py * image_.bytesPerLine()) + px;
            // The pixel's share of the shape, 0..256, mixes the colour in.
            const auto share = static_cast<std::uint32_t>(std::min(cover, 1.0) * 256 + 0.5);
            const std::uint32_t old = *p, keep = 256 - share;
            const auto mix = [&](int shift, std::uint32_t to) {
                return ((((old >> shift) & 0xFF) * keep + to * share) >> 8) << shift;
            };
            *p = 0xFF000000u | mix(16, red) | mix(8, green) | mix(0, blue);
        }
    }
}

// Copies a cached black-on-white picture of the named glyph into the canvas with AND, rendering
// and storing the picture on first use. The origin is snapped across to a quarter device pixel.
// Down, it is snapped to the middle of the row pixelY gives, the same row the line fast path fills
// for that y.
void ImageCanvas::musicGlyph(double x, double y, double em, std::string_view name)
{
    const double ratio = image_.devicePixelRatio();
    if (image_.format() != QImage::Format_RGB32 || !(em > 0)) {
        PainterCanvas::musicGlyph(x, y, em, name);
        return;
    }
    const OutlineGlyph* glyph = MusicGlyphOutline(name);
    // When the font or the glyph is missing, nothing is drawn and there is no fallback.
    if (!glyph)
        return;
    // The origin in device pixels: x as it falls, y at the middle of the
    // pixel row a line through y fills.
    const double ox = std::round(x / twipsPerPixelX() * ratio * PlaceSteps) / PlaceSteps;
    // At ratio 1 the fraction is always 0.5, so stepY is 2. At ratio 1.5, row 3 gives 5.25 and
    // stepY 1.
    const double oy = (static_cast<double>(pixelY(y)) + 0.5) * ratio;
    const double wholeX = std::floor(ox), wholeY = std::floor(oy);
    // For example, ox 10.5 gives wholeX 10 and stepX 2. Because ox is already a multiple of a
    // quarter, stepX lies in 0 to 3.
    const int stepX = static_cast<int>(std::lround((ox - wholeX) * PlaceSteps));
    const int stepY = static_cast<int>(std::lround((oy - wholeY) * PlaceSteps));
    const double emPixels = em / twipsPerPixelY() * ratio;
    // The size is kept in sixteenths of a device pixel. For example, 30.03 pixels to the em gives
    // 480, and the picture is drawn at 30.0, so sizes within a 32nd of a pixel share one picture.
    const long sizeKey = std::lround(emPixels * 16);
    const int step = stepX * PlaceSteps + stepY;
    GlyphImages& store = *glyphImages_;
    const GlyphImage* picture = nullptr;
    // Size and step are compared before the name, so most misses cost no string comparison.
    for (const GlyphImages::Recent& r : store.recent)
        if (r.image && r.size == sizeKey && r.step == step && r.name == name) {
            picture = r.image;
            break;
        }
    if (!picture) {
        std::string key(name);
        key += '/';
        key += std::to_string(sizeKey);
        key += '/';
        key += std::to_string(step);
        auto& images = store.images;
        auto found = images.find(key);
        if (found == images.end()) {
            // Beyond MaxGlyphImages the map is cleared, and the ring with it, since the ring's
            // pointers point into the map.
            if (images.size() >= MaxGlyphImages) {
                images.clear();
                store.recent = {};
            }
            found = images
                        .emplace(std::move(key), renderGlyph(*glyph, static_cast<double>(sizeKey) / 16,
                                                             static_cast<double>(stepX) / PlaceSteps,
                                                             static_cast<double>(stepY) / PlaceSteps, image_.format()))
                        .first;
        }
        picture = &found->second;
        GlyphImages::Recent& r = store.recent[store.nextRecent];
        // The oldest slot is overwritten.
        store.nextRecent = (store.nextRecent + 1) % store.recent.size();
        r = {std::string(name), sizeKey, step, picture};
    }
    const GlyphImage& g = *picture;
    // The sub-pixel part of the place is already inside the picture, so only whole pixels are
    // added here.
    int dx = static_cast<int>(wholeX) + g.left, dy = static_cast<int>(wholeY) + g.top;
    int sx = 0, sy = 0, w = g.picture.width(), h = g.picture.height();
    const QRect bounds = drawable();
    // Clipping at the left or top also moves where copying starts in the picture.
    if (dx < bounds.left()) { w -= bounds.left() - dx; sx += bounds.left() - dx; dx = bounds.left(); }
    if (dy < bounds.top()) { h -= bounds.top() - dy; sy += bounds.top() - dy; dy = bounds.top(); }
    w = std::min(w, bounds.right() + 1 - dx);
    h = std::min(h, bounds.bottom() + 1 - dy);
    if (w <= 0 || h <= 0)
        return;
    uchar* to = pixels();
    const qsizetype toStride = image_.bytesPerLine();
    for (int row = 0; row < h; ++row) {
        const auto* s = reinterpret_cast<const std::uint32_t*>(g.picture.constScanLine(sy + row)) + sx;
        auto* d = reinterpret_cast<std::uint32_t*>(to + (dy + row) * toStride) + dx;
        for (int i = 0; i < w; ++i)
            d[i] &= s[i];
    }
}

// Ends painting before the image member is destroyed.
ImageCanvas::~ImageCanvas()
{
    endPainting();
}

const QImage& ImageCanvas::image()
{
    // Ends painting first, so the returned image holds everything drawn so far.
    endPainting();
    return image_;
}

int ImageCanvas::width() const
{
    // The logical width is the device width divided by the ratio, rounded.
    return static_cast<int>(std::lround(image_.width() / image_.devicePixelRatio()));
}

int ImageCanvas::height() const
{
    return static_cast<int>(std::lround(image_.height() / image_.devicePixelRatio()));
}

void ImageCanvas::resize(int width, int height)
{
    endPainting();
    // The ratio is kept, and the new picture starts white.
    image_ = MakeCanvasImage(width, height, image_.devicePixelRatio());
    resetPosition();
}

void ImageCanvas::clear()
{
    endPainting();
    image_.fill(Qt::white);
    resetPosition();
}

// Gives the area that direct writes may touch: the clip, given in logical pixels, scaled and
// rounded to device pixels and cut to the image. With no clip it is the whole image. For example,
// clip (10, 10, 5, 5) at ratio 1.5 becomes (15, 15, 8, 8).
QRect ImageCanvas::drawable() const
{
    if (!clip())
        return image_.rect();
    const double ratio = image_.devicePixelRatio();
    const QRect& c = *clip();
    const QRect device(static_cast<int>(std::lround(c.x() * ratio)), static_cast<int>(std::lround(c.y() * ratio)),
                       static_cast<int>(std::lround(c.width() * ratio)),
                       static_cast<int>(std::lround(c.height() * ratio)));
    return device & image_.rect();
}

// Fills the rectangle with white straight in the pixels. It is cut to the image only, not to the
// clip.
void ImageCanvas::clearRect(const QRect& logicalPixels)
{
    const double ratio = image_.devicePixelRatio();
    const QRect device = QRect(static_cast<int>(std::lround(logicalPixels.x() * ratio)),
                               static_cast<int>(std::lround(logicalPixels.y() * ratio)),
                               static_cast<int>(std::lround(logicalPixels.width() * ratio)),
                               static_cast<int>(std::lround(logicalPixels.height() * ratio))) &
                         image_.rect();
    if (device.isEmpty())
        return;
    uchar* bits = pixels();
    for (int row = device.top(); row <= device.bottom(); ++row) {
        auto* d = reinterpret_cast<std::uint32_t*>(bits + row * image_.bytesPerLine()) + device.left();
        std::fill(d, d + device.width(), 0xFFFFFFFFu);
    }
}

uchar* ImageCanvas::pixels()
{
    // The painter draws straight into the pixels, so it may go on unless
    // writing them would first copy them away from it (a shared picture).
    if (!image_.isDetached())
        endPainting();
    return image_.bits();
}

// Writes opaque horizontal and vertical segments as filled pixel rectangles, sends diagonal ones
// to line() and skips zero-length ones. Only an integer ratio, a width of at most one, an opaque
// colour and an RGB32 image take this path; every other case goes to PainterCanvas.
void ImageCanvas::lines(std::span<const QLineF> segments, const QColor& colour)
{
    const double ratio = image_.devicePixelRatio();
    const int scale = static_cast<int>(ratio);
    if (drawWidth() > 1 || colour.alpha() != 255 || scale != ratio || image_.format() != QImage::Format_RGB32) {
        PainterCanvas::lines(segments, colour);
        return;
    }
    const QRect picture = drawable();
    const std::uint32_t value = colour.rgba();
    uchar* bits = nullptr;
    for (const QLineF& s : segments) {
        const long x1 = pixelX(s.x1()), y1 = pixelY(s.y1()), x2 = pixelX(s.x2()), y2 = pixelY(s.y2());
        if (x1 == x2 && y1 == y2)
            continue;
        if (x1 != x2 && y1 != y2) {
            line(s.x1(), s.y1(), s.x2(), s.y2(), colour);
            continue;
        }
        // A flat-capped stroke one pixel wide covers the pixels from the
        // first end up to the last one, left out.
        const QRect box = y1 == y2 ? QRect(QPoint(std::min(x1, x2), y1), QPoint(std::max(x1, x2) - 1, y1))
                                   : QRect(QPoint(x1, std::min(y1, y2)), QPoint(x1, std::max(y1, y2) - 1));
        // For example, x from 3 to 7 on row 5 covers pixels 3 to 6. At ratio 2 that becomes device
        // x 6 to 13 on rows 10 and 11.
        const QRect device =
            QRect(box.x() * scale, box.y() * scale, box.width() * scale, box.height() * scale) & picture;
        if (device.isEmpty())
            continue;
        if (!bits)
            bits = pixels();
        for (int row = device.top(); row <= device.bottom(); ++row) {
            auto* d = reinterpret_cast<std::uint32_t*>(bits + row * image_.bytesPerLine()) + device.left();
            std::fill(d, d + device.width(), value);
        }
    }
}

// ANDs a block of the source into the canvas, with both placed in logical pixels. It writes
// directly only when the two pictures share format and ratio, so that their pixels map one to one.
void ImageCanvas::blitAnd(const QImage& source, const QRect& sourceBox, const QPoint& destination)
{
    const double ratio = image_.devicePixelRatio();
    if (source.format() != image_.format() || source.devicePixelRatio() != ratio) {
        PainterCanvas::blitAnd(source, sourceBox, destination);
        return;
    }
    auto device = [ratio](int v) { return static_cast<int>(std::lround(v * ratio)); };
    int sx = device(sourceBox.x()), sy = device(sourceBox.y());
    int w = device(sourceBox.width()), h = device(sourceBox.height());
    int dx = device(destination.x()), dy = device(destination.y());
    // Clip against both pictures and the clip.
    const QRect bounds = drawable();
    // A source box starting left of or above the source moves the destination by the same amount.
    // For example, x at -2 drops two columns and shifts dx right by two.
    if (sx < 0) { w += sx; dx -= sx; sx = 0; }
    if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    if (dx < bounds.left()) { w -= bounds.left() - dx; sx += bounds.left() - dx; dx = bounds.left(); }
    if (dy < bounds.top()) { h -= bounds.top() - dy; sy += bounds.top() - dy; dy = bounds.top(); }
    // The width is also limited by what remains of the source and of the drawable area.
    w = std::min({w, source.width() - sx, bounds.right() + 1 - dx});
    h = std::min({h, source.height() - sy, bounds.bottom() + 1 - dy});
    if (w <= 0 || h <= 0)
        return;
    uchar* to = pixels();
    const uchar* from = source.constBits();
    const qsizetype fromStride = source.bytesPerLine(), toStride = image_.bytesPerLine();
    for (int row = 0; row < h; ++row) {
        const auto* s = reinterpret_cast<const std::uint32_t*>(from + (sy + row) * fromStride) + sx;
        auto* d = reinterpret_cast<std::uint32_t*>(to + (dy + row) * toStride) + dx;
        for (int i = 0; i < w; ++i)
            d[i] &= s[i];
    }
}

}  // namespace sonorel
