/*
 * Small helpers over the shared layout metrics, settings, score header, tables and drawing state
 * for the mark drawing. They convert between grid lines and display positions, find a line's
 * system and voice, give font names and drawn sizes, and select pens. They keep no state of their
 * own; each call reads the current shared values.
 */
#include "marks/mark_metrics.h"

#include <algorithm>
#include <cmath>

#include "model/drawing_state.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "render/output_primitives.h"

namespace sonorel {

std::optional<long long> WholeNumber(double value)
{
    // Non-finite values, and values whose magnitude exceeds 1e15, give nothing. Anything else is
    // rounded with roundEven.
    constexpr double Limit = 1e15;
    if (!std::isfinite(value) || std::fabs(value) > Limit)
        return std::nullopt;
    return roundEven(value);
}

long LineAtPosition(long position)
{
    using Map = decltype(ScoreTables::lineMap);
    // Positions outside lineMap give -1.
    return Map::contains(position) ? tables().lineMap[position] : -1;
}

long LastShownPosition()
{
    using Positions = decltype(ScoreTables::lineMap2);
    // A negative lastLineIndex gives -1. An index outside lineMap2 is returned unchanged.
    const long last = settings().whole(S::lastLineIndex);
    if (last < 0)
        return -1;
    return Positions::contains(last) ? tables().lineMap2[last] : last;
}

long SystemOf(long line)
{
    const long v = settings().voices();
    return line >= 0 ? line / v : -1;
}

int VoiceOf(long line)
{
    const long v = settings().voices();
    // The double modulo keeps the result in 0 to v - 1 for negative lines too. With 4 voices, line
    // -1 gives voice 3.
    return static_cast<int>(((line % v) + v) % v);
}

double Zoom()
{
    return layoutMetrics().ZoomScale;
}

bool IsPrinting()
{
    return drawingState().Printing == 1;
}

QString DefaultFont()
{
    return QString::fromStdString(layoutMetrics().DefaultFontName);
}

QString SlotFontName(int slot)
{
    return QString::fromStdString(scoreHeader().font(slot).name);
}

double SlotSize(int slot)
{
    return static_cast<double>(scoreHeader().font(slot).size) * layoutValues().fontScale;
}

QString MusicFont()
{
    return QString::fromLatin1(MusicSymbolFontName);
}

double MusicSize()
{
    return SlotSize(FontSlotNo::Music);
}

long RowStepTwips()
{
    return static_cast<long>(roundEven(GetRowStep()));
}

void SelectPenEntry(int entry)
{
    const auto& pens = layoutMetrics().PenWidths;
    // Out-of-range entries are clamped into the table: -1 selects entry 0.
    const auto k = static_cast<std::size_t>(std::clamp(entry, 0, static_cast<int>(pens.size()) - 1));
    OutSelectPen(static_cast<double>(pens[k]));
}

bool ShowEditingAids()
{
    return settings()[S::hideControlSymbols] == 0 && !IsPrinting();
}

}  // namespace sonorel
