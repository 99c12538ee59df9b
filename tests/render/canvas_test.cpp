// The canvases: pixels of the image canvas (also on high-density screens),
// the bitwise-AND copy, music-font text around its reference points, the
// printer page and the clipboard copy.

#include <QClipboard>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cmath>
#include <vector>
#include <gtest/gtest.h>

#include "render/clipboard_copy.h"
#include "render/drawing_defaults.h"
#include "render/glyph_painter.h"
#include "render/glyph_shapes.h"
#include "render/image_canvas.h"
#include "render/music_font.h"
#include "render/printer_canvas.h"
#include "render/recording_canvas.h"

namespace sonorel {
namespace {

// The centre of the ink of a picture, in logical pixels; (-1, -1) when blank.
QPointF inkCentre(const QImage& image)
{
    // Each pixel weighs by its darkness, from 0 for white to 1 for black, at its centre (x + 0.5).
    // Dividing by the pixel ratio gives logical pixels, so a lone black pixel at (3, 4) of a
    // ratio-2 picture yields (1.75, 2.25).
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double ink = (255 - qGray(image.pixel(x, y))) / 255.0;
            sx += ink * (x + 0.5);
            sy += ink * (y + 0.5);
            n += ink;
        }
    const double r = image.devicePixelRatio();
    return n > 0 ? QPointF(sx / n / r, sy / n / r) : QPointF(-1, -1);
}

// Each test starts from the shared drawing defaults, so no settings carry over between tests.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetUpDrawingDefaults(); }
};

TEST_F(CanvasTest, LinesAndBoxesCoverWholePixelsAlsoAtTwiceTheDensity)
{
    for (double ratio : {1.0, 2.0}) {
        // Positions are given at 15 per logical pixel, so 15 * 5 addresses column 5 at either
        // ratio.
        ImageCanvas c(40, 40, ratio);
        c.selectPen(1, Qt::black);
        // The end point is left out: rows 10 to 19 turn black and row 20 stays white, as the
        // checks below show.
        c.penLine(15 * 5, 15 * 10, 15 * 5, 15 * 20);  // column 5, rows 10..19
        // The far edges are left out too: columns 20 to 24 and rows 20 to 22 fill, so (25, 22)
        // stays white.
        c.box(15 * 20, 15 * 20, 15 * 25, 15 * 23, Qt::black, true);
        const QImage& image = c.image();
        EXPECT_EQ(image.size(), QSize(40, 40) * ratio);
        // A logical position is scaled to the physical pixel at its top left, so at ratio 2 the
        // point (5, 10) reads pixel (10, 20).
        auto at = [&](int x, int y) { return qGray(image.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio))); };
        EXPECT_EQ(at(5, 10), 0);
        EXPECT_EQ(at(5, 19), 0);
        EXPECT_EQ(at(5, 20), 255);
        EXPECT_EQ(at(4, 15), 255);
        EXPECT_EQ(at(6, 15), 255);
        EXPECT_EQ(at(20, 20), 0);
        EXPECT_EQ(at(24, 22), 0);
        EXPECT_EQ(at(25, 22), 255);
        // No grey edges: every pixel is black or white.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_TRUE(qGray(image.pixel(x, y)) == 0 || qGray(image.pixel(x, y)) == 255) << x << "," << y;
    }
}

