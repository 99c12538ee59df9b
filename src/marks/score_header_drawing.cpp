#include "marks/score_header_drawing.h"

#include <QRectF>
#include <QString>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "model/cell_ops.h"
#include "model/key_cells.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "platform/text_codec.h"
#include "marks/mark_metrics.h"
#include "marks/staff_opening.h"
#include "marks/volta_brackets.h"
#include "render/canvas.h"
#include "render/char_metrics.h"
#include "render/draw_symbol.h"
#include "render/glyph_shapes.h"
#include "render/glyph_table.h"
#include "render/key_text.h"
#include "render/output_primitives.h"
#include "render/redraw_pass.h"

namespace sonorel {
namespace {

void moveTo(double x, double y)
{
    OutSetCurrentX(static_cast<double>(roundEven(x)));
    OutSetCurrentY(static_cast<double>(roundEven(y)));
}

double zoom()
{
    return layoutMetrics().ZoomScale;
}

double fontScale()
{
    return layoutValues().fontScale;
}

double slot7Size()
{
    return scoreHeader().font(FontSlotNo::Slot7).size * fontScale();
}

// The tempo glyph goes with the header's texts, written in font slot 7:
// 20 points at slot 7's size of 12, whatever size the note font has.
double tempoGlyphSize()
{
    return slot7Size() * 20 / 12;
}

double tempoGlyphWidth()
{
    Canvas* target = CurrentTarget();
    return target ? SymbolCharacterWidth(Glyph::TempoMark, *target, tempoGlyphSize()) : 0;
}

bool isCredit(const std::string& text, const char* prefix)
{
    return !text.empty() && text != "0" && text != prefix;
}

// The title block's offsets count from the header of the first line (the y
// of its row -2) less this many twips, so that the composer stands level
// with the key ("1=C") and the lyricist and title above it.
constexpr double titleBlockLift = 2000 - 235;

double startTempo()
{
    return static_cast<double>(tables().sections[0].tempo());
}

// The tempo mark: the glyph "quarter note =" with its left edge at
// `glyphLeft`, then (unless `withNumber` is false) the score's start tempo
// from `numberX` on, or right after the glyph when that is further right.
// The glyph stands level with the number's middle.
void drawTempo(double glyphLeft, double numberX, double numberTop, bool withNumber, bool paint)
{
    OutSetFontSize(slot7Size() * 11 / 12);
    if (!paint)
        return;  // the fonts as the drawing leaves them, nothing painted
    Canvas* target = CurrentTarget();
    if (!target)
        return;
    const double middle = numberTop + target->textHeight(QStringLiteral("9")) / 2;
    const double width = tempoGlyphWidth();
    DrawSymbolCharacter(Glyph::TempoMark, *target, tempoGlyphSize(), glyphLeft + width / 2, middle);
    if (withNumber) {
        moveTo(std::max(numberX, glyphLeft + width), numberTop);
        OutPrint(startTempo());
    }
}

// The ink of the tempo mark's glyph and of its number that drawTempo draws
// from these places (twips); the font size is left as drawTempo sets it.
struct TempoInk {
    QRectF glyph, number;
    QRectF all() const { return glyph.united(number); }
};

TempoInk tempoInk(double glyphLeft, double numberX, double numberTop)
{
    OutSetFontSize(slot7Size() * 11 / 12);
    Canvas* target = CurrentTarget();
    if (!target)
        return {};
    const double middle = numberTop + target->textHeight(QStringLiteral("9")) / 2;
    const double width = tempoGlyphWidth();
    return {GlyphExtentAt(Glyph::TempoMark, tempoGlyphSize()).ink.translated(glyphLeft + width / 2, middle),
            MeasureTextInk(target->font().name, target->font().size, FormatPrintedNumber(startTempo()))
                .ink.translated(std::max(numberX, glyphLeft + width), numberTop)};
}

// Whether the line's header holds a tempo mark: every numbered line's does;
// a staff line's unless its line-start bar says the empty bar lines are kept.
bool headerHasTempo(long line)
{
    if (!IsStaffLine(static_cast<int>(line)))
        return true;
    const ScoreGrid& g = grid();
    return settings()[S::filterEmptyBarLines] == 1 || g.get(g.firstColumn() - 1, Row::Structure, line).velocity != 2;
}

// In a score of numbered and staff lines, whether a shown staff line paints
// the tempo mark with its number: the numbered header then paints none, so
// that the mark stands there once, where the staff lines keep it clear of
// their clef, key and first notes.
bool aStaffLinePaintsTheTempoMark()
{
    if (!HasMixedVoiceKinds())
        return false;
    const long last = LastShownPosition();
    for (long p = 0; p <= last; ++p) {
        const std::optional<long> line = ShownGridLine(p);
        if (line && IsStaffLine(static_cast<int>(*line)) && DrawsTheTempoMark(p))
            return true;
    }
    return false;
}

// The least room kept between the parts of a numbered score's header, and
// between them and what stands under them: a row step.
double clearance()
{
    return layoutMetrics().RowStep;
}

bool besides(const QRectF& a, const QRectF& b)
{
    const double gap = clearance();
    return a.left() < b.right() + gap && b.left() < a.right() + gap;
}

// The numbered header's texts in font "宋体": each with its top left corner.
struct HeaderText {
    QString text;
    double x = 0, y = 0;
};

QRectF inkOf(const HeaderText& t, double size)
{
    return MeasureTextInk(QStringLiteral("宋体"), size, t.text).ink.translated(t.x, t.y);
}

// The stacked metre of the header where it stands before it keeps clear of
// the key: beats, dash and beat unit.
std::array<HeaderText, 3> metreTexts()
{
    const SettingsArray& s = settings();
    const double z = zoom();
    const double gap = s[S::lyricGap];
    const double spacing = s[S::noteSpacingAdjust];
    const double x = ColumnToX(grid().firstNoteColumn() + 2, 17);
    const double y = static_cast<double>(LineTopY(-2, 0));
    auto at = [](double v) { return static_cast<double>(roundEven(v)); };
    return {HeaderText{FormatPrintedNumber(s[S::beatsPerBar]), at(x + (spacing + 45) * z), at(y + (gap + 90) * z)},
            HeaderText{QStringLiteral("—"), at(x + (spacing + 105) * z), at(y + (gap + 235) * z)},
            HeaderText{FormatPrintedNumber(s[S::beatUnit]), at(x + (spacing + 45) * z), at(y + (gap + 330) * z)}};
}

// "1=C" where the header prints it for a line without a key cell.
HeaderText defaultKeyText()
{
    const SettingsArray& s = settings();
    const double z = zoom();
    const double x0 = ColumnToX(grid().firstNoteColumn(), 17) + z * s[S::noteSpacingAdjust];
    return {QStringLiteral("1=C"), static_cast<double>(roundEven(x0)),
            static_cast<double>(roundEven(static_cast<double>(LineTopY(-2, 0)) + (s[S::lyricGap] + 235) * z))};
}

// Where the tempo mark's glyph and number begin and the number's top,
// before the mark rises.
struct TempoPlace {
    double glyphLeft = 0, numberX = 0, numberTop = 0;
};

TempoPlace numberedTempoPlace()
{
    const SettingsArray& s = settings();
    const double z = zoom();
    const double spacing = s[S::noteSpacingAdjust];
    const double x0 = ColumnToX(grid().firstNoteColumn(), 17) + z * spacing;
    return {x0, x0 + (spacing + 200) * z, static_cast<double>(LineTopY(8, 0)) + (s[S::lyricGap] + 15) * z};
}

// Whether a numbered header paints the tempo mark above the score's first line.
bool aNumberedHeaderPaintsTheTempoMark()
{
    const long last = LastShownPosition();
    for (long p = 0; p <= last; ++p) {
        const std::optional<long> line = ShownGridLine(p);
        if (line && !IsStaffLine(static_cast<int>(*line)) && DrawsTheTempoMark(p))
            return !aStaffLinePaintsTheTempoMark();
    }
    return false;
}

// How the top of a numbered score's header keeps its parts apart, measured
// from their ink: the metre moves right of the key ("1=♭E" is wider than
// "1=C"), the tempo mark rises over the volta brackets of the first line
// (a first ending at the score's start), and the key and metre rise over
// the tempo mark when it came up to them. Nothing moves where nothing meets.
struct HeaderPlacement {
    double metreShift = 0;
    double tempoLift = 0;
    double textLift = 0;
};

HeaderPlacement placeHeader(long d, long line)
{
    const TargetFontKept kept;
    const SettingsArray& s = settings();
    const bool topShown = s[S::firstVisibleLine] == 0;
    const bool opening = DrawsTheScoreOpening(d);
    const double size = slot7Size();
    const double gap = clearance();
    HeaderPlacement place;

    std::vector<QRectF> texts;  // the key, then the metre's three texts
    if (opening && s[S::hideKey] == 0) {
        const std::optional<int> keyColumn = LineHeadKeyColumn(static_cast<int>(line));
        const QRectF key = keyColumn ? NumberedKeyTextInk(*keyColumn, Row::KeyCell, line, d)
                                     : inkOf(defaultKeyText(), size);
        if (!key.isEmpty())
            texts.push_back(key);
    }
    if (opening && topShown && s[S::hideTimeSignature] == 0) {
        const std::array<HeaderText, 3> metre = metreTexts();
        for (const HeaderText& t : metre) {
            const QRectF ink = inkOf(t, size);
            if (!texts.empty() && texts[0].top() < ink.bottom() + gap && ink.top() < texts[0].bottom() + gap)
                place.metreShift = std::max(place.metreShift, texts[0].right() + gap - ink.left());
        }
        for (const HeaderText& t : metre)
            texts.push_back(inkOf(t, size).translated(place.metreShift, 0));
    }

    const std::optional<long> top = ShownGridLine(0);
    std::vector<QRectF> under;  // what the key and metre keep clear of
    if (topShown && s[S::hideTempo] == 0 && top && aNumberedHeaderPaintsTheTempoMark()) {
        const TempoPlace t = numberedTempoPlace();
        const TempoInk ink = tempoInk(t.glyphLeft, t.numberX, t.numberTop);
        place.tempoLift = LiftAboveVoltas(*top, 0, ink.all());
        under = {ink.glyph.translated(0, -place.tempoLift), ink.number.translated(0, -place.tempoLift)};
    }
    for (const QRectF& text : texts) {
        for (const QRectF& below : under)
            if (besides(text, below))
                place.textLift = std::max(place.textLift, text.bottom() + gap - below.top());
        if (top)
            place.textLift = std::max(place.textLift, LiftAboveVoltas(*top, 0, text));
    }
    return place;
}

}  // namespace

double ScoreHeaderTextLift(long d, long line)
{
    return placeHeader(d, line).textLift;
}

bool DrawsTheTempoMark(long d)
{
    const SettingsArray& s = settings();
    if (s[S::firstVisibleLine] != 0 || s[S::hideTempo] != 0)
        return false;
    const std::optional<long> line = ShownGridLine(d);
    if (!line || !headerHasTempo(*line))
        return false;
    const bool staff = IsStaffLine(static_cast<int>(*line));
    for (long p = 0; p < d; ++p) {
        const std::optional<long> before = ShownGridLine(p);
        if (before && IsStaffLine(static_cast<int>(*before)) == staff && headerHasTempo(*before))
            return false;
    }
    return true;
}

void DrawTitleBlock()
{
    const SettingsArray& s = settings();
    const ScoreHeader& h = scoreHeader();
    const ScoreGrid& g = grid();
    const double z = zoom();
    const double top = static_cast<double>(LineTopY(-2, 0)) - titleBlockLift * z;
    if (s[S::hideAuthors] == 0 && s[S::firstVisibleLine] == 0) {
        OutSetFontName(h.font(FontSlotNo::Title).name);
        OutSetFontSize(h.font(FontSlotNo::Slot6).size * fontScale());
        const double x = ColumnToX(g.lastColumn() - 9, 17);
        if (isCredit(h.composer, "作曲："))
            OutPrintAt(static_cast<double>(roundEven(x)),
                       static_cast<double>(roundEven(top + (2000 + s[S::lyricGap]) * z)),
                       QString::fromStdString(h.composer));
        if (isCredit(h.lyricist, "作词："))
            OutPrintAt(static_cast<double>(roundEven(x)),
                       static_cast<double>(roundEven(top + (1750 + s[S::lyricGap]) * z)),
                       QString::fromStdString(h.lyricist));
    }
    if (s[S::hideTitle] == 0) {
        const double bytes = static_cast<double>(encodeGb18030(h.scoreTitle).size());
        const long centre = static_cast<long>(roundEven((g.lastColumn() - g.firstNoteColumn()) / 2.0));
        const double x = ColumnToX(centre, 17) - 170 * z * bytes / 2 + z * s[S::titleOffsetX];
        const double y = top + (1120 + s[S::titleOffsetY]) * z;
        OutSetFontName(h.font(FontSlotNo::Title).name);
        OutSetFontSize(h.font(FontSlotNo::Title).size * fontScale());
        OutPrintAt(static_cast<double>(roundEven(x)), static_cast<double>(roundEven(y)),
                   QString::fromStdString(h.scoreTitle));
    }
}

void DrawScoreHeader(long d, long line)
{
    const SettingsArray& s = settings();
    const LayoutMetrics& m = layoutMetrics();
    if (Canvas* c = drawingTargets().Pic0)
        c->setFontName(QString::fromStdString(m.DefaultFontName));
    const bool hasKey = LineHeadKeyColumn(static_cast<int>(line)).has_value();
    const bool scoreStart = DrawsTheScoreOpening(d);
    const bool topShown = s[S::firstVisibleLine] == 0;
    const bool paintTempo = topShown && s[S::hideTempo] == 0 && DrawsTheTempoMark(d) && !aStaffLinePaintsTheTempoMark();
    const HeaderPlacement place = scoreStart || paintTempo ? placeHeader(d, line) : HeaderPlacement{};
    const QString song = QStringLiteral("宋体");

    if (s[S::hideTimeSignature] == 0 && topShown && scoreStart) {
        OutSetFontName(song);
        OutSetFontSize(slot7Size());
        for (const HeaderText& t : metreTexts()) {
            moveTo(t.x + place.metreShift, t.y - place.textLift);
            OutPrint(t.text);
        }
        OutSetFontSize(slot7Size() * 11 / 12);
    }

    if (s[S::hideKey] == 0 && !hasKey && scoreStart) {
        OutSetFontName(song);  // also when the metre before it is hidden
        OutSetFontSize(slot7Size());
        const HeaderText key = defaultKeyText();
        OutPrintAt(key.x, static_cast<double>(roundEven(key.y - place.textLift)), key.text);
    }

    if (topShown && s[S::hideTempo] == 0) {
        OutSetFontName(song);
        const TempoPlace t = numberedTempoPlace();
        drawTempo(t.glyphLeft, t.numberX, t.numberTop - place.tempoLift, true, paintTempo);
    }
}

void DrawTempoMark(long d, long line)
{
    const SettingsArray& s = settings();
    const LayoutMetrics& m = layoutMetrics();
    OutSetFontName(m.DefaultFontName);
    if (s[S::firstVisibleLine] != 0 || s[S::hideTempo] != 0)
        return;
    const double z = zoom();
    const double spacing = s[S::noteSpacingAdjust];
    const double centre = ColumnToXFloat(grid().firstNoteColumn() + 0.8, 1) + z * spacing;
    const double half = tempoGlyphWidth() / 2;
    const double numberX = centre + (spacing + 100) * z;
    double numberTop = static_cast<double>(LineTopY(8, 0)) + (s[S::lyricGap] + 15) * z;
    const bool paint = DrawsTheTempoMark(d);
    // Above the clef, the high notes and the stems of the line's start, and
    // above a volta bracket there.
    if (paint) {
        const QRectF ink = tempoInk(centre - half, numberX, numberTop).all();
        const double overStaff = LiftAboveStaffStart(line, d, ink);
        numberTop -= overStaff + LiftAboveVoltas(line, d, ink.translated(0, -overStaff));
    }
    drawTempo(centre - half, numberX, numberTop, true, paint);
}

}  // namespace sonorel
