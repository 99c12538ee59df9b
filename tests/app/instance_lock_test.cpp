// Which copy of the program a start is: only a copy that runs holds a slot,
// whatever an earlier run left in the lock files, and only a running copy
// makes the start ask before it goes on. A lock file's name that is a link,
// a second name of a file or another user's file is left as it is, and
// the file it leads to keeps its bytes: that slot counts as taken, and the
// start says why it does not keep the settings. A start that can take no slot for
// another reason goes on without asking and says what it does not keep.
// A data folder another user may write keeps nothing of the program's: the
// start makes no lock file there, writes no settings and moves no copy, and
// says which folder, why, and what to do.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <sys/xattr.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/autosave.h"
#include "app/crash_copies.h"
#include "app/instance_lock.h"
#include "app/recent_files.h"
#include "app/settings_file.h"
#include "app/startup.h"
#include "app_fixture.h"
#include "home_files.h"
#include "model/link_settings.h"
#include "model/process_state.h"
#include "platform/file_places.h"
#include "platform/message_box.h"
#include "platform/system_error_text.h"
#include "support/access_list.h"
#include "support/child_run.h"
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

// Makes the companion-program list `path` anew, naming a program.
bool writeCompanionList(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    const std::string line = "\"staff\",\"/bin/sh\"\r\n";
    const bool written = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    if (fd >= 0)
        ::close(fd);
    return written;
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
        std::string told = {};     // found in what the start tells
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
        EXPECT_EQ(::symlink(test::homeFile("乐谱.mjp").c_str(), test::homeFile(lockFile(0)).c_str()), 0);
        EXPECT_EQ(::lchown(test::homeFile(lockFile(0)).c_str(), test::Nobody, test::NoGroup), 0);
        return std::vector<std::shared_ptr<void>>{};
    };
    auto secondName = [usersScore] {
        usersScore();
        EXPECT_EQ(::link(test::homeFile("乐谱.mjp").c_str(), test::homeFile(lockFile(0)).c_str()), 0);
        return std::vector<std::shared_ptr<void>>{};
    };
    auto anotherUsersLock = [] {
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
        {"a second name of a file of the user's", secondName, {}, 1, false, true, true, "乐谱.mjp", false,
         "请删除这个锁文件（rm " + test::homeFile(lockFile(0))},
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
        EXPECT_NE(UnkeptFilesStatus().find(c.told), std::string::npos) << UnkeptFilesStatus();
        if (c.slot >= 0) {
            struct stat lock {};
            EXPECT_EQ(::stat(test::homeFile(lockFile(c.slot)).c_str(), &lock), 0);
            EXPECT_EQ(lock.st_mode & 07777, 0600u) << "the lock file is the user's alone";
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

// Two copies starting at the same moment: the other copy opens the lock
// file this start has just made, by its name, and takes its lock first.
// This start leaves the file to it (only the copy that holds a lock file's
// lock removes it), so a third start finds slot 0 held instead of making a
// lock file of its own there and sharing the slot's settings and autosave.
TEST(InstanceLockTest, ALockFileAnotherCopyLockedFirstIsLeftToIt)
{
    test::startModel();
    static int otherCopy;
    otherCopy = -1;
    instanceLockCalls().lock = [](int fd, int operation) {
        if (otherCopy < 0) {
            otherCopy = ::open(test::homeFile(lockFile(0)).c_str(), O_RDWR | O_CLOEXEC);
            if (otherCopy < 0 || ::flock(otherCopy, LOCK_EX | LOCK_NB) != 0)
                return -1;
        }
        return ::flock(fd, operation);
    };
    EXPECT_EQ(AcquireInstanceSlot(), 1);
    EXPECT_TRUE(anotherCopyRuns());
    struct stat held {}, named {};
    ASSERT_EQ(::fstat(otherCopy, &held), 0);
    ASSERT_EQ(::lstat(test::homeFile(lockFile(0)).c_str(), &named), 0) << "the other copy's lock file stays";
    EXPECT_EQ(named.st_ino, held.st_ino);
    ReleaseInstanceSlot();

    instanceLockCalls().lock = ::flock;  // a third start, as any
    EXPECT_EQ(AcquireInstanceSlot(), 1) << "slot 0 is the other copy's";
    EXPECT_TRUE(anotherCopyRuns());
    ReleaseInstanceSlot();
    ::close(otherCopy);
}

// A file system without a lock service (NFS without it) gives no lock at
// all: the start takes no slot and leaves no lock file it made.
TEST(InstanceLockTest, ALockFileNoLockCanBeHadOnIsNotLeft)
{
    test::startModel();
    instanceLockCalls().lock = [](int, int) {
        errno = ENOLCK;
        return -1;
    };
    EXPECT_EQ(AcquireInstanceSlot(), -1);
    EXPECT_FALSE(anotherCopyRuns());
    EXPECT_NE(instanceSlotProblem().find(SystemErrorText(ENOLCK)), std::string::npos) << instanceSlotProblem();
    EXPECT_EQ(QDir(QString::fromStdString(test::homePath())).entryList({"instance-*"}, QDir::AllEntries | QDir::System),
              QStringList());
    ReleaseInstanceSlot();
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

// A data folder another user may write: a folder all may write (sticky or
// not), one a group that holds another user may write, one whose access
// list lets another user write, one of another owner. The start makes no
// lock file there and takes no slot, so nothing of the program's is
// written or moved there (settings, lists, the autosave copy, crash
// copies): another user's links lead nowhere, and the start says which
// folder, why, and what to do. A private folder, and one a group of the
// user's alone may write, are used as ever.
TEST(InstanceLockTest, ADataFolderAnotherUserMayWriteKeepsNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can act as another user";
    const std::string home = test::homePath();
    // The other user; a member of this group as well, as the system has it,
    // where a case names one.
    gid_t othersGroup = 0;
    auto asNobody = [&othersGroup](const std::function<bool()>& work) {
        ASSERT_EQ(test::runInChild([&] { return test::becomeNobodyAlsoIn(othersGroup) && work(); },
                                   std::chrono::seconds(20)),
                  test::ChildEnd::passed);
    };
    // The user's private file, in a folder of the user's alone.
    const std::string secret = home + "/private/secret";
    auto linkAsNobody = [&](const std::string& name) {
        asNobody([&] { return ::symlink(secret.c_str(), (home + "/" + name).c_str()) == 0; });
    };
    // A group the user database does not know, and one it knows with no
    // member the user is found in.
    constexpr gid_t UnknownGroup = 54321;
    ASSERT_EQ(::getgrgid(UnknownGroup), nullptr);
    const gid_t groupWithoutTheUser = test::groupWithoutMembers();
    ASSERT_NE(groupWithoutTheUser, 0u) << "no group without members here";
    const std::string probesMade = ".owner-probe-" + std::to_string(::getpid()) + "-";
    const struct {
        const char* what;
        std::function<void()> lay;  // lays out the data folder
        std::string why;            // the reason told; "" for a folder that is used
        bool ownersAdvice = true;   // the user owns the folder: chmod makes it private
        gid_t othersGroup = 0;      // a group the other user is in as well
    } cases[] = {
        {"a sticky folder all may write, with another user's lock file link and slot folder",
         [&] {
             ASSERT_EQ(::chmod(home.c_str(), 01777), 0);
             linkAsNobody(lockFile(0));
             asNobody([&] {
                 return ::mkdir((home + "/instance-1").c_str(), 0777) == 0 &&
                        ::chmod((home + "/instance-1").c_str(), 0777) == 0 &&
                        ::symlink(secret.c_str(), (home + "/instance-1/temp.mus").c_str()) == 0;
             });
         },
         "所有用户都能写入它"},
        {"a folder a group that holds another user may write, with that user's links to settings files",
         [&] {
             ASSERT_EQ(::chown(home.c_str(), 0, test::NoGroup), 0);
             ASSERT_EQ(::chmod(home.c_str(), 02770), 0);
             linkAsNobody(SettingsFileName);
             linkAsNobody(RecentFilesFileName);
         },
         "组"},
        {"a sticky folder all may write, with another user's link to a folder of the user's holding a copy",
         [&] {
             ASSERT_EQ(::chmod(home.c_str(), 01777), 0);
             test::writeHomeFile("private/temp.mus", "the user's private score");
             asNobody([&] { return ::symlink((home + "/private").c_str(), (home + "/autosave-x").c_str()) == 0; });
         },
         "所有用户都能写入它"},
        {"an access list that lets another user write",
         [&] {
             const std::string list = test::accessListBytes(
                 {{0x01, 7}, {0x02, 7, test::Nobody}, {0x04, 0}, {0x10, 7}, {0x20, 0}});
             ASSERT_EQ(::setxattr(home.c_str(), "system.posix_acl_access", list.data(), list.size(), 0), 0);
         },
         "访问控制列表让用户nobody"},
        {"a folder of another owner", [&] { ASSERT_EQ(::chown(home.c_str(), test::Nobody, test::NoGroup), 0); },
         "属于别的用户（nobody）", false},
        {"another user's folder all may write, with the names of the owner probe made beforehand",
         [&] {
             ASSERT_EQ(::chown(home.c_str(), test::Nobody, test::NoGroup), 0);
             ASSERT_EQ(::chmod(home.c_str(), 0777), 0);
             asNobody([&] {
                 for (int n = 0; n < 100; ++n)
                     if (::mknod((home + "/" + probesMade + std::to_string(n)).c_str(), S_IFREG | 0644, 0) != 0)
                         return false;
                 return true;
             });
         },
         "属于别的用户（nobody）", false},
        {"a folder a group the user database does not know may write, with links of a user the system put in it",
         [&] {
             ASSERT_EQ(::chown(home.c_str(), 0, UnknownGroup), 0);
             ASSERT_EQ(::chmod(home.c_str(), 02770), 0);
             linkAsNobody(SettingsFileName);
             linkAsNobody("temp.mus");
         },
         "查不到这个组", true, UnknownGroup},
        {"a folder a group may write in which the user is not found",
         [&] {
             ASSERT_EQ(::chown(home.c_str(), 0, groupWithoutTheUser), 0);
             ASSERT_EQ(::chmod(home.c_str(), 02770), 0);
             linkAsNobody(SettingsFileName);
         },
         "找不到您", true, groupWithoutTheUser},
        {"a private folder", [] {}, ""},
        {"a folder a group of the user's alone may write",
         [&] {
             ASSERT_EQ(::chown(home.c_str(), 0, 0), 0);
             ASSERT_EQ(::chmod(home.c_str(), 02770), 0);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        othersGroup = c.othersGroup;
        resetProcessState();
        QDir(QString::fromStdString(home)).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home)));
        ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((home + "/private").c_str(), 0700), 0);
        test::writeHomeFile("private/secret", "the user's private file");
        ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
        test::startModel();
        c.lay();
        // A companion program named in the folder: by the user in a folder
        // that is used, by the other user in one that is not.
        auto writeLinks = [&] { return writeCompanionList(home + "/" + LinkSettingsFileName); };
        if (c.why.empty())
            ASSERT_TRUE(writeLinks());
        else
            asNobody(writeLinks);
        MessageBoxAnswerer& boxes = answerMessageBoxes();

        EXPECT_TRUE(TakeInstanceSlot());
        EXPECT_TRUE(boxes.asked.empty());
        LoadLinkSettings();
        EXPECT_EQ(linkSettings().staffProgram.configured(), c.why.empty()) << "the folder's links.ini is read";
        const std::string status = UnkeptFilesStatus();
        std::string why;
        if (c.why.empty()) {
            EXPECT_EQ(instanceSlot(), 0);
            EXPECT_EQ(status, "");
            EXPECT_TRUE(Saveini(&why)) << why;
            EXPECT_NE(test::readHomeFile(SettingsFileName), "<missing>");
        } else {
            EXPECT_EQ(instanceSlot(), -1);
            EXPECT_FALSE(ownsSessionFiles());
            EXPECT_FALSE(ownsAutosavePath());
            for (const std::string& told :
                 {std::string("本次运行不保存设置，也不自动保存乐谱"), "用户数据文件夹" + home, c.why})
                EXPECT_NE(status.find(told), std::string::npos) << told << " in " << status;
            // Only the owner can make the folder private.
            EXPECT_EQ(status.find("chmod 700 " + home) != std::string::npos, c.ownersAdvice) << status;
            EXPECT_EQ(status.find("chmod") != std::string::npos, c.ownersAdvice) << status;
            for (int slot = 0; slot < MaxInstanceSlots; ++slot) {
                struct stat lock {};
                EXPECT_FALSE(::lstat(test::homeFile(lockFile(slot)).c_str(), &lock) == 0 && lock.st_uid == 0)
                    << "no lock file made: " << lockFile(slot);
            }
            // Nothing of the data folder is written, even by a later write
            // of the settings or of the recent list.
            EXPECT_FALSE(Saveini(&why));
            EXPECT_FALSE(Savefilechange(home + "/乐谱.mjp", &why));
            EXPECT_NE(why.find(test::homeFile(RecentFilesFileName)), std::string::npos) << why;
            EXPECT_TRUE(SettleOtherCrashCopies().empty());
        }
        EXPECT_EQ(test::readHomeFile("private/secret"), "the user's private file");
        if (QFileInfo::exists(QString::fromStdString(home + "/private/temp.mus"))) {
            EXPECT_EQ(test::readHomeFile("private/temp.mus"), "the user's private score");
        }
        EXPECT_TRUE(QDir(QString::fromStdString(home)).entryList({"autosave-*.mus"}).isEmpty());
        ReleaseInstanceSlot();
        ::removexattr(home.c_str(), "system.posix_acl_access");
        ASSERT_EQ(::chown(home.c_str(), 0, 0), 0);
    }
}

// A folder of another owner that the user cannot write (nor can a file be
// made in it to show that it is the user's: a read-only mount is the
// same): nothing tells that the folder is the user's, so it is another's,
// for reading as for writing. The start says whose folder it is and gives
// no chmod advice, and the companion programs another user named there are
// not offered.
TEST(InstanceLockTest, AFolderOfAnotherOwnerTheUserCannotWriteIsNotRead)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can act as another user";
    const std::string home = test::homePath();
    ASSERT_EQ(::chmod(home.c_str(), 0755), 0);
    test::writeHomeFile(LinkSettingsFileName, "\"staff\",\"/bin/sh\"\r\n");
    ASSERT_EQ(::chmod(test::homeFile(LinkSettingsFileName).c_str(), 0644), 0);
    test::startModel();
    const test::ChildEnd end = test::runInChild(
        [] {
            if (!test::becomeNobody())
                return false;
            AcquireInstanceSlot();
            LoadLinkSettings();
            const std::string status = UnkeptFilesStatus();
            std::fprintf(stderr, "%s\n", status.c_str());
            return instanceSlot() == -1 && !linkSettings().staffProgram.configured() &&
                   status.find("不是您自己的文件夹（它属于别的用户（root）") != std::string::npos &&
                   status.find("chmod") == std::string::npos && !readUserDataFile(LinkSettingsFileName);
        },
        std::chrono::seconds(20));
    EXPECT_EQ(end, test::ChildEnd::passed);
}

