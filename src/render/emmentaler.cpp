/*
 * Finds Emmentaler font files and reads named glyph outlines from them through FreeType.
 * FindEmmentalerFile tries the program data fonts folder first, then each installed package
 * version's otf folder, newest first. OutlineFont owns the FreeType library and face for its whole
 * lifetime. glyph() loads a glyph unscaled and decomposes it through the four callbacks into an
 * OutlineSink, which turns font units into em with y pointing down.
 */
#include "render/emmentaler.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <QCollator>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <vector>

#include "platform/file_places.h"

namespace sonorel {
namespace {

// Package folders of the music font, one per installed version.
QStringList packageFontFolders()
{
    QStringList folders;
    for (const QString& root : {QStringLiteral("/usr/share/lilypond"), QStringLiteral("/usr/local/share/lilypond")}) {
        QDir dir(root);
        QStringList versions = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Numeric collation compares digit runs by value, so the descending sort puts 2.24 before
        // 2.9. A root that does not exist lists nothing.
        QCollator numeric;
        numeric.setNumericMode(true);
        std::sort(versions.begin(), versions.end(),
                  [&](const QString& a, const QString& b) { return numeric.compare(a, b) > 0; });
        for (const QString& v : versions)
            folders << dir.filePath(v + "/fonts/otf");
    }
    return folders;
}

struct OutlineSink {
    QPainterPath path;
    double unitsPerEm = 1000;
    // Font units are divided by units per em, and y is negated because font outlines grow upward.
    QPointF point(const FT_Vector* v) const { return {v->x / unitsPerEm, -v->y / unitsPerEm}; }
};

int moveTo(const FT_Vector* to, void* user)
{
    auto* s = static_cast<OutlineSink*>(user);
    // Each new contour closes the one before it.
    s->path.closeSubpath();
    s->path.moveTo(s->point(to));
    // Returning 0 lets FT_Outline_Decompose go on; a nonzero return would stop it.
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    auto* s = static_cast<OutlineSink*>(user);
    s->path.lineTo(s->point(to));
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* s = static_cast<OutlineSink*>(user);
    s->path.quadTo(s->point(control), s->point(to));
    return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* s = static_cast<OutlineSink*>(user);
    s->path.cubicTo(s->point(c1), s->point(c2), s->point(to));
    return 0;
}

}  // namespace

std::string FindEmmentalerFile(std::string_view fileName)
{
    const QString name = QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size()));
    QStringList folders;
    folders << QString::fromStdString(programDataDir()) + "/fonts";
    folders << packageFontFolders();
    // The first readable file wins, so a copy in the data folder shadows every package version.
    for (const QString& folder : folders) {
        QFileInfo file(folder + "/" + name);
        if (file.isFile() && file.isReadable())
            return file.absoluteFilePath().toStdString();
    }
    return {};
}

struct OutlineFont::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

OutlineFont::OutlineFont(const std::string& path) : h_(std::make_unique<Handles>())
{
    // With no path or no library, both handles stay null and isOpen() is false; the destructor
    // then frees nothing.
    if (path.empty() || FT_Init_FreeType(&h_->library) != 0) {
        h_->library = nullptr;
        return;
    }
    // A face that fails to open leaves the library open, and the destructor still frees it.
    if (FT_New_Face(h_->library, path.c_str(), 0, &h_->face) != 0)
        h_->face = nullptr;
}

OutlineFont::~OutlineFont()
{
    if (h_->face)
        FT_Done_Face(h_->face);
    if (h_->library)
        FT_Done_FreeType(h_->library);
}

bool OutlineFont::isOpen() const
{
    return h_->face != nullptr;
}

std::optional<OutlineGlyph> OutlineFont::glyph(std::string_view name) const
{
    if (!h_->face || !FT_HAS_GLYPH_NAMES(h_->face))
        return std::nullopt;
    std::string key(name);
    // An index of 0 means the font has no glyph by that name.
    FT_UInt index = FT_Get_Name_Index(h_->face, key.c_str());
    // NO_SCALE keeps the outline and its metrics in font units, which the sink then divides by
    // units per em.
    if (index == 0 || FT_Load_Glyph(h_->face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return std::nullopt;
    FT_GlyphSlot slot = h_->face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return std::nullopt;
    OutlineSink sink;
    // A face that reports 0 units per em falls back to 1000, which avoids dividing by zero.
    sink.unitsPerEm = h_->face->units_per_EM > 0 ? h_->face->units_per_EM : 1000;
    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    if (FT_Outline_Decompose(&slot->outline, &funcs, &sink) != 0)
        return std::nullopt;
    // Closes the last contour, since no later move_to will close it.
    sink.path.closeSubpath();
    sink.path.setFillRule(Qt::WindingFill);
    // With 1000 units per em, a horizontal advance of 500 becomes 0.5 em.
    return OutlineGlyph{sink.path, slot->metrics.horiAdvance / sink.unitsPerEm};
}

}  // namespace sonorel
