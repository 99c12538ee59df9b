#include "render/image_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sonorel {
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

ImageCanvas::ImageCanvas(int width, int height, double devicePixelRatio)
    : PainterCanvas(ScreenTwipsPerPixel), image_(MakeCanvasImage(width, height, devicePixelRatio))
{
}

const QImage& ImageCanvas::image()
{
    endPainting();
    return image_;
}

int ImageCanvas::width() const
{
    return static_cast<int>(std::lround(image_.width() / image_.devicePixelRatio()));
}

int ImageCanvas::height() const
{
    return static_cast<int>(std::lround(image_.height() / image_.devicePixelRatio()));
}

void ImageCanvas::resize(int width, int height)
{
    endPainting();
    image_ = MakeCanvasImage(width, height, image_.devicePixelRatio());
    resetPosition();
}

void ImageCanvas::clear()
{
    endPainting();
    image_.fill(Qt::white);
    resetPosition();
}

void ImageCanvas::blitAnd(const QImage& source, const QRect& sourceBox, const QPoint& destination)
{
    const double ratio = image_.devicePixelRatio();
    if (source.format() != image_.format() || source.devicePixelRatio() != ratio) {
        PainterCanvas::blitAnd(source, sourceBox, destination);
        return;
    }
    endPainting();
    auto device = [ratio](int v) { return static_cast<int>(std::lround(v * ratio)); };
    int sx = device(sourceBox.x()), sy = device(sourceBox.y());
    int w = device(sourceBox.width()), h = device(sourceBox.height());
    int dx = device(destination.x()), dy = device(destination.y());
    // Clip against both pictures.
    if (sx < 0) { w += sx; dx -= sx; sx = 0; }
    if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    if (dx < 0) { w += dx; sx -= dx; dx = 0; }
    if (dy < 0) { h += dy; sy -= dy; dy = 0; }
    w = std::min({w, source.width() - sx, image_.width() - dx});
    h = std::min({h, source.height() - sy, image_.height() - dy});
    if (w <= 0 || h <= 0)
        return;
    const uchar* from = source.constBits();
    uchar* to = image_.bits();
    const qsizetype fromStride = source.bytesPerLine(), toStride = image_.bytesPerLine();
    for (int row = 0; row < h; ++row) {
        const auto* s = reinterpret_cast<const std::uint32_t*>(from + (sy + row) * fromStride) + sx;
        auto* d = reinterpret_cast<std::uint32_t*>(to + (dy + row) * toStride) + dx;
        for (int i = 0; i < w; ++i)
            d[i] &= s[i];
    }
}

}  // namespace sonorel
