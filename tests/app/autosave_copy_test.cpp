// The autosave copy belongs to the run that wrote it: a normal end removes
// it whatever the save question's answer; a cancelled end keeps it; the next
// start reopens the copy of a run that ended abnormally and removes any
// other, so that no earlier run's work can come back later.

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <functional>
#include <memory>
#include <string>

#include "app/autosave.h"
#include "app/document.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/settings_file.h"
#include "app/startup.h"
#include "app_fixture.h"
#include "home_files.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "platform/message_box.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

bool autosaveOnDisk()
{
    return test::readHomeFile("temp.mus") != "<missing>";
}

bool settingsSayRunning()
{
    Loadini();
    return settings().isOne(S::sessionRunningMarker);
}

TEST(AutosaveCopyTest, ANormalEndRemovesTheCopyACancelledOneKeepsIt)
{
    const struct {
        const char* way;
        std::function<bool(MainWindow&)> end;  // true when the window closed
    } ways[] = {
        {"the close box", [](MainWindow& w) { return w.close(); }},
        {"退出系统", [](MainWindow& w) { w.runMenuItem("m16"); return !w.isVisible(); }},
    };
    const struct {
        int answer;
        bool ends;
    } answers[] = {{BoxAnswer::yes, true}, {BoxAnswer::no, true}, {BoxAnswer::cancel, false}};

    for (const auto& way : ways) {
        for (const auto& a : answers) {
            SCOPED_TRACE(std::string(way.way) + ", answer " + std::to_string(a.answer));
            test::startModel();
            answerMessageBoxes();
            const std::string score = test::homeFile("甲.mjp");
            ASSERT_TRUE(SaveScoreFile(score).ok);
            auto window = std::make_unique<MainWindow>();
            window->load();
            window->show();
            ASSERT_TRUE(OpenScorePath(score, false));
            ASSERT_TRUE(Saveini1());  // the run's start
            scoreHeader().scoreTitle = "改过的曲名";
            setDocumentModified(true);
            ASSERT_TRUE(WriteAutosave().ok);

            answerMessageBoxes({a.answer});
            EXPECT_EQ(way.end(*window), a.ends);
            EXPECT_EQ(autosaveOnDisk(), !a.ends);
            EXPECT_EQ(settingsSayRunning(), !a.ends);
            window.reset();
        }
    }
}

// Start-up after a run that left `temp.mus` (or none), as the settings file
// says that run ended.
TEST(AutosaveCopyTest, StartUpReopensOnlyTheCopyOfARunThatEndedAbnormally)
{
    const struct {
        const char* what;
        bool endedAbnormally;
        const char* copy;  // the bytes of temp.mus; nullptr for none; "" for a score
        bool commandLine;
        bool autosaveOn;
        bool reopened;
    } cases[] = {
        {"killed after an autosave", true, "", false, true, true},
        {"killed, a score given on the command line", true, "", true, true, false},
        {"killed, 安全保护 now off", true, "", false, false, false},
        {"ended normally; a copy an older version left", false, "", false, true, false},
        {"killed before its first autosave", true, nullptr, false, true, false},
        {"killed, the copy damaged", true, "not a score", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::startModel();
        answerMessageBoxes().asked.clear();
        const std::string score = test::homeFile("乙.mjp");
        scoreHeader().scoreTitle = "乙曲";
        ASSERT_TRUE(SaveScoreFile(score).ok);
        scoreHeader().scoreTitle = "上次的改动";
        if (c.copy == nullptr) {
            QFile::remove(QString::fromStdString(test::homeFile("temp.mus")));
        } else if (*c.copy == '\0') {
            ASSERT_TRUE(WriteAutosave().ok);
        } else {
            test::writeHomeFile("temp.mus", c.copy);
        }
        test::startModel();
        settings()[S::sessionRunningMarker] = c.endedAbnormally ? 1 : 0;
        settings()[S::autosaveOff] = c.autosaveOn ? 0 : 1;

        auto window = std::make_unique<MainWindow>();
        window->load();
        appServices().showNewScoreWizard = [] {};
        OpenFirstContent(*window, c.commandLine ? score : "");
        EXPECT_EQ(answerMessageBoxes().asked.size(), c.reopened ? 1u : 0u);
        if (c.reopened) {
            EXPECT_EQ(answerMessageBoxes().asked[0].text, messages().MsgRecovered.toStdString());
            EXPECT_EQ(scoreHeader().scoreTitle, "上次的改动");
            EXPECT_TRUE(documentModified());
        } else {
            EXPECT_NE(scoreHeader().scoreTitle, "上次的改动");
        }
        // A reopened copy is this run's work now; any other is gone, so this
        // run, killed before its own first autosave, cannot bring it back.
        EXPECT_EQ(autosaveOnDisk(), c.reopened);
        // Only a copy that is there and cannot be read is worth a word.
        const bool damaged = c.copy != nullptr && *c.copy != '\0' && !c.commandLine;
        EXPECT_EQ(window->statusPanel(1)->text().startsWith("上次没有正常退出"), damaged)
            << window->statusPanel(1)->text().toStdString();
        window.reset();
    }
}

}  // namespace
}  // namespace sonorel
