#include "render/canvas.h"

#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "model/settings.h"
#include "render/music_font.h"

namespace sonorel {
namespace {

// Smallest font size a canvas asks a font for, points.
constexpr double MinimumFontSize = 0.5;

QStringList textLines(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

}  // namespace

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

bool Canvas::musicFontSelected() const
{
    return IsMusicFontName(font_.name);
}

QFont Canvas::qfont() const
{
    QFont f(font_.name);
    f.setPointSizeF(std::max(font_.size, MinimumFontSize));
    f.setBold(font_.bold);
    f.setItalic(font_.italic);
    return f;
}

void Canvas::print(const QString& text)
{
    for (const QString& line : textLines(text)) {
        drawTextLine(line, currentX_, currentY_);
        currentY_ += textHeight(line);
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
                             : QFontMetricsF(qfont(), &measureDevice()).horizontalAdvance(line) *
                                   twipsPerPixelX();
        widest = std::max(widest, w);
    }
    return widest;
}

double Canvas::textHeight(const QString& text) const
{
    const double line = musicFontSelected() ? MusicTextHeight(font_.size)
                                            : QFontMetricsF(qfont(), &measureDevice()).height() * twipsPerPixelY();
    return line * static_cast<double>(textLines(text).size());
}

}  // namespace sonorel
