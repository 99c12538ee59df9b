// Block editing on the real window (offscreen): copy by two clicks, paste by
// a click, undo; the text tool with a scripted dialog; the tools menu's
// debug items; the conversion items; the block delete and row-shift keys.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <vector>

#include "app/drawing_links.h"
#include "app/main_window.h"
#include "app/score_canvas.h"
#include "app_fixture.h"
#include "commands/undo_commands.h"
#include "dialogs/small_score_dialogs.h"
#include "edit/block_edit.h"
#include "edit/click_modes.h"
#include "model/layout_coordinates.h"
#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "render/free_text.h"
#include "render/redraw_pass.h"

namespace sonorel {
namespace {

class BlockEditingTest : public test::WindowTest {
protected:
    // Redraws the score before each click so that the point pointOf computes matches what the
    // canvas shows. Row 23 is the row the note helper writes to.
    void click(int column, int row = 23)
    {
        RedrawScore(0);
        QTest::mouseClick(&window->canvas(), Qt::LeftButton, {}, pointOf(column, row));
    }
    // Triggers the toolbar action under this key, the same way a press of that button would.
    void press(const char* key) { window->toolButton(key)->trigger(); }
    // Writes a note directly into the grid cells. Row 23 gets the symbol kind, the degree and 24
    // in 增减时线, and the column's Row::Counter cell goes up by one.
    static void note(int c, int l, int degree)
    {
        grid().at(c, 23, l).符号类别 = Sym::JianpuNote;
        grid().at(c, 23, l).音符头 = static_cast<std::uint8_t>(degree);
        grid().at(c, 23, l).增减时线 = 24;
        // This is an increment rather than an assignment, so a second call on the same column and
        // line counts twice.
        grid().at(c, Row::Counter, l).符号类别 += 1;
    }
};

// Notes sit at columns 10, 11 and 12 with one more far off at 30. The first three are copied by
// two clicks, pasted once at column 25, and then undone.
TEST_F(BlockEditingTest, CopyByTwoClicksPasteByOneAndUndo)
{
    const int line = shownLine();
    note(10, line, 1);
    note(11, line, 2);
    note(12, line, 4);
    note(30, line, 64);
    // a25 must leave block selection mode 2, which makes the next two clicks the block's start and
    // end.
    press("a25");
    EXPECT_EQ(settings()[S::blockSelectionMode], 2);
    click(10);
    click(13);
    // The start column is read back from settings rather than assumed to be 10.
    const int from = static_cast<int>(settings().whole(S::blockFromColumn));
    EXPECT_EQ(BlockEdit().CopyBz, 1);
    EXPECT_EQ(settings()[S::copyMarksShown], 1);
    EXPECT_EQ(grid().at(from, Row::Selection, line).符号类别, 1) << "the block's guide marks";
    EXPECT_GE(settings()[S::copiedWidth], 2);

    // This snapshot is taken before the paste; after undo, every cell is compared against it.
    const ScoreGrid before = grid();
    press("a49");
    click(25);
    const int at = static_cast<int>(settings().whole(S::editCursorColumn));
    // Columns per line come from the copied width divided by the voices per system. For example, a
    // copiedWidth of 6 over 2 voices compares 3 columns.
    const int width = static_cast<int>(settings().whole(S::copiedWidth) / settings().whole(S::voicesPerSystem));
    for (int i = 0; i < width; ++i)
        EXPECT_EQ(grid().at(at + i, 23, line).音符头, before.get(from + i, 23, line).音符头) << i;
    // The note at column 30 lies past the paste point 25, so it is expected to move right by the
    // pasted width rather than be overwritten.
    EXPECT_EQ(grid().at(30 + width, 23, line).音符头, 64) << "the rest moved on";
    EXPECT_FALSE(window->isButtonPressed("a49"));

    window->runMenuItem("undofh");
    // Counts every cell in rows -3 to 46, across all columns of the line, that differs from the
    // snapshot.
    int differences = 0;
    for (int c = grid().firstColumn(); c <= grid().lastColumn(); ++c)
        for (int r = -3; r <= 46; ++r)
            differences += !(grid().at(c, r, line) == before.get(c, r, line));
    EXPECT_EQ(differences, 0) << "undo brings the score back exactly";
}

// A paste at the end grows the score to 32 lines; its undo takes them back,
// and the line count shown with them. A note then placed by the mouse on a
// line the view still draws past the end joins the score, and the saved
// file keeps it.
TEST_F(BlockEditingTest, TheLineCountShownFollowsAnUndoneGrowthAndANotePlacedPastTheEndIsSaved)
{
    // Without these links, status panel 6 would not show the line count that the test reads.
    LinkDrawingServices();  // the status panels, as start-up links them
    LinkDrawingToWindow(window.get());
    for (int c = 3; c < 57; ++c)
        note(c, 0, 1);
    SettingsArray& s = settings();
    auto lineCount = [this] { return window->statusPanel(6)->text().toStdString(); };
    s[S::copyKind] = 1;
    s[S::blockSelectionMode] = 2;
    RunClickMode(8, 3, Row::Main, 0);
    RunClickMode(9, 57, Row::Main, 0);  // one whole line
    s[S::pasteKind] = 1;
    RunClickMode(6, 30, Row::Main, 15);
    ASSERT_EQ(s.whole(S::lastLineIndex), 31);
    EXPECT_EQ(lineCount(), "共32行");

    window->runMenuItem("undofh");
    EXPECT_EQ(s.whole(S::lastLineIndex), 15);
    EXPECT_EQ(lineCount(), "共16行");
    EXPECT_EQ(grid().get(30, Row::Main, 15).符号类别, 0);

    // The view as it stood on the grown lines.
    s[S::firstVisibleLine] = 20;
    toolState().CurrentSymbol = 1;
    toolState().CurrentDegree = 4;
    click(30);
    ASSERT_EQ(grid().get(30, Row::Main, 20).符号类别, Sym::JianpuNote);
    EXPECT_EQ(s.whole(S::lastLineIndex), 31);
    EXPECT_EQ(lineCount(), "共32行");

    const std::string saved = WriteScoreBytes();
    ResetScoreDefaults();
    ASSERT_TRUE(ReadScoreBytes(saved));
    EXPECT_EQ(grid().get(30, Row::Main, 20).符号类别, Sym::JianpuNote) << "read back from the saved file";
}

TEST_F(BlockEditingTest, TextToolWithAScriptedDialog)
{
    FreeTextInput shown;
    // The hook stands in for the dialog. It keeps a copy of what it was given, fills in every
    // field, and returns true as an accepted dialog would.
    clickModeHooks().askFreeText = [&](FreeTextInput& in) {
        shown = in;
        in.text = "Allegro";
        in.fontName = "宋体";
        in.bold = false;
        in.italic = true;
        in.size = 12;
        return true;
    };
    toolState().CurrentSymbol = 976;
    // The search below spans columns 18 to 22 and rows 8 to 16 around this click at column 20, row
    // 12.
    click(20, 12);
    const int line = shownLine();
    int found = 0;
    for (int c = 18; c <= 22; ++c)
        for (int r = 8; r <= 16; ++r)
            if (grid().at(c, r, line).符号类别 == Sym::Text) {
                ++found;
                // The fields are stored in the order text, font, bold, italic, size, each followed
                // by '~', with the flags written as False and True.
                EXPECT_EQ(grid().at(c, r, line).文本串.str(), "Allegro~宋体~False~True~12~");
                const auto back = ParseFreeText(grid().at(c, r, line).文本串.str());
                ASSERT_TRUE(back);
                EXPECT_TRUE(back->complete);
                EXPECT_EQ(back->text, "Allegro");
                EXPECT_TRUE(back->italic);
            }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(shown.fontName, "宋体") << "a new text starts in the default font";
}

// The text tool opens the one text dialog beside the clicked cell; OK only
// hides it, and the next text starts from the one typed last.
TEST_F(BlockEditingTest, TextToolKeepsTheDialogsLastText)
{
    toolState().CurrentSymbol = 976;
    struct Seen {
        QString text;
        QPoint offset;  // of the dialog from the click
    };
    std::vector<Seen> seen;
    // The zero-delay timer runs inside the modal loop that the click opens. So it must be
    // scheduled before the click, and it finds the dialog as the active modal widget.
    auto answer = [&](const char* typed, QPoint click) {
        QTimer::singleShot(0, [&seen, typed, click, this] {
            auto* d = qobject_cast<TextInputDialog*>(QApplication::activeModalWidget());
            // With no dialog up, nothing is recorded, and the size check below fails.
            if (!d)
                return;
            // The offset is the dialog's position minus the click point mapped to global
            // coordinates.
            seen.push_back({d->Text1->toPlainText(), d->pos() - window->canvas().mapToGlobal(click)});
            if (typed)
                d->Text1->setPlainText(QString::fromUtf8(typed));
            d->Command1->click();
        });
    };
    answer("甲乙", pointOf(20, 12));
    click(20, 12);
    // A null entry leaves the dialog's text untouched, so the second text keeps the first one
    // typed.
    answer(nullptr, pointOf(40, 12));
    click(40, 12);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "");
    EXPECT_EQ(seen[1].text, "甲乙");
    for (const Seen& s : seen) {
        EXPECT_GE(s.offset.x(), -10) << "right of the cell";
        EXPECT_LE(s.offset.x(), 40);
        EXPECT_GE(s.offset.y(), -60) << "just above it";
        EXPECT_LE(s.offset.y(), 10);
    }
    const int line = shownLine();
    // Both clicks must have produced a text element with "甲乙", counted over all columns and rows 0
    // to 34.
    int texts = 0;
    for (int c = grid().firstColumn(); c <= grid().lastColumn(); ++c)
        for (int r = 0; r <= 34; ++r)
            if (grid().at(c, r, line).符号类别 == Sym::Text) {
                const auto text = ParseFreeText(grid().at(c, r, line).文本串.str());
                ASSERT_TRUE(text);
                EXPECT_EQ(text->text, "甲乙");
                ++texts;
            }
    EXPECT_EQ(texts, 2);
}

TEST_F(BlockEditingTest, ToolsMenuDebugItems)
{
    // The tools menu is found by its object name. Emitting aboutToShow makes it relabel its items
    // with the current count, 15.
    QMenu* tools = window->findChild<QMenu*>("M4");
    ASSERT_TRUE(tools);
    settings()[S::debugNoteCount] = 15;
    emit tools->aboutToShow();
    EXPECT_EQ(window->menuItem("JWGYF")->text(), "15 加五个音符");
    EXPECT_EQ(window->menuItem("JIANWGYF")->text(), "15 减五个音符");

    struct Case {
        float count;
        const char* item;
        const char* status;
    };
    // JWGYF adds five, as 15 becomes 20, but stays at 100. JIANWGYF takes five away, as 20 becomes
    // 15, but stays at 5.
    const Case cases[] = {
        {15, "JWGYF", "系统信息:调试音符数 = 20"},
        {100, "JWGYF", "系统信息:调试音符数 = 100"},
        {5, "JIANWGYF", "系统信息:调试音符数 = 5"},
        {20, "JIANWGYF", "系统信息:调试音符数 = 15"},
    };
    for (const Case& c : cases) {
        settings()[S::debugNoteCount] = c.count;
        window->menuItem(c.item)->trigger();
        EXPECT_EQ(window->statusPanel(1)->text(), c.status);
    }
    // From a tempo of 100, the first item shows 120 and the second shows 100 again.
    settings()[S::tempo] = 100;
    window->runMenuItem("WYZSUWES");
    EXPECT_EQ(window->statusPanel(2)->text(), "调试速度: 120");
    window->runMenuItem("YZSDJRS");
    EXPECT_EQ(window->statusPanel(2)->text(), "调试速度: 100");
}

TEST_F(BlockEditingTest, ConversionItemAndBlockKeys)
{
    settings()[S::voicesPerSystem] = 2;
    note(10, 0, 1);
    note(10, 1, 2);
    window->runMenuItem("ytos");
    EXPECT_EQ(settings()[S::voicesPerSystem], 4);
    EXPECT_EQ(grid().at(10, 23, 0).音符头, 1);
    EXPECT_EQ(grid().at(10, 23, 1).音符头, 2);
    EXPECT_TRUE(window->menuItem("DSBSCZ")->isChecked());

    // The row shift keys move the top shown line's elements.
    const int line = shownLine();
    note(15, line, 1);
    // a-11 moves the note from row 23 up to row 22, and a-12 moves it back.
    press("a-11");
    EXPECT_EQ(grid().at(15, 22, line).符号类别, Sym::JianpuNote);
    press("a-12");
    EXPECT_EQ(grid().at(15, 23, line).符号类别, Sym::JianpuNote);

    // The block delete key and menu item clear a marked block.
    grid().at(15, Row::Selection, line).符号类别 = 1;
    settings()[S::copyMarksShown] = 1;
    press("a19");
    EXPECT_EQ(grid().at(15, 23, line).符号类别, 0);
    PerformUndo();
    EXPECT_EQ(grid().at(15, 23, line).符号类别, Sym::JianpuNote);
    // The shown-marks setting is set again so the menu item starts from the same state the key
    // did.
    settings()[S::copyMarksShown] = 1;
    window->runMenuItem("kusjcu");
    EXPECT_EQ(grid().at(15, 23, line).符号类别, 0);
}

}  // namespace
}  // namespace sonorel
