/*
 * Draws one music glyph code centred on a point, and reports the ink it covers. On the screen, a
 * code whose cache rectangle has a width is ANDed from the cache picture pic5 onto the canvas.
 * While printing, or for codes the cache lacks, textGlyph picks a font, size and character, and
 * printCentred writes it as text. DrawnGlyphInk makes the same choice and the same rounding as
 * DrawGlyphCode, so its box matches what was drawn.
 */
#include "render/draw_symbol.h"

#include <QString>

#include "model/drawing_state.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/palette_glyphs.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "render/canvas.h"
#include "render/char_metrics.h"
#include "render/glyph_cache.h"
#include "render/glyph_painter.h"
#include "render/glyph_table.h"
#include "render/output_primitives.h"

namespace sonorel {
namespace {

constexpr int FirstChineseCode = Glyph::FirstChinese, FirstWesternCode = Glyph::FirstWestern;

bool isDigit(int code)
{
    return code >= Glyph::Digit0 && code <= Glyph::Digit0 + 9;
}

bool isSmallDigit(int code)
{
    return code >= Glyph::SmallDigit0 && code <= Glyph::SmallDigit0 + 7;
}

QString fontName(int slot)
{
    return QString::fromStdString(scoreHeader().font(slot).name);
}

// A slot's header size times the layout's font scale.
double slotSize(int slot)
{
    return scoreHeader().font(slot).size * layoutValues().fontScale;
}

// Writes one character of the canvas's font with its box centred on (cx, cy).
void printCentred(Canvas& c, const QString& font, double size, char16_t character, double cx, double cy)
{
    c.setFontName(font);
    c.setFontSize(size);
    const QString text(QChar{character});
    // The width and height are measured after the font is set, so the box is this character's in
    // this font and size.
    c.setCurrentX(cx - c.textWidth(text) / 2);
    c.setCurrentY(cy - c.textHeight(text) / 2);
    // Characters up to 0xFF go through charAt at the corner just set; wider ones are printed from
    // that same position.
    if (character <= 0xFF)
        c.charAt(c.currentX(), c.currentY(), character);
    else
        c.print(text);
}

// Font name, size and character of a code written as text.
struct TextGlyph {
    QString font;
    double size;
    char16_t character;
};

TextGlyph textGlyph(int code)
{
    const double music = slotSize(FontSlotNo::Music);
    const double note = slotSize(FontSlotNo::Note);
    // The ranges are tested from the top down, so codes at or above FirstWesternCode never reach
    // the Chinese range test.
    if (code >= FirstWesternCode)
        return {QStringLiteral("Doriziz3"), music, static_cast<char16_t>(code - 1499)};
    if (code >= FirstChineseCode)
        return {QStringLiteral("Rezoror2"), music, static_cast<char16_t>(code - 987)};
    if (isDigit(code))
        return {fontName(FontSlotNo::Note), note, static_cast<char16_t>(code + 14)};
    if (isSmallDigit(code))
        return {fontName(FontSlotNo::Slot9), slotSize(FontSlotNo::Slot9), static_cast<char16_t>(code - 187)};
    if (code == Glyph::PercussionHead)
        return {fontName(FontSlotNo::Note), note, u'X'};
    const QString symbols = QString::fromLatin1(MusicSymbolFontName);
    // Codes 64 to 66 are taken before the 50 to 69 range, so they follow the music slot's size.
    // With a note size of 12, the rest of 50 to 69 come out at 13.6 points and all other codes at
    // 16.
    if (code >= 64 && code <= 66)
        return {symbols, music * 17 / 20, static_cast<char16_t>(code)};
    if (code >= 50 && code <= 69)
        return {symbols, note * 17 / 15, static_cast<char16_t>(code)};
    return {symbols, note * 20 / 15, static_cast<char16_t>(code)};
}

// Digits, the cross head and the instrument marks ignore the offsets.
bool centredOnPoint(int code)
{
    return isDigit(code) || code == Glyph::PercussionHead || code >= FirstChineseCode;
}

// Here dx is in twips and dy in row steps, unlike the pixel offsets of every other glyph.
void drawLineGlyph(double x, double y, double dx, double dy)
{
    const double half = drawingTargets().DigitWidth / 2.0;
    const double lineY = y + layoutMetrics().RowStep * dy;
    OutLine(x - half + dx, lineY, x + half + dx, lineY);
}

}  // namespace

void DrawGlyphCode(int code, Canvas& dc, double x, double y, double& dx, double& dy)
{
    if (code == Glyph::Line) {
        drawLineGlyph(x, y, dx, dy);
    } else {
        const bool printing = drawingState().Printing == 1;
        const double ox = centredOnPoint(code) ? 0 : dx;
        const double oy = centredOnPoint(code) ? 0 : dy;
        const GlyphCacheRect& r = glyphCache().rect(code);
        // A zero cache width means there is no cached picture, so the code is written as text
        // instead.
        if (!printing && r.width > 0) {
            const QRect box(static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.width),
                            static_cast<int>(r.height));
            // The cache rectangle is in pixels. The point is turned into pixels, moved back by
            // half the box and by the offsets, and rounded to where the copy's top-left corner
            // lands.
            const QPoint at(static_cast<int>(roundEven(x / ScreenTwipsPerPixel - r.width / 2 - ox)),
                            static_cast<int>(roundEven(y / ScreenTwipsPerPixel - r.height / 2 - oy)));
            dc.blitAnd(glyphCache().pic5, box, at);
        } else if (Canvas* target = printing ? drawingTargets().OutputDevice : &dc) {
            // Printed, and on the screen the glyphs the cache does not hold.
            const TextGlyph t = textGlyph(code);
            // Bold is used only for digits when the note slot is bold, and it is switched off
            // afterwards so later text is not left bold.
            const bool bold = isDigit(code) && scoreHeader().font(FontSlotNo::Note).bold != 0;
            target->setFontBold(bold);
            printCentred(*target, t.font, t.size, t.character, x - ScreenTwipsPerPixel * ox,
                         y - ScreenTwipsPerPixel * oy);
            if (bold)
                target->setFontBold(false);
        }
    }
    // The offsets are reset on every path, including the line glyph and a print with no output
    // device.
    dx = 0;
    dy = 0;
}

