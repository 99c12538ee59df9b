// The file commands: the save question every replacing command asks, save,
// save as and open, with the failures that must not lose work.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <vector>

#include "app/app_services.h"
#include "app/document.h"
#include "app/file_commands.h"
#include "app/midi_import_command.h"
#include "app/view_commands.h"
#include "app/recent_files.h"
#include "app_fixture.h"
#include "dialogs/new_score_wizard.h"
#include "home_files.h"
#include "model/cell_ops.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "platform/message_box.h"
#include "render/glyph_cache.h"
#include "render/layout_zoom.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

using test::homeFile;
using test::scriptDialogs;

class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { test::startModel(); }

    // A score with unsaved changes, a title to tell it apart, and no file.
    void editScore(const std::string& title)
    {
        scoreHeader().scoreTitle = title;
        setDocumentModified(true);
    }
    // A path that cannot be written: its folder is a regular file.
    std::string unwritablePath()
    {
        test::writeHomeFile("not-a-folder", "x");
        return homeFile("not-a-folder/score.mjp");
    }
    std::string savedScore(const std::string& name, const std::string& title)
    {
        scoreHeader().scoreTitle = title;
        EXPECT_TRUE(SaveScoreFile(homeFile(name)).ok);
        return homeFile(name);
    }
};

