/*
 * Draws one grid cell by its symbol type. DrawCell copies the cell, runs preselect and then
 * dispatch. Preselect sets the cursor glyph and glyph offsets, and it draws palette, instrument
 * and legacy-curve cells itself. Dispatch then stops at the first drawing that fits: the
 * single-glyph table, the span procedures, the remaining types, octave dots and structure marks.
 * CellGlyphInks repeats the placement of single glyphs and numbered notes without drawing them.
 */
#include "render/cell_drawing.h"

#include <QString>
#include <cmath>

#include "marks/grace_digits.h"
#include "marks/mark_drawing.h"
#include "model/cell_ops.h"
#include "model/drawing_state.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/palette_glyphs.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "render/canvas.h"
#include "render/draw_symbol.h"
#include "render/free_text.h"
#include "render/glyph_output.h"
#include "render/glyph_table.h"
#include "render/key_text.h"
#include "render/numbered_note.h"
#include "render/octave_dots.h"
#include "render/output_primitives.h"
#include "render/redraw_state.h"

namespace sonorel {
namespace {

using MarkProcedure = void (*)(double, double, long, long, long, long);

// A numbered-note variant drawn with the current glyph.
constexpr int SymType20 = 20;

// The double modulo keeps negative lines in range: with 3 voices, line -1 gives ((-1 % 3) + 3) % 3
// = 2. At least one voice is needed.
int voiceOf(long line)
{
    const long v = settings().voices();
    return static_cast<int>(((line % v) + v) % v);
}

bool isPercussionVoice(long line)
{
    return settings().voicePercussion(voiceOf(line)) != 0;
}

// A glyph drawn with shifts (pixels), or with the tool-cursor offsets set.
struct PlainGlyph {
    int type;
    int glyph;
    double dx, dy;     // shifts
    long offX, offY;   // tool-cursor offsets, when `offsets`
    bool offsets;
};

// dispatch and CellGlyphInks search this table before anything else, and the first entry whose
// type matches is used. The accidentals here are shifted by (-4, 7) pixels. Entries with offsets
// set the tool-cursor offsets instead.
constexpr PlainGlyph plainGlyphs[] = {
    {Sym::Dot, Glyph::AugmentationDot, 0, 0, 0, 0, false},
    {Sym::Sharp, Glyph::Sharp, -4, 7, 0, 0, false},
    {Sym::Flat, Glyph::Flat, -4, 7, 0, 0, false},
    {Sym::DoubleFlat, Glyph::DoubleFlat, -4, 7, 0, 0, false},
    {Sym::Natural, Glyph::Natural, -4, 7, 0, 0, false},
    {Sym::DoubleSharp, Glyph::DoubleSharp, 0, 0, 6, 4, true},
    {Sym::Mark91, 78, 0, 0, 0, 0, false},
    {Sym::MeasureRepeat, 109, 0, 0, 0, 0, false},
    {Sym::Accent, 88, 0, 0, 2, 2, true},
    {Sym::Staccato, 90, 0, 0, 3, 3, true},
    {Sym::Tenuto, 87, 0, 0, 4, 1, true},
    {Sym::NoteOctaveUp, 82, 0, 0, 3, 5, true},
    {Sym::NoteOctaveDown, 97, 0, 0, 3, 5, true},
    {Sym::Fermata, Glyph::Fermata, 0, 0, 5, 4, true},
};

// Articulation marks that stand over or under a note.
bool isArticulation(int type)
{
    return type == Sym::Fermata || type == Sym::Accent || type == Sym::Staccato || type == Sym::Tenuto;
}

// How far an articulation mark over a numbered note (the first note row
// below the mark that holds one) rises over its place: as far as the
// note's octave dots reach above the note, so that it keeps over the dots
// the gap it has over a plain note. On the screen the rise is whole pixels.
double riseOverOctaveDots(const CellPlace& at)
{
    const ScoreGrid& g = grid();
    // The search moves on to the next note row (Row::Main plus a multiple of 6): a mark in row
    // Main+2 checks Main+6, Main+12 and so on up to ElementLast. Only the first numbered note
    // found decides.
    long row = at.row + 1;
    while ((row - Row::Main) % 6 != 0)
        ++row;
    for (; row <= Row::ElementLast; row += 6) {
        if (g.get(at.column, row, at.line).符号类别 != Sym::JianpuNote)
            continue;
        const double rise = OctaveDotsRise(at.column, row, at.line, at.d);
        if (drawingState().Printing == 1)
            return rise;
        // The screen rise is rounded up to whole 15-twip pixels. The 1e-6 keeps a rise of exactly
        // 30 twips at 30 when float error puts the quotient just above 2.
        return std::ceil(rise / ScreenTwipsPerPixel - 1e-6) * ScreenTwipsPerPixel;
    }
    return 0;
}

// The y a glyph cell's glyph is centred on.
double plainGlyphY(const PlainGlyph& p, const CellPlace& at)
{
    return isArticulation(p.type) ? at.y - riseOverOctaveDots(at) : at.y;
}

void drawPlain(const PlainGlyph& p, const CellPlace& at)
{
    if (p.offsets)
        SetGlyphOffsets(p.offX, p.offY);
    DrawGlyphAt(p.glyph, at.x, plainGlyphY(p, at), p.dx, p.dy);
}

void drawOffsetGlyph(int glyph, long offX, long offY, const CellPlace& at)
{
    SetGlyphOffsets(offX, offY);
    DrawGlyphAt(glyph, at.x, at.y);
}

// Before the drawing by type: the glyph of a numbered note, the cursor
// offsets, and the symbols drawn here (palette, instrument marks, legacy
// curve cells).
void preselect(const ScoreCell& cell, const CellPlace& at)
{
    const int type = cell.符号类别;
    // Only note rows get a note glyph, and a zero from NumberedNoteGlyph leaves the cursor glyph
    // unchanged. Note cells on other rows fall through to the later checks.
    if (type == Sym::JianpuNote && (at.row - Row::Main) % 6 == 0) {
        if (DigitGlyphOfDegree(cell.音符头) != 0)
            SetGlyphOffsets(cell.音符头 == 1 ? 4 : 5, 17);
        if (const int glyph = NumberedNoteGlyph(cell, at.line))
            cursorGlyph().code = glyph;
        return;
    }
    if (type == SymType20) {
        switch (cell.音符头) {
        case 4: SetGlyphOffsets(3, 7); break;
        case 1: SetGlyphOffsets(7, 1); break;
        case 16: SetGlyphOffsets(5, 6); break;
        case 32: SetGlyphOffsets(6, 7); break;
        case 2: SetGlyphOffsets(7, 3); break;
        case 8: SetGlyphOffsets(3, 4); break;
        default: break;
        }
        return;
    }
    // Types 1000..1020 index the palette tables at type minus codeBase. Glyph codes 83 and 84 are
    // not drawn here; types 1016 and 1017 print characters 83 and 84 as text in dispatch.
    if (type >= 1000 && type <= 1020) {
        if (Canvas* c = drawingTargets().Pic0)
            c->setFontName(QString::fromLatin1(MusicSymbolFontName));
        const PaletteGlyphs& p = paletteGlyphs();
        const long i = type - PaletteGlyphs::codeBase;
        SetGlyphOffsets(p.offsetX[i], p.offsetY[i]);
        cursorGlyph().code = p.code[i];
        if (p.code[i] != 83 && p.code[i] != 84)
            DrawCurrentGlyph(at.x, at.y);
        return;
    }
    if (type >= Sym::ChineseInstrument) {
        SetGlyphOffsets(0, 0);
        DrawGlyphAt(type, at.x, at.y);
        return;
    }
    // A marker character is printed unless control symbols are hidden. Types LegacyCurve70 and 71
    // outside column 0 also hand this column, the row and the note-head value to DrawSlurArc.
    if (type >= Sym::LegacyCurve70 && type <= 80) {
        if (Canvas* c = drawingTargets().Pic0) {
            c->setCurrentX(at.x - 60);
            c->setCurrentY(at.y - 100);
            c->setFontName(QString::fromStdString(layoutMetrics().DefaultFontName));
            if (settings()[S::hideControlSymbols] == 0)
                c->print(QStringLiteral("图"));
        }
        if (at.column != 0 && (type == Sym::LegacyCurve70 || type == Sym::LegacyCurve71)) {
            double x0 = static_cast<double>(at.column);
            double lift = 0;
            DrawSlurArc(x0, static_cast<double>(at.row), static_cast<double>(cell.音符头),
                        static_cast<double>(at.row), at.d, at.d, type == Sym::LegacyCurve70 ? 6 : 5, lift, 0, 0,
                        0, 0);
        }
    }
}

void drawStructureMark(const ScoreCell& cell, const CellPlace& at)
{
    const int type = cell.符号类别;
    const int byte = cell.velocity;
    ScoreGrid& g = grid();
    if (type != Sym::LineStartBar && byte != 0) {
        const long v = settings().voices();
        const long first = (at.line / v) * v;
        for (long l = first; l < first + v; ++l)
            if (ScoreCell* c = g.find(at.column, at.row, l))
                c->velocity = static_cast<std::uint8_t>(byte);
    }
    // Only when printing with the filter setting not 1: a bar line with byte 2 is left out. Bar250
    // and line-start bars are also left out when the line's structure cell before the first column
    // holds 2.
    if (settings()[S::filterEmptyBarLines] != 1 && drawingState().Printing == 1) {
        if (type == Sym::BarLine && byte == 2)
            return;
        const int lineStart = g.get(g.firstColumn() - 1, Row::Structure, at.line).velocity;
        if ((type == Sym::Bar250 || type == Sym::LineStartBar) && lineStart == 2)
            return;
    }
    double x = at.x, y = at.y;
    DrawBarLineMarks(0, at.column, at.row, x, at.column, y, at.line, at.d, type, byte);
}

// Gathers the grace notes around a grace mark, then draws them.
void drawGraceMark(const ScoreCell& cell, const CellPlace& at)
{
    const bool after = cell.符号类别 == Sym::GraceAfter;
    cursorGlyph().code = cell.增减时线 == 48 ? (after ? 73 : 74) : (after ? 71 : 72);
    const ScoreGrid& g = grid();
    const long c = at.column, l = at.line;
    const auto markType = static_cast<std::uint8_t>(g.get(c, 21, l).符号类别 & 0xFF);
    GraceDigitRow& row = graceDigitRow();
    row = GraceDigitRow{};
    struct Source {
        long column, row;
    };
    // Sources are read in order: left and right neighbour on row 21, then on row 19. The first
    // empty source ends the gathering, so later ones are ignored. kind is set only when a note is
    // found. Each note also keeps the type of the cell one row above it.
    const Source sources[] = {{c - 1, 21}, {c + 1, 21}, {c - 1, 19}, {c + 1, 19}};
    for (int slot = 0; slot < 4; ++slot) {
        const ScoreCell& note = g.get(sources[slot].column, sources[slot].row, l);
        if (note.符号类别 == Sym::Empty)
            break;
        if (slot == 0)
            row.kind = after ? 1 : 2;
        row.lastSlot = slot;
        row.notes[static_cast<std::size_t>(slot)] = {note.音符头, note.符号类别, markType,
                                                    g.get(sources[slot].column, sources[slot].row - 1, l).符号类别};
    }
    DrawDigitRow(at.column, at.row, at.line);
}

// The marks around a staff note; its head is the staff hook's.
void drawStaffNoteMarks(const ScoreCell& cell, const CellPlace& at)
{
    DrawStaffHook(at.d, at.column, at.row, at.line);
    if (IsStaffLine(static_cast<int>(at.line)) && !cell.文本串.empty())
        DrawCellCurves(at.column, at.row, at.line);
    const double step = static_cast<double>(redrawState().ColumnStepTwips);
    // The shift is in pixels: a column step of 225 twips moves the accidental 225 / 1.5 / 15 = 10.
    if (const int glyph = AccidentalGlyph(cell.升降记号))
        DrawGlyphAt(glyph, at.x, at.y, step / 1.5 / 15, 0);
    if (cell.附点音符 == 1 || cell.附点音符 == 2) {
        // An ungrouped, unflipped note with 增减时线 above 23 gets the fixed dot shifts -14 and -21.
        // Any other note gets one and two column steps in pixels.
        const bool close = cell.共组合标 == 0 && cell.共颠倒标 == 0 && cell.增减时线 > 23;
        double dy = 0;
        // On odd rows the dots move one row step in pixels: down for 共颠倒标 0, up for 1, not at all
        // for others. A RowStep of 60 twips gives 4.
        if (at.row % 2 != 0)
            dy = (cell.共颠倒标 == 0 ? 1 : cell.共颠倒标 == 1 ? -1 : 0) * layoutMetrics().RowStep / 15;
        DrawGlyphAt(Glyph::AugmentationDot, at.x, at.y, close ? -14 : -step / 15, dy);
        if (cell.附点音符 == 2)
            DrawGlyphAt(Glyph::AugmentationDot, at.x, at.y, close ? -21 : -2 * step / 15, dy);
    }
    if (cell.共组合标 == 3) {
        int layer = cell.共旋律号;
        DrawStaffConnectionHook(at.d, at.column, at.row, at.line, layer, layer == 3 ? 0.65 : 1);
    }
}

void drawLegacyClef(int key, long offY, const CellPlace& at)
{
    if (isPercussionVoice(at.line))
        return;
    ScoreTables& t = tables();
    if (decltype(t.keyInfo)::contains(at.line))
        t.keyInfo[at.line] = key;
    drawOffsetGlyph(82, 1, offY, at);
}

void drawKeyCell(const ScoreCell& cell, const CellPlace& at)
{
    if (!IsStaffLine(static_cast<int>(at.line))) {
        DrawNumberedKeyText(at.column, at.row, at.line, at.d);
        return;
    }
    const ScoreGrid& g = grid();
    // Unlike structure marks, this skip applies on the screen too, not only when printing.
    if (settings()[S::filterEmptyBarLines] != 1 &&
        g.get(g.firstColumn() - 1, Row::Structure, at.line).velocity == 2)
        return;
    double y = static_cast<double>(LineTopY(25, at.d));
    DrawClefGlyphs(cell.音符头, cell.升降记号, ColumnToX(at.column, at.line), y, at.d);
}

void drawPaletteText(int type, const CellPlace& at)
{
    const double z = layoutMetrics().ZoomScale;
    OutSetFontName(QString::fromLatin1(MusicSymbolFontName));
    // The header's music size is scaled by fontScale, divided by 20 and multiplied by 30: a size
    // of 200 at fontScale 1 gives 300.
    OutSetFontSize(layoutValues().fontScale * scoreHeader().font(FontSlotNo::Music).size / 20 * 30);
    OutPrintAt(at.x, static_cast<double>(roundEven(at.y - 835 * z)), QString(QChar(type == 1016 ? 83 : 84)));
}

MarkProcedure markProcedure(int type, bool staffLine)
{
    switch (type) {
    case Sym::TupletStart: return BeginTuplet;
    case Sym::TupletEnd: return EndTuplet;
    // Staff-line slurs get no procedure, so they reach DrawCellCurves in the switch below.
    case Sym::SlurStart: return staffLine ? nullptr : BeginSlur;
    case Sym::SlurEnd: return staffLine ? nullptr : EndSlur;
    case Sym::TieStart: return BeginTie;
    case Sym::TieEnd: return EndTie;
    case Sym::VoltaStart: return BeginTextSpan;
    case Sym::VoltaEnd: return EndTextSpan;
    case Sym::Hairpin1Start: return BeginBracketSpan;
    case Sym::Hairpin1End: return EndBracketSpan;
    case Sym::Hairpin2Start: return BeginBracketSpan2;
    case Sym::Hairpin2End: return EndBracketSpan2;
    default: return nullptr;
    }
}

// The drawing of the cell's type.
void dispatch(const ScoreCell& cell, const CellPlace& at)
{
    const int type = cell.符号类别;
    for (const PlainGlyph& p : plainGlyphs) {
        if (p.type == type) {
            drawPlain(p, at);
            return;
        }
    }
    const bool staffLine = IsStaffLine(static_cast<int>(at.line));
    if (MarkProcedure m = markProcedure(type, staffLine)) {
        m(at.x, at.y, at.column, at.row, at.line, at.d);
        return;
    }
    switch (type) {
    case Sym::JianpuNote: {
        double x = at.x;
        DrawJianpuCell(x, at.y, at.d, at.column, at.row, at.line);
        return;
    }
    // These draw whatever cursor glyph is current; only type 20 had offsets set by preselect.
    case -2:
    case -3:
    case SymType20:
        DrawCurrentGlyph(at.x, at.y);
        return;
    case Sym::StaffNote: drawStaffNoteMarks(cell, at); return;
    case Sym::ClefTreble: drawLegacyClef(9, 12, at); return;
    case Sym::ClefBass: drawLegacyClef(21, 4, at); return;
    case Sym::ClefAlto: drawLegacyClef(static_cast<int>(38 - at.row), 8, at); return;
    case Sym::Key: drawKeyCell(cell, at); return;
    case Sym::SlurStart:
    case Sym::SlurEnd: DrawCellCurves(at.column, at.row, at.line); return;  // staff lines
    case Sym::Text: DrawFreeText(cell.文本串.str(), at.x, at.y); return;
    case Sym::GraceAfter:
    case Sym::GraceBefore: drawGraceMark(cell, at); return;
    case Sym::OctaveLineDown:
        // Row 16 swaps the two cases: there a downward mark draws only glyph 97, while an upward
        // one draws glyph 82 with a dashed line.
        if (at.row == 16) {
            drawOffsetGlyph(97, 3, 5, at);
        } else {
            drawOffsetGlyph(82, 3, 5, at);
            DrawDashedLine(at.column, at.row, at.line);
        }
        return;
    case Sym::OctaveLineUp:
        if (at.row == 16) {
            drawOffsetGlyph(82, 3, 5, at);
            DrawDashedLine(at.column, at.row, at.line);
        } else {
            drawOffsetGlyph(98, 3, 5, at);
        }
        return;
    case 1016:
    case 1017: drawPaletteText(type, at); return;
    default: break;
    }
    if (IsOctaveDotType(type)) {
        DrawOctaveDots(type, at.x, at.y, at.column, at.row, at.line);
        return;
    }
    if (type == Sym::BarLine || (type >= Sym::RepeatStart && type <= Sym::LineStartBar))
        drawStructureMark(cell, at);
}

}  // namespace

std::vector<QRectF> CellGlyphInks(const CellPlace& at)
{
    const ScoreCell& cell = grid().get(at.column, at.row, at.line);
    if (cell.符号类别 == Sym::JianpuNote)
        return (at.row - Row::Main) % 6 == 0 ? NumberedNoteInks(cell, at.x, at.y, at.line) : std::vector<QRectF>{};
    for (const PlainGlyph& p : plainGlyphs)
        if (p.type == cell.符号类别)
            return {DrawnGlyphInk(p.glyph, at.x, plainGlyphY(p, at), p.dx, p.dy)};
    return {};
}

void DrawCell(const CellPlace& at)
{
    // A copy: drawStructureMark writes velocities into the grid, possibly into this cell, while
    // the drawing keeps the values it started with.
    const ScoreCell cell = grid().at(at.column, at.row, at.line);
    if (cell.符号类别 == Sym::Empty)
        return;
    preselect(cell, at);
    dispatch(cell, at);
}

}  // namespace sonorel
