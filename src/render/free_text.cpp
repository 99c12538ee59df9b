/*
 * Parses a free-text cell record and draws it. ParseFreeText reads the "~"-separated fields, keeps
 * fallbacks for missing or unusable ones and marks the record incomplete. DrawFreeText scales the
 * size, sets the output font, splits the text into lines and prints them one line step apart.
 */
#include "render/free_text.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/settings.h"
#include "model/text_helpers.h"
#include "render/canvas.h"
#include "render/char_metrics.h"
#include "render/output_primitives.h"
#include "render/redraw_state.h"

namespace sonorel {
namespace {

constexpr int maxFontNameLength = 64;
constexpr double minSize = 1, maxSize = 144, fallbackSize = 12;

// Field k (from 0) of the record, or nothing when the text has no such field.
std::optional<std::string_view> field(std::string_view text, int k)
{
    // Field k exists only when skipping k + 1 fields gets further than skipping k.
    if (SkipFields(text, "~", k + 1) <= SkipFields(text, "~", k))
        return std::nullopt;
    return FieldText(text, "~", k);
}

bool usableFontName(const QString& name)
{
    // Blank names, names over 64 UTF-16 units and names containing control characters are refused.
    if (name.trimmed().isEmpty() || name.size() > maxFontNameLength)
        return false;
    for (QChar c : name)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

std::optional<double> parseSize(std::string_view text)
{
    const std::string s(text);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // strtod reads only a leading number, so "12pt" gives 12. No number, NaN, infinity, or a value
    // outside 1..144 such as "0.5" gives nothing.
    if (end == s.c_str() || !std::isfinite(v) || v < minSize || v > maxSize)
        return std::nullopt;
    return v;
}

}  // namespace

std::optional<FreeText> ParseFreeText(std::string_view cellText)
{
    if (cellText.empty() || cellText.front() == '~')
        return std::nullopt;
    FreeText t;
    t.fontName = QString::fromStdString(layoutMetrics().DefaultFontName);
    const auto text = field(cellText, 0);
    // When field 0 is missing, the whole cell becomes the text and the record is incomplete.
    t.text = QString::fromUtf8(text ? *text : cellText);
    const auto font = field(cellText, 1);
    const QString name = font ? QString::fromUtf8(*font) : QString();
    if (usableFontName(name))
        t.fontName = name;
    else
        t.complete = false;
    const auto bold = field(cellText, 2), italic = field(cellText, 3), size = field(cellText, 4);
    // Anything other than exactly "True" is false; only a missing field makes the record
    // incomplete.
    t.bold = bold && *bold == "True";
    t.italic = italic && *italic == "True";
    const auto points = size ? parseSize(*size) : std::nullopt;
    t.size = points.value_or(fallbackSize);
    if (!text || !bold || !italic || !points)
        t.complete = false;
    return t;
}

void DrawFreeText(std::string_view cellText, double x, double y)
{
    const std::optional<FreeText> t = ParseFreeText(cellText);
    if (!t)
        return;
    if (!t->complete)
        NoteDrawingFailure();
    // The size is points times font scale and zoom, rounded: 12 at scale 1 and zoom 1.5 gives 18.
    const double size = static_cast<double>(
        roundEven(t->size * layoutValues().fontScale * layoutMetrics().ZoomScale));
    OutSetFontName(t->fontName);
    OutSetFontSize(size);
    OutSetFontBold(t->bold);
    OutSetFontItalic(t->italic);

    std::array<QString, 11>& lines = redrawState().VerseLines;
    const int count = SplitTextLines(t->text, lines);

    Canvas* canvas = drawingTargets().Pic0;
    // The control mark, a circle of radius 60 on Pic0, is left out when control symbols are
    // hidden.
    if (canvas && settings()[S::hideControlSymbols] == 0)
        canvas->circle(x, y, 60);

    // Each line starts half a '7' to the left of the point, and the first line half a '7' above
    // it.
    const double w = CharWidthTwips(t->fontName, size, '7');
    const double h = CharHeight(t->fontName, size, '7');
    Canvas* measure = canvas ? canvas : CurrentTarget();
    // The line step is the height of "1" on Pic0, or else on the current target; with neither, it
    // is the height of '7'.
    const double step = measure ? measure->textHeight(QStringLiteral("1")) : h;
    for (int i = 0; i < count; ++i)
        OutPrintAt(x - w / 2, y - h / 2 + i * step, lines[static_cast<std::size_t>(i)]);
    // Bold and italic are reset here, but the font name and size stay as set.
    OutSetFontBold(false);
    OutSetFontItalic(false);
}

}  // namespace sonorel
