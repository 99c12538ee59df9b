// How the program ends (offscreen, in the application's event loop, set up
// as the program sets itself up): only by the editor's own exit.
//
// A save question answered 取消, or a save that fails, leaves the program as
// it was, whichever command asked: the run goes on, the score keeps its
// unsaved note, name and title, and every window that stands in for the
// editor gives it back when closed. No window or message box closing while
// the editor is hidden ends the run.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/main_window.h"
#include "app/print_commands.h"
#include "app/program_end.h"
#include "app/recent_files.h"
#include "app_fixture.h"
#include "dialogs/settings_dialog.h"
#include "home_files.h"
#include "instruments/jukebox_window.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "platform/message_box.h"
#include "render/print_preview_window.h"
#include "render/print_questions.h"

namespace sonorel {
namespace {

using test::EndedTheProgram;
using test::shownJukebox;

// Runs `during` once the modal window that `open` shows is up, then closes
// that window by its close box.
void whileModalOpenedBy(const std::function<void()>& open, const std::function<void()>& during = [] {})
{
    QTimer::singleShot(0, [during] {
        during();
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    open();
}

// The program as it runs: it ends by the editor's exit alone.
class ProgramEnd : public test::DrawnWindowTest {
protected:
    void SetUp() override
    {
        DrawnWindowTest::SetUp();
        EndProgramWithEditor(*window);
    }

    void TearDown() override
    {
        if (JukeboxWindow* j = shownJukebox())
            j->close();
        UnloadSettingsDialog();
        ClosePrintPreview();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QGuiApplication::setQuitOnLastWindowClosed(true);
        WindowTest::TearDown();
    }

    void writeUnsavedNote()
    {
        grid()(column(), 23, shownLine()).符号类别 = Sym::JianpuNote;
        grid()(column(), 23, shownLine()).音符头 = 5;
        setDocumentModified(true);
    }

    void expectTheWorkKept()
    {
        EXPECT_EQ(grid()(column(), 23, shownLine()).符号类别, Sym::JianpuNote);
        EXPECT_EQ(grid()(column(), 23, shownLine()).音符头, 5);
        EXPECT_TRUE(documentModified());
    }

    // Opens and closes every window that stands in for the editor (and the
    // two modal ones over it): the run goes on and the editor is back each time.
    void everyStandInGivesTheEditorBack()
    {
        struct StandIn {
            const char* name;
            std::function<void()> openAndClose;
        };
        const std::vector<StandIn> standIns{
            {"settings", [this] {
                 window->runMenuItem("DSBYY");
                 ASSERT_NE(LoadedSettingsDialog(), nullptr);
                 ASSERT_FALSE(window->isVisible());
                 LoadedSettingsDialog()->close();
             }},
            {"preview", [this] {
                 window->runMenuItem("dyyp");
                 ASSERT_NE(printPreviewWindow(), nullptr);
                 ASSERT_FALSE(window->isVisible());
                 printPreviewWindow()->close();
             }},
            {"jukebox", [this] {
                 window->runMenuItem("m31");
                 ASSERT_NE(shownJukebox(), nullptr);
                 ASSERT_FALSE(window->isVisible());
                 shownJukebox()->close();
             }},
            {"keyboard", [this] { whileModalOpenedBy([this] { window->runMenuItem("xingshang"); }); }},
            {"layout centre", [this] { whileModalOpenedBy([this] { window->runMenuItem("dysz"); }); }},
        };
        for (const StandIn& s : standIns) {
            EXPECT_FALSE(EndedTheProgram(s.openAndClose)) << s.name;
            EXPECT_TRUE(window->isVisible()) << s.name;
            expectTheWorkKept();
        }
    }

    static int column() { return grid().firstNoteColumn() + 2; }
};

// The routes that ask the save question.
struct AskingRoute {
    const char* name;
    std::function<void(MainWindow&)> ask;
};

void sessionEnds()
{
    // What the session manager sends when the desktop session ends.
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
}

const std::vector<AskingRoute>& askingRoutes()
{
    static const std::vector<AskingRoute> routes{
        {"CloseBox", [](MainWindow& w) { w.close(); }},
        {"Exit", [](MainWindow& w) { w.runMenuItem("m16"); }},
        {"SessionEnd", [](MainWindow&) { sessionEnds(); }},
        {"NewScore", [](MainWindow& w) { w.runMenuItem("opennew"); }},
        {"OpenScore", [](MainWindow& w) { w.runMenuItem("m12"); }},
        {"RecentScore", [](MainWindow& w) { w.runMenuItem("KSLQM(0)"); }},
        {"ImportMidi", [](MainWindow& w) { w.runMenuItem("调入MIDI"); }},
    };
    return routes;
}

// How the question ends without going on.
enum class Refusal {
    cancel,         // 取消
    saveAsCancelled,  // 是, then the file dialog of a score without a file cancelled
    writeFails,     // 是 for a file in a folder that is not there
};

struct RefusalCase {
    std::size_t route;
    Refusal refusal;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << askingRoutes()[c.route].name << "/" << static_cast<int>(c.refusal);
}

class RefusedQuestion : public ProgramEnd, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedQuestion, LeavesTheProgramAsItWas)
{
    const RefusalCase& c = GetParam();
    ASSERT_TRUE(Savefilechange(test::homeFile("旧曲.mjp")));  // a recent score to ask for
    writeUnsavedNote();
    switch (c.refusal) {
    case Refusal::cancel:
        answerMessageBoxes({BoxAnswer::cancel});
        break;
    case Refusal::saveAsCancelled:
        answerMessageBoxes({BoxAnswer::yes});
        test::scriptDialogs({std::nullopt});
        break;
    case Refusal::writeFails:
        document().ScoreFileName = test::homeFile("不在的文件夹/曲.mjp");
        answerMessageBoxes({BoxAnswer::yes, BoxAnswer::yes, BoxAnswer::ok});  // save, the title from the name, the failure
        break;
    }
    scoreHeader().scoreTitle.clear();
    const DocumentState before = document();

    EXPECT_FALSE(EndedTheProgram([&] { askingRoutes()[c.route].ask(*window); }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->unloaded());
    expectTheWorkKept();
    EXPECT_EQ(document().ScoreFileName, before.ScoreFileName);
    EXPECT_EQ(document().confirmOverwrite, before.confirmOverwrite);
    EXPECT_EQ(scoreHeader().scoreTitle, "");
    everyStandInGivesTheEditorBack();
}

std::vector<RefusalCase> everyRefusal()
{
    std::vector<RefusalCase> cases;
    for (std::size_t r = 0; r < askingRoutes().size(); ++r)
        for (Refusal refusal : {Refusal::cancel, Refusal::saveAsCancelled, Refusal::writeFails})
            cases.push_back({r, refusal});
    return cases;
}

std::string refusalName(const ::testing::TestParamInfo<RefusalCase>& info)
{
    static const char* const refusals[] = {"Cancel", "SaveAsCancelled", "WriteFails"};
    return std::string(askingRoutes()[info.param.route].name) + refusals[static_cast<int>(info.param.refusal)];
}

INSTANTIATE_TEST_SUITE_P(Routes, RefusedQuestion, ::testing::ValuesIn(everyRefusal()), refusalName);

struct ExitCase {
    const char* name;
    std::function<void(MainWindow&)> exit;
};

class EditorExit : public ProgramEnd, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(EditorExit, EndsTheProgramOnceTheQuestionLetsItGo)
{
    writeUnsavedNote();
    answerMessageBoxes({BoxAnswer::no});
    EXPECT_TRUE(EndedTheProgram([&] { GetParam().exit(*window); }));
    EXPECT_TRUE(window->unloaded());
}

INSTANTIATE_TEST_SUITE_P(Routes, EditorExit,
                         ::testing::Values(ExitCase{"CloseBox", [](MainWindow& w) { w.close(); }},
                                           ExitCase{"Exit", [](MainWindow& w) { w.runMenuItem("m16"); }},
                                           ExitCase{"SessionEnd", [](MainWindow&) { sessionEnds(); }}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST_F(ProgramEnd, SessionEndWhileTheEditorIsHiddenAsksAndCancelKeepsTheStandIn)
{
    writeUnsavedNote();
    window->runMenuItem("dyyp");
    const QPointer<PrintPreviewWindow> preview = printPreviewWindow();
    ASSERT_FALSE(preview.isNull());

    MessageBoxAnswerer& boxes = answerMessageBoxes({BoxAnswer::cancel});
    EXPECT_FALSE(EndedTheProgram(sessionEnds));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "文件已经修改，是否需要存盘?");
    EXPECT_TRUE(!preview.isNull() && preview->isVisible());
    EXPECT_FALSE(window->isVisible());

    answerMessageBoxes({BoxAnswer::no});
    EXPECT_TRUE(EndedTheProgram(sessionEnds));
    EXPECT_TRUE(window->unloaded());
}

// Presses a button of every real message box as it shows: the next of
// `answers`, else the box's default button. Keeps the texts.
class BoxPresser {
public:
    explicit BoxPresser(std::deque<QMessageBox::StandardButton> answers = {}) : answers_(std::move(answers))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { press(); });
        timer_.start();
    }
    std::vector<std::string> texts;

private:
    void press()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            texts.push_back(box->text().toStdString());
            QAbstractButton* b = box->defaultButton();
            if (!answers_.empty()) {
                b = box->button(answers_.front());
                answers_.pop_front();
            }
            ASSERT_NE(b, nullptr);
            b->click();
            return;
        }
    }
    std::deque<QMessageBox::StandardButton> answers_;
    QTimer timer_;
};

// A message of the window that stands in for the editor, shown as a real box.
void tellTwice()
{
    messageBox("第一条消息");
    messageBox("第二条消息");
}

struct MessageCase {
    const char* name;
    const char* standIn;  // the menu item that opens it
    std::function<void(QWidget* standIn)> messages;
    std::deque<QMessageBox::StandardButton> answers;
    std::vector<std::string> texts;  // the boxes shown, in order
};

void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.name;
}

