#include "render/key_text.h"

#include <algorithm>
#include <optional>

#include "marks/score_header_drawing.h"

#include "model/cell_ops.h"
#include "model/key_cells.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "render/canvas.h"
#include "render/char_metrics.h"
#include "render/draw_symbol.h"
#include "render/glyph_output.h"
#include "render/glyph_table.h"
#include "render/output_primitives.h"
#include "render/redraw_pass.h"

namespace sonorel {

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

namespace {

// The height of the flat's centre in the key text, as a share of the text height.
constexpr double flatLevel = 0.62;

// The key code of C: the key of a score without a key symbol, and the key
// playback starts every voice in.
constexpr int keyOfC = 2;

// A key text as the cell drawing puts it.
struct KeyTextPlace {
    KeyText key;
    double x = 0, y = 0;  // the text's top left corner
    double size = 0;
    bool atTheTop = false;  // in the score's header
};

// The first numbered line of the score's first system: line 0 on a score
// whose first voice is numbered.
int firstNumberedLine()
{
    const int voices = settings().voices();
    for (int line = 0; line < voices; ++line)
        if (!IsStaffLine(line))
            return line;
    return 0;
}

// The score's opening key, as the top of the page shows it and playback
// starts in it: the key symbol at the start of the first numbered line
// (before its first note column), else C.
int openingKey()
{
    const int line = firstNumberedLine();
    const std::optional<int> column = LineHeadKeyColumn(line);
    return column ? grid().get(*column, Row::KeyCell, line).音符头 : keyOfC;
}

// The key code in force just before cell (column, row) of `line`, as
// playback reads it: the last key symbol before the cell in the line
// (columns left to right, rows top down, over the columns playback walks:
// those whose fill counter is set, the line's last column left out), else
// the last one of the nearest line of its voice before it that holds one,
// else C, the key playback starts every voice in. A later numbered voice
// starts in line 0's key: playback reads line 0's key cell in place of the
// key cell of the voice's first line.
int keyBefore(long column, long row, long line)
{
    const ScoreGrid& g = grid();
    const int voices = settings().voices();
    for (long l = line; l >= 0; l -= voices) {
        const bool line0Key = l > 0 && l < voices && !IsStaffLine(static_cast<int>(l)) && !IsStaffLine(0);
        const long end = l == line ? std::min<long>(column, g.lastColumn() - 1) : g.lastColumn() - 1;
        for (long c = end; c >= g.firstColumn(); --c) {
            if (g.get(c, Row::Counter, l).符号类别 == 0)
                continue;
            const long top = l == line && c == column ? row - 1 : Row::Structure;
            for (long r = top; r >= Row::ElementFirst; --r) {
                const bool fromLine0 = line0Key && c == g.firstColumn() && r == Row::KeyCell;
                if (const ScoreCell& cell = g.get(c, r, fromLine0 ? 0 : l); cell.符号类别 == Sym::Key)
                    return cell.音符头;
            }
        }
    }
    return keyOfC;
}

// Where the key text of the type-19 cell at display position d goes;
// nothing when the cell draws none.
std::optional<KeyTextPlace> keyTextPlace(long column, long row, long line, long d)
{
    const ScoreGrid& g = grid();
    const SettingsArray& s = settings();
    const int key = g.at(column, row, line).音符头;
    const bool scoreStart = d == 0 || IsFirstSystemNumberedLine(static_cast<int>(d));
    const long k = column == g.firstColumn() && scoreStart ? column + 1 : column;
    if (s[S::hideKey] != 0)
        return std::nullopt;
    // A later line repeats the opening key only when it changes (a staff
    // line's key cell holds a clef code instead): near its start it is left
    // out where that key is in force already, so a return to it from another
    // key is shown, from the line before or from earlier in the same line.
    // An empty key cell names no key: a score without a key symbol opens in C.
    if (!scoreStart && column <= 10 && key == openingKey() && key == keyBefore(column, row, line))
        return std::nullopt;
    const KeyText t = KeyTextOf(key);
    if (t.text.isEmpty())
        return std::nullopt;

    const double z = layoutMetrics().ZoomScale;
    const double gap = s[S::lyricGap];
    const double spacing = s[S::noteSpacingAdjust];
    // The first system's line-start keys all stand at the first line's
    // place: one of them is drawn there.
    const bool atTheTop = d < s.voices() && column < g.firstNoteColumn() + 1;
    if (atTheTop && !DrawsTheScoreOpening(d))
        return std::nullopt;
    const double y0 = static_cast<double>(atTheTop ? LineTopY(row, 0) : LineTopY(row, d));
    const double x = ColumnToX(k, 17);
    const double size = layoutValues().fontScale * scoreHeader().font(FontSlotNo::Slot7).size;
    return KeyTextPlace{t, static_cast<double>(roundEven(x + spacing)),
                        static_cast<double>(roundEven(y0 - (180 - gap) * z)), size, atTheTop};
}

// Sets the key text's font on the current target and returns the target.
Canvas* targetFor(const KeyTextPlace& p)
{
    OutSetFontName(layoutMetrics().DefaultFontName);
    OutSetFontSize(p.size);
    return CurrentTarget();
}

// The flat sign fills the blank before the letter, level with its lower half.
QPointF flatCentre(const KeyTextPlace& p, const Canvas& target)
{
    const double before = target.textWidth(p.key.text.left(2));
    const double blank = target.textWidth(QStringLiteral(" "));
    return {p.x + before + blank / 2, p.y + flatLevel * target.textHeight(p.key.text.right(1))};
}

}  // namespace

void DrawNumberedKeyText(long column, long row, long line, long d)
{
    std::optional<KeyTextPlace> p = keyTextPlace(column, row, line, d);
    if (!p)
        return;
    // At the top it rises with the rest of the score's header.
    if (p->atTheTop)
        p->y -= static_cast<double>(roundEven(ScoreHeaderTextLift(d, line)));
    const Canvas* target = targetFor(*p);
    OutPrintAt(p->x, p->y, p->key.text);
    if (p->key.flat && target) {
        const QPointF flat = flatCentre(*p, *target);
        DrawGlyphAside(Glyph::Flat, flat.x(), flat.y());
    }
}

QRectF NumberedKeyTextInk(long column, long row, long line, long d)
{
    const std::optional<KeyTextPlace> p = keyTextPlace(column, row, line, d);
    if (!p)
        return {};
    const Canvas* target = targetFor(*p);
    const QString font = QString::fromStdString(layoutMetrics().DefaultFontName);
    QRectF ink = MeasureTextInk(font, p->size, p->key.text).ink.translated(p->x, p->y);
    if (p->key.flat && target) {
        const QPointF flat = flatCentre(*p, *target);
        ink = ink.united(DrawnGlyphInk(Glyph::Flat, flat.x(), flat.y()));
    }
    return ink;
}

}  // namespace sonorel
