#pragma once
// The Emmentaler music font (SIL Open Font License), read with FreeType.
//
// Its glyphs sit at private code points, so they are found by glyph name
// ("clefs.G", "accidentals.sharp", "scripts.segno"). The font files live in
// a versioned folder that fontconfig does not search; FindEmmentalerFile()
// looks in the program's data folder first, then in the folders of the
// installed music-font package.
//
// Outlines come in em units (the font's units per em is 1 em; one staff
// space is 0.25 em), y growing downward, with the glyph's origin at (0, 0).

#include <QPainterPath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sonorel {

// The path of an Emmentaler font file such as "emmentaler-20.otf"; empty when
// none is installed.
std::string FindEmmentalerFile(std::string_view fileName);

struct OutlineGlyph {
    QPainterPath path;  // em units, y down, origin at (0, 0)
    double advance = 0; // em
};

// One font file opened with FreeType.
class OutlineFont {
public:
    explicit OutlineFont(const std::string& path);
    ~OutlineFont();
    OutlineFont(const OutlineFont&) = delete;
    OutlineFont& operator=(const OutlineFont&) = delete;

    bool isOpen() const;
    // The outline of the named glyph; nothing when the font has no such glyph.
    std::optional<OutlineGlyph> glyph(std::string_view name) const;

private:
    struct Handles;
    std::unique_ptr<Handles> h_;
};

}  // namespace sonorel
