/*
 * Measures characters and texts in twips for the layout, and restores a target's font after a
 * scope. The character helpers set the named font on the current target and measure on its canvas,
 * which changes that target's font; TargetFontKept saves the font on construction and puts it back
 * on destruction. MeasureTextInk uses a 1×1 image at 1440 dots per inch instead, so one pixel is
 * one twip. It keeps the last font's metrics in process state.
 */
#include "render/char_metrics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <optional>

#include "model/process_state.h"
#include "render/canvas.h"
#include "render/output_primitives.h"

namespace sonorel {
namespace {

QString oneCharacter(int code)
{
    // Only the low byte is used: code 0x141 measures as 0x41.
    return QString(QChar(static_cast<char16_t>(code & 0xFF)));
}

Canvas* targetWithFont(const QString& fontName, double size)
{
    Canvas* target = CurrentTarget();
    if (target) {
        target->setFontName(fontName);
        target->setFontSize(size);
    }
    return target;
}

}  // namespace

double CharWidth(const Canvas& dc, int code)
{
    return dc.textWidth(oneCharacter(code)) / dc.twipsPerPixelX();
}

double CharWidthTwips(const QString& fontName, double size, int code)
{
    Canvas* target = targetWithFont(fontName, size);
    return target ? CharWidth(*target, code) * target->twipsPerPixelX() : 0;
}

double CharHeight(const QString& fontName, double size, int code)
{
    Canvas* target = targetWithFont(fontName, size);
    return target ? target->textHeight(oneCharacter(code)) : 0;
}

const QImage& TwipMeasuringDevice()
{
    struct Device {
        QImage image;
    };
    Device& d = processState<Device>();
    if (d.image.isNull()) {
        d.image = QImage(1, 1, QImage::Format_RGB32);
        // 1440 dots per inch over 0.0254 metres per inch rounds to 56693 dots per metre.
        const int dotsPerMetre = static_cast<int>(std::lround(1440 / 0.0254));
        d.image.setDotsPerMeterX(dotsPerMetre);
        d.image.setDotsPerMeterY(dotsPerMetre);
    }
    return d.image;
}

TextInk MeasureTextInk(const QString& fontName, double size, const QString& text)
{
    // The font measured last, kept: the layout asks for the same one again
    // and again.
    struct Measuring {
        QString name;
        double size = -1;
        std::optional<QFontMetricsF> metrics;
    };
    Measuring& m = processState<Measuring>();
    if (!m.metrics || m.name != fontName || m.size != size) {
        QFont font(fontName);
        font.setPointSizeF(std::max(size, 0.5));
        m.metrics.emplace(font, &TwipMeasuringDevice());
        m.name = fontName;
        m.size = size;
    }
    // Leading blanks hold no ink but push the rest on (a box of a blank
    // would stretch the ink to the text's start).
    qsizetype blanks = 0;
    // The ink box is moved right by the advance of the leading blanks and down by the ascent, so
    // its y is counted from the line top. A text of blanks only gives an empty box with the line
    // height.
    while (blanks < text.size() && text[blanks].isSpace())
        ++blanks;
    const QString inked = text.mid(blanks);
    if (inked.isEmpty())
        return {QRectF(), m.metrics->height()};
    const double lead = m.metrics->horizontalAdvance(text.left(blanks));
    return {m.metrics->tightBoundingRect(inked).translated(lead, m.metrics->ascent()), m.metrics->height()};
}

TargetFontKept::TargetFontKept() : target_(CurrentTarget())
{
    if (target_) {
        const CanvasFont& f = target_->font();
        name_ = f.name;
        size_ = f.size;
        bold_ = f.bold;
        italic_ = f.italic;
    }
}

TargetFontKept::~TargetFontKept()
{
    if (target_) {
        target_->setFontName(name_);
        target_->setFontSize(size_);
        target_->setFontBold(bold_);
        target_->setFontItalic(italic_);
    }
}

}  // namespace sonorel
