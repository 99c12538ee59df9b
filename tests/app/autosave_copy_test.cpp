// The autosave copy belongs to the run that wrote it: a normal end removes
// it whatever the save question's answer; a cancelled end keeps it; the next
// start reopens the copy of a run that ended abnormally and keeps any other
// aside under a name of its own, never deleting it; a run leaves alone a
// copy it did not write.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "app/autosave.h"
#include "app/crash_copies.h"
#include "app/document.h"
#include "app/file_commands.h"
#include "app/instance_lock.h"
#include "app/main_timer.h"
#include "app/main_window.h"
#include "app/settings_file.h"
#include "app/startup.h"
#include "app_fixture.h"
#include "home_files.h"
#include "model/score_header.h"
#include "model/process_state.h"
#include "model/settings.h"
#include "platform/file_places.h"
#include "platform/message_box.h"
#include "platform/system_error_text.h"
#include "support/child_run.h"
#include "support/file_size_limit.h"
#include "support/other_user.h"
#include "uitext/messages.h"
#include "write_routes.h"

namespace sonorel {
namespace {

bool autosaveOnDisk()
{
    return test::readHomeFile("temp.mus") != "<missing>";
}

// The copies kept aside in a folder, by file name, with their bytes.
std::map<std::string, std::string> keptCopies(const std::string& dir)
{
    std::map<std::string, std::string> copies;
    for (const QString& name : QDir(QString::fromStdString(dir)).entryList({"autosave-*.mus"}, QDir::Files))
        copies[name.toStdString()] = test::readFile(dir + "/" + name.toStdString());
    return copies;
}

void removeKeptCopies(const std::string& dir)
{
    for (const auto& copy : keptCopies(dir))
        QFile::remove(QString::fromStdString(dir + "/" + copy.first));
}

// Slots 0..n-1, held by other running copies while the result lives.
std::vector<std::unique_ptr<QLockFile>> holdSlots(int n)
{
    std::vector<std::unique_ptr<QLockFile>> held;
    for (int slot = 0; slot < n; ++slot) {
        held.push_back(std::make_unique<QLockFile>(
            QString::fromStdString(userDataFile("instance-" + std::to_string(slot) + ".lock"))));
        EXPECT_TRUE(held.back()->tryLock(0)) << slot;
    }
    return held;
}

void setWrittenTime(const std::string& path, const QDateTime& written)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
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
TEST(AutosaveCopyTest, StartUpReopensTheCopyOfARunThatEndedAbnormallyAndKeepsAnyOtherAside)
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
    const std::string home = test::homePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::startModel();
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
        const std::string copyBytes = test::readHomeFile("temp.mus");
        resetProcessState();  // the next start
        test::startModel();
        answerMessageBoxes().asked.clear();
        settings()[S::sessionRunningMarker] = c.endedAbnormally ? 1 : 0;
        settings()[S::autosaveOff] = c.autosaveOn ? 0 : 1;

