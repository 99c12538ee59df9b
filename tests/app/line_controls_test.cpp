// The per-line controls of the main window (offscreen): which grid line
// each text box, settings button and marker belongs to (through the line
// map, hidden lines skipped), where they stand, what editing a box writes,
// and how they follow scrolling.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <memory>
#include <vector>

#include "app/app_services.h"
#include "app/line_controls.h"
#include "dialogs/line_settings_dialog.h"
#include "app/main_window.h"
#include "app/view_commands.h"
#include "app_fixture.h"
#include "edit/line_maps.h"
#include "model/drawing_state.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/view_hooks.h"
#include "render/redraw_services.h"

namespace sonorel {
namespace {

// Converts twips to whole pixels by dividing by 15 and rounding to the nearest pixel, halves away
// from zero: 150 twips gives 10 px, 600 gives 40 px and 7.5 twips gives 1 px.
int px(double twips)
{
    return static_cast<int>(std::lround(twips / 15));
}

class LineControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::startModel();
        window = std::make_unique<MainWindow>();
        // Score paints only bump the counter, so tests can tell whether an edit asked for a
        // redraw; the lambda holds this, so TearDown must clear it before the fixture goes.
        appServices().paintScore = [this] { ++paints; };
        drawingState().VisibleLines = 4;
        for (int line = 0; line < 12; ++line)
            tables().lineLyrics[line] = "L" + std::to_string(line);
        tables().lines[1].hidden = 1;  // grid line 1 is not shown
        BuildLineMaps();
        settings()[S::lyricBoxesActive] = 1;
        // The first test reads the boxes without any redraw, so these two calls must leave them
        // filled and placed for scroll position 0.
        SetLineScroll(0, 16);
        VScroll1_Change(0);
    }
    void TearDown() override
    {
        // The window goes first, so anything it paints while being destroyed still reaches a live
        // counter.
        window.reset();
        appServices().paintScore = nullptr;
    }
    LineControls& controls() { return window->lineControls(); }
    QString boxText(int i) { return controls().textBox(i)->toPlainText(); }

    std::unique_ptr<MainWindow> window;
    int paints = 0;
};

TEST_F(LineControlsTest, BoxesFollowTheLineMapPastAHiddenLine)
{
    struct Case {
        int box;
        long line;        // grid line, -1 = none shown
        const char* text; // what the box holds
    };
    const Case cases[] = {
        {0, 0, "L0"}, {1, 2, "L2"}, {2, 3, "L3"}, {3, 4, "L4"},
        {4, -1, ""}, {5, -1, ""}, {6, -1, ""},  // only four lines on screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        EXPECT_EQ(controls().lineOfBox(c.box), c.line);
        QPlainTextEdit* box = controls().textBox(c.box);
        EXPECT_EQ(box->isHidden(), c.line < 0);
        EXPECT_EQ(box->isEnabled(), c.line >= 0);
        if (c.line >= 0) {
            EXPECT_EQ(boxText(c.box).toStdString(), c.text);
        }
    }
}

TEST_F(LineControlsTest, BoxesAndMarkersStandAtTheReferenceRowOfTheirDisplayPosition)
{
    // A taller line in the middle pushes everything below it down.
    tables().lines[3].extraHeight = 600;
    // Line heights are cached, so they are worked out again before the redraw; otherwise the boxes
    // would keep the old positions.
    CalcLineExtents();
    RequestRedraw();
    const int row = layoutValues().referenceRow;
    int previousTop = -1;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QRect box = controls().textBox(i)->geometry();
        EXPECT_EQ(box.top(), px(static_cast<double>(LineTopY(row, i))));
        EXPECT_GT(box.top(), previousTop);
        previousTop = box.bottom();  // boxes of neighbouring lines never overlap
        // The marker stands 150 twips (10 px) below its line's top.
        EXPECT_EQ(controls().marker(i)->geometry().top(), px(static_cast<double>(LineTopY(row, i)) + 150));
        // The box starts half a digit before the first note column of its grid line.
        const long line = controls().lineOfBox(i);
        // The box's left edge falls less than 300 twips (20 px) before the x of its line's first
        // note column.
        EXPECT_LT(box.left(), px(ColumnToX(grid().firstNoteColumn(), line)));
        EXPECT_GT(box.left(), px(ColumnToX(grid().firstNoteColumn(), line) - 300));
    }
}

TEST_F(LineControlsTest, EditingABoxWritesItsGridLinesText)
{
    const int before = paints;
    QPlainTextEdit* box = controls().textBox(1);  // grid line 2
    box->moveCursor(QTextCursor::End);
    // The cursor was moved to the end first, so the typed keys are appended to the existing L2.
    QTest::keyClicks(box, "ab");
    EXPECT_EQ(tables().lineLyrics[2], "L2ab");
    EXPECT_EQ(tables().lineLyrics[1], "L1") << "the hidden line keeps its text";
    EXPECT_GT(paints, before) << "the score is drawn again";

    box->setPlainText(QString::fromUtf8("一段\n二段"));
    // Newlines typed in the box are stored as CR LF pairs.
    EXPECT_EQ(tables().lineLyrics[2], "一段\r\n二段") << "verses are stored with line breaks";
    RequestRedraw();
    // The redraw must not refill the box from the stored text, which would turn the line breaks
    // back and move the cursor.
    EXPECT_EQ(boxText(1).toStdString(), "一段\n二段") << "a redraw leaves the typed text alone";
}

