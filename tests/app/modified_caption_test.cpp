// The window caption follows the mark of unsaved changes (offscreen): a
// note placed by a click, a note typed at the keyboard-entry cursor and a
// line's lyrics put " *" on it; a save, an opened score and a new score take
// it off again. The mark follows what the file would hold: an undo, a redo
// and a dialog set it or take it off, a command that changes nothing in the
// file leaves it off, and the close question asks exactly when it is set.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <functional>
#include <ostream>
#include <string>

#include "app/document.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/score_canvas.h"
#include "app_fixture.h"
#include "commands/input_mode_keys.h"
#include "dialogs/new_score_wizard.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/small_score_dialogs.h"
#include "dialogs/voice_dialogs.h"
#include "model/score_header.h"
#include "model/score_cell.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"
#include "platform/message_box.h"
#include "render/redraw_pass.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

// The enum order must match the names arrays in the NameOf overloads, which index them by the
// enum's value.
enum class MarkingEdit { clickedNote, typedNote, lyrics };
enum class ClearingWay { save, open, newScore };

// Shared by the edit, clearing and route tests. marked reads the caption, and make performs one of
// the three edits that should set the mark.
class ModifiedCaption : public test::DrawnWindowTest {
protected:
    // Lyric boxes opened by the lyrics edit are toggled shut again before the window is torn down.
    void TearDown() override
    {
        if (settings().isOne(S::lyricBoxesActive))
            ToggleLineTextBoxes();
        WindowTest::TearDown();
    }

    bool marked() const { return window->windowTitle().endsWith(QStringLiteral(" *")); }
    // Four columns past the first note column, so the clicked note lands inside the score at row
    // 23.
    static int column() { return grid().firstNoteColumn() + 4; }