// What a run keeps after its data folder was removed and something it may
// not use was put at the name: nothing. No autosave, settings or list is
// written there, the run gives its slot up, and says once why.
void expectNothingKeptAfterTheFolderWent(const std::string& home, const std::string& why)
{
    struct stat before {};
    ASSERT_EQ(::lstat(home.c_str(), &before), 0);
    EXPECT_FALSE(WriteAutosave().ok);
    std::string error;
    EXPECT_FALSE(Saveini(&error));
    EXPECT_FALSE(Savefilechange(home + "/乐谱.mjp", &error));
    EXPECT_FALSE(readUserDataFile(LinkSettingsFileName));
    EXPECT_EQ(instanceSlot(), -1);
    EXPECT_FALSE(ownsSessionFiles());
    EXPECT_FALSE(ownsAutosavePath());
    EXPECT_TRUE(SettleOtherCrashCopies().empty());
    const std::string news = takeUserDataFolderNews();
    for (const std::string& told : {"用户数据文件夹" + home + "在本次运行中被删除或换掉了", std::string("不自动保存乐谱"), why})
        EXPECT_NE(news.find(told), std::string::npos) << told << " in " << news;
    EXPECT_EQ(takeUserDataFolderNews(), "") << "told once";
    struct stat after {};
    ASSERT_EQ(::lstat(home.c_str(), &after), 0);
    if (S_ISDIR(after.st_mode)) {
        EXPECT_EQ(QDir(QString::fromStdString(home))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList())
            << "nothing of the user's is written in the other user's folder";
    }
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, test::Nobody);
}

