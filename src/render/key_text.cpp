#include "render/key_text.h"

#include "model/cell_ops.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "render/canvas.h"
#include "render/glyph_output.h"
#include "render/glyph_table.h"
#include "render/output_primitives.h"
#include "render/redraw_pass.h"

namespace sonorel {
namespace {

// The height of the flat's centre in the key text, as a share of the text height.
constexpr double flatLevel = 0.62;

}  // namespace

KeyText KeyTextOf(int keyCode)
{
    switch (keyCode) {
    case 0: return {QStringLiteral("1= B"), true};
    case 1: return {QStringLiteral("1=B"), false};
    case 2: return {QStringLiteral("1=C"), false};
    case 3: return {QStringLiteral("1= D"), true};
    case 4: return {QStringLiteral("1=D"), false};
    case 5: return {QStringLiteral("1= E"), true};
    case 6: return {QStringLiteral("1=E"), false};
    case 7: return {QStringLiteral("1=F"), false};
    case 8: return {QStringLiteral("1= G"), true};
    case 9: return {QStringLiteral("1=G"), false};
    case 10: return {QStringLiteral("1= A"), true};
    case 11: return {QStringLiteral("1=A"), false};
    default: return {};
    }
}

void DrawNumberedKeyText(long column, long row, long line, long d)
{
    const ScoreGrid& g = grid();
    const SettingsArray& s = settings();
    const int key = g.at(column, row, line).音符头;
    const bool scoreStart = d == 0 || IsFirstSystemNumberedLine(static_cast<int>(d));
    const long k = column == g.firstColumn() && scoreStart ? column + 1 : column;
    if (s[S::hideKey] != 0)
        return;
    // A later line repeats the first line's key only when it changes.
    if (!scoreStart && key == g.get(column, row, 0).音符头 && column <= 10)
        return;
    const KeyText t = KeyTextOf(key);
    if (t.text.isEmpty())
        return;

    const double z = layoutMetrics().ZoomScale;
    const double gap = s[S::lyricGap];
    const double spacing = s[S::noteSpacingAdjust];
    // The first system's line-start keys all stand at the first line's
    // place: one of them is drawn there.
    const bool atTheTop = d < s.voices() && column < g.firstNoteColumn() + 1;
    if (atTheTop && !DrawsTheScoreOpening(d))
        return;
    const double y0 = static_cast<double>(atTheTop ? LineTopY(row, 0) : LineTopY(row, d));
    const double x = ColumnToX(k, 17);
    const double size = layoutValues().fontScale * scoreHeader().font(FontSlotNo::Slot7).size;
    const double textX = static_cast<double>(roundEven(x + spacing));
    const double textY = static_cast<double>(roundEven(y0 - (180 - gap) * z));
    OutSetFontName(layoutMetrics().DefaultFontName);
    OutSetFontSize(size);
    OutPrintAt(textX, textY, t.text);
    // The flat sign fills the blank before the letter, level with its lower half.
    const Canvas* target = CurrentTarget();
    if (t.flat && target) {
        const double before = target->textWidth(t.text.left(2));
        const double blank = target->textWidth(QStringLiteral(" "));
        DrawGlyphAside(Glyph::Flat, textX + before + blank / 2,
                       textY + flatLevel * target->textHeight(t.text.right(1)));
    }
}

}  // namespace sonorel