// The save question of a command that replaces the score (here: new), for
// each answer, and what became of the edited score.
TEST_F(FileCommandsTest, SaveQuestionPathsOfNew)
{
    struct Case {
        const char* what;
        int answer;                         // to the save question
        std::optional<std::string> dialog;  // the save-as dialog's answer
        bool unwritable;                    // the chosen path cannot be written
        bool newRuns;                       // new went on and replaced the score
        bool stillModified;
    };
    const Case cases[] = {
        {"Yes, the save fails", BoxAnswer::yes, "x", true, false, true},
        {"Yes, save-as cancelled", BoxAnswer::yes, std::nullopt, false, false, true},
        {"Yes, saved", BoxAnswer::yes, "x", false, true, false},
        {"No", BoxAnswer::no, std::nullopt, false, true, false},
        {"Cancel", BoxAnswer::cancel, std::nullopt, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::startModel();
        editScore("edited");
        std::optional<std::string> dialog = c.dialog;
        if (dialog)
            dialog = c.unwritable ? unwritablePath() : homeFile("saved.mjp");
        scriptDialogs({dialog});
        auto& boxes = answerMessageBoxes();
        boxes.answers = {c.answer, BoxAnswer::ok};
        boxes.asked.clear();

        EXPECT_EQ(NewScore(), c.newRuns);
        EXPECT_EQ(scoreHeader().scoreTitle.empty(), c.newRuns) << "the edited score was replaced";
        EXPECT_EQ(documentModified(), c.stillModified);
        ASSERT_FALSE(boxes.asked.empty());
        EXPECT_EQ(boxes.asked[0].text, "文件已经修改，是否需要存盘?");
        EXPECT_EQ(boxes.asked[0].title, "保存文件信息");
        EXPECT_EQ(boxes.asked[0].style, 563);
        if (c.unwritable) {
            ASSERT_EQ(boxes.asked.size(), 2u);
            EXPECT_NE(boxes.asked[1].text.find("保存文件失败"), std::string::npos);
            EXPECT_TRUE(document().ScoreFileName.empty()) << "a failed save-as adopts no name";
        }
    }
}

// 开始新曲 runs the wizard once on the fresh score, then adds bar lines as
// the wizard chose and leaves the score unmodified.
TEST_F(FileCommandsTest, NewScoreRunsTheWizardBeforeTheBarLines)
{
    std::vector<std::string> order;
    float barsAtBarLines = -9;
    appServices().showNewScoreWizard = [&] {
        order.push_back("wizard");
        settings()[S::barsPerLine] = 1;  // "一行四小节(3/4)"
        scoreHeader().scoreTitle = "小星星";
    };
    appServices().addBarLines = [&] {
        order.push_back("bar lines");
        barsAtBarLines = settings()[S::barsPerLine];
    };
    answerMessageBoxes();
    ASSERT_TRUE(NewScore());
    EXPECT_EQ(order, (std::vector<std::string>{"wizard", "bar lines"}));
    EXPECT_EQ(barsAtBarLines, 1);
    EXPECT_EQ(scoreHeader().scoreTitle, "小星星");
    EXPECT_FALSE(documentModified());
}

TEST_F(FileCommandsTest, UnchangedScoreAsksNothing)
{
    auto& boxes = answerMessageBoxes();
    scriptDialogs({std::nullopt});
    EXPECT_EQ(YesNoCancel(), 0);
    EXPECT_FALSE(OpenScore());  // straight to the dialog, which is cancelled
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(FileCommandsTest, FailedSaveUnderCurrentNameKeepsModified)
{
    document().ScoreFileName = unwritablePath();
    editScore("edited");
    auto& boxes = answerMessageBoxes();
    EXPECT_FALSE(SaveScore());
    EXPECT_TRUE(documentModified());
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_NE(boxes.asked[0].text.find("保存文件失败"), std::string::npos);
}

TEST_F(FileCommandsTest, SaveAsProposesNameByKindAndTitle)
{
    struct Case {
        const char* current;
        const char* title;
        const char* proposed;
        const char* after;  // the name once the dialog is cancelled
    };
    const Case cases[] = {
        {"", "", "曲名没有设置.mjp", ""},
        {"", "春江", "春江", ""},
        {".mus", "", "曲名没有设置.mjp", ".mus"},
        // All voices numbered now: offered as .mjp, and named so from then on.
        {"/s/x.mus", "", "/s/x.mjp", "/s/x.mjp"},
        {"/s/x.mjp", "春江", "/s/x.mjp", "/s/x.mjp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        document().ScoreFileName = c.current;
        scoreHeader().scoreTitle = c.title;
        auto& dialogs = scriptDialogs({std::nullopt});
        EXPECT_FALSE(SaveScoreAs());
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].proposedName, c.proposed);
        EXPECT_EQ(dialogs.asked[0].filter, "简谱文件 (*.mjp)");
        EXPECT_EQ(dialogs.asked[0].title, "存 新 文 件");
        EXPECT_EQ(document().ScoreFileName, c.after);
    }
}

// A score loaded from x.mjp whose voices all became staff voices: save as
// offers x.mus; cancelled, the next save writes x.mus and leaves x.mjp as
// it was, asking first when an x.mus is there already.
TEST_F(FileCommandsTest, CancelledSaveAsAfterAChangeOfNotationSavesUnderTheNewKind)
{
    for (bool musThere : {false, true}) {
        SCOPED_TRACE(musThere ? "x.mus there" : "no x.mus");
        test::startModel();
        QFile::remove(QString::fromStdString(homeFile("x.mus")));
        const std::string mjp = savedScore("x.mjp", "数字谱");
        const std::string original = test::readHomeFile("x.mjp");
        if (musThere)
            test::writeHomeFile("x.mus", "keep me");
        scriptDialogs({mjp});
        answerMessageBoxes();
        ASSERT_TRUE(OpenScore());
        SetVoiceKinds(5);
        editScore("五线谱");

        auto& dialogs = scriptDialogs({std::nullopt});
        EXPECT_FALSE(SaveScoreAs());
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].proposedName, homeFile("x.mus"));
        EXPECT_EQ(document().ScoreFileName, homeFile("x.mus"));
        EXPECT_TRUE(documentModified());

        auto& boxes = answerMessageBoxes({BoxAnswer::no, BoxAnswer::yes});
        if (musThere) {
            EXPECT_FALSE(SaveScore()) << "No to the overwrite question";
            EXPECT_EQ(test::readHomeFile("x.mus"), "keep me");
            EXPECT_TRUE(documentModified());
        }
        EXPECT_TRUE(SaveScore());
        EXPECT_EQ(boxes.asked.size(), musThere ? 2u : 0u);
        EXPECT_EQ(test::readHomeFile("x.mjp"), original) << "the numbered file stays";
        EXPECT_EQ(test::readHomeFile("x.mus").rfind("\"jianpuDaz#6.0\"", 0), 0u);
        EXPECT_FALSE(documentModified());
        EXPECT_TRUE(SaveScore()) << "the name is the score's own now: no question";
        EXPECT_EQ(boxes.asked.size(), musThere ? 2u : 0u);
    }
}

TEST_F(FileCommandsTest, SaveAsOverOtherFileAsksAndNoWritesNothing)
{
    std::string other = homeFile("other.mjp");
    test::writeHomeFile("other.mjp", "keep me");
    document().ScoreFileName = homeFile("mine.mjp");
    editScore("edited");

    scriptDialogs({other});
    auto& boxes = answerMessageBoxes({BoxAnswer::no});
    EXPECT_FALSE(SaveScoreAs());
    EXPECT_EQ(test::readHomeFile("other.mjp"), "keep me");
    EXPECT_EQ(document().ScoreFileName, homeFile("mine.mjp")) << "the refused file is not adopted";
    EXPECT_TRUE(documentModified());
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "同名文件已经存在，是否需要覆盖之");
    EXPECT_EQ(boxes.asked[0].style, 308);

    scriptDialogs({other});
    answerMessageBoxes({BoxAnswer::yes});
    EXPECT_TRUE(SaveScoreAs());
    EXPECT_EQ(document().ScoreFileName, other);
    EXPECT_FALSE(documentModified());
    EXPECT_EQ(recentFileCaption(0), other);
    EXPECT_NE(test::readHomeFile("other.mjp"), "keep me");
}