TEST_F(CanvasTest, TheGlyphCopyAndsEveryPixelAndClipsAtTheEdges)
{
    QImage source = MakeCanvasImage(8, 8, 1);
    source.setPixel(1, 1, qRgb(0x80, 0xFF, 0x0F));
    source.setPixel(2, 1, qRgb(0, 0, 0));
    // The three targets are inside, hanging past the top left, and hanging past the bottom right,
    // where the 4 by 4 block would reach 22.
    for (const QPoint& to : {QPoint(10, 10), QPoint(-1, -1), QPoint(18, 18)}) {
        ImageCanvas c(20, 20);
        QImage background = MakeCanvasImage(20, 20, 1);
        background.fill(qRgb(0xF0, 0x3C, 0xFF));
        // The background comes first, so the later copy must AND with it rather than cover it.
        c.blitAnd(background, background.rect(), QPoint(0, 0));  // a picture of the same kind: straight copy
        c.blitAnd(source, QRect(0, 0, 4, 4), to);
        const QImage& image = c.image();
        const QPoint p = to + QPoint(1, 1);
        if (QRect(0, 0, 20, 20).contains(p)) {
            // Channel by channel, 0x80FF0F AND 0xF03CFF gives 0x80, 0x3C and 0x0F.
            EXPECT_EQ(image.pixel(p) & 0xFFFFFF, 0x803C0Fu);
        }
        // At (18, 18) the black pixel would land on column 20, which is outside the canvas, so its
        // check is skipped.
        if (QRect(0, 0, 20, 20).contains(p + QPoint(1, 0))) {
            EXPECT_EQ(image.pixel(p + QPoint(1, 0)) & 0xFFFFFF, 0u);
        }
        // (0, 19) lies outside all three 4 by 4 blocks, so it keeps the background colour.
        EXPECT_EQ(image.pixel(0, 19) & 0xFFFFFF, 0xF03CFFu);
    }
    // A source of another pixel ratio goes through the painter, with the same result.
    ImageCanvas sharp(20, 20, 2);
    // Scaled to 16 by 16 at ratio 2, it still spans 8 logical pixels. The black source pixel (2,
    // 1) covers physical (4..5, 2..3).
    QImage half = source.scaled(16, 16);
    half.setDevicePixelRatio(2);
    sharp.blitAnd(half, QRect(0, 0, 4, 4), QPoint(3, 3));
    // Copied to (3, 3), the black pixel lands at logical (5, 4). On a ratio-2 canvas that is
    // physical (10..11, 8..9).
    EXPECT_EQ(qGray(sharp.image().pixel(2 * 5 + 1, 2 * 4 + 1)), 0);
}

TEST_F(CanvasTest, ManyLinesAtOnceFillTheSamePixelsAsOneLineEach)
{
    // Dots along both axes, a diagonal one, one of no length and one
    // reaching past the edge; drawn between painted text and a glyph copy,
    // and once while the picture is shared.
    const std::vector<QLineF> dots = {{15, 30, 45, 30},   {75, 30, 105, 30}, {150, 60, 150, 120},
                                      {30, 150, 90, 210}, {60, 60, 60, 60},  {570, 90, 700, 90}};
    for (double ratio : {1.0, 2.0}) {
        for (bool shared : {false, true}) {
            ImageCanvas one(40, 40, ratio), all(40, 40, ratio);
            QImage glyphs = MakeCanvasImage(4, 4, ratio);
            glyphs.fill(Qt::black);
            for (ImageCanvas* c : {&one, &all}) {
                // Text goes onto both canvases first, so the batched lines follow other painting,
                // not a fresh picture.
                c->setCurrentX(0);
                c->setCurrentY(0);
                c->print(QStringLiteral("Ag"));
            }
            // The held copy shares the picture's data; the inequality at the end shows that later
            // drawing left the held copy unchanged.
            const QImage held = shared ? all.image() : QImage();
            for (const QLineF& d : dots)
                one.line(d.x1(), d.y1(), d.x2(), d.y2(), Qt::green);
            all.lines(dots, Qt::green);
            for (ImageCanvas* c : {&one, &all}) {
                c->blitAnd(glyphs, QRect(0, 0, 4, 4), QPoint(20, 20));
                // A last line after the glyph copy, at row 30, checks that drawing still works
                // once the batch is done.
                c->line(0, 450, 450, 450, Qt::red);
            }
            EXPECT_EQ(one.image(), all.image()) << "ratio " << ratio << (shared ? ", shared" : "");
            if (shared) {
                EXPECT_NE(held, all.image());
            }
        }
    }
}