std::function<void(QWidget*)> click(const char* button)
{
    return [button](QWidget* w) {
        auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    };
}

QWidget* standInOf(const std::string& item)
{
    if (item == "dyyp")
        return printPreviewWindow();
    if (item == "m31")
        return shownJukebox();
    return LoadedSettingsDialog();
}

class MessageWhileHidden : public ProgramEnd, public ::testing::WithParamInterface<MessageCase> {
protected:
    void SetUp() override
    {
        ProgramEnd::SetUp();
        PrintQuestions& q = printQuestions();
        q.printerInstalled = [] { return false; };
        q.pageNumberOffset = [] { return std::optional<long>(0); };
        q.pdfFile = [](const std::string&) { return std::optional<std::string>(test::homeFile("乐谱.pdf")); };
        q.pictureFile = [](const std::string&, PictureFormat) { return std::optional<std::string>(test::homeFile("页")); };
    }
};

TEST_P(MessageWhileHidden, NeitherTheBoxesNorTheWindowEndTheProgram)
{
    const MessageCase& c = GetParam();
    writeUnsavedNote();
    window->runMenuItem(c.standIn);
    const QPointer<QWidget> standIn = standInOf(c.standIn);
    ASSERT_FALSE(standIn.isNull());
    ASSERT_FALSE(window->isVisible());

    BoxPresser presser(c.answers);
    EXPECT_FALSE(EndedTheProgram([&] { c.messages(standIn); }));
    EXPECT_EQ(presser.texts.size(), c.texts.size());
    for (std::size_t i = 0; i < c.texts.size() && i < presser.texts.size(); ++i)
        EXPECT_NE(presser.texts[i].find(c.texts[i]), std::string::npos) << presser.texts[i];
    ASSERT_FALSE(standIn.isNull());
    EXPECT_TRUE(standIn->isVisible());
    EXPECT_FALSE(window->isVisible());

    EXPECT_FALSE(EndedTheProgram([&] { standIn->close(); }));
    EXPECT_TRUE(window->isVisible());
    expectTheWorkKept();
}

