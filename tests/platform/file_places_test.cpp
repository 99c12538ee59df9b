// Where files go and how they are written: a failed write leaves nothing
// behind, a good one replaces the old content whole.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <gtest/gtest.h>

#include "platform/file_places.h"
#include "platform/file_replacement.h"
#include "platform/system_error_text.h"
#include "support/child_run.h"
#include "support/file_size_limit.h"
#include "support/other_user.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

std::string readAll(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return f.readAll().toStdString();
}

TEST(FilePlaces, UserDataFollowsSonorelHome)
{
    EXPECT_EQ(userDataDir(), QDir::cleanPath(QString::fromStdString(test::homePath())).toStdString());
    EXPECT_EQ(userDataFile("kelv.ini"), userDataDir() + "/kelv.ini");
}

// The folder holds the autosave copy of whatever score is open: made
// anew, only its user may look in. One that is there keeps its mode.
TEST(FilePlaces, AUserDataFolderMadeAnewIsPrivate)
{
    const std::string made = test::homePath() + "/new/data";
    qputenv("SONOREL_HOME", QByteArray::fromStdString(made));
    EXPECT_EQ(userDataDir(), made);
    struct stat status{};
    ASSERT_EQ(::stat(made.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(::chmod(made.c_str(), 0750), 0);
    userDataDir();
    ASSERT_EQ(::stat(made.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0750u);
}

TEST(FilePlaces, AtomicWriteReplacesOldContent)
{
    std::string path = userDataFile("savefilew.ini");
    ASSERT_TRUE(writeFileAtomically(path, "old content, longer than the new\r\n"));
    std::string error;
    ASSERT_TRUE(writeFileAtomically(path, "new\r\n", &error)) << error;
    EXPECT_EQ(readAll(path), "new\r\n");
    EXPECT_EQ(QDir(QString::fromStdString(userDataDir())).entryList(QDir::Files).size(), 1)
        << "no temporary file is left beside the target";
}

// A file written over keeps its permission bits; a read-only one is not
// written over at all, whoever saves it.
TEST(FilePlaces, AtomicWriteKeepsTheOldFilesPermissions)
{
    using P = QFileDevice;
    struct Case {
        const char* what;
        QFileDevice::Permissions bits;
    };
    const Case cases[] = {
        {"read-only for all (0444)", P::ReadOwner | P::ReadGroup | P::ReadOther},
        {"private (0600)", P::ReadOwner | P::WriteOwner},
        {"group may read (0640)", P::ReadOwner | P::WriteOwner | P::ReadGroup},
        {"a script (0755)", P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup | P::ExeGroup | P::ReadOther |
                                P::ExeOther},
    };
    const std::string path = userDataFile("kept.mjp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = QString::fromStdString(path);
        QFile::setPermissions(file, P::ReadOwner | P::WriteOwner);
        QFile::remove(file);
        ASSERT_TRUE(writeFileAtomically(path, "old\r\n"));
        ASSERT_TRUE(QFile::setPermissions(file, c.bits));
        std::string error;
        int number = 0;
        const bool written = writeFileAtomically(path, "new\r\n", &error, &number);
        if (!(c.bits & P::WriteOwner)) {
            EXPECT_FALSE(written);
            EXPECT_EQ(number, ReadOnlyFile);
            EXPECT_EQ(error, WriteFaultText(ReadOnlyFile));
            EXPECT_EQ(readAll(path), "old\r\n");
        } else {
            ASSERT_TRUE(written) << error;
            EXPECT_EQ(readAll(path), "new\r\n");
        }
        EXPECT_EQ(permissionBits(QFileInfo(file)), c.bits);
    }
    QFile::setPermissions(QString::fromStdString(path), P::ReadOwner | P::WriteOwner);
}

// The errno open(2) gives when asked to write the file at `path`, making
// it if need be; 0 when it opens one.
int systemsAnswer(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

// Where a write lands is found as the system finds it; a chain of links
// that never ends, a name that is a folder or ends with a slash, or ".."
// after a folder the user may not search gets the system's answer (the one
// open(2) gives). In a sticky folder all may write, a link is followed only
// when it is the user's or the folder owner's, at the end of the path or on
// the way, whatever the system's own rule says (as the superuser: only it
// can give a link to another user).
TEST(FilePlaces, AWriteTargetIsFoundAsTheSystemFindsIt)
{
    const std::string home = userDataDir();
    ASSERT_EQ(::chmod(home.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((home + "/a").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((home + "/a/b").c_str(), 0755), 0);
    ASSERT_TRUE(writeFileAtomically(home + "/a/f.mjp", "score"));
    ASSERT_EQ(::symlink("a/b", (home + "/ab").c_str()), 0);
    ASSERT_EQ(::symlink("loop2", (home + "/loop1").c_str()), 0);
    ASSERT_EQ(::symlink("loop1", (home + "/loop2").c_str()), 0);
    ASSERT_EQ(::symlink("ab/../c.mjp", (home + "/up").c_str()), 0);
    ASSERT_EQ(::symlink("gone", (home + "/dangling").c_str()), 0);
    // A folder the user may not search (the superuser searches any: its
    // case is run by another user).
    ASSERT_EQ(::mkdir((home + "/ns").c_str(), 0), 0);
    const std::string real = std::filesystem::canonical(home).string();
    struct Case {
        std::string path;
        int fault;
        std::string target;
        bool byOtherUser = false;  // as the superuser: run by the user nobody
    };
    std::vector<Case> cases = {
        {home + "/new.mjp", 0, real + "/new.mjp"},
        {home + "/ab/../x.mjp", 0, real + "/a/x.mjp"},  // ".." after a linked folder
        {home + "/up", 0, real + "/a/c.mjp"},
        {home + "/loop1", ELOOP, ""},
        {home + "/a/", EISDIR, ""},
        {home + "/a/f.mjp/", EISDIR, ""},   // a file with a slash after it
        {home + "/new.mjp/", EISDIR, ""},   // a new name with a slash after it
        {home + "/dangling/", EISDIR, ""},  // a link to nothing, with a slash after it
        {home + "/gone/x.mjp", ENOENT, ""},
        {"", ENOENT, ""},
        {home + "/ns/../x.mjp", EACCES, "", true},
    };
    if (::geteuid() == 0) {
        constexpr uid_t nobody = 65534;
        // "shared" is the superuser's, as /tmp is; "theirs" another user's.
        for (const char* folder : {"/shared", "/theirs"}) {
            ASSERT_EQ(::mkdir((home + folder).c_str(), 0755), 0);
            ASSERT_EQ(::chmod((home + folder).c_str(), 01777), 0);
        }
        ASSERT_EQ(::chown((home + "/theirs").c_str(), nobody, nobody), 0);
        const struct {
            const char* at;
            const char* text;
            uid_t owner;
        } links[] = {
            {"/shared/mine", "../a/c.mjp", 0},
            {"/shared/planted", "../a/c.mjp", nobody},
            {"/shared/dangling", "../a/new.mjp", nobody},
            {"/shared/folder", "../a", nobody},
            {"/theirs/own", "../a/c.mjp", nobody},
            {"/theirs/folder", "../a", nobody},
            {"/shared/chain", "../theirs/own", 0},
        };
        for (const auto& l : links) {
            ASSERT_EQ(::symlink(l.text, (home + l.at).c_str()), 0);
            ASSERT_EQ(::lchown((home + l.at).c_str(), l.owner, l.owner), 0);
        }
        cases.insert(cases.end(), {
            {home + "/shared/mine", 0, real + "/a/c.mjp"},
            {home + "/shared/planted", ForeignLinkInSharedFolder, ""},
            {home + "/shared/dangling", ForeignLinkInSharedFolder, ""},
            {home + "/shared/folder/x.mjp", ForeignLinkInSharedFolder, ""},
            {home + "/theirs/own", 0, real + "/a/c.mjp"},
            {home + "/theirs/folder/x.mjp", 0, real + "/a/x.mjp"},
            {home + "/shared/chain", 0, real + "/a/c.mjp"},
        });
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The fault, and the system's own where it is an errno (for a chain
        // of links that never ends open(2) says the file exists; ELOOP
        // says what is wrong).
        const bool systemsToo = c.fault > 0 && c.fault != ELOOP;
        const auto check = [&c, systemsToo] {
            std::string target;
            const int fault = ResolveWriteTarget(c.path, target);
            EXPECT_EQ(fault, c.fault);
            if (c.fault == 0) {
                EXPECT_EQ(target, c.target);
            } else if (systemsToo) {
                EXPECT_EQ(systemsAnswer(c.path), c.fault) << "the system's answer";
            }
            return fault == c.fault && (!systemsToo || systemsAnswer(c.path) == c.fault);
        };
        if (c.byOtherUser && ::geteuid() == 0) {
            EXPECT_EQ(test::runInChild([&] { return test::becomeNobody() && check(); }, std::chrono::seconds(20)),
                      test::ChildEnd::passed);
        } else {
            check();
        }
    }
}

// Names of every length up to the system's limit are written over in place:
// the temporary name beside them always fits.
TEST(FilePlaces, AFileWithTheLongestNameIsWrittenOver)
{
    for (const std::size_t length : {248, 249, 254, 255}) {
        SCOPED_TRACE(length);
        std::string name(length % 3, 'x');
        while (name.size() < length)
            name += "长";  // three bytes each: the cut falls inside a character
        const std::string path = userDataFile(name);
        ASSERT_TRUE(writeFileAtomically(path, "old"));
        std::string error;
        EXPECT_TRUE(writeFileAtomically(path, "new", &error)) << error;
        EXPECT_EQ(readAll(path), "new");
        EXPECT_EQ(QDir(QString::fromStdString(userDataDir())).entryList(QDir::Files | QDir::Hidden).size(), 1);
        ::unlink(path.c_str());
    }
}

TEST(FilePlaces, FailedWriteSaysWhyAndLeavesNothing)
{
    std::string folder = userDataDir() + "/missing";
    std::string error;
    int number = 0;
    EXPECT_FALSE(writeFileAtomically(folder + "/score.mjp", "data", &error, &number));
    EXPECT_EQ(number, ENOENT);
    EXPECT_EQ(error, SystemErrorText(ENOENT));
    EXPECT_FALSE(QDir(QString::fromStdString(folder)).exists());
}

// A disk that takes only part of the bytes (here a file size limit; a full
// disk fails the same way, with ENOSPC): the old file keeps every byte, no
// temporary file stays, and the caller learns the system's reason, whether
// the bytes would have fitted a write buffer or not.
TEST(FilePlaces, AWriteTheDiskCutsShortLeavesTheOldFileAsItWas)
{
    const struct Case {
        const char* what;
        std::size_t size;
    } cases[] = {
        {"a small file", 1000},
        {"a file larger than any write buffer", 300000},
    };
    const std::string path = userDataFile("score.mjp");
    const std::string old = "the score as it was saved last\r\n";
    ASSERT_TRUE(writeFileAtomically(path, old));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        int number = 0;
        bool written = true;
        {
            test::FileSizeLimit limit(100);
            written = writeFileAtomically(path, std::string(c.size, 'x'), &error, &number);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(number, EFBIG);
        EXPECT_EQ(error, SystemErrorText(EFBIG));
        EXPECT_EQ(readAll(path), old);
        EXPECT_EQ(QDir(QString::fromStdString(userDataDir())).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"score.mjp"});
    }
}

// A file named through a symbolic link: the link stays, its target gets the
// bytes.
TEST(FilePlaces, AWriteThroughALinkWritesTheLinkedFile)
{
    const std::string target = userDataFile("real.mjp");
    const std::string link = userDataFile("link.mjp");
    ASSERT_TRUE(writeFileAtomically(target, "old"));
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    std::string error;
    ASSERT_TRUE(writeFileAtomically(link, "new", &error)) << error;
    EXPECT_TRUE(QFileInfo(QString::fromStdString(link)).isSymLink());
    EXPECT_EQ(readAll(target), "new");
}

TEST(FilePlaces, WriteOverAFolderFailsAndLeavesNoTemporaryFile)
{
    // A folder standing where the file should be: the final rename fails.
    std::string path = userDataFile("temp.mus");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
    std::string error;
    EXPECT_FALSE(writeFileAtomically(path, "data", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(QDir(QString::fromStdString(userDataDir())).entryList(QDir::Files).size(), 0);
}

// A move never replaces a file that has the new name, whichever way the
// file system lets it move: renamed in one step, linked, or (with neither)
// copied into a file made new, with the time it was written.
TEST(FilePlaces, AMoveNeverReplacesAFileOnAnyFileSystem)
{
    const struct {
        const char* what;
        bool renames;  // renames without replacing
        bool links;    // else makes a second link
    } systems[] = {
        {"renames without replacing", true, true},
        {"links only", false, true},
        {"neither", false, false},
    };
    const QDateTime written(QDate(2026, 1, 2), QTime(3, 4, 5));
    for (const auto& fs : systems) {
        for (const bool taken : {false, true}) {
            SCOPED_TRACE(std::string(fs.what) + (taken ? ", the name taken" : ""));
            fileNamingCalls() = FileNamingCalls();
            if (!fs.renames)
                fileNamingCalls().renameNoReplace = [](const char*, const char*) {
                    errno = EINVAL;
                    return -1;
                };
            if (!fs.links)
                fileNamingCalls().link = [](const char*, const char*) {
                    errno = EPERM;
                    return -1;
                };
            const std::string from = userDataFile("temp.mus"), to = userDataFile("kept.mus");
            QFile::remove(QString::fromStdString(to));
            ASSERT_TRUE(writeFileAtomically(from, "the copy"));
            ASSERT_EQ(::chmod(from.c_str(), 0600), 0);
            QFile file(QString::fromStdString(from));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(written, QFileDevice::FileModificationTime));
            file.close();
            if (taken)
                ASSERT_TRUE(writeFileAtomically(to, "another file"));

            bool alreadyExists = !taken;
            std::string error;
            EXPECT_EQ(moveWithoutReplacing(from, to, &alreadyExists, &error), !taken) << error;
            EXPECT_EQ(alreadyExists, taken);
            EXPECT_EQ(readAll(to), taken ? "another file" : "the copy");
            EXPECT_EQ(QFileInfo::exists(QString::fromStdString(from)), taken);
            if (!taken) {
                EXPECT_EQ(QFileInfo(QString::fromStdString(to)).lastModified(), written);
                struct stat moved{};
                ASSERT_EQ(::stat(to.c_str(), &moved), 0);
                EXPECT_EQ(moved.st_mode & 07777, 0600u) << "a private file stays private";
            }
        }
    }
}

TEST(FilePlaces, ReadableRegularFile)
{
    std::string file = userDataFile("zdy1");
    ASSERT_TRUE(writeFileAtomically(file, "x"));
    EXPECT_TRUE(isReadableRegularFile(file));
    EXPECT_FALSE(isReadableRegularFile(userDataDir()));
    EXPECT_FALSE(isReadableRegularFile(userDataFile("absent")));
    EXPECT_FALSE(isReadableRegularFile(""));
}

// A file is read whole when it fits the caller's cap and refused unread when
// it does not; one that grows while it is read is still read whole (a file
// of the system that says it is empty, too), up to the cap.
TEST(FilePlaces, ReadRegularFileWithinACap)
{
    const std::string small = userDataFile("small");
    ASSERT_TRUE(writeFileAtomically(small, "12345"));
    const std::string empty = userDataFile("empty");
    ASSERT_TRUE(writeFileAtomically(empty, ""));
    const std::string huge = userDataFile("huge");
    std::ofstream(huge).put('x');
    std::filesystem::resize_file(huge, 1ull << 30);  // a gigabyte that takes no room
    struct Case {
        const char* what;
        std::string path;
        std::uint64_t cap;
        std::optional<std::string> bytes;
        FileReadFault fault;
    };
    const Case cases[] = {
        {"as large as the cap", small, 5, "12345", FileReadFault::none},
        {"one byte over the cap", small, 4, std::nullopt, FileReadFault::tooLarge},
        {"an empty file", empty, 0, "", FileReadFault::none},
        {"a gigabyte", huge, 1u << 20, std::nullopt, FileReadFault::tooLarge},
        {"a folder", userDataDir(), 1u << 20, std::nullopt, FileReadFault::notRegularFile},
        {"missing", userDataFile("absent"), 1u << 20, std::nullopt, FileReadFault::notRegularFile},
        {"no path", "", 1u << 20, std::nullopt, FileReadFault::notRegularFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileReadFault fault = FileReadFault::outOfMemory;
        EXPECT_EQ(readRegularFile(c.path, c.cap, &fault), c.bytes);
        EXPECT_EQ(fault, c.fault);
    }
    // Files of the system give their size as 0 and hold more.
    FileReadFault fault = FileReadFault::none;
    const auto status = readRegularFile("/proc/self/status", 1u << 20, &fault);
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("VmPeak"), std::string::npos);
    EXPECT_EQ(readRegularFile("/proc/self/status", 16, &fault), std::nullopt);
    EXPECT_EQ(fault, FileReadFault::tooLarge);
}

// A named pipe is never opened to wait for a writer: refused at once, by the
// opener and by the reader built on it (in a child, killed if it hangs).
TEST(FilePlaces, APipeIsRefusedWithoutWaiting)
{
    const std::string pipe = userDataFile("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const test::ChildEnd end = test::runInChild(
        [&] {
            FileReadFault opened = FileReadFault::none, read = FileReadFault::none;
            return openRegularFile(pipe, &opened) < 0 && opened == FileReadFault::notRegularFile &&
                   !readRegularFile(pipe, 1u << 20, &read) && read == FileReadFault::notRegularFile;
        },
        std::chrono::seconds(10));
    EXPECT_EQ(end, test::ChildEnd::passed);
    // A regular file opens, for reading only.
    const std::string file = userDataFile("file");
    ASSERT_TRUE(writeFileAtomically(file, "abc"));
    const int fd = openRegularFile(file);
    ASSERT_GE(fd, 0);
    char bytes[4] = {};
    EXPECT_EQ(::read(fd, bytes, sizeof bytes), 3);
    EXPECT_EQ(::write(fd, "x", 1), -1);
    ::close(fd);
}

}  // namespace
}  // namespace sonorel
