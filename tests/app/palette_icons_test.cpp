// The instrument palettes in the real main window (offscreen): the set
// switch "a86" and the pictures of the two sets. Both sets' pictures are
// written as sheets with their keys (test-output/palette_icons_chinese.png,
// palette_icons_western.png) to look at.

#include <gtest/gtest.h>

#include <QAction>
#include <QFont>
#include <QPainter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "app/main_window.h"
#include "app/tool_icons.h"
#include "app_fixture.h"
#include "commands/palette_fonts.h"
#include "model/settings.h"
#include "model/toolbar_model.h"
#include "render/glyph_table.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

// True as soon as one pixel has alpha above 64, so faint edge pixels alone do not count; a fully
// transparent picture gives false.
bool hasInk(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 64)
                return true;
    return false;
}

// Renders at 22×22 and device pixel ratio 1 in ARGB32, so an icon and a plain image can be
// compared pixel for pixel with ==.
QImage pixels(const QIcon& icon)
{
    return icon.pixmap(QSize(22, 22), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage pixels(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

class PaletteIconsTest : public test::WindowTest {
protected:
    // Looks up the real QToolButton through the toolbar that the toolbar model gives for the key,
    // then clicks it with the mouse, so the button's own signal path runs; a missing action or
    // button ends the test there.
    void click(const std::string& key)
    {
        QAction* action = window->toolButton(key);
        ASSERT_NE(action, nullptr) << key;
        QToolBar* bar = window->toolBar(toolBarModel().find(key)->bar);
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString tip(const char* key) { return window->toolButton(key)->toolTip(); }
    QImage shown(const std::string& key) { return pixels(window->toolButton(key)->icon()); }

};

TEST_F(PaletteIconsTest, TheSwitchChangesSetAndBackAgain)
{
    // Kept from before the switch so the return to the Chinese set can be compared with them.
    const QString chineseTips[] = {tip("a96"), tip("a97"), tip("a98"), tip("a99")};
    const QImage chineseSwitch = shown("a86");
    EXPECT_EQ(shown("a121"), pixels(InstrumentIcons(false).forButton(121).image));

    // The Western tabs are visible to the switch only through their tips.
    click("a86");
    EXPECT_EQ(settings()[S::westernInstrumentSet], 1);
    EXPECT_EQ(instrumentSetState().InstrumentSetOffset, 512);
    EXPECT_TRUE(window->toolButton("a86")->isChecked());
    EXPECT_EQ(shown("a86"), pixels(SetSwitchIcon(true)));
    EXPECT_NE(shown("a86"), chineseSwitch);
    EXPECT_EQ(tip("a96"), "西洋乐器公用");
    EXPECT_EQ(tip("a97"), "西洋拉奏");
    EXPECT_EQ(tip("a98"), "西洋弹拨");
    EXPECT_EQ(tip("a99"), "西洋吹奏");
    EXPECT_EQ(shown("a121"), pixels(InstrumentIcons(true).forButton(121).image));
    // 1533 is 900 + 121 + 512, the code that the sheet label below gives button 121 in the Western
    // set.
    EXPECT_EQ(shown("a121"), pixels(InstrumentMarkIcon(1533)));
    EXPECT_EQ(shown("a143"), pixels(InstrumentIcons(false).forButton(143).image))
        << "the clef changes are the same in both sets";
    EXPECT_EQ(tip("a143"), "注意:此符号只作中间变谱号，无演奏效果。");

    click("a86");
    EXPECT_EQ(settings()[S::westernInstrumentSet], 0);
    EXPECT_EQ(instrumentSetState().InstrumentSetOffset, 0);
    EXPECT_FALSE(window->toolButton("a86")->isChecked());
    EXPECT_EQ(shown("a86"), chineseSwitch);
    EXPECT_EQ(tip("a96"), chineseTips[0]);
    EXPECT_EQ(tip("a97"), chineseTips[1]);
    EXPECT_EQ(tip("a98"), chineseTips[2]);
    EXPECT_EQ(tip("a99"), chineseTips[3]);
    // Back in the Chinese set every button from a121 to a340 shows its Chinese picture again;
    // ASSERT stops at the first wrong key.
    for (int n = 121; n <= 340; ++n) {
        const std::string key = "a" + std::to_string(n);
        ASSERT_EQ(shown(key), pixels(InstrumentIcons(false).forButton(n).image)) << key;
    }
}

TEST_F(PaletteIconsTest, EachSetHasItsPicturesInKeyOrder)
{
    for (bool western : {false, true}) {
        SCOPED_TRACE(western ? "Western" : "Chinese");
        const InstrumentIconList& list = InstrumentIcons(western);
        // 222 pictures, numbered 1 to 222, whose keys are the number plus 32: picture 1 is "a33"
        // and picture 222 is "a254".
        ASSERT_EQ(list.pictures.size(), 222u);
        for (int number = 1; number <= 222; ++number)
            ASSERT_EQ(list.picture(number).key, "a" + std::to_string(number + 32));
        // Button n uses picture n − 119, so 121 gets picture 2 ("a34") and 340 gets picture 221
        // ("a253"); pictures 1 and 222 belong to no button.
        EXPECT_EQ(&list.forButton(121), &list.picture(2));
        EXPECT_EQ(&list.forButton(340), &list.picture(221));
        EXPECT_EQ(list.forButton(121).key, "a34");
        EXPECT_EQ(list.forButton(340).key, "a253");
        EXPECT_FALSE(hasInk(list.picture(1).image)) << "character 33 has no mark";
        EXPECT_FALSE(hasInk(list.picture(222).image)) << "character 254 has no mark";
        for (int n = 121; n <= 340; ++n) {
            EXPECT_TRUE(hasInk(list.forButton(n).image)) << n;
            EXPECT_TRUE(hasInk(list.forButton(n).sharp)) << n;
            // Each button also has a sharp copy at device pixel ratio 2, which the sheets below
            // draw.
            EXPECT_EQ(list.forButton(n).sharp.devicePixelRatio(), 2.0);
        }
    }
    EXPECT_EQ(&InstrumentIcons(false), &InstrumentIcons(false)) << "each set is drawn once";

    // The sets differ exactly where their marks differ.
    for (int n = 121; n <= 340; ++n) {
        // The Western code is the Chinese one plus the 512 offset the switch sets; their pictures
        // must match exactly when source, text, scale and face all match.
        const GlyphDef* a = FindGlyph(900 + n);
        const GlyphDef* b = FindGlyph(1412 + n);
        ASSERT_TRUE(a && b) << n;
        const bool same = a->source == b->source && std::string(a->text) == b->text && a->scale == b->scale &&
                          a->face == b->face;
        EXPECT_EQ(pixels(InstrumentIcons(false).forButton(n).image) == pixels(InstrumentIcons(true).forButton(n).image),
                  same)
            << n;
    }
}

TEST_F(PaletteIconsTest, SheetsOfBothSets)
{
    // Ten buttons a row, each at twice its size, with its key and its code.
    for (bool western : {false, true}) {
        const InstrumentIconList& list = InstrumentIcons(western);
        // Ten cells a row and 22 rows hold the 220 buttons 121 to 340 exactly.
        constexpr int cellW = 96, cellH = 70, perRow = 10;
        QImage sheet(cellW * perRow, cellH * 22, QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        QFont f;
        f.setPixelSize(11);
        p.setFont(f);
        for (int n = 121; n <= 340; ++n) {
            // For n = 135: i = 14, column 4 and row 1, so the cell starts at x 384, y 70.
            const int i = n - 121, x = (i % perRow) * cellW, y = (i / perRow) * cellH;
            p.setPen(QColor(200, 200, 200));
            p.drawRect(x + 24, y + 4, 45, 45);
            // The 44×44 target is twice the 22-pixel button, inside a grey frame one pixel larger.
            p.drawImage(QRect(x + 25, y + 5, 44, 44), list.forButton(n).sharp);
            p.setPen(Qt::black);
            p.drawText(QRect(x, y + 50, cellW, 18), Qt::AlignCenter,
                       QString("a%1  %2").arg(n).arg(900 + n + (western ? 512 : 0)));
        }
        p.end();
        const std::string name = western ? "palette_icons_western.png" : "palette_icons_chinese.png";
        // Fails the test if the sheet cannot be written.
        ASSERT_TRUE(sheet.save(QString::fromStdString(test::outputPath(name))));
    }
}

}  // namespace
}  // namespace sonorel