TEST_F(LineControlsTest, ScrollingRefillsAndMovesTheBoxes)
{
    tables().lines[2].extraHeight = 900;
    CalcLineExtents();
    RequestRedraw();
    std::vector<int> tops;
    for (int i = 0; i < 4; ++i)
        tops.push_back(controls().textBox(i)->geometry().top());

    window->lineScrollBar().setValue(2);
    ASSERT_EQ(settings().whole(S::firstVisibleLine), 2);
    struct Case {
        int box;
        long line;
    };
    for (const Case& c : {Case{0, 3}, Case{1, 4}, Case{2, 5}, Case{3, 6}}) {
        SCOPED_TRACE(c.box);
        EXPECT_EQ(controls().lineOfBox(c.box), c.line);
        EXPECT_EQ(boxText(c.box).toStdString(), "L" + std::to_string(c.line));
        EXPECT_EQ(controls().textBox(c.box)->geometry().top(),
                  px(static_cast<double>(LineTopY(layoutValues().referenceRow, 2 + c.box))));
    }
    EXPECT_NE(controls().textBox(1)->geometry().top(), tops[1]) << "the tall line scrolled away";

    controls().textBox(0)->setPlainText("x");
    EXPECT_EQ(tables().lineLyrics[3], "x");
    EXPECT_EQ(tables().lineLyrics[0], "L0");
}

TEST_F(LineControlsTest, SettingsButtonsInLineSettingsMode)
{
    // Six lines on screen, yet the buttons stay hidden until line settings mode is on.
    drawingState().VisibleLines = 6;
    RequestRedraw();
    for (int i = 0; i < LineControls::buttonCount; ++i)
        EXPECT_TRUE(controls().settingsButton(i)->isHidden()) << i;

    settings()[S::lineSettingsMode] = 1;
    BuildLineMaps();  // the hidden line is listed again
    RequestRedraw();
    for (int i = 0; i < LineControls::buttonCount; ++i) {
        SCOPED_TRACE(i);
        QPushButton* button = controls().settingsButton(i);
        EXPECT_FALSE(button->isHidden());
        EXPECT_EQ(button->text().toStdString(), "行设置");
        // In this mode the map holds every line, so box i is grid line i.
        EXPECT_EQ(controls().lineOfBox(i), i);
        EXPECT_EQ(button->geometry().top(), controls().textBox(i)->geometry().top());
        EXPECT_LT(button->geometry().right(), controls().textBox(i)->geometry().left())
            << "the button does not cover its line's text box";
        // The button ends left of the line's first column minus one column width, so it covers
        // neither the box nor the start of the line.
        EXPECT_LT(button->geometry().right(), px(ColumnToX(grid().firstColumn(), i) - ColumnWidth(i)))
            << "nor the start of the line";
    }
    EXPECT_TRUE(controls().textBox(6)->isHidden()) << "six lines on screen";

    // A button opens the line dialog for the line beside it.
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (auto* d = qobject_cast<LineSettingsDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            d->Text1->setText(QStringLiteral("Vn."));
            d->Command2->click();
        }
    });
    QTest::mouseClick(controls().settingsButton(3), Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_EQ(tables().lines[controls().lineOfBox(3)].label, "Vn.");
}

TEST_F(LineControlsTest, ServicesAreFilledWhileTheWindowLivesAndEmptiedAfter)
{
    // The window fills these hooks while it lives and empties them when destroyed;
    // refreshLineMarkers is checked only afterwards.
    EXPECT_TRUE(redrawServices().placeLineTextBoxes);
    window.reset();
    EXPECT_FALSE(redrawServices().placeLineTextBoxes);
    EXPECT_FALSE(viewServices().refreshLineMarkers);
}

TEST(LineTextConversion, LineBreaksBetweenBoxAndStoredText)
{
    struct Case {
        const char* stored;
        const char* box;
        const char* storedAgain;
    };
    // A lone LF and a lone CR both become LF in the box and CR LF when stored: a\nb\rc gives
    // a\nb\nc in the box and a\r\nb\r\nc in storage.
    const Case cases[] = {
        {"", "", ""},
        {"啦啦", "啦啦", "啦啦"},
        {"a\r\nb", "a\nb", "a\r\nb"},
        {"a\nb\rc", "a\nb\nc", "a\r\nb\r\nc"},
    };
    for (const Case& c : cases) {
        const QString box = BoxTextOfLyrics(QString::fromUtf8(c.stored));
        EXPECT_EQ(box.toStdString(), c.box) << c.stored;
        EXPECT_EQ(LyricsOfBoxText(box).toStdString(), c.storedAgain) << c.stored;
    }
}

}  // namespace
}  // namespace sonorel
