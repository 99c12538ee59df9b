/*
 * Implements the device-independent part of Canvas: twips-to-pixel rounding, number formatting,
 * text split at line breaks, filled music glyphs and a cache of device fonts. Printing and
 * measuring split text the same way, so print advances by lineHeight once per text line and
 * textHeight multiplies that height by the same count. Music fonts are measured by the music-font
 * helpers; other fonts use the metrics of a cached device font built at measureDevice's
 * resolution.
 */
#include "render/canvas.h"

#include <QPaintDevice>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "model/settings.h"
#include "render/glyph_shapes.h"
#include "render/music_font.h"

namespace sonorel {
namespace {

// Smallest font size a canvas asks a font for, points.
constexpr double MinimumFontSize = 0.5;
// Device fonts a canvas keeps; it starts afresh when it has made more.
constexpr std::size_t MaxDeviceFonts = 32;

QStringList textLines(const QString& text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return {text};
    QString t = text;
    // CRLF is folded before lone CR; the other order would turn each "\r\n" into two breaks with
    // an empty line between.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

}  // namespace

// Seven significant digits of the magnitude; where that form would use an exponent, six fixed
// decimals with trailing zeros and a bare point dropped: 1e-5 gives "1e-05", then "0.000010", then
// " 0.00001".
QString FormatPrintedNumber(double value)
{
    QString digits = QString::number(std::fabs(value), 'g', 7);
    if (digits.contains(QLatin1Char('e'))) {
        digits = QString::number(std::fabs(value), 'f', 6);
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        if (digits.endsWith(QLatin1Char('.')))
            digits.chop(1);
    }
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits;
}

long Canvas::pixelX(double twips) const
{
    return static_cast<long>(roundEven(twips / twipsPerPixelX()));
}

long Canvas::pixelY(double twips) const
{
    return static_cast<long>(roundEven(twips / twipsPerPixelY()));
}

void Canvas::musicGlyph(double x, double y, double em, std::string_view name)
{
    const OutlineGlyph* glyph = MusicGlyphOutline(name);
    if (!glyph || !(em > 0))
        return;
    QTransform place;
    place.translate(x, y);
    place.scale(em, em);
    fillOutline(place.map(glyph->path), Qt::black);
}

bool Canvas::musicFontSelected() const
{
    return IsMusicFontName(font_.name);
}

// The last hit is tried first, then a linear search; a match also needs the device's current dpi.
// A miss clears the whole cache once it holds 32 fonts, then appends, so a returned reference
// lasts only until the next miss.
const Canvas::DeviceFont& Canvas::deviceFont() const
{
    const QPaintDevice& device = measureDevice();
    const int dpiX = device.logicalDpiX(), dpiY = device.logicalDpiY();
    auto matches = [&](const DeviceFont& f) {
        return f.dpiX == dpiX && f.dpiY == dpiY && f.key.size == font_.size && f.key.bold == font_.bold &&
               f.key.italic == font_.italic && f.key.name == font_.name;
    };
    if (lastFont_ < deviceFonts_.size() && matches(deviceFonts_[lastFont_]))
        return deviceFonts_[lastFont_];
    for (std::size_t i = 0; i < deviceFonts_.size(); ++i) {
        if (matches(deviceFonts_[i])) {
            lastFont_ = i;
            return deviceFonts_[i];
        }
    }
    if (deviceFonts_.size() >= MaxDeviceFonts)
        deviceFonts_.clear();
    QFont f(font_.name);
    // The size is raised to 0.5 pt here but the key keeps the requested size, so 0 pt and 0.5 pt
    // are cached as two entries.
    f.setPointSizeF(std::max(font_.size, MinimumFontSize));
    f.setBold(font_.bold);
    f.setItalic(font_.italic);
    deviceFonts_.push_back({font_, dpiX, dpiY, f, QFontMetricsF(f, &device)});
    lastFont_ = deviceFonts_.size() - 1;
    return deviceFonts_.back();
}

void Canvas::lines(std::span<const QLineF> segments, const QColor& colour)
{
    for (const QLineF& s : segments)
        line(s.x1(), s.y1(), s.x2(), s.y2(), colour);
}

void Canvas::print(const QString& text)
{
    for (const QString& line : textLines(text)) {
        drawTextLine(line, currentX_, currentY_);
        currentY_ += lineHeight();
        currentX_ = 0;
    }
}

void Canvas::printNumber(double value)
{
    print(FormatPrintedNumber(value));
}

double Canvas::textWidth(const QString& text) const
{
    double widest = 0;
    for (const QString& line : textLines(text)) {
        const double w = musicFontSelected()
                             ? MusicTextWidth(font_.name, font_.size, line, measureDevice())
                             : fontMetrics().horizontalAdvance(line) * twipsPerPixelX();
        widest = std::max(widest, w);
    }
    return widest;
}

double Canvas::lineHeight() const
{
    return musicFontSelected() ? MusicTextHeight(font_.size) : fontMetrics().height() * twipsPerPixelY();
}

// Counts lines as print does, so a text ending in a line break is one line taller.
double Canvas::textHeight(const QString& text) const
{
    return lineHeight() * static_cast<double>(textLines(text).size());
}

}  // namespace sonorel
