#include "render/char_metrics.h"

#include "render/canvas.h"
#include "render/output_primitives.h"

namespace sonorel {
namespace {

QString oneCharacter(int code)
{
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

}  // namespace sonorel
