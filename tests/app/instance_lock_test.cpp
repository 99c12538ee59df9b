// Which copy of the program a start is: only a copy that runs holds a slot,
// whatever an earlier run left in the lock files, and only a running copy
// makes the start ask before it goes on. A lock file's name that is a link,
// a second name of a file or another user's file is left as it is, and
// the file it leads to keeps its bytes: that slot counts as taken, and the
// start says why it does not keep the settings. A start that can take no slot for
// another reason goes on without asking and says what it does not keep.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/instance_lock.h"
#include "app/startup.h"
#include "app_fixture.h"
#include "home_files.h"
#include "model/process_state.h"
#include "platform/file_places.h"
#include "platform/message_box.h"
#include "support/other_user.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

std::string lockFile(int slot)
{
    return "instance-" + std::to_string(slot) + ".lock";
}

// A copy of the program that runs: it holds its slot's lock, whatever its
// lock file says.
class RunningCopy {
public:
    RunningCopy(int slot, const std::string& lines)
    {
        fd_ = ::open(test::homeFile(lockFile(slot)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ok = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0 &&
             ::write(fd_, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
    }
    ~RunningCopy()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ok = false;

private:
    int fd_ = -1;
};

// A process id no process has: a child's, once it has ended.
pid_t endedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

std::string thisHost()
{
    return QSysInfo::machineHostName().toStdString();
}

TEST(InstanceLockTest, OnlyARunningCopyHoldsASlotAndOnlyItMakesTheStartAsk)
{
    struct Case {
        const char* what;
        // Lays out the data folder; what it returns stays alive for the start.
        std::function<std::vector<std::shared_ptr<void>>()> before;
        std::vector<int> answers;  // to the question, when it is asked
        int slot;                  // the slot the start takes
        bool asks;
        bool goesOn;
        bool unkeptTold;  // the status row says what the run does not keep
        std::string keeps = {};   // a file of the data folder that keeps its bytes
        bool bySuperuser = false;  // the case needs another user
    };
    auto leftBehind = [](const std::string& lines) {
        return [lines] {
            test::writeHomeFile(lockFile(0), lines);
            return std::vector<std::shared_ptr<void>>{};
        };
    };
    auto running = [](int held, int unopenable = -1) {
        return [held, unopenable] {
            std::vector<std::shared_ptr<void>> copies;
            for (int slot = 0; slot < held; ++slot) {
                auto copy = std::make_shared<RunningCopy>(slot, "1\nsonorel\nanother-host\n");
                EXPECT_TRUE(copy->ok);
                copies.push_back(copy);
            }
            if (unopenable >= 0)  // a folder where the lock file would be
                EXPECT_TRUE(QDir().mkpath(QString::fromStdString(test::homeFile(lockFile(unopenable)))));
            return copies;
        };
    };
    auto earlierVersionRunning = [] {
        auto lock = std::make_shared<QLockFile>(QString::fromStdString(test::homeFile(lockFile(0))));
        EXPECT_TRUE(lock->tryLock(0));
        return std::vector<std::shared_ptr<void>>{lock};
    };
    // What stands under the first lock file's name, in a data folder others
    // may write: no lock file of the user's own, never written nor followed.
    auto usersScore = [] {
        test::writeHomeFile("乐谱.mjp", "the user's score\r\n");
        EXPECT_EQ(::chmod(test::homeFile("乐谱.mjp").c_str(), 0600), 0);
    };
    auto plantedLink = [usersScore] {
        usersScore();
        EXPECT_EQ(::chmod(test::homePath().c_str(), 01777), 0);  // a sticky folder all may write
        test::makeLinkAsNobody(test::homeFile("乐谱.mjp"), test::homeFile(lockFile(0)));
        return std::vector<std::shared_ptr<void>>{};
    };
    auto secondName = [usersScore] {
        usersScore();
        EXPECT_EQ(::link(test::homeFile("乐谱.mjp").c_str(), test::homeFile(lockFile(0)).c_str()), 0);
        return std::vector<std::shared_ptr<void>>{};
    };
    auto anotherUsersLock = [] {
        EXPECT_EQ(::chmod(test::homePath().c_str(), 02777), 0);  // a folder a group shares
        test::writeHomeFile(lockFile(0), "4242\nsonorel\nanother-host\n");
        EXPECT_EQ(::chown(test::homeFile(lockFile(0)).c_str(), test::Nobody, test::NoGroup), 0);
        return std::vector<std::shared_ptr<void>>{};
    };
    const std::string deadHere = std::to_string(endedProcessId()) + "\nsonorel\n" + thisHost() + "\n";
    const Case cases[] = {
        {"no lock file", [] { return std::vector<std::shared_ptr<void>>{}; }, {}, 0, false, true, false},
        {"a crash on another host left its lock", leftBehind("4242\nsonorel\nanother-host\n"), {}, 0, false, true,
         false},
        {"a crash on this host left its lock", leftBehind(deadHere), {}, 0, false, true, false},
        {"a lock file that says nothing", leftBehind("\n\n"), {}, 0, false, true, false},
        {"a copy runs, 是", running(1), {BoxAnswer::yes}, 1, true, true, false},
        {"a copy runs, 否", running(1), {BoxAnswer::no}, -1, true, false, false},
        {"an earlier version runs, 是", earlierVersionRunning, {BoxAnswer::yes}, 1, true, true, false},
        {"every slot held by a running copy, 是", running(MaxInstanceSlots), {BoxAnswer::yes}, -1, true, true, true},
        {"the first lock file cannot be opened", running(0, 0), {}, -1, false, true, true},
        {"a copy runs, the next lock file cannot be opened, 是", running(1, 1), {BoxAnswer::yes}, -1, true, true,
         true},
        {"another user's link to a file of the user's", plantedLink, {}, 1, false, true, true, "乐谱.mjp", true},
        {"a second name of a file of the user's", secondName, {}, 1, false, true, true, "乐谱.mjp"},
        {"another user's lock file", anotherUsersLock, {}, 1, false, true, true, lockFile(0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bySuperuser && ::geteuid() != 0)
            continue;  // only the superuser can act as another user
        resetProcessState();
        QDir(QString::fromStdString(test::homePath())).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(test::homePath())));
        test::startModel();
        const auto others = c.before();
        const std::string kept = c.keeps.empty() ? std::string() : test::readHomeFile(c.keeps);
        MessageBoxAnswerer& boxes = answerMessageBoxes();
        boxes.answers.assign(c.answers.begin(), c.answers.end());

        EXPECT_EQ(TakeInstanceSlot(), c.goesOn);
        EXPECT_EQ(instanceSlot(), c.slot);
        ASSERT_EQ(boxes.asked.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(boxes.asked[0].text, messages().MsgSecondInstance.toStdString());
        }
        if (c.goesOn) {
            EXPECT_EQ(!UnkeptFilesStatus().empty(), c.unkeptTold) << UnkeptFilesStatus();
        }
        if (!c.keeps.empty()) {
            EXPECT_NE(UnkeptFilesStatus().find(test::homeFile(lockFile(0))), std::string::npos)
                << "the start names the lock file it did not use: " << UnkeptFilesStatus();
        }
        if (c.slot >= 0) {
            // The lock reads as ever: this process, this host; a copy of an
            // earlier version does not take the slot while it is held.
            QLockFile earlier(QString::fromStdString(test::homeFile(lockFile(c.slot))));
            qint64 pid = 0;
            QString host, program;
            EXPECT_TRUE(earlier.getLockInfo(&pid, &host, &program));
            EXPECT_EQ(pid, ::getpid());
            EXPECT_EQ(host.toStdString(), thisHost());
            earlier.setStaleLockTime(0);
            EXPECT_FALSE(earlier.tryLock(0));
        }
        ReleaseInstanceSlot();
        if (c.slot >= 0) {
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(test::homeFile(lockFile(c.slot)))))
                << "a slot given back leaves no lock file";
        }
        if (!c.keeps.empty()) {
            EXPECT_EQ(test::readHomeFile(c.keeps), kept) << c.keeps;
            EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(test::homeFile(lockFile(0)))))
                << "what has the first lock file's name stays";
        }
    }
}

