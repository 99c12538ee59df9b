// Every glyph code of the glyph table drawn with its number and meaning into
// a picture in the build tree (test-output/glyph_strip.png), and the glyph
// cache picture beside it, to look at.

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <algorithm>
#include <QPainter>
#include <gtest/gtest.h>

#include "render/drawing_defaults.h"
#include "model/drawing_state.h"
#include "render/draw_symbol.h"
#include "render/glyph_cache.h"
#include "render/output_primitives.h"
#include "render/glyph_painter.h"
#include "render/glyph_shapes.h"
#include "render/glyph_table.h"
#include "render/image_canvas.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

// Each test starts from the state test::SetUpDrawingDefaults sets, so shapes and metrics do not
// depend on what an earlier test changed.
class GlyphStrip : public ::testing::Test {
protected:
    void SetUp() override { test::SetUpDrawingDefaults(); }
};

TEST_F(GlyphStrip, EveryEntryHasItsDrawing)
{
    for (const GlyphDef& def : GlyphTable()) {
        SCOPED_TRACE(def.code);
        // Text-slot codes are skipped; every other entry must have a real shape: not the
        // boxed-number fallback, a non-empty path and a positive advance.
        if (IsTextSlotGlyph(def.code))
            continue;
        const GlyphShape& shape = GlyphShapeOf(def.code);
        EXPECT_FALSE(shape.boxedCode) << def.text;
        EXPECT_FALSE(shape.path.isEmpty());
        EXPECT_GT(shape.advance, 0);
    }
}

TEST_F(GlyphStrip, TextMarksUseCharactersTheirFontsHave)
{
    for (const GlyphDef& def : GlyphTable()) {
        // Only text-sourced entries are checked: each character of their UTF-8 text must be in at
        // least one installed family of the glyph's face, and a miss reports the code and the code
        // point in hex.
        if (def.source != GlyphSource::Text)
            continue;
        const QString text = QString::fromUtf8(def.text);
        for (char32_t ch : text.toUcs4()) {
            bool found = false;
            for (const QString& family : GlyphFaceFamilies(def.face))
                found = found || (QFontDatabase::hasFamily(family) && QFontMetrics(QFont(family)).inFontUcs4(ch));
            EXPECT_TRUE(found) << def.code << " U+" << std::hex << static_cast<unsigned>(ch);
        }
    }
}

TEST_F(GlyphStrip, CodesWithoutEntryDrawTheirNumberInABox)
{
    // The ASSERT first proves each code has no entry; GlyphShapeOf must then give the boxed
    // fallback with a non-empty path.
    for (int code : {1, 44, 200, 1020, 1500, 1999}) {
        ASSERT_EQ(FindGlyph(code), nullptr);
        const GlyphShape& shape = GlyphShapeOf(code);
        EXPECT_TRUE(shape.boxedCode);
        EXPECT_FALSE(shape.path.isEmpty());
    }
}

