#pragma once
// The program's three music fonts. Their characters are glyph codes of the
// glyph table: character c of "Qarsymw1" is glyph c, of "Rezoror2" glyph
// c + 987 (the Chinese instrument marks), of "Doriziz3" glyph c + 1499 (the
// Western ones). "Qarsym", the name older score files use, is "Qarsymw1".
//
// A line of music-font text is MusicLineHeightEm of the font size high; each
// character's box is its glyph's box width wide, and the glyph's reference
// point lies at the middle of its box.

#include <QColor>
#include <QPointF>
#include <QString>

class QPainter;
class QPaintDevice;

namespace sonorel {

bool IsMusicFontName(const QString& name);
// The glyph code of a character of a music font.
int MusicGlyphCode(const QString& fontName, int character);

// Height of a line of text, twips.
double MusicTextHeight(double sizePt);
// Width of a text, twips.
double MusicTextWidth(const QString& fontName, double sizePt, const QString& text, const QPaintDevice& device);

// Paints a text with the top-left corner of its first box at `topLeft`
// (device units; `unitsPerTwip` device units make one twip).
void PaintMusicText(QPainter& painter, const QString& fontName, double sizePt, const QString& text,
                    QPointF topLeft, double unitsPerTwip, const QColor& colour);

}  // namespace sonorel