const std::vector<std::string> savedTo{"已经保留到"};

INSTANTIATE_TEST_SUITE_P(
    Routes, MessageWhileHidden,
    ::testing::Values(
        MessageCase{"PreviewGif", "dyyp", click("Command2"), {QMessageBox::Yes},
                    {"GIF", "请耐心等待", "保存成功", "已经保留到"}},
        MessageCase{"PreviewBmp", "dyyp", click("Command2"), {QMessageBox::No}, {"GIF", "已经保留到"}},
        MessageCase{"PreviewCopy", "dyyp", click("Command6"), {}, {}},
        MessageCase{"PreviewPrint", "dyyp", click("Command5"), {}, savedTo},
        MessageCase{"PreviewUniversalPrint", "dyyp", click("Command4"), {}, savedTo},
        MessageCase{"PreviewLayoutCentre", "dyyp",
                    [](QWidget* preview) { whileModalOpenedBy([preview] { click("Command3")(preview); }, tellTwice); },
                    {}, {"第一条消息", "第二条消息"}},
        MessageCase{"Jukebox", "m31", [](QWidget*) { tellTwice(); }, {}, {"第一条消息", "第二条消息"}},
        MessageCase{"Settings", "DSBYY", [](QWidget*) { tellTwice(); }, {}, {"第一条消息", "第二条消息"}}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

// The two modal windows over the editor, with messages of their own.
TEST_F(ProgramEnd, TheKeyboardAndTheLayoutCentreWithTheirMessagesLeaveTheRunGoing)
{
    writeUnsavedNote();
    for (const char* item : {"xingshang", "dysz"}) {
        BoxPresser presser;
        EXPECT_FALSE(EndedTheProgram([&] { whileModalOpenedBy([&] { window->runMenuItem(item); }, tellTwice); }))
            << item;
        EXPECT_EQ(presser.texts.size(), 2u) << item;
        EXPECT_TRUE(window->isVisible()) << item;
        expectTheWorkKept();
    }
}

}  // namespace
}  // namespace sonorel
