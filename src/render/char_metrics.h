#pragma once
// Measuring one character in a given font on the current drawing target
// (the printer page while printing, else the score canvas).

#include <QImage>
#include <QRectF>
#include <QString>
#include <string>

namespace sonorel {

class Canvas;

// Width in pixels of the character `code` in the canvas's current font.
double CharWidth(const Canvas& dc, int code);
// Sets the font name and size on the current target and returns the width
// of the character in twips (0 with no target).
double CharWidthTwips(const QString& fontName, double size, int code);
inline double CharWidthTwips(const std::string& fontName, double size, int code)
{
    return CharWidthTwips(QString::fromStdString(fontName), size, code);
}
// The same for the text height of the one-character text.
double CharHeight(const QString& fontName, double size, int code);
inline double CharHeight(const std::string& fontName, double size, int code)
{
    return CharHeight(QString::fromStdString(fontName), size, code);
}

// A device at 1440 dots per inch, one twip a dot: what is measured on it
// does not depend on the screen's or the page's resolution.
const QImage& TwipMeasuringDevice();

// A text's ink in a font at a size, twips from the text's top-left corner,
// and the height of its text line, measured at 1440 dots per inch: the same
// whatever the drawing target (layout that must not move between the
// screen and the page measures this way).
struct TextInk {
    QRectF ink;
    double lineHeight = 0;
};
TextInk MeasureTextInk(const QString& fontName, double size, const QString& text);

// Keeps the current target's font while it lives: layout that measures on
// the target (setting its font) leaves the drawing's font as it found it.
class TargetFontKept {
public:
    TargetFontKept();
    ~TargetFontKept();
    TargetFontKept(const TargetFontKept&) = delete;
    TargetFontKept& operator=(const TargetFontKept&) = delete;

private:
    Canvas* target_;
    QString name_;
    double size_ = 0;
    bool bold_ = false, italic_ = false;
};

}  // namespace sonorel
