#pragma once
// The icons of the tool-bar buttons: the desktop icon theme for file,
// transport and editing commands; glyphs of the glyph table for notation
// tools and the instrument palettes; small drawn signs for the rest.

#include <QIcon>
#include <QImage>

#include <string>
#include <vector>

namespace sonorel {

struct ToolButtonDef;

// Sets an icon theme when the platform names none.
void EnsureIconTheme();

QIcon ToolButtonIcon(const ToolButtonDef& button);

// The pictures of one instrument set: 222 pictures keyed "a33".."a254";
// picture c - 32 (counted from 1) shows character c of the set, that is the
// mark of code c + 987 (Chinese) or c + 1499 (Western). Characters 33 and
// 254 have no mark: their pictures are blank. Button "aN" of an instrument
// palette shows picture N - 119. Each set is drawn once and kept.
struct InstrumentIconList {
    static constexpr int FirstCharacter = 33, LastCharacter = 254;
    static constexpr int Count = LastCharacter - FirstCharacter + 1;
    struct Picture {
        std::string key;  // "a" + character
        QImage image;     // one device pixel per icon pixel
        QImage sharp;     // the same at twice the pixel density
    };
    std::vector<Picture> pictures;
    // Picture `number` (1..222).
    const Picture& picture(int number) const { return pictures.at(number - 1); }
    // The picture button "aN" shows (121 <= N <= 340).
    const Picture& forButton(int keyNumber) const { return picture(keyNumber - 119); }
};

// The pictures of the Chinese set (`western` false) or the Western set.
const InstrumentIconList& InstrumentIcons(bool western);

// The icon of an instrument mark code (1021..1240 or 1533..1752) from its
// set's pictures; a null icon for any other code.
QIcon InstrumentMarkIcon(int code);

// The picture of the set switch "a86": "中" or "西".
QIcon SetSwitchIcon(bool western);

}  // namespace sonorel