        auto window = std::make_unique<MainWindow>();
        window->load();
        // A box the start shows first (another user's entries, a settings
        // file that cannot be written) runs the timer: its autosave waits
        // for the start to settle the copy.
        mainTimerState().autosaveInterval = 1;
        QTest::qWait(300);
        mainTimerState().autosaveInterval = AutosaveIntervalTicks;
        EXPECT_EQ(test::readHomeFile("temp.mus"), copyBytes);
        std::vector<std::string> order;
        appServices().showNewScoreWizard = [&order] {
            order.push_back("wizard");
            scoreHeader().scoreTitle = "向导的曲名";
        };
        appServices().addBarLines = [&order, bars = appServices().addBarLines] {
            order.push_back("bar lines");
            if (bars)
                bars();
        };
        OpenFirstContent(*window, c.commandLine ? score : "");
        const auto& boxes = answerMessageBoxes().asked;
        const auto kept = keptCopies(home);
        if (c.reopened) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(boxes[0].text.starts_with(messages().MsgRecovered.toStdString() + "\n" +
                                                  test::homeFile("temp.mus") + "（自动保存于 "))
                << boxes[0].text;
            EXPECT_EQ(scoreHeader().scoreTitle, "上次的改动");
            EXPECT_TRUE(documentModified());
            // A reopened copy is this run's work now.
            EXPECT_EQ(test::readHomeFile("temp.mus"), copyBytes);
            EXPECT_TRUE(kept.empty());
        } else if (c.copy == nullptr) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_TRUE(kept.empty());
        } else {
            // Any other copy goes aside, unread and whole, and the start says where.
            EXPECT_EQ(test::readHomeFile("temp.mus"), "<missing>");
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(kept.begin()->second, copyBytes);
            const std::string where = home + "/" + kept.begin()->first;
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].text.find(where), std::string::npos) << boxes[0].text;
            EXPECT_TRUE(window->statusPanel(1)->text().toStdString().ends_with(where))
                << window->statusPanel(1)->text().toStdString();
            // Only a copy that is there and cannot be read says so.
            EXPECT_EQ(boxes[0].text.starts_with("上次没有正常退出，但无法取回"), *c.copy != '\0') << boxes[0].text;
        }
        if (c.commandLine) {
            EXPECT_EQ(scoreHeader().scoreTitle, "乙曲");
            EXPECT_EQ(document().ScoreFileName, score);
        } else if (!c.reopened) {
            // An ordinary start: the wizard, then bar lines as it chose.
            ASSERT_GE(order.size(), 2u);
            EXPECT_EQ(std::vector<std::string>(order.end() - 2, order.end()),
                      (std::vector<std::string>{"wizard", "bar lines"}));
            EXPECT_EQ(scoreHeader().scoreTitle, "向导的曲名");
            EXPECT_FALSE(documentModified());
        }
        window.reset();
        removeKeptCopies(home);
    }
}