TEST_F(CanvasTest, MusicTextIsMeasuredAroundTheGlyphsReferencePoints)
{
    // The recording canvas measures text without drawing pixels.
    RecordingCanvas r;
    r.setFontName(QStringLiteral("Qarsymw1"));
    r.setFontSize(20);
    EXPECT_DOUBLE_EQ(r.textHeight(QStringLiteral("3")), MusicLineHeightEm * 20 * 20);
    // Line height comes from the font size alone, so every character of the music font measures
    // the same height.
    EXPECT_DOUBLE_EQ(r.textHeight(QStringLiteral("y")), r.textHeight(QStringLiteral("3")));
    const QImage probe = MakeCanvasImage(1, 1, 1);
    // The characters '3' and '5' have codes 51 and 53. A music string is as wide as the sum of its
    // glyph boxes.
    EXPECT_DOUBLE_EQ(r.textWidth(QStringLiteral("35")), GlyphBoxWidth(51, 20, probe) + GlyphBoxWidth(53, 20, probe));
    r.setFontName(QStringLiteral("Doriziz3"));
    // In this font the character '"' is measured by the box of glyph 1533, so the glyph that
    // measures a character depends on the font.
    EXPECT_DOUBLE_EQ(r.textWidth(QStringLiteral("\"")), GlyphBoxWidth(1533, 20, probe));
    // The bare name without its suffix also counts as a music font; an ordinary text font's name
    // does not.
    EXPECT_TRUE(IsMusicFontName(QStringLiteral("Qarsym")));
    EXPECT_FALSE(IsMusicFontName(QStringLiteral("宋体")));
}

TEST_F(CanvasTest, AMusicCharacterPrintedInItsBoxLandsOnTheBoxsMiddle)
{
    // Symmetric glyphs: the ink's middle is the reference point, the middle of the box.
    for (int code : {121, 52, 56, 109}) {
        // At 15 per logical pixel, 900 is the middle of the 120-pixel canvas, pixel 60.
        ImageCanvas c(120, 120, 2);
        c.setFontName(QStringLiteral("Qarsymw1"));
        c.setFontSize(20);
        const QString ch(QChar(static_cast<char16_t>(code)));
        const double w = c.textWidth(ch), h = c.textHeight(ch);
        // The print position is the box's top left, so half the box is taken off to centre it on
        // 900.
        c.setCurrentX(900 - w / 2);
        c.setCurrentY(900 - h / 2);
        c.print(ch);
        const QPointF centre = inkCentre(c.image());
        const QRectF ink = GlyphInkBox(code, 20, c.image());
        // The glyph's ink box is in the same units, so dividing by 15 converts its middle to
        // pixels around pixel 60.
        EXPECT_NEAR(centre.x(), 60 + ink.center().x() / 15, 1.0) << code;
        EXPECT_NEAR(centre.y(), 60 + ink.center().y() / 15, 1.0) << code;
    }
}

TEST_F(CanvasTest, AMusicGlyphFromItsPictureLandsWhereItsOutlineDoes)
{
    // A note head a line crosses: the cached picture (screen) and the filled
    // outline (paper) put the same ink at the same twips.
    for (double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        ImageCanvas cached(80, 60, ratio), outlined(80, 60, ratio);
        cached.musicGlyph(300, 450, 480, "noteheads.s2");
        // The qualified call skips the image canvas's cached picture and fills the glyph's outline
        // instead.
        outlined.Canvas::musicGlyph(300, 450, 480, "noteheads.s2");
        const QPointF a = inkCentre(cached.image()), b = inkCentre(outlined.image());
        EXPECT_NEAR(a.x(), b.x(), 0.3);
        EXPECT_NEAR(a.y(), b.y(), 0.6);  // the picture puts the origin in its pixel row's middle
        // 450 is row 30; the ink centre of a glyph symmetric about its origin falls on that row's
        // middle, 30.5.
        EXPECT_NEAR(a.y(), 30.5, 0.6);
        // An unknown name draws nothing, so the ink centre stays where it was.
        cached.musicGlyph(300, 450, 480, "no.such.glyph");
        EXPECT_EQ(inkCentre(cached.image()), a);
    }
    RecordingCanvas log;
    log.musicGlyph(300, 450, 480, "rests.2");
    ASSERT_EQ(log.ops().size(), 1u);
    EXPECT_EQ(log.ops()[0].text, "rests.2");
    // The log keeps the glyph name and all three numbers exactly as given.
    EXPECT_EQ(log.ops()[0].at, (std::vector<double>{300, 450, 480}));
}

