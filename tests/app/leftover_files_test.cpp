// Temporary files that saves killed on the way left in the user data
// folder go at the next start, unless another copy of the program runs
// (it may be saving); nothing else in the folder goes: not the user's own
// copies of the program's files, whatever they are named, not a file of a
// save under way, and nothing a link leads to.

#include "app/leftover_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/instance_lock.h"
#include "home_files.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

QStringList filesBelowHome()
{
    QStringList files;
    const QDir home(QString::fromStdString(test::homePath()));
    for (const QString& name : home.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (!name.endsWith(QStringLiteral(".lock")))
            files << name;
    for (const QString& name : home.entryList({QStringLiteral("instance-*")}, QDir::Dirs, QDir::Name))
        for (const QString& file : QDir(home.filePath(name)).entryList(QDir::Files, QDir::Name))
            files << name + "/" + file;
    return files;
}

// What lies in the data folder at the start: each file, whether it was
// last written an hour ago or just now, and whether the start removes it.
struct Laid {
    const char* name;
    bool old;
    bool goes;
};

const Laid laid[] = {
    {"kelv.ini", true, false},
    {"temp.mus", true, false},
    {"kelv.ini.sonorel-q7Xk2Z.tmp", true, true},  // a killed save's
    {"instance-2/temp.mus.sonorel-Ab12Cd.tmp", true, true},
    {"kelv.ini.sonorel-Fr3shQ.tmp", false, false},  // a save under way in a copy that starts meanwhile
    // The user's copies, whatever their names.
    {"midi3.backup", true, false},
    {"kelv.ini.backup", true, false},
    {"zdy1.201501", true, false},
    {"temp.mus.backup", true, false},
    {"savefilew.ini.before", true, false},
    {"temp.mus.q7Xk2Z", true, false},
    {"notes.txt.q7Xk2Z", true, false},
    {"kelv.ini.sonorel-q7X.tmp", true, false},
    // Behind a link named as a further copy's folder.
    {"elsewhere/temp.mus.sonorel-Ab12Cd.tmp", true, false},
};

void layOutLeftovers()
{
    for (const char* folder : {"instance-2", "elsewhere", "temp.mus.sonorel-Ab12Cd.tmp"})  // the last a folder: stays
        QDir().mkpath(QString::fromStdString(test::homeFile(folder)));
    ASSERT_EQ(::symlink("elsewhere", test::homeFile("instance-5").c_str()), 0);
    const struct timespec anHourAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    for (const Laid& file : laid) {
        test::writeHomeFile(file.name, "x");
        if (file.old) {
            ASSERT_EQ(::utimensat(AT_FDCWD, test::homeFile(file.name).c_str(), anHourAgo, 0), 0) << file.name;
        }
    }
}

TEST(LeftoverFiles, TheStartClearsOnlyItsOwnTemporaryFiles)
{
    layOutLeftovers();
    ASSERT_EQ(AcquireInstanceSlot(), 0);
    ClearLeftoverTemporaryFiles();
    for (const Laid& file : laid) {
        struct stat status{};
        EXPECT_EQ(::lstat(test::homeFile(file.name).c_str(), &status) != 0, file.goes) << file.name;
    }
    EXPECT_TRUE(QDir(QString::fromStdString(test::homeFile("temp.mus.sonorel-Ab12Cd.tmp"))).exists());
}

TEST(LeftoverFiles, NothingGoesWhileAnotherCopyRuns)
{
    layOutLeftovers();
    const QStringList before = filesBelowHome();
    // A copy that runs holds slot 1; this one takes slot 0.
    const int held = ::open(test::homeFile("instance-1.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(AcquireInstanceSlot(), 0);
    ClearLeftoverTemporaryFiles();
    EXPECT_EQ(filesBelowHome(), before);
    ::close(held);
}

}  // namespace
}  // namespace sonorel
