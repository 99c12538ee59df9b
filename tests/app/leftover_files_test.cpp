// Temporary files that saves killed on the way left in the user data
// folder go at the next start, unless another copy of the program runs
// (it may be saving); nothing else in the folder goes.

#include "app/leftover_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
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

void layOutLeftovers()
{
    QDir().mkpath(QString::fromStdString(test::homeFile("instance-2")));
    QDir().mkpath(QString::fromStdString(test::homeFile("temp.mus.sonorel-Ab12Cd.tmp")));  // a folder: stays
    for (const char* name : {"kelv.ini", "kelv.ini.sonorel-q7Xk2Z.tmp", "temp.mus", "temp.mus.q7Xk2Z",
                             "savefilew.ini.Zz9yY8", "midi3.a1B2c3", "instance-2/temp.mus.sonorel-Ab12Cd.tmp",
                             "notes.txt.q7Xk2Z", "temp.mus.q7Xk2", "kelv.ini.sonorel-q7X.tmp"})
        test::writeHomeFile(name, "x");
}

TEST(LeftoverFiles, TheStartClearsOnlyItsOwnTemporaryFiles)
{
    layOutLeftovers();
    ASSERT_EQ(AcquireInstanceSlot(), 0);
    ClearLeftoverTemporaryFiles();
    EXPECT_EQ(filesBelowHome(), (QStringList{"kelv.ini", "kelv.ini.sonorel-q7X.tmp", "notes.txt.q7Xk2Z", "temp.mus",
                                             "temp.mus.q7Xk2"}));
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
