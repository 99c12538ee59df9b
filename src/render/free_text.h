#pragma once
// Free-text cells (type 90): a text of one or more lines in a font of its
// own, centred on its cell. The cell's text holds five fields, each followed
// by "~": the text, the font name, bold and italic ("True" or "False") and
// the size in points, e.g. "Allegro~宋体~False~True~12~".
//
// The fields come from score files and are bounded before use: a font name
// longer than 64 characters or holding control characters, and a size that
// is not a number within 1..144 points, fall back to the default font and
// 12 points.

#include <QString>
#include <optional>
#include <string_view>

namespace sonorel {

struct FreeText {
    QString text;
    QString fontName;
    bool bold = false;
    bool italic = false;
    double size = 12;       // points, before the font scale and zoom
    bool complete = true;   // false when a field was missing or out of bounds
};

// The record of a cell text; nothing for an empty text or one that begins
// with "~" (not a free text).
std::optional<FreeText> ParseFreeText(std::string_view cellText);

// Draws the free text of a cell centred on (x, y). A record with missing or
// unusable fields is drawn with the fallbacks and counts as a drawing
// failure of the pass.
void DrawFreeText(std::string_view cellText, double x, double y);

}  // namespace sonorel