// A copy kept aside is named after the time it was written; one kept aside
// later with the same time takes the next free number and replaces nothing.
// Whatever an older run let others do with it, it is the user's alone.
TEST(AutosaveCopyTest, KeptAsideCopiesNeverReplaceOneAnother)
{
    const QDateTime written(QDate(2026, 1, 2), QTime(3, 4, 5));
    const std::string home = test::homePath();
    const char* expected[] = {"autosave-20260102-030405.mus", "autosave-20260102-030405-2.mus",
                              "autosave-20260102-030405-3.mus"};
    std::map<std::string, std::string> wanted;
    for (const char* name : expected) {
        SCOPED_TRACE(name);
        const std::string bytes = std::string("copy for ") + name;
        test::writeHomeFile("temp.mus", bytes);
        setWrittenTime(test::homeFile("temp.mus"), written);
        ASSERT_EQ(::chmod(test::homeFile("temp.mus").c_str(), 0644), 0);  // as older runs wrote it

        const KeptAsideCopy kept = KeepAutosaveCopyAside();
        EXPECT_TRUE(kept.ok) << kept.reason;
        EXPECT_EQ(kept.path, home + "/" + name);
        struct stat status{};
        ASSERT_EQ(::stat(kept.path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0600u);
        EXPECT_FALSE(AutosaveCopyExists());
        wanted[name] = bytes;
        EXPECT_EQ(keptCopies(home), wanted);
    }
}

// The copy holds whatever score is open, a private one too: it is the
// user's alone, whatever the data folder lets others do, whatever an older
// copy had, for a further copy of the program as for the first.
TEST(AutosaveCopyTest, TheCopyIsTheUsersAloneWhateverTheFolderOrAnOlderCopyGave)
{
    const struct {
        const char* what;
        int slotsHeldElsewhere;  // slots 0..n-1 are held by other running copies
        bool olderCopy;          // an older copy readable by all is there
    } cases[] = {
        {"a first copy", 0, false},
        {"over an older copy", 0, true},
        {"a further copy's, over an older copy", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetProcessState();
        test::startModel();
        ASSERT_EQ(::chmod(test::homePath().c_str(), 0755), 0);  // a data folder made by hand
        const auto others = holdSlots(c.slotsHeldElsewhere);
        ASSERT_EQ(AcquireInstanceSlot(), c.slotsHeldElsewhere);
        const std::string copy = autosavePath();
        if (c.olderCopy) {
            ASSERT_TRUE(writeFileAtomically(copy, "older copy"));
            ASSERT_EQ(::chmod(copy.c_str(), 0644), 0);
        }
        scoreHeader().scoreTitle = "私人的乐谱";
        ASSERT_TRUE(WriteAutosave().ok);
        struct stat status{};
        ASSERT_EQ(::stat(copy.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0600u);
        ASSERT_TRUE(RemoveAutosaveCopy());
        ReleaseInstanceSlot();
    }
}

// Slot 0's copy is not the business of a run without a slot of its own,
// though it sees it under its own name; a further copy keeps its own slot's
// earlier copy aside; a run removes its copy only while the file is still
// the one it wrote.
TEST(AutosaveCopyTest, ARunRemovesOnlyTheCopyItWroteItself)
{
    const std::string home = test::homePath();
    const std::string slot0Copy = test::homeFile("temp.mus");
    const std::string slot1Folder = home + "/instance-1";
    const struct {
        const char* what;
        int slotsHeldElsewhere;  // slots 0..n-1 are held by other running copies
        bool earlierCopyOfSlot1;  // instance-1/temp.mus was left by an earlier second copy
        bool autosaves;           // this run writes its copy
        bool overwrittenAfter;    // then another run writes slot 0's copy
        bool slot0CopyStays;
    } cases[] = {
        {"no slot of its own", MaxInstanceSlots, false, false, false, true},
        {"no slot of its own, its autosave written over by slot 0's", MaxInstanceSlots, false, true, true, true},
        {"a second copy over its slot's earlier copy", 1, true, true, false, true},
        {"slot 0, its own copy", 0, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetProcessState();
        test::startModel();
        answerMessageBoxes().asked.clear();
        QDir(QString::fromStdString(slot1Folder)).removeRecursively();
        const auto others = holdSlots(c.slotsHeldElsewhere);
        test::writeHomeFile("temp.mus", "slot 0's copy");
        settings()[S::sessionRunningMarker] = 1;  // slot 0 is running, or was killed
        const int slot = AcquireInstanceSlot();
        ASSERT_EQ(slot, c.slotsHeldElsewhere < MaxInstanceSlots ? c.slotsHeldElsewhere : -1);
        if (c.earlierCopyOfSlot1) {
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(slot1Folder)));
            ASSERT_TRUE(writeFileAtomically(slot1Folder + "/temp.mus", "slot 1's earlier copy"));
        }
        if (slot == 0)
            QFile::remove(QString::fromStdString(slot0Copy));  // as if taken over or kept aside

        auto window = std::make_unique<MainWindow>();
        window->load();
        appServices().showNewScoreWizard = [] {};
        OpenFirstContent(*window, "");
        if (c.earlierCopyOfSlot1) {
            EXPECT_EQ(keptCopies(slot1Folder).size(), 1u);
            EXPECT_EQ(keptCopies(slot1Folder).begin()->second, "slot 1's earlier copy");
        }
        if (c.autosaves) {
            ASSERT_TRUE(WriteAutosave().ok);
        }
        if (c.overwrittenAfter) {
            ASSERT_TRUE(writeFileAtomically(slot0Copy, "slot 0's copy, written again"));
        }
        const std::string slot0Before = test::readFile(slot0Copy);
        EXPECT_TRUE(window->close());

        if (c.slot0CopyStays) {
            EXPECT_EQ(test::readHomeFile("temp.mus"), slot0Before);
            EXPECT_NE(slot0Before, "");
        } else {
            EXPECT_EQ(test::readHomeFile("temp.mus"), "<missing>");
        }
        if (slot > 0) {
            EXPECT_FALSE(QFile::exists(QString::fromStdString(slot1Folder + "/temp.mus")));
        }
        EXPECT_TRUE(keptCopies(home).empty());
        window.reset();
    }
}

// On a file system that neither renames without replacing nor makes a
// second link (some network and FAT ones), a copy the start does not reopen
// is still never lost: its bytes go aside under the kept name; when not
// even a new file can be made, it stays where it was, and this run
// autosaves elsewhere, never writing over it nor removing it.
TEST(AutosaveCopyTest, ACopyThatCannotBeRenamedIsNeverWrittenOverNorRemoved)
{
    const QDateTime written(QDate(2026, 1, 2), QTime(3, 4, 5));
    const std::string home = test::homePath();
    const std::string keptName = "autosave-20260102-030405.mus";
    const struct {
        const char* what;
        bool crashed;       // a crashed run's damaged copy, which the start cannot reopen; else a normal end's
        bool noNewFiles;    // nor can a new file be made under the kept name
    } cases[] = {
        {"a normal end's copy", false, false},
        {"a crashed run's damaged copy", true, false},
        {"a normal end's copy, no new file either", false, true},
        {"a crashed run's damaged copy, no new file either", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetProcessState();
        test::startModel();
        scoreHeader().scoreTitle = "上次的乐谱";
        if (c.crashed)
            test::writeHomeFile("temp.mus", "not a score");
        else
            ASSERT_TRUE(WriteAutosave().ok);
        setWrittenTime(test::homeFile("temp.mus"), written);
        const std::string copyBytes = test::readHomeFile("temp.mus");

        resetProcessState();  // the next start, on such a file system
        FileNamingCalls& calls = fileNamingCalls();
        calls.renameNoReplace = [](const char*, const char*) {
            errno = EINVAL;
            return -1;
        };
        calls.link = [](const char*, const char*) {
            errno = EPERM;
            return -1;
        };
        if (c.noNewFiles) {
            calls.createNew = [](const char*) {
                errno = EPERM;
                return -1;
            };
        }
        test::startModel();
        MessageBoxAnswerer& boxes = answerMessageBoxes();
        settings()[S::sessionRunningMarker] = c.crashed ? 1 : 0;
        auto window = std::make_unique<MainWindow>();
        window->load();
        appServices().showNewScoreWizard = [] {};
        OpenFirstContent(*window, "");
        ASSERT_EQ(boxes.asked.size(), 1u);
        const std::string told = boxes.asked[0].text;

        if (!c.noNewFiles) {
            EXPECT_EQ(test::readHomeFile("temp.mus"), "<missing>");
            EXPECT_EQ(keptCopies(home), (std::map<std::string, std::string>{{keptName, copyBytes}}));
            EXPECT_EQ(QFileInfo(QString::fromStdString(test::homeFile(keptName))).lastModified(), written);
            EXPECT_NE(told.find(test::homeFile(keptName)), std::string::npos) << told;
        } else {
            // The start says where the work is, and where this run autosaves.
            EXPECT_NE(told.find("仍在：\n" + test::homeFile("temp.mus")), std::string::npos) << told;
            const std::string where = "本次运行自动保存到：\n";
            ASSERT_NE(told.find(where + home + "/autosave-"), std::string::npos) << told;
            const std::string ownCopy = told.substr(told.find(where) + where.size());
            EXPECT_TRUE(ownCopy.ends_with("/temp.mus")) << ownCopy;
            const auto folders = [&] {
                return QDir(QString::fromStdString(home)).entryList({"autosave-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
            };
            EXPECT_EQ(folders(), QStringList()) << "the folder comes with the first copy";
            scoreHeader().scoreTitle = "这次的乐谱";
            ASSERT_TRUE(WriteAutosave().ok);
            ASSERT_EQ(folders().size(), 1);
            EXPECT_EQ(test::readHomeFile("temp.mus"), copyBytes);
            EXPECT_NE(test::readFile(ownCopy), "");
            answerMessageBoxes({BoxAnswer::no});  // the changed title is not kept
            EXPECT_TRUE(window->close());
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ownCopy)));
            EXPECT_EQ(folders(), QStringList());
        }
        window.reset();
        EXPECT_EQ(test::readHomeFile(c.noNewFiles ? "temp.mus" : keptName), copyBytes);
        removeKeptCopies(home);
        QFile::remove(QString::fromStdString(test::homeFile("temp.mus")));
    }
}

// What has the copy's name and is no copy of the program's (another user's
// file; a file of the user's with a second name, which may be any file of
// the user's elsewhere) is neither read, moved, made private nor written
// over: the run autosaves into a folder of its own beside it and says so
// once, and the start after a crash offers that copy.
TEST(AutosaveCopyTest, ANameHoldingNoCopyOfTheProgramsIsLeftAndTheRunAutosavesBesideIt)
{
    const std::string home = test::homePath();
    const struct {
        const char* what;
        int slot;      // the run's slot: slots before it are held by other running copies
        bool another;  // another user's file, else one of the user's with a second name
    } cases[] = {
        {"another user's copy of slot 0", 0, true},
        {"slot 0's name, a second name of a file of the user's", 0, false},
        {"another user's copy of slot 1", 1, true},
        {"slot 1's name, a second name of a file of the user's", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.another && ::geteuid() != 0)
            continue;  // only the superuser can make another user's file
        resetProcessState();
        QDir(QString::fromStdString(home)).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home + "/instance-1")));
        ASSERT_EQ(::chmod((home + "/instance-1").c_str(), 0700), 0);
        test::startModel();
        const std::string folder = c.slot == 0 ? home : home + "/instance-1";
        const std::string name = folder + "/temp.mus";
        const std::string elsewhere = home + "/乐谱.mjp";  // the user's file, shared with a group
        if (c.another) {
            test::writeHomeFile(name.substr(home.size() + 1), "another user's file");
            ASSERT_EQ(::chown(name.c_str(), test::Nobody, test::NoGroup), 0);
        } else {
            test::writeHomeFile("乐谱.mjp", "the user's score elsewhere");
            ASSERT_EQ(::chmod(elsewhere.c_str(), 0664), 0);
            ASSERT_EQ(::link(elsewhere.c_str(), name.c_str()), 0);
        }
        struct stat entry {};
        ASSERT_EQ(::stat(name.c_str(), &entry), 0);
        const std::string bytes = test::readFile(name);
        // The folders of autosave copies beside the name.
        auto ownFolders = [&] {
            return QDir(QString::fromStdString(folder)).entryList({"autosave-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
        };
        auto expectLeft = [&] {
            struct stat now {};
            ASSERT_EQ(::stat(name.c_str(), &now), 0);
            EXPECT_EQ(now.st_ino, entry.st_ino);
            EXPECT_EQ(now.st_mode, entry.st_mode) << "its access stays";
            EXPECT_EQ(now.st_uid, entry.st_uid);
            EXPECT_EQ(now.st_nlink, entry.st_nlink);
            EXPECT_EQ(test::readFile(name), bytes);
        };
        // A start of this copy of the program after a run that was killed.
        auto start = [&] {
            settings()[S::sessionRunningMarker] = 1;
            EXPECT_EQ(AcquireInstanceSlot(), c.slot);
            answerMessageBoxes();
            auto window = std::make_unique<MainWindow>();
            window->load();
            appServices().showNewScoreWizard = [] {};
            OpenFirstContent(*window, "");
            return window;
        };
        std::string ownCopy;
        {
            const auto others = holdSlots(c.slot);
            auto window = start();
            const auto& boxes = answerMessageBoxes().asked;
            const std::string status = window->statusPanel(1)->text().toStdString();
            EXPECT_NE(status.find(name), std::string::npos) << status;
            const std::string where = "本次运行自动保存到：";
            ASSERT_NE(status.find(where + folder + "/autosave-"), std::string::npos) << status;
            ownCopy = status.substr(status.find(where) + where.size());
            EXPECT_TRUE(ownCopy.ends_with("/temp.mus")) << ownCopy;
            EXPECT_EQ(ownFolders(), QStringList()) << "the folder comes with the first copy";
            // Another user's file the start names with his other entries.
            ASSERT_EQ(boxes.size(), c.another ? 0u : 1u);
            if (!c.another) {
                EXPECT_NE(boxes[0].text.find("另一个名字"), std::string::npos) << boxes[0].text;
                EXPECT_NE(boxes[0].text.find("rm " + name), std::string::npos) << boxes[0].text;
            }
            scoreHeader().scoreTitle = "这次的乐谱";
            for (int tick = 0; tick < 3; ++tick)
                ASSERT_TRUE(WriteAutosave().ok);
            EXPECT_EQ(takeAutosaveNotice(), "") << "told once, at the start";
            EXPECT_TRUE(SettleOtherCrashCopies().empty()) << "the copy this run writes is no earlier run's";
            struct stat copy {};
            ASSERT_EQ(::stat(ownCopy.c_str(), &copy), 0);
            EXPECT_EQ(copy.st_mode & 07777, 0600u);
            ASSERT_EQ(::stat(QFileInfo(QString::fromStdString(ownCopy)).absolutePath().toLocal8Bit(), &copy), 0);
            EXPECT_EQ(copy.st_mode & 07777, 0700u);
            expectLeft();
            window.reset();  // killed: gone without the end of the run
        }
        const std::string written = test::readFile(ownCopy);

        resetProcessState();  // the next start
        test::startModel();
        const auto others = holdSlots(c.slot);
        auto window = start();
        const auto& boxes = answerMessageBoxes().asked;
        const auto kept = keptCopies(folder);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept.begin()->second, written);
        const std::string where = folder + "/" + kept.begin()->first;
        const auto offered = std::find_if(boxes.begin(), boxes.end(), [&](const auto& box) {
            return box.text.find(where) != std::string::npos;
        });
        EXPECT_NE(offered, boxes.end()) << "the start offers the copy";
        expectLeft();
        window.reset();  // killed before its first autosave
        ReleaseInstanceSlot();
        EXPECT_EQ(ownFolders(), QStringList()) << "a run that wrote no copy leaves no folder";

        resetProcessState();  // a start that ends normally before its first autosave
        test::startModel();
        window = start();
        answerMessageBoxes({BoxAnswer::no});
        EXPECT_TRUE(window->close());
        window.reset();
        ReleaseInstanceSlot();
        EXPECT_EQ(ownFolders(), QStringList()) << "a run that wrote no copy leaves no folder";
        expectLeft();
    }
}