TEST_F(FileCommandsTest, OpenReadsScoreAndRemembersIt)
{
    std::string path = savedScore("歌 曲.mjp", "读回来");
    test::startModel();
    scriptDialogs({path});
    answerMessageBoxes();
    EXPECT_TRUE(OpenScore());
    EXPECT_EQ(scoreHeader().scoreTitle, "读回来");
    EXPECT_EQ(document().ScoreFileName, path);
    EXPECT_FALSE(documentModified());
    EXPECT_EQ(recentFileCaption(0), path);
}

TEST_F(FileCommandsTest, OpenThatFailsKeepsScoreNameAndRecentList)
{
    struct Case {
        const char* what;
        std::string bytes;  // written to the file; "<none>" for a missing file
    };
    const Case cases[] = {
        {"missing", "<none>"},
        {"unknown version", "\"someEditor#9.0\",1,2,3\r\n"},
        {"cut short", "\"jianpuDaz#6.0\",\"\",\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::startModel();
        std::string path = homeFile("bad.mjp");
        QFile::remove(QString::fromStdString(path));
        if (c.bytes != "<none>")
            test::writeHomeFile("bad.mjp", c.bytes);
        document().ScoreFileName = homeFile("current.mjp");
        editScore("my work");
        scriptDialogs({path});
        auto& boxes = answerMessageBoxes();
        boxes.answers = {BoxAnswer::no};  // don't save first
        boxes.asked.clear();

        EXPECT_FALSE(OpenScore());
        EXPECT_EQ(scoreHeader().scoreTitle, "my work");
        EXPECT_EQ(document().ScoreFileName, homeFile("current.mjp"));
        EXPECT_TRUE(documentModified());
        EXPECT_NE(recentFileCaption(0), path);
        ASSERT_EQ(boxes.asked.size(), 2u) << "the save question, then why the file did not open";
        EXPECT_EQ(boxes.asked[1].title, "调入旧曲");
    }
}

// A command that replaces the score puts it in at 100% (the reset of the
// score sets zoom 1); the screen keeps its zoom all the same, with the new
// score's sizes, glyph cache and canvas at that zoom, also when the command
// fails.
TEST_F(FileCommandsTest, ReplacingTheScoreKeepsTheScreensZoom)
{
    struct Case {
        const char* what;
        std::function<bool()> run;
        bool replaced;
        long pageWidth;  // at 100%
    };
    const Case cases[] = {
        {"open", [] { return OpenScorePath(test::dataPath("score_own_layout.mjp")); }, true, 11060},
        {"open that fails", [] { return OpenScorePath(homeFile("missing.mjp")); }, false, 11910},
        {"old staff file",
         [] {
             const std::string old = homeFile("老歌.mus");
             QFile::remove(QString::fromStdString(old));
             QFile::remove(QString::fromStdString(homeFile("老歌.mjp")));
             QFile::copy(QString::fromStdString(test::dataPath("old_staff_one_line.mus")), QString::fromStdString(old));
             return OpenScorePath(old);
         },
         true, 11910},
        {"new", [] { return StartNewScore(), true; }, true, 11910},
        {"MIDI import", [] { return ImportMidiPath(test::dataPath("midi_pickup.mid")); }, true, 11910},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::startModel();
        answerMessageBoxes();
        std::vector<long> canvasWidths;
        viewServices().resizeCanvas = [&](long width, long) { canvasWidths.push_back(width); };
        ASSERT_TRUE(ApplyZoomText("150%", 0));
        canvasWidths.clear();
        EXPECT_EQ(c.run(), c.replaced);

        const LayoutMetrics& m = layoutMetrics();
        EXPECT_EQ(m.ZoomScale, 1.5f);
        EXPECT_EQ(m.PageBase.width, c.pageWidth);
        EXPECT_EQ(scoreHeader().pageWidth, roundEven(1.5 * static_cast<double>(c.pageWidth)));
        EXPECT_FLOAT_EQ(scoreHeader().font(FontSlotNo::Note).size, 1.5f * m.FontSlotsBase[2].size);
        EXPECT_FLOAT_EQ(scoreHeader().columnStep, 1.5f * scoreHeader().columnStepBase);
        EXPECT_EQ(canvasWidths, std::vector<long>{ZoomedCanvasWidth(1.5, 0)});
        const int cell = glyphCache().cellSize;
        ASSERT_TRUE(ZoomLayout(1.5));
        EXPECT_EQ(glyphCache().cellSize, cell) << "the glyph cache is that of the zoom";
        viewServices().resizeCanvas = nullptr;
    }
}

TEST_F(FileCommandsTest, RecentItemShowingEmptyDoesNothingAfterTheQuestion)
{
    editScore("edited");
    auto& boxes = answerMessageBoxes({BoxAnswer::no});
    EXPECT_FALSE(OpenRecentScore(2));
    EXPECT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(scoreHeader().scoreTitle, "edited");
}

}  // namespace
}  // namespace sonorel