// A data folder of the user's alone that another user could write before
// (or one put in its place after the start): nothing of another user's in
// it is read, followed, written, moved or removed, and the start names it
// once and says to remove it. The files the program makes there are the
// user's alone whatever the folder's default access list gives, and the
// folder the start opened is the one used for the run: a rename of it
// after the start changes nothing. A folder removed while the program runs
// is made again by the program, with its lock, where nothing stands at the
// name; where anything else stands there, the run keeps nothing there.
TEST(InstanceLockTest, InTheUsersOwnDataFolderNothingOfAnotherUsersIsUsed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can act as another user";
    const std::string home = test::homePath();
    const std::string moved = home + ".moved";
    const QString workingFolder = QDir::currentPath();
    auto asNobody = [](const std::function<bool()>& work) {
        ASSERT_EQ(test::runInChild([&] { return test::becomeNobody() && work(); }, std::chrono::seconds(20)),
                  test::ChildEnd::passed);
    };
    // The user's private files, in a folder of the user's alone beside the
    // data folder.
    const std::string secrets = home + ".private";
    const std::string secret = secrets + "/secret";
    auto planted = [&](const std::string& folder, const std::string& name) {
        asNobody([&] { return ::symlink(secret.c_str(), (folder + "/" + name).c_str()) == 0; });
    };
    auto writtenAsNobody = [&](const std::string& path) { asNobody([&] { return writeCompanionList(path); }); };
    // What another user may still do with a file the program made.
    auto nobodyMayWrite = [&](const std::string& path) {
        return test::runInChild([&] { return test::becomeNobody() && ::open(path.c_str(), O_WRONLY) >= 0; },
                                std::chrono::seconds(20)) == test::ChildEnd::passed;
    };
    const struct {
        const char* what;
        std::function<void()> lay;         // lays out the data folder
        std::function<void()> afterStart;  // what another user does while the program runs
        std::vector<std::string> foreign;  // what the start names
        std::function<void()> check;
    } cases[] = {
        {"a folder all could write, made private after another user put links and a companion list in it",
         [&] {
             ASSERT_EQ(::chmod(home.c_str(), 01777), 0);
             ASSERT_EQ(::mkdir((home + "/instance-1").c_str(), 0777), 0);
             ASSERT_EQ(::chmod((home + "/instance-1").c_str(), 0777), 0);
             for (const char* name : {SettingsFileName, RecentFilesFileName, "temp.mus", "instance-1/temp.mus"})
                 planted(home, name);
             writtenAsNobody(home + "/" + LinkSettingsFileName);
             ASSERT_EQ(::chmod((home + "/instance-1").c_str(), 0700), 0);
             ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
         },
         [] {},
         {"instance-1/temp.mus", SettingsFileName, LinkSettingsFileName, RecentFilesFileName, "temp.mus"},
         [&] {
             std::string why;
             EXPECT_FALSE(Saveini(&why));
             EXPECT_NE(why.find(test::homeFile(SettingsFileName)), std::string::npos) << why;
             EXPECT_FALSE(Savefilechange(home + "/乐谱.mjp", &why));
             EXPECT_FALSE(AutosaveCopyExists());
             EXPECT_TRUE(SettleOtherCrashCopies().empty());
             // The autosave goes on in a folder of the run's own.
             EXPECT_TRUE(WriteAutosave().ok);
             const QStringList own =
                 QDir(QString::fromStdString(home)).entryList({"autosave-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
             ASSERT_EQ(own.size(), 1);
             EXPECT_NE(test::readHomeFile(own[0].toStdString() + "/temp.mus"), "<missing>");
             for (const char* name : {SettingsFileName, RecentFilesFileName, "temp.mus", "instance-1/temp.mus"}) {
                 struct stat link {};
                 EXPECT_TRUE(::lstat(test::homeFile(name).c_str(), &link) == 0 && S_ISLNK(link.st_mode))
                     << name << " stays another user's link";
             }
         }},
        {"a folder whose default access list gives another user the files made in it",
         [&] {
             ASSERT_EQ(::chmod(home.c_str(), 0750), 0);
             const std::string list = test::accessListBytes(
                 {{0x01, 7}, {0x02, 5, test::Nobody}, {0x04, 5}, {0x10, 5}, {0x20, 0}});
             const std::string defaults = test::accessListBytes(
                 {{0x01, 7}, {0x02, 7, test::Nobody}, {0x04, 5}, {0x10, 7}, {0x20, 0}});
             ASSERT_EQ(::setxattr(home.c_str(), "system.posix_acl_access", list.data(), list.size(), 0), 0);
             ASSERT_EQ(::setxattr(home.c_str(), "system.posix_acl_default", defaults.data(), defaults.size(), 0), 0);
         },
         [] {},
         {},
         [&] {
             std::string why;
             EXPECT_TRUE(Saveini(&why)) << why;
             EXPECT_TRUE(Savefilechange(home + "/乐谱.mjp", &why)) << why;
             for (const std::string& name : {std::string(SettingsFileName), std::string(MoreSettingsFileName),
                                             std::string(RecentFilesFileName), lockFile(0)}) {
                 EXPECT_NE(test::readHomeFile(name), "<missing>") << name;
                 EXPECT_FALSE(nobodyMayWrite(test::homeFile(name))) << name << " is the user's alone";
             }
         }},
        {"the folder renamed away after the start, another user's folder with links put in its place",
         [] {},
         [&] {
             ASSERT_EQ(::rename(home.c_str(), moved.c_str()), 0);
             ASSERT_EQ(::mkdir(home.c_str(), 0777), 0);
             ASSERT_EQ(::chmod(home.c_str(), 0777), 0);
             ASSERT_EQ(::chown(home.c_str(), test::Nobody, test::NoGroup), 0);
             for (const char* name : {SettingsFileName, "temp.mus"})
                 planted(home, name);
             writtenAsNobody(home + "/" + LinkSettingsFileName);
         },
         {},
         [&] {
             std::string why;
             EXPECT_TRUE(Saveini(&why)) << why;
             EXPECT_TRUE(WriteAutosave().ok);
             for (const char* name : {SettingsFileName, "temp.mus"}) {
                 struct stat kept {};
                 EXPECT_TRUE(::lstat((moved + "/" + name).c_str(), &kept) == 0 && S_ISREG(kept.st_mode))
                     << name << " is written in the folder the start opened";
             }
             ReleaseInstanceSlot();
             EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(moved + "/" + lockFile(0))));
             QDir(QString::fromStdString(home)).removeRecursively();
             ASSERT_EQ(::rename(moved.c_str(), home.c_str()), 0);
         }},
        {"a data folder named from the working folder, renamed away after the start, another user's folder put "
         "in its place",
         [&] {
             test::writeHomeFile("temp.mus", "a killed run's copy");
             ASSERT_TRUE(QDir::setCurrent(QFileInfo(QString::fromStdString(home)).path()));
             qputenv("SONOREL_HOME", QFileInfo(QString::fromStdString(home)).fileName().toUtf8());
         },
         [&] {
             ASSERT_EQ(::rename(home.c_str(), moved.c_str()), 0);
             ASSERT_EQ(::mkdir(home.c_str(), 0777), 0);
             ASSERT_EQ(::chmod(home.c_str(), 0777), 0);
             ASSERT_EQ(::chown(home.c_str(), test::Nobody, test::NoGroup), 0);
         },
         {},
         [&] {
             // The killed run's copy is kept aside, and the run autosaves
             // beside a name of a file of the user's elsewhere, in the
             // folder the start opened.
             const KeptAsideCopy kept = KeepAutosaveCopyAside();
             EXPECT_TRUE(kept.ok) << kept.reason;
             {
                 std::ofstream out(moved + "/乐谱.mjp", std::ios::binary);
                 out << "the user's score elsewhere";
             }
             ASSERT_EQ(::link((moved + "/乐谱.mjp").c_str(), (moved + "/temp.mus").c_str()), 0);
             EXPECT_TRUE(WriteAutosave().ok);
             const auto ownEntries = [](const std::string& folder, QDir::Filters kind) {
                 return QDir(QString::fromStdString(folder)).entryList({"autosave-*"}, kind | QDir::NoDotAndDotDot);
             };
             EXPECT_EQ(ownEntries(home, QDir::AllEntries), QStringList()) << "nothing goes to the old name";
             const QStringList keptAside = ownEntries(moved, QDir::Files), own = ownEntries(moved, QDir::Dirs);
             ASSERT_EQ(keptAside.size(), 1);
             EXPECT_EQ(test::readFile(moved + "/" + keptAside[0].toStdString()), "a killed run's copy");
             ASSERT_EQ(own.size(), 1);
             EXPECT_NE(test::readFile(moved + "/" + own[0].toStdString() + "/temp.mus"), "");
             ReleaseInstanceSlot();
             QDir(QString::fromStdString(home)).removeRecursively();
             ASSERT_EQ(::rename(moved.c_str(), home.c_str()), 0);
         }},
        {"the folder removed with a score typed, another user's folder all may write made at its name",
         [] {},
         [&] {
             ASSERT_TRUE(WriteAutosave().ok);
             ASSERT_TRUE(QDir(QString::fromStdString(home)).removeRecursively());
             asNobody([&] { return ::mkdir(home.c_str(), 0777) == 0 && ::chmod(home.c_str(), 0777) == 0; });
         },
         {},
         [&] { expectNothingKeptAfterTheFolderWent(home, "不是您自己的文件夹（它属于别的用户（nobody））"); }},
        {"the folder removed, another user's file put at its name",
         [] {},
         [&] {
             ASSERT_TRUE(WriteAutosave().ok);
             ASSERT_TRUE(QDir(QString::fromStdString(home)).removeRecursively());
             asNobody([&] { return writeCompanionList(home); });
         },
         {},
         [&] {
             expectNothingKeptAfterTheFolderWent(home, "不在了，也无法重新建立");
             EXPECT_EQ(::unlink(home.c_str()), 0);
         }},
        {"the folder removed with a score typed, and nothing put at its name",
         [] {},
         [&] {
             ASSERT_TRUE(WriteAutosave().ok);
             ASSERT_TRUE(QDir(QString::fromStdString(home)).removeRecursively());
         },
         {},
         [&] {
             // The program makes its folder again, the user's alone, and
             // takes its slot's lock there before anything else.
             EXPECT_TRUE(WriteAutosave().ok);
             struct stat folder {};
             ASSERT_EQ(::stat(home.c_str(), &folder), 0);
             EXPECT_EQ(folder.st_mode & 07777, 0700u);
             EXPECT_EQ(instanceSlot(), 0);
             EXPECT_NE(test::readHomeFile("temp.mus"), "<missing>");
             const int lock = ::open(test::homeFile(lockFile(0)).c_str(), O_RDONLY | O_CLOEXEC);
             ASSERT_GE(lock, 0) << "the slot's lock file is made again";
             EXPECT_NE(::flock(lock, LOCK_EX | LOCK_NB), 0) << "a second start finds slot 0 held";
             EXPECT_EQ(errno, EWOULDBLOCK);
             ::close(lock);
             std::string why;
             EXPECT_TRUE(Saveini(&why)) << why;
             EXPECT_EQ(takeUserDataFolderNews(), "");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetProcessState();
        for (const std::string& folder : {home, moved, secrets})
            QDir(QString::fromStdString(folder)).removeRecursively();
        ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(secrets.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(secrets.c_str(), 0755), 0);  // the other user reaches it, and may not write in it
        {
            std::ofstream out(secret, std::ios::binary);
            out << "the user's private file";
        }
        ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
        test::startModel();
        c.lay();
        MessageBoxAnswerer& boxes = answerMessageBoxes();

        EXPECT_TRUE(TakeInstanceSlot());
        EXPECT_TRUE(boxes.asked.empty());
        EXPECT_EQ(instanceSlot(), 0);
        EXPECT_EQ(UnkeptFilesStatus(), "");
        const std::string told = ForeignDataEntriesText();
        if (c.foreign.empty()) {
            EXPECT_EQ(told, "");
        } else {
            EXPECT_EQ(foreignDataEntries(), c.foreign);
            for (const std::string& name : c.foreign)
                EXPECT_NE(told.find(" " + home + "/" + name), std::string::npos) << name << " in " << told;
            EXPECT_NE(told.find("请确认后删除它们（rm -r "), std::string::npos) << told;
        }
        c.afterStart();
        LoadLinkSettings();
        EXPECT_FALSE(linkSettings().staffProgram.configured()) << "another user's links.ini is not read";
        c.check();
        qputenv("SONOREL_HOME", QByteArray::fromStdString(home));
        QDir::setCurrent(workingFolder);
        EXPECT_EQ(test::readFile(secret), "the user's private file");
        ReleaseInstanceSlot();
        ::removexattr(home.c_str(), "system.posix_acl_access");
        ::removexattr(home.c_str(), "system.posix_acl_default");
    }
    QDir(QString::fromStdString(secrets)).removeRecursively();
}

// A file system that shows every file as one user's (FAT or CIFS mounted
// with uid=, NFS squashing every user): the lock file the start makes is
// its own whatever owner it shows, and so is one an earlier run left with
// that owner; the run keeps its settings, and gives its slot back leaving
// no lock file.
TEST(InstanceLockTest, AFolderShowingEveryFileWithOneOwnerKeepsTheSettings)
{
    for (const bool leftBehind : {false, true}) {
        SCOPED_TRACE(leftBehind ? "a lock file a crash left" : "no lock file");
        resetProcessState();
        fileOwnerView().shownOwner = [](const struct stat&) { return ::geteuid() + 1; };
        QDir(QString::fromStdString(test::homePath())).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(test::homePath())));
        test::startModel();
        if (leftBehind)
            test::writeHomeFile(lockFile(0), "4242\nsonorel\nanother-host\n");
        MessageBoxAnswerer& boxes = answerMessageBoxes();

        EXPECT_TRUE(TakeInstanceSlot());
        EXPECT_TRUE(boxes.asked.empty());
        EXPECT_EQ(instanceSlot(), 0);
        EXPECT_TRUE(ownsSessionFiles());
        EXPECT_EQ(UnkeptFilesStatus(), "");
        std::string why;
        EXPECT_TRUE(Saveini1(&why)) << why;
        ReleaseInstanceSlot();
        EXPECT_EQ(QDir(QString::fromStdString(test::homePath())).entryList({"instance-*"}, QDir::AllEntries | QDir::System),
                  QStringList());
        EXPECT_NE(test::readHomeFile(SettingsFileName), "<missing>");
    }
}

}  // namespace
}  // namespace sonorel
