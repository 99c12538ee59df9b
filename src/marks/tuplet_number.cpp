#include "marks/tuplet_number.h"

#include <QString>

#include "marks/mark_metrics.h"
#include "model/layout_metrics.h"
#include "render/canvas.h"
#include "render/output_primitives.h"

namespace sonorel {

void DrawTupletNumber(long count, double x, double arcTop)
{
    Canvas* target = CurrentTarget();
    if (!target)
        return;
    const QString text = QString::number(count);
    target->setFontName(DefaultFont());
    target->setFontSize(SlotSize(FontSlotNo::Slot10) * 11 / 10);
    // The text line ends just below the digits' foot: a whole line above the
    // arc's top leaves a small gap.
    OutPrintAt(x - target->textWidth(text) / 2, arcTop - target->textHeight(text), text);
}

}  // namespace sonorel