namespace sonorel {
namespace {

// A short melody in numbered notation over the first lines, with bar lines.
void writeMelody()
{
    const int degrees[] = {1, 1, 5, 5, 6, 6, 5, 0, 4, 4, 3, 3, 2, 2, 1, 0};
    int n = 0;
    for (int line = 0; line < 4; ++line) {
        for (int bar = 0; bar < 3; ++bar) {
            int first = 4 + bar * 18;
            for (int beat = 0; beat < 4; ++beat, ++n) {
                int column = first + beat * 4;
                int degree = degrees[n % 16];
                ScoreCell& cell = grid()(column, 23, line);
                cell.符号类别 = Sym::JianpuNote;
                cell.音符头 = static_cast<std::uint8_t>(degree == 0 ? 128 : 1 << (degree - 1));
                cell.增减时线 = 12;
                cell.yingl = static_cast<std::uint8_t>(degree == 0 ? 0 : 59 + degree);
                grid()(column, 46, line).符号类别 += 1;
            }
            ScoreCell& bar45 = grid()(first + 16, 45, line);
            bar45.符号类别 = static_cast<std::int16_t>(line == 3 && bar == 2 ? Sym::FinalBar : Sym::BarLine);
            grid()(first + 16, 46, line).符号类别 += 1;
        }
    }
}

TEST_F(FileCommandsTest, SavedScoreOpensWithItsNotes)
{
    writeMelody();
    scoreHeader().scoreTitle = "小星星";
    setDocumentModified(true);
    std::string path = test::outputPath("melody.mjp");  // also the fixture of the window pictures
    QFile::remove(QString::fromStdString(path));
    scriptDialogs({path});
    answerMessageBoxes();
    ASSERT_TRUE(SaveScoreAs());

    test::startModel();
    ASSERT_TRUE(OpenScorePath(path));
    EXPECT_EQ(scoreHeader().scoreTitle, "小星星");
    EXPECT_EQ(grid()(4, 23, 0).符号类别, Sym::JianpuNote);
    EXPECT_EQ(grid()(12, 23, 0).音符头, 16) << "the third note is a 5";
    EXPECT_EQ(grid()(20, 45, 0).符号类别, Sym::BarLine);
    EXPECT_EQ(grid()(56, 45, 3).符号类别, Sym::FinalBar);
}

// A score reopens in the layout style the wizard gave it, on the screen at
// any zoom and at the scale pages print at, whatever the style of the
// session that opens it; saved again, it writes the same bytes.
TEST_F(FileCommandsTest, AScoreReopensInTheLayoutStyleItWasSavedIn)
{
    // A start of the program whose new score takes "风格2" or "风格1".
    auto startIn = [](bool compact) {
        test::startModel();
        answerMessageBoxes();
        NewScoreWizard wizard;
        (compact ? wizard.Option4 : wizard.Option3)->click();
        wizard.Text4->setText("乐曲名:小星星");
        wizard.OKButton->click();
    };
    struct Case {
        bool compact, compactSession;
        const char* zoom;
    };
    const Case cases[] = {{true, false, "100%"}, {true, false, "150%"}, {false, true, "100%"}};
    const std::string path = homeFile("style.mjp");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.compact ? "compact" : "ordinary") + " at " + c.zoom);
        startIn(c.compact);
        writeMelody();
        ASSERT_TRUE(SaveScoreFile(path).ok);
        const std::string saved = test::readFile(path);

        startIn(c.compactSession);
        ASSERT_TRUE(ApplyZoomText(c.zoom, 0));
        ASSERT_TRUE(OpenScorePath(path));
        const float rowStep = c.compact ? 45 : 60;
        EXPECT_EQ(layoutValues().fontScale, c.compact ? 0.8f : 1.0f);
        EXPECT_EQ(layoutValues().compactPreset, c.compact ? 1 : 0);
        EXPECT_FLOAT_EQ(layoutMetrics().RowStep, layoutMetrics().ZoomScale * rowStep);
        {
            UnzoomedLayoutScope printed;
            EXPECT_EQ(layoutMetrics().RowStep, rowStep);
        }
        ASSERT_TRUE(SaveScoreFile(path).ok);
        EXPECT_TRUE(test::readFile(path) == saved);
    }
}

}  // namespace
}  // namespace sonorel