TEST_F(CanvasTest, ABeamFilledStraightCoversWhatThePainterCovers)
{
    QPainterPath beam;
    beam.addPolygon(QPolygonF{QPointF(100, 300), QPointF(700, 240), QPointF(700, 298), QPointF(100, 358)});
    beam.closeSubpath();
    for (double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        ImageCanvas straight(60, 40, ratio), painted(60, 40, ratio);
        straight.fillOutline(beam, Qt::black);
        // The painter's own fill is the reference that the straight fill must match.
        painted.PainterCanvas::fillOutline(beam, Qt::black);
        const QPointF a = inkCentre(straight.image()), b = inkCentre(painted.image());
        EXPECT_NEAR(a.x(), b.x(), 0.05);
        EXPECT_NEAR(a.y(), b.y(), 0.05);
        double inkA = 0, inkB = 0;
        for (int y = 0; y < straight.image().height(); ++y)
            for (int x = 0; x < straight.image().width(); ++x) {
                inkA += 255 - qGray(straight.image().pixel(x, y));
                inkB += 255 - qGray(painted.image().pixel(x, y));
            }
        // The total darkness of the two fills agrees within 2 percent, so edge pixels are shaded
        // alike.
        EXPECT_NEAR(inkA / inkB, 1, 0.02);
    }
}

TEST_F(CanvasTest, CirclesArcsAndFills)
{
    ImageCanvas c(100, 100);
    c.setFillStyle(FillStyle::Solid);
    c.setFillColor(Qt::black);
    c.circle(15 * 25, 15 * 25, 15 * 10);
    CircleOptions arc;
    // Angles run counter-clockwise from the right, so π to 1.5π sweeps from the left point down to
    // the bottom.
    arc.start = M_PI;  // from the left point counter-clockwise down to the bottom point
    arc.end = 1.5 * M_PI;
    c.circle(15 * 70, 15 * 70, 15 * 20, arc);
    const QImage& image = c.image();
    // It takes the darkest of the 3 by 3 pixels around a point, so rounding of the arc's pixels
    // does not matter.
    auto darkestNear = [&](double x, double y) {
        int darkest = 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                darkest = std::min(darkest, qGray(image.pixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy)));
        return darkest;
    };
    // d = 20 · cos 45° ≈ 14.14 places the test points on the circle of radius 20 at the four
    // diagonals.
    const double d = 20 * std::cos(M_PI / 4);
    EXPECT_EQ(qGray(image.pixel(25, 25)), 0);
    EXPECT_LT(darkestNear(70 - d, 70 + d), 128);   // lower left: drawn
    EXPECT_EQ(darkestNear(70 + d, 70 - d), 255);   // upper right: not drawn
    EXPECT_EQ(darkestNear(70 + d, 70 + d), 255);   // lower right: not drawn
    EXPECT_EQ(qGray(image.pixel(70, 70)), 255);    // an arc is not filled
}

TEST_F(CanvasTest, APrinterPageUsesItsOwnPixels)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    {
        QPdfWriter pdf(file);
        // At 1200 dots per inch, 1440 per inch gives 1.2 per pixel, and 1500 / 1.2 = 1250.
        pdf.setResolution(1200);
        PrinterCanvas page(pdf);
        EXPECT_TRUE(page.isPrinter());
        EXPECT_DOUBLE_EQ(page.twipsPerPixelX(), 1.2);
        EXPECT_EQ(page.pixelX(1500), 1250);
        page.setFontName(QStringLiteral("宋体"));
        page.setFontSize(12);
        page.setCurrentX(1440);
        page.setCurrentY(1440);
        page.print(QStringLiteral("第 1 页"));
        page.selectPen(3, Qt::black);
        page.penLine(1440, 3000, 8000, 3000);
        page.setFontName(QStringLiteral("Qarsymw1"));
        page.charAt(2000, 4000, 164);
        page.endDocument();
    }
    // A page with text, a line and a music character writes more than 1000 bytes; only the size is
    // checked.
    EXPECT_GT(QFileInfo(file).size(), 1000);
}

TEST_F(CanvasTest, CopiesThePictureToTheClipboard)
{
    ImageCanvas c(30, 20);
    // 150 is 10 pixels, so pixels 0 to 9 are black: (5, 5) is dark and (20, 15) is white.
    c.box(0, 0, 150, 150, Qt::black, true);
    ASSERT_TRUE(CopyPictureToClipboard(c));
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(30, 20));
    EXPECT_EQ(qGray(copied.pixel(5, 5)), 0);
    EXPECT_EQ(qGray(copied.pixel(20, 15)), 255);
}

}  // namespace
}  // namespace sonorel