// Draws the glyphs as the printer draws them (the printing path of
// DrawSymbol, at their real sizes), each centred on the crossing of its
// cell's guide lines, with its code and meaning.
void writeStrip(std::span<const GlyphDef> glyphs, const std::string& file)
{
    // The page is ten cells across and rows is size divided by columns rounded up, so 23 glyphs
    // give (23 + 9) / 10 = 3 rows of 160 by 100 logical pixels.
    constexpr int columns = 10, cellWidth = 160, cellHeight = 100;  // logical pixels
    const int rows = static_cast<int>((glyphs.size() + columns - 1) / columns);
    ImageCanvas page(columns * cellWidth, rows * cellHeight, 2);
    // With this canvas as output device and Printing at 1, DrawGlyphCode takes the printing path;
    // LoadLayoutMetrics is called after the switch so the metrics are loaded while the page is the
    // output device.
    drawingTargets().OutputDevice = &page;
    drawingState().Printing = 1;
    LoadLayoutMetrics();
    // Each glyph's anchor is the middle of its column and 52 pixels below its cell's top, so glyph
    // 13 sits at (3 * 160 + 80, 1 * 100 + 52) = (560, 152).
    auto centre = [&](std::size_t i) {
        return QPointF(static_cast<double>(i % columns) * cellWidth + cellWidth / 2.0,
                       static_cast<double>(i / columns) * cellHeight + 52);
    };
    // Guides are painted on a copy of the page image: a light grey cell border and a pink cross
    // through the anchor, 4 pixels short of the cell sides and 34 pixels above and below it.
    QImage guides = page.image();
    {
        QPainter p(&guides);
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const QPointF c = centre(i);
            p.setPen(QColor(225, 225, 225));
            p.drawRect(QRectF(c.x() - cellWidth / 2.0, c.y() - 52, cellWidth, cellHeight));
            p.setPen(QColor(255, 190, 190));
            p.drawLine(c + QPointF(-cellWidth / 2.0 + 4, 0), c + QPointF(cellWidth / 2.0 - 4, 0));
            p.drawLine(c + QPointF(0, -34), c + QPointF(0, 34));
        }
    }
    // The guides go back into the page with blitAnd before any glyph is drawn, so the glyph ink
    // lands over them.
    page.blitAnd(guides, guides.rect(), QPoint(0, 0));
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        double dx = 0, dy = 0;
        // centre is in logical pixels and ScreenTwipsPerPixel turns it into the twips
        // DrawGlyphCode takes; dx and dy are passed by reference and their values are not used
        // here.
        const QPointF c = centre(i) * ScreenTwipsPerPixel;
        DrawGlyphCode(glyphs[i].code, page, c.x(), c.y(), dx, dy);
    }
    // Labels go on a copy of the finished page, in a cell inset 3 pixels at the sides: the code at
    // the top left in dark blue and the meaning at the bottom left in dark grey, in a 9-pixel
    // font.
    QImage image = page.image();
    {
        QPainter p(&image);
        QFont label(QStringLiteral("WenQuanYi Micro Hei"));
        label.setPixelSize(9);
        p.setFont(label);
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const QPointF c = centre(i);
            const QRectF cell(c.x() - cellWidth / 2.0 + 3, c.y() - 51, cellWidth - 6, cellHeight - 2);
            p.setPen(Qt::darkBlue);
            p.drawText(cell, Qt::AlignLeft | Qt::AlignTop, QString::number(glyphs[i].code));
            p.setPen(Qt::darkGray);
            p.drawText(cell, Qt::AlignLeft | Qt::AlignBottom, QString::fromUtf8(glyphs[i].meaning));
        }
    }
    // The output device and the printing flag are set back before the save, so later tests see the
    // screen path again.
    drawingTargets().OutputDevice = nullptr;
    drawingState().Printing = 0;
    ASSERT_TRUE(image.save(QString::fromStdString(test::outputPath(file))));
}

TEST_F(GlyphStrip, WritesThePictures)
{
    const auto table = GlyphTable();
    // from(code) is the first entry whose code is at least code; the three ranges split the table
    // as intended only while it is ordered by code.
    auto from = [&](int code) {
        return std::find_if(table.begin(), table.end(), [&](const GlyphDef& d) { return d.code >= code; });
    };
    writeStrip({table.begin(), from(Glyph::FirstChinese)}, "glyph_strip.png");
    writeStrip({from(Glyph::FirstChinese), from(Glyph::FirstWestern)}, "glyph_strip_chinese.png");
    writeStrip({from(Glyph::FirstWestern), table.end()}, "glyph_strip_western.png");

    // The cache is built only after the strips, and its pic5 picture is saved beside them.
    BuildGlyphCache();
    ASSERT_TRUE(glyphCache().pic5.save(QString::fromStdString(test::outputPath("glyph_cache.png"))));
}

}  // namespace
}  // namespace sonorel
