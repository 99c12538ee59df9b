#include "marks/tuplet_number.h"

#include <QString>
#include <optional>

#include "marks/mark_metrics.h"
#include "model/layout_metrics.h"
#include "render/canvas.h"
#include "render/char_metrics.h"
#include "render/output_primitives.h"

namespace sonorel {
namespace {

struct NumberPlace {
    QString text;
    double x = 0, y = 0, size = 0;
};

// Sets the number's font on the current target and says where the number's
// top left corner goes.
std::optional<NumberPlace> placeNumber(long count, double x, double arcTop)
{
    Canvas* target = CurrentTarget();
    if (!target)
        return std::nullopt;
    NumberPlace p{QString::number(count), 0, 0, SlotSize(FontSlotNo::Slot10) * 11 / 10};
    target->setFontName(DefaultFont());
    target->setFontSize(p.size);
    // The text line ends just below the digits' foot: a whole line above the
    // arc's top leaves a small gap.
    p.x = x - target->textWidth(p.text) / 2;
    p.y = arcTop - target->textHeight(p.text);
    return p;
}

}  // namespace

void DrawTupletNumber(long count, double x, double arcTop)
{
    if (const std::optional<NumberPlace> p = placeNumber(count, x, arcTop))
        OutPrintAt(p->x, p->y, p->text);
}

QRectF TupletNumberInk(long count, double x, double arcTop)
{
    const std::optional<NumberPlace> p = placeNumber(count, x, arcTop);
    if (!p)
        return {};
    return MeasureTextInk(DefaultFont(), p->size, p->text).ink.translated(p->x, p->y);
}

}  // namespace sonorel