// A data folder that cannot be written (a read-only home, a full disk):
// the start goes on without a question and says what it does not keep.
TEST(InstanceLockTest, AnUnwritableDataFolderStartsWithoutAskingAndSaysWhatIsNotKept)
{
    const QByteArray home = qgetenv("SONOREL_HOME");
    test::writeHomeFile("not-a-folder", "");
    qputenv("SONOREL_HOME", QByteArray::fromStdString(test::homeFile("not-a-folder/data")));
    test::startModel();
    MessageBoxAnswerer& boxes = answerMessageBoxes();

    EXPECT_TRUE(TakeInstanceSlot());
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(instanceSlot(), -1);
    EXPECT_FALSE(ownsSessionFiles());
    EXPECT_FALSE(ownsAutosavePath());
    const std::string status = UnkeptFilesStatus();
    EXPECT_NE(status.find("设置"), std::string::npos) << status;
    EXPECT_NE(status.find("自动保存"), std::string::npos) << status;
    EXPECT_NE(status.find(test::homeFile("not-a-folder/data")), std::string::npos) << status;
    // The system's reason in Chinese, and what to do.
    EXPECT_NE(status.find("路径中有一项不是文件夹"), std::string::npos) << status;
    EXPECT_NE(status.find("请检查"), std::string::npos) << status;
    qputenv("SONOREL_HOME", home);
}