// Beside a name that holds no copy of the program's, the run's own folder
// comes with its first copy: a copy that cannot be written leaves no folder
// and says why, in Chinese; a name taken meanwhile is left as it is while
// the run goes to another, which it tells once a copy is there; a folder the
// user removes comes again with the next copy, the user's alone.
TEST(AutosaveCopyTest, TheFolderBesideALeftNameComesWithItsFirstCopy)
{
    const std::string home = test::homePath();
    enum class Fault { none, fullDisk, readOnlyDataFolder };
    const struct {
        const char* what;
        bool nameTaken;  // a folder of the user's takes the planned name before the first copy
        Fault first;     // what keeps the first copy from being written
    } cases[] = {
        {"the first copy cut short", false, Fault::fullDisk},
        {"the data folder made read-only before the first copy", false, Fault::readOnlyDataFolder},
        {"the name taken meanwhile", true, Fault::none},
        {"the name taken meanwhile, and the copy cut short", true, Fault::fullDisk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.first == Fault::readOnlyDataFolder && ::geteuid() != 0)
            continue;  // only the superuser can give the folder to an ordinary user
        resetProcessState();
        QDir(QString::fromStdString(home)).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home)));
        ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
        test::startModel();
        test::writeHomeFile("乐谱.mjp", "the user's score elsewhere");
        ASSERT_EQ(::link(test::homeFile("乐谱.mjp").c_str(), test::homeFile("temp.mus").c_str()), 0);
        const auto folders = [&] {
            return QDir(QString::fromStdString(home)).entryList({"autosave-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
        };
        const auto folderOf = [](const std::string& copy) { return QFileInfo(QString::fromStdString(copy)).path(); };
        ASSERT_FALSE(AutosaveBesideUnownedCopy().empty());
        const std::string planned = autosaveCopyBeside();
        scoreHeader().scoreTitle = "这次的乐谱";
        if (c.nameTaken) {
            ASSERT_TRUE(QDir().mkdir(folderOf(planned)));
            test::writeHomeFile(folders()[0].toStdString() + "/temp.mus", "someone's own");
        }
        const int taken = c.nameTaken ? 1 : 0;
        if (c.first != Fault::none) {
            std::string why;
            if (c.first == Fault::fullDisk) {
                test::FileSizeLimit limit(16);
                const ScoreFileResult result = WriteAutosave();
                EXPECT_FALSE(result.ok);
                why = result.reason;
            } else {
                // The owner of the folder, an ordinary user, made it read-only.
                ASSERT_EQ(::chown(home.c_str(), test::Nobody, test::NoGroup), 0);
                ASSERT_EQ(::chmod(home.c_str(), 0500), 0);
                int told[2];
                ASSERT_EQ(::pipe(told), 0);
                EXPECT_EQ(test::runInChild(
                              [&] {
                                  if (!test::becomeNobody())
                                      return false;
                                  const ScoreFileResult result = WriteAutosave();
                                  return !result.ok && ::write(told[1], result.reason.data(), result.reason.size()) ==
                                                           static_cast<ssize_t>(result.reason.size());
                              },
                              std::chrono::seconds(20)),
                          test::ChildEnd::passed);
                ::close(told[1]);
                char bytes[4096];
                for (ssize_t n; (n = ::read(told[0], bytes, sizeof bytes)) > 0;)
                    why.append(bytes, static_cast<std::size_t>(n));
                ::close(told[0]);
                ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
                ASSERT_EQ(::chown(home.c_str(), 0, 0), 0);
                EXPECT_NE(why.find(folderOf(planned).toStdString()), std::string::npos) << why;
            }
            EXPECT_NE(why.find(SystemErrorText(c.first == Fault::fullDisk ? EFBIG : EACCES)), std::string::npos)
                << why;
            test::expectNoEnglishReason(why);
            EXPECT_EQ(takeAutosaveNotice(), "") << "no copy went where the run moves";
            EXPECT_EQ(folders().size(), taken) << "no copy, no folder";
        }
        ASSERT_TRUE(WriteAutosave().ok);
        const std::string copy = autosaveCopyBeside();
        EXPECT_EQ(copy != planned, c.nameTaken);
        EXPECT_EQ(takeAutosaveNotice(), c.nameTaken ? "本次运行改为自动保存到：" + copy : "");
        if (c.nameTaken) {
            EXPECT_EQ(test::readFile(planned), "someone's own");
        }
        EXPECT_NE(test::readFile(copy), "");
        EXPECT_EQ(folders().size(), taken + 1);

        // The user removes the run's folder: the next copy makes it again.
        ASSERT_TRUE(QDir(folderOf(copy)).removeRecursively());
        const ScoreFileResult again = WriteAutosave();
        EXPECT_TRUE(again.ok) << again.reason;
        EXPECT_EQ(autosaveCopyBeside(), copy);
        EXPECT_EQ(takeAutosaveNotice(), "");
        EXPECT_NE(test::readFile(copy), "");
        struct stat made {};
        ASSERT_EQ(::stat(folderOf(copy).toLocal8Bit(), &made), 0);
        EXPECT_EQ(made.st_mode & 07777, 0700u);

        // The run's folder replaced by a link to another folder: the next
        // copy does not follow it, it goes to a new name, told once.
        const QString elsewhere = QString::fromStdString(home) + "/elsewhere";
        ASSERT_TRUE(QDir().mkdir(elsewhere));
        ASSERT_TRUE(QDir(folderOf(copy)).removeRecursively());
        ASSERT_EQ(::symlink("elsewhere", folderOf(copy).toLocal8Bit()), 0);
        const ScoreFileResult past = WriteAutosave();
        EXPECT_TRUE(past.ok) << past.reason;
        const std::string moved = autosaveCopyBeside();
        EXPECT_NE(moved, copy);
        EXPECT_EQ(takeAutosaveNotice(), "本次运行改为自动保存到：" + moved);
        EXPECT_NE(test::readFile(moved), "");
        EXPECT_TRUE(QDir(elsewhere).isEmpty()) << "nothing went through the link";
        ASSERT_TRUE(QFile::remove(folderOf(copy)));
        ASSERT_TRUE(QDir(elsewhere).removeRecursively());

        EXPECT_EQ(test::readHomeFile("temp.mus"), "the user's score elsewhere");
        EXPECT_TRUE(RemoveAutosaveCopy());
        EXPECT_EQ(folders().size(), taken) << "the run's own folder goes with its copy";
    }
}

// A run without a slot of its own has no autosave file: the name it sees
// is slot 0's, which its timer never writes.
TEST(AutosaveCopyTest, TheTimerOfARunWithoutASlotNeverWritesSlot0sCopy)
{
    const struct {
        const char* what;
        bool everySlotHeld;  // else the first lock file cannot be opened
    } cases[] = {
        {"every slot held by a running copy", true},
        {"the first lock file cannot be opened", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetProcessState();
        test::startModel();
        const auto others = holdSlots(c.everySlotHeld ? MaxInstanceSlots : 0);
        if (!c.everySlotHeld)
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(userDataFile("instance-0.lock"))));
        test::writeHomeFile("temp.mus", "slot 0's copy");
        ASSERT_EQ(AcquireInstanceSlot(), -1);

        auto window = std::make_unique<MainWindow>();
        window->load();
        mainTimerState().autosaveInterval = 1;
        setDocumentModified(true);
        QTest::qWait(400);
        EXPECT_EQ(test::readHomeFile("temp.mus"), "slot 0's copy");
        window.reset();
        QDir(QString::fromStdString(userDataFile("instance-0.lock"))).removeRecursively();
    }
}

}  // namespace
}  // namespace sonorel
