// Every autosave copy that earlier runs left and no running copy holds is
// reopened or named at the next start, with where it is and when it was
// written: the copies of further copies of the program killed together
// with the first, the copies a run wrote into a folder of its own, and
// those a start without a slot of its own finds.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QFileInfo>
#include <QLockFile>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/app_services.h"
#include "app/instance_lock.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "app_fixture.h"
#include "home_files.h"
#include "model/process_state.h"
#include "model/score_file.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "platform/file_places.h"
#include "platform/message_box.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

// A score titled `title`, written to `name` in the data folder at `written`.
void writeCopy(const std::string& name, const std::string& title, const QDateTime& written)
{
    const std::string path = test::homeFile(name);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath()));
    test::startModel();
    scoreHeader().scoreTitle = title;
    ASSERT_TRUE(SaveScoreFile(path).ok);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
}

std::string titleOf(const std::string& name)
{
    if (!LoadScoreFile(test::homeFile(name)).ok)
        return "<unreadable>";
    return scoreHeader().scoreTitle;
}

TEST(CrashCopiesTest, EveryCopyNoRunningCopyHoldsIsReopenedOrNamed)
{
    const QDateTime first(QDate(2026, 1, 2), QTime(3, 4, 5)), second(QDate(2026, 1, 2), QTime(3, 4, 9));
    const struct {
        const char* what;
        std::map<std::string, std::string> copies;  // file in the data folder -> title
        bool crashed;                               // the settings file says slot 0's run did not end
        bool slot1Runs;                             // a second copy runs and holds slot 1
        bool noSlot;                                // the start can take no slot (the lock file is a folder)
        std::string reopened;                       // the title the start opens; "" for a new score
        // Each copy named: where it is after the start, the time shown.
        std::map<std::string, std::string> named;
        std::map<std::string, std::string> after;  // file -> title, after the start
        std::map<std::string, std::string> links = {};  // a link in the data folder -> what it leads to
    } cases[] = {
        {"two copies killed together: the first's reopened, the second's named and kept aside",
         {{"temp.mus", "第一个副本"}, {"instance-1/temp.mus", "第二个副本"}},
         true, false, false, "第一个副本",
         {{"instance-1/autosave-20260102-030409.mus", "2026-01-02 03:04:09"}},
         {{"temp.mus", "第一个副本"}, {"instance-1/autosave-20260102-030409.mus", "第二个副本"}}},
        {"a further copy that still runs keeps its copy, unnamed",
         {{"temp.mus", "第一个副本"}, {"instance-1/temp.mus", "第二个副本"}},
         true, true, false, "第一个副本",
         {},
         {{"temp.mus", "第一个副本"}, {"instance-1/temp.mus", "第二个副本"}}},
        {"a copy written into a folder of its own, after a second crash",
         {{"temp.mus", "第一个副本"}, {"autosave-20260102-030405/temp.mus", "改存别处的副本"}},
         true, false, false, "第一个副本",
         {{"autosave-20260102-030409.mus", "2026-01-02 03:04:09"}},
         {{"temp.mus", "第一个副本"}, {"autosave-20260102-030409.mus", "改存别处的副本"}}},
        {"a start without a slot names the copies where they are",
         {{"temp.mus", "第一个副本"}, {"instance-2/temp.mus", "第三个副本"}},
         true, false, true, "",
         {{"temp.mus", "2026-01-02 03:04:05"}, {"instance-2/temp.mus", "2026-01-02 03:04:09"}},
         {{"temp.mus", "第一个副本"}, {"instance-2/temp.mus", "第三个副本"}}},
        {"links with the names of a further slot's folder and of a folder written aside are not followed",
         {{"temp.mus", "第一个副本"}, {"elsewhere/temp.mus", "别处的乐谱"}, {"away/temp.mus", "另一处的乐谱"}},
         true, false, false, "第一个副本",
         {},
         {{"temp.mus", "第一个副本"}, {"elsewhere/temp.mus", "别处的乐谱"}, {"away/temp.mus", "另一处的乐谱"}},
         {{"instance-1", "elsewhere"}, {"autosave-20260102-030406", "away"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetProcessState();
        QDir home(QString::fromStdString(test::homePath()));
        for (const QString& name : home.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            QFileInfo(home.filePath(name)).isDir() ? (void)QDir(home.filePath(name)).removeRecursively()
                                                    : (void)QFile::remove(home.filePath(name));
        for (const auto& [name, title] : c.copies)
            writeCopy(name, title, name == "temp.mus" ? first : second);
        std::unique_ptr<QLockFile> slot1;
        if (c.slot1Runs) {
            slot1 = std::make_unique<QLockFile>(QString::fromStdString(test::homeFile("instance-1.lock")));
            ASSERT_TRUE(slot1->tryLock(0));
        }
        if (c.noSlot)
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(test::homeFile("instance-0.lock"))));
        for (const auto& [link, target] : c.links) {
            ASSERT_EQ(::symlink(target.c_str(), test::homeFile(link).c_str()), 0) << link;
        }

        test::startModel();
        settings()[S::sessionRunningMarker] = c.crashed ? 1 : 0;
        MessageBoxAnswerer& boxes = answerMessageBoxes();
        ASSERT_EQ(AcquireInstanceSlot(), c.noSlot ? -1 : 0);
        auto window = std::make_unique<MainWindow>();
        window->load();
        appServices().showNewScoreWizard = [] {};
        OpenFirstContent(*window, "");

        std::vector<std::string> told;
        for (const AskedBox& box : boxes.asked)
            told.push_back(box.text);
        if (!c.reopened.empty()) {
            ASSERT_FALSE(told.empty());
            // Named as the other copies are: where it is, and when it was written.
            EXPECT_EQ(told.front(), messages().MsgRecovered.toStdString() + "\n" + test::homeFile("temp.mus") +
                                        "（自动保存于 2026-01-02 03:04:05）");
            EXPECT_EQ(scoreHeader().scoreTitle, c.reopened);
            told.erase(told.begin());
        }
        if (c.named.empty()) {
            EXPECT_TRUE(told.empty()) << told.front();
        } else {
            EXPECT_EQ(told.size(), 1u);
            const std::string box = told.empty() ? std::string() : told[0];
            for (const auto& [name, time] : c.named)
                EXPECT_NE(box.find(test::homeFile(name) + "（自动保存于 " + time + "）"), std::string::npos) << box;
            EXPECT_NE(box.find("调入旧曲"), std::string::npos) << box;
        }
        window.reset();
        std::map<std::string, std::string> after;
        QDirIterator files(home.path(), {"*.mus"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const std::string path = files.next().toStdString();
            after[path.substr(test::homePath().size() + 1)] = "";
        }
        for (auto& [name, title] : after)
            title = titleOf(name);
        EXPECT_EQ(after, c.after);
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(test::homeFile("autosave-20260102-030405"))))
            << "a folder whose copy went aside goes too";
        ReleaseInstanceSlot();
        QDir(QString::fromStdString(test::homeFile("instance-0.lock"))).removeRecursively();
    }
}

}  // namespace
}  // namespace sonorel