// Something of the lock file's name that is not a regular file (a folder,
// a named pipe) is never opened for long, written to nor removed: the start
// goes on at once without a slot and names that thing, what it is and what
// to do, instead of blaming the data folder.
TEST(InstanceLockTest, ALockFileThatIsNotAFileIsNamedAndLeftAlone)
{
    const struct {
        const char* what;
        std::function<bool(const std::string&)> make;
        std::string kind;
        std::function<bool(const std::string&)> stillThere;
    } cases[] = {
        {"a folder", [](const std::string& p) { return QDir().mkpath(QString::fromStdString(p)); }, "文件夹",
         [](const std::string& p) { return QFileInfo(QString::fromStdString(p)).isDir(); }},
        {"a named pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, "命名管道",
         [](const std::string& p) {
             struct stat st {};
             return ::lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetProcessState();
        test::startModel();
        const std::string lock = test::homeFile(lockFile(0));
        QDir(QString::fromStdString(lock)).removeRecursively();
        QFile::remove(QString::fromStdString(lock));
        ASSERT_TRUE(c.make(lock));
        MessageBoxAnswerer& boxes = answerMessageBoxes();

        EXPECT_TRUE(TakeInstanceSlot());
        EXPECT_TRUE(boxes.asked.empty());
        EXPECT_EQ(instanceSlot(), -1);
        EXPECT_TRUE(c.stillThere(lock));
        const std::string status = UnkeptFilesStatus();
        EXPECT_NE(status.find("锁文件" + lock + "是一个" + c.kind), std::string::npos) << status;
        EXPECT_NE(status.find("请删除它或给它改名"), std::string::npos) << status;
        EXPECT_EQ(status.find("用户数据文件夹"), std::string::npos) << status;
        EXPECT_TRUE(lockFileIsNotAFile());
        ReleaseInstanceSlot();
        EXPECT_TRUE(c.stillThere(lock));
        QDir(QString::fromStdString(lock)).removeRecursively();
        QFile::remove(QString::fromStdString(lock));
    }
}

}  // namespace
}  // namespace sonorel