    void make(MarkingEdit edit)
    {
        switch (edit) {
        case MarkingEdit::clickedNote:
            // A symbol and degree are chosen before the click so that the click places a note, not
            // just moves the selection. pointOf turns the column and row into canvas coordinates.
            toolState().CurrentSymbol = 1;
            toolState().CurrentDegree = 5;
            QTest::mouseClick(&window->canvas(), Qt::LeftButton, {}, pointOf(column(), 23));
            break;
        case MarkingEdit::typedNote:
            // a20 is toggled on, G is typed to whichever widget has the focus (or the window if
            // none), and a20 is toggled off. The check below finds the typed note one column past
            // the first note column.
            RunToolbarKey("a20", toolBarModel().find("a20")->bar);  // 电脑键盘输入
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_G);
            RunToolbarKey("a20", toolBarModel().find("a20")->bar);
            EXPECT_EQ(grid()(grid().firstNoteColumn() + 1, 23, shownLine()).符号类别, Sym::JianpuNote);
            break;
        case MarkingEdit::lyrics: {
            // Opening the line text boxes creates Text1_0. Setting its text is the lyrics edit. An
            // ASSERT failure here returns only from make, not from the test.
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
    // The caption before the edit is kept, so the check can require that exactly " *" was appended
    // and nothing else changed.
    const std::string before = window->windowTitle().toStdString();
    ASSERT_FALSE(marked()) << before;
    make(GetParam());
    ASSERT_TRUE(documentModified());
    EXPECT_EQ(window->windowTitle().toStdString(), before + " *");
}

// gtest finds PrintTo by argument-dependent lookup and uses it in failure messages. EditName gives
// each generated test its suffix.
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

// One test is generated for each edit, named ClickedNote, TypedNote and Lyrics.
INSTANTIATE_TEST_SUITE_P(Edits, EditMarks,
                         ::testing::Values(MarkingEdit::clickedNote, MarkingEdit::typedNote, MarkingEdit::lyrics),
                         EditName);

class ClearMarks : public ModifiedCaption, public ::testing::WithParamInterface<ClearingWay> {};

// The score is first saved as 标题.mjp so it has a file name for the save case. A clicked note then
// sets the mark, and each way must clear both the modified flag and the caption's " *".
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
        // closeAtOnce is set only around StartNewScore, so other tests still get the wizard as
        // usual.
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

// One route of the user's from an opened score, and whether the file would
// then hold something else.
class RouteMarks;
// changed is what the test expects for the modified flag, for the caption mark and for whether
// closing asks a question.
struct Route {
    const char* name;
    std::function<void(RouteMarks&)> run;
    bool changed;
};

void PrintTo(const Route& route, std::ostream* os)
{
    *os << route.name;
}

// Runs `step` on the modal dialog the next command opens, once it is shown.
template <class Dialog>
void onModalDialog(std::function<void(Dialog&)> step)
{
    // runMenuItem blocks while its modal dialog runs. A zero-delay timer queues the step so it
    // fires inside that dialog's event loop. The step must close or confirm the dialog, or the
    // command never returns.
    QTimer::singleShot(0, [step] {
        auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        step(*d);
    });
}

// The using-declarations make the fixture's protected helpers public. That lets the route lambdas,
// which take a RouteMarks&, call make and pointOf.
class RouteMarks : public ModifiedCaption, public ::testing::WithParamInterface<Route> {
public:
    using ModifiedCaption::make;
    using WindowTest::pointOf;
    MainWindow& win() { return *window; }
    // Keys as typed: to the widget with the focus (the menu shortcuts too).
    void press(QKeySequence keys)
    {
        // Sending the keys to the focus widget, or the window if none has focus, lets menu
        // shortcuts such as Ctrl+Z reach the window.
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), keys);
    }
    // The comparison runs once the event loop is free.
    static void settle() { QTest::qWait(150); }

protected:
    // A fresh copy of draw_one_voice.mjp is opened as 雪.mjp for each route. Each route therefore
    // starts from a saved score with a file name and no mark; the old copy is removed first
    // because QFile::copy does not overwrite.
    void SetUp() override
    {
        ModifiedCaption::SetUp();
        answerMessageBoxes();
        file = test::homePath() + "/雪.mjp";
        QFile::remove(QString::fromStdString(file));
        ASSERT_TRUE(QFile::copy(QString::fromStdString(test::dataPath("draw_one_voice.mjp")),
                                QString::fromStdString(file)));
        ASSERT_TRUE(OpenScorePath(file));
        RedrawScore(0);
    }
    std::string file;
};

// After the route, closing is tried with the answer Cancel. A changed file must ask once and stay
// visible. An unchanged one must close without asking.
TEST_P(RouteMarks, TheMarkAndTheCloseQuestionFollowTheFile)
{
    const Route& route = GetParam();
    ASSERT_FALSE(marked());
    route.run(*this);
    settle();
    EXPECT_EQ(documentModified(), route.changed);
    EXPECT_EQ(marked(), route.changed) << window->windowTitle().toStdString();
    auto& boxes = answerMessageBoxes();
    boxes.answers = {BoxAnswer::cancel};
    boxes.asked.clear();
    window->close();
    EXPECT_EQ(boxes.asked.size(), route.changed ? 1u : 0u) << "the question on close";
    EXPECT_EQ(window->isVisible(), route.changed) << "a cancelled question keeps the window";
}

