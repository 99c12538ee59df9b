/*
 * Draws a line's lyric verses. The line's lyric text is split into the verse lines of the redraw
 * state, and the lyric font is set on the current target. Each non-empty verse is then printed one
 * character at a time at column positions, each verse a lyric gap lower than the one before. A
 * character's x comes from its column position, not from the widths of the characters before it.
 * Bold is switched off again at the end.
 */
#include "render/lyric_verses.h"

#include "model/drawing_state.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "render/canvas.h"
#include "render/char_metrics.h"
#include "render/output_primitives.h"
#include "render/redraw_services.h"
#include "render/redraw_state.h"

namespace sonorel {
namespace {

// Only verses 0..9 are drawn, although the split array holds 11 lines.
constexpr int shownVerses = 10;

// A character's advance in columns: code points above 127, and 0, take a whole column; others take
// half a column. For example, "ab" advances one column, as one CJK character does.
double advanceOf(char32_t c)
{
    return c > 127 || c < 1 ? 1 : 0.5;
}

// Prints the verse character by character from the first note column, the
// characters whose column position lies within `from` .. `to`.
void printByCharacter(const QString& verse, long line, double y, double offsetX, double w, double from,
                      double to)
{
    // Positions are counted from the first note column, whatever `from` is.
    double p = grid().firstNoteColumn();
    for (char32_t c : verse.toUcs4()) {
        // Stops once past `to`. Characters before `from` still advance the position, so later
        // characters keep their columns.
        if (p > to)
            break;
        // Blanks and characters before `from` only advance the position.
        if (c != U' ' && p >= from)
            OutPrintAt(ColumnToXFloat(p, line) + offsetX - w, y, QString::fromUcs4(&c, 1));
        p += advanceOf(c);
    }
}

}  // namespace

void DrawLyricVerses(long line, long d, double fromColumn, double toColumn)
{
    const ScoreTables& t = tables();
    // A line with no lyric entry draws nothing.
    if (!decltype(t.lineLyrics)::contains(line))
        return;
    const SettingsArray& s = settings();
    const LayoutMetrics& m = layoutMetrics();
    const ScoreHeader& h = scoreHeader();
    const FontSlot& lyric = h.font(FontSlotNo::Lyric);
    const double fontScale = layoutValues().fontScale;
    const bool printing = drawingState().Printing == 1;
    const QString defaultFont = QString::fromStdString(m.DefaultFontName);

    OutSetFontSize(fontScale * lyric.size);
    OutSetFontName(defaultFont);
    std::array<QString, 11>& verses = redrawState().VerseLines;
    SplitTextLines(QString::fromStdString(t.lineLyrics[line]), verses);
    // Outside the band pass, the line's text boxes are placed by a service call before the verses
    // are drawn.
    if (!redrawState().bandPass)
        callService(redrawServices().placeLineTextBoxes);

    Canvas* canvas = drawingTargets().Pic0;
    // A 10-point lyric in the default font on the screen picture is measured one point smaller (9
    // × fontScale). Only the width `w` uses this size.
    const bool standardSize = lyric.size == 10 && canvas && canvas->font().name == defaultFont;
    const double size = standardSize ? (lyric.size - 1) * fontScale : fontScale * lyric.size;
    OutSetFontBold(lyric.bold != 0);

    const double top = static_cast<double>(LineTopY(layoutValues().referenceRow, d));
    const double offsetX = s[S::lyricOffsetX];
    // Measuring also makes the lyric font that of the output device.
    const double w = CharWidthTwips(QString::fromStdString(lyric.name), size, '7');
    for (int v = 0; v < shownVerses; ++v) {
        const QString& verse = verses[static_cast<std::size_t>(v)];
        // Verse v's y is top + ZoomScale × v × lyricGap + lyricOffsetY, rounded. For example, v =
        // 2, gap 200 and zoom 1 give top + 400 + offset.
        const double y =
            static_cast<double>(roundEven(top + m.ZoomScale * v * s[S::lyricGap] + s[S::lyricOffsetY]));
        // An empty verse is skipped but keeps its slot, so verse v always stands v gaps down.
        if (verse.isEmpty())
            continue;
        printByCharacter(verse, line, y, offsetX, w, fromColumn, toColumn);
    }

    // Bold is reset on the screen picture, and while printing also on the output device through
    // the current target.
    if (canvas)
        canvas->setFontBold(false);
    if (printing)
        OutSetFontBold(false);
}

}  // namespace sonorel