QRectF DrawnGlyphInk(int code, double x, double y, double dx, double dy)
{
    if (code == Glyph::Line)
        return {};
    const double ox = centredOnPoint(code) ? 0 : dx;
    const double oy = centredOnPoint(code) ? 0 : dy;
    const GlyphCache& cache = glyphCache();
    const GlyphCacheRect& r = cache.rect(code);
    if (drawingState().Printing != 1 && r.width > 0) {
        // The copy puts the middle of the glyph's box, its reference point, on a whole pixel.
        const double left = roundEven(x / ScreenTwipsPerPixel - r.width / 2 - ox) + r.width / 2;
        const double top = roundEven(y / ScreenTwipsPerPixel - r.height / 2 - oy) + r.height / 2;
        return GlyphInkBox(code, GlyphCacheSize(code), cache.pic5)
            .translated(left * ScreenTwipsPerPixel, top * ScreenTwipsPerPixel);
    }
    // Otherwise the ink is measured at the text glyph's size on the 1440 dpi device, with the
    // pixel offsets turned into twips.
    return GlyphInkBox(code, textGlyph(code).size, TwipMeasuringDevice())
        .translated(x - ScreenTwipsPerPixel * ox, y - ScreenTwipsPerPixel * oy);
}

void DrawSymbolCharacter(int code, Canvas& dc, double points, double x, double y)
{
    const CanvasFont kept = dc.font();
    printCentred(dc, QString::fromLatin1(MusicSymbolFontName), points, static_cast<char16_t>(code), x, y);
    // Only the name and size are restored; bold and italic stay as they were set.
    dc.setFontName(kept.name);
    dc.setFontSize(kept.size);
}

double SymbolCharacterWidth(int code, Canvas& dc, double points)
{
    const CanvasFont kept = dc.font();
    dc.setFontName(QString::fromLatin1(MusicSymbolFontName));
    dc.setFontSize(points);
    const double width = dc.textWidth(QString(QChar(static_cast<char16_t>(code))));
    dc.setFontName(kept.name);
    dc.setFontSize(kept.size);
    return width;
}

// Column, row and line are ignored; the glyph drawn is the cursor glyph's code.
void DrawSymbol(Canvas& dc, double x, double y, long, long, long, double& dx, double& dy)
{
    DrawGlyphCode(static_cast<int>(cursorGlyph().code), dc, x, y, dx, dy);
}

}  // namespace sonorel