// The routes pair a command that changes the file with one that only looks. For example, undo
// after a save moves away from the saved content and sets the mark. Undo straight after typing
// returns to it and does not.
const Route routes[] = {
    {"TypedNote", [](RouteMarks& t) { t.make(MarkingEdit::typedNote); }, true},
    {"UndoAfterSave",
     [](RouteMarks& t) {
         // The typed note is saved first, so the undo that follows moves the score away from what
         // the file now holds.
         t.make(MarkingEdit::typedNote);
         t.win().runMenuItem("m14");  // 保存文件
         t.settle();
         ASSERT_FALSE(documentModified()) << "saved";
         t.press(QKeySequence(Qt::CTRL | Qt::Key_Z));
     },
     true},
    {"UndoBackToTheSavedScore",
     [](RouteMarks& t) {
         // The typed note is never saved, so undoing it brings the score back to exactly what the
         // opened file holds.
         t.make(MarkingEdit::typedNote);
         t.settle();
         ASSERT_TRUE(documentModified());
         t.press(QKeySequence(Qt::CTRL | Qt::Key_Z));
     },
     false},
    {"RedoBackToTheSavedScore",
     [](RouteMarks& t) {
         // Save, then undo, sets the mark. The redo with Ctrl+A returns to the saved content, so
         // the mark must go again.
         t.make(MarkingEdit::typedNote);
         t.win().runMenuItem("m14");  // 保存文件
         t.settle();
         t.press(QKeySequence(Qt::CTRL | Qt::Key_Z));
         t.settle();
         ASSERT_TRUE(documentModified());
         t.press(QKeySequence(Qt::CTRL | Qt::Key_A));  // 恢复输入
     },
     false},
    {"TempoInTheVoiceSettings",
     [](RouteMarks& t) {
         t.win().runMenuItem("DSBYY");  // the set-up of the score's own voice count
         SettingsDialog* d = LoadedSettingsDialog();
         ASSERT_NE(d, nullptr);
         // An Up key on VScroll3 changes a value that is kept in the file. The route that only
         // opens and closes the dialog must leave the mark off.
         QTest::keyClick(d->VScroll3, Qt::Key_Up);
         d->close();
     },
     true},
    {"VoiceSettingsOpenedOnly",
     [](RouteMarks& t) {
         t.win().runMenuItem("DSBYY");
         SettingsDialog* d = LoadedSettingsDialog();
         ASSERT_NE(d, nullptr);
         d->close();
     },
     false},
    {"TitleInTheCredits",
     [](RouteMarks& t) {
         onModalDialog<CreditsDialog>([](CreditsDialog& d) {
             d.Text3->setText(QStringLiteral("雪花"));
             QTest::mouseClick(d.Command1, Qt::LeftButton);
         });
         t.win().runMenuItem("SZZCZQ");
         ASSERT_EQ(scoreHeader().scoreTitle, "雪花");
     },
     true},
    {"CreditsLeftAsTheyWere",
     [](RouteMarks& t) {
         onModalDialog<CreditsDialog>([](CreditsDialog& d) { QTest::mouseClick(d.Command1, Qt::LeftButton); });
         t.win().runMenuItem("SZZCZQ");
     },
     false},
    {"InstrumentMark",
     [](RouteMarks& t) {
         onModalDialog<InstrumentMarksDialog>([](InstrumentMarksDialog& d) {
             d.Text1[0]->setText(QStringLiteral("笛"));
             QTest::mouseClick(d.Command1, Qt::LeftButton);
         });
         t.win().runMenuItem("szysbj");
     },
     true},
    {"KeyboardOpenedWithoutPlaying",
     [](RouteMarks& t) {
         QTimer::singleShot(0, [] {
             QWidget* keyboard = QApplication::activeModalWidget();
             ASSERT_NE(keyboard, nullptr);
             keyboard->close();
         });
         t.win().runMenuItem("xingshang");  // 演奏电子琴
     },
     false},
    {"CopyWithoutPaste",
     [](RouteMarks& t) {
         t.win().toolButton("a25")->trigger();
         for (int column : {grid().firstNoteColumn() + 1, grid().firstNoteColumn() + 6})
             QTest::mouseClick(&t.win().canvas(), Qt::LeftButton, {}, t.pointOf(column, 23));
         // The copy marks are shown once the clicks take effect, yet nothing in the file changes,
         // so no mark is expected.
         ASSERT_EQ(settings()[S::copyMarksShown], 1);
     },
     false},
};

std::string RouteName(const ::testing::TestParamInfo<Route>& info)
{
    return info.param.name;
}

// ValuesIn generates one test per entry of routes, each named by its name field.
INSTANTIATE_TEST_SUITE_P(Routes, RouteMarks, ::testing::ValuesIn(routes), RouteName);

}  // namespace
}  // namespace sonorel
