/*
 * Keeps the repeat-start number in soundMs of the row-45 cell found through grid().find.
 */
#include "model/repeat_marks.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "model/score_grid.h"

namespace sonorel {

int RepeatStartNumber(int column, int line)
{
    const ScoreCell* c = grid().find(column, Row::Structure, line);
    return c ? c->soundMs : 0;
}

void SetRepeatStartNumber(int column, int line, int number)
{
    if (ScoreCell* c = grid().find(column, Row::Structure, line))
        c->soundMs = static_cast<std::int16_t>(std::clamp(number, 0, int{std::numeric_limits<std::int16_t>::max()}));
}

}  // namespace sonorel
