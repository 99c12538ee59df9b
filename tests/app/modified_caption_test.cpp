// The window caption follows the mark of unsaved changes (offscreen): a
// note placed by a click, a note typed at the keyboard-entry cursor and a
// line's lyrics put " *" on it; a save, an opened score and a new score take
// it off again.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <ostream>
#include <string>

#include "app/document.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/score_canvas.h"
#include "app_fixture.h"
#include "commands/input_mode_keys.h"
#include "dialogs/new_score_wizard.h"
#include "model/score_cell.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"
#include "platform/message_box.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

enum class MarkingEdit { clickedNote, typedNote, lyrics };
enum class ClearingWay { save, open, newScore };

class ModifiedCaption : public test::DrawnWindowTest {
protected:
    void TearDown() override
    {
        if (settings().isOne(S::lyricBoxesActive))
            ToggleLineTextBoxes();
        WindowTest::TearDown();
    }

    bool marked() const { return window->windowTitle().endsWith(QStringLiteral(" *")); }
    static int column() { return grid().firstNoteColumn() + 4; }

    void make(MarkingEdit edit)
    {
        switch (edit) {
        case MarkingEdit::clickedNote:
            toolState().CurrentSymbol = 1;
            toolState().CurrentDegree = 5;
            QTest::mouseClick(&window->canvas(), Qt::LeftButton, {}, pointOf(column(), 23));
            break;
        case MarkingEdit::typedNote:
            RunToolbarKey("a20", toolBarModel().find("a20")->bar);  // 电脑键盘输入
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_G);
            RunToolbarKey("a20", toolBarModel().find("a20")->bar);
            EXPECT_EQ(grid()(grid().firstNoteColumn() + 1, 23, shownLine()).符号类别, Sym::JianpuNote);
            break;
        case MarkingEdit::lyrics: {
            ToggleLineTextBoxes();  // 词
            auto* box = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1_0"));
            ASSERT_NE(box, nullptr);
            box->setPlainText(QStringLiteral("一闪一闪"));
            break;
        }
        }
    }
};

class EditMarks : public ModifiedCaption, public ::testing::WithParamInterface<MarkingEdit> {};

TEST_P(EditMarks, TheCaptionShowsTheMarkAfterTheEdit)
{
    const std::string before = window->windowTitle().toStdString();
    ASSERT_FALSE(marked()) << before;
    make(GetParam());
    ASSERT_TRUE(documentModified());
    EXPECT_EQ(window->windowTitle().toStdString(), before + " *");
}

const char* NameOf(MarkingEdit edit)
{
    static const char* const names[] = {"ClickedNote", "TypedNote", "Lyrics"};
    return names[static_cast<int>(edit)];
}

void PrintTo(MarkingEdit edit, std::ostream* os)
{
    *os << NameOf(edit);
}

std::string EditName(const ::testing::TestParamInfo<MarkingEdit>& info)
{
    return NameOf(info.param);
}

INSTANTIATE_TEST_SUITE_P(Edits, EditMarks,
                         ::testing::Values(MarkingEdit::clickedNote, MarkingEdit::typedNote, MarkingEdit::lyrics),
                         EditName);

class ClearMarks : public ModifiedCaption, public ::testing::WithParamInterface<ClearingWay> {};

TEST_P(ClearMarks, TheMarkGoesWhenTheChangesAreSavedOrLeft)
{
    answerMessageBoxes();  // the save's offer to take the file name as the title
    const std::string file = test::homePath() + "/标题.mjp";
    test::scriptDialogs({file});
    ASSERT_TRUE(SaveScoreAs());
    make(MarkingEdit::clickedNote);
    ASSERT_TRUE(marked());
    switch (GetParam()) {
    case ClearingWay::save:
        ASSERT_TRUE(SaveScore());
        break;
    case ClearingWay::open:
        ASSERT_TRUE(OpenScorePath(test::dataPath("draw_one_voice.mjp")));
        break;
    case ClearingWay::newScore:
        wizardHooks().closeAtOnce = true;  // the user presses OK in the wizard
        StartNewScore();
        wizardHooks().closeAtOnce = false;
        break;
    }
    EXPECT_FALSE(documentModified());
    EXPECT_FALSE(marked()) << window->windowTitle().toStdString();
}

const char* NameOf(ClearingWay way)
{
    static const char* const names[] = {"Save", "Open", "NewScore"};
    return names[static_cast<int>(way)];
}

void PrintTo(ClearingWay way, std::ostream* os)
{
    *os << NameOf(way);
}

std::string ClearName(const ::testing::TestParamInfo<ClearingWay>& info)
{
    return NameOf(info.param);
}

INSTANTIATE_TEST_SUITE_P(Ways, ClearMarks,
                         ::testing::Values(ClearingWay::save, ClearingWay::open, ClearingWay::newScore), ClearName);

}  // namespace
}  // namespace sonorel
