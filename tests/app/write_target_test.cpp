// What a write may replace, on every route that writes a file: the file a
// chain of symbolic links ends at, found as the system finds it, with the
// links left as they are; never a read-only file, one of another user, a
// named pipe or a device, which stay as they are; a file replaced keeps its
// permissions, owner, group, access list and extended attributes, and
// nobody who could not read it can open its replacement while it is
// written; a file size limit fails the write instead of ending the
// program; and a file whose name takes all the room a name has is written
// like any other. In a sticky folder all may write, only a link of the
// user's or of the folder's owner is followed. A new file under a umask
// that takes the owner's write bit away is written and gets the umask's
// mode. A copy the program keeps of the user's work is the writer's alone
// (mode 0600, no access list) from the making of its temporary file on,
// whoever the file it replaces belonged to and whatever access it had. In
// the program's data folder a file or link of another user's is neither
// written nor followed, whatever the folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <grp.h>
#include <csignal>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

#include <QTest>

#include "app/document.h"
#include "app/file_commands.h"
#include "app/score_canvas.h"
#include "model/modified_mark.h"
#include "app_fixture.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/tool_state.h"
#include "uitext/messages.h"
#include "platform/file_places.h"
#include "platform/file_replacement.h"
#include "platform/message_box.h"
#include "platform/process_signals.h"
#include "platform/system_error_text.h"
#include "support/access_list.h"
#include "support/child_run.h"
#include "support/file_size_limit.h"
#include "support/other_user.h"
#include "support/test_env.h"
#include "write_routes.h"

// A namespace of its own, not an anonymous one: the unity build puts this
// file in one batch with others that have helpers of the same names.
namespace sonorel::write_target {

using test::becomeNobody;
using test::makeLinkAsNobody;
using test::Nobody;
using test::NoGroup;

// One entry below the test's home folder, as lstat sees it.
struct Entry {
    mode_t mode = 0;  // type and permission bits
    uid_t owner = 0;
    gid_t group = 0;
    std::string linkText;  // a symbolic link's text
    std::string bytes;     // a regular file's bytes
    std::map<std::string, std::string> attributes;  // a regular file's extended attributes and access list

    bool operator==(const Entry&) const = default;
};

using Tree = std::map<std::string, Entry>;  // by path below the home folder

std::map<std::string, std::string> attributesOf(const std::string& path)
{
    std::map<std::string, std::string> attributes;
    char names[4096];
    const ssize_t size = ::llistxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; at < size;) {
        const std::string name = names + at;
        at += static_cast<ssize_t>(name.size()) + 1;
        char value[4096];
        const ssize_t n = ::lgetxattr(path.c_str(), name.c_str(), value, sizeof value);
        attributes[name].assign(value, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    return attributes;
}

void collect(const std::string& folder, const std::string& below, Tree& tree)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        Entry& entry = tree[below + name];
        entry.mode = st.st_mode;
        entry.owner = st.st_uid;
        entry.group = st.st_gid;
        if (S_ISLNK(st.st_mode)) {
            char text[4096];
            const ssize_t n = ::readlink(path.c_str(), text, sizeof text);
            entry.linkText.assign(text, n > 0 ? static_cast<std::size_t>(n) : 0);
        } else if (S_ISREG(st.st_mode)) {
            entry.bytes = test::readFile(path);
            entry.attributes = attributesOf(path);
        } else if (S_ISDIR(st.st_mode)) {
            collect(path, below + name + "/", tree);
        }
    }
    ::closedir(dir);
}

Tree homeTree()
{
    Tree tree;
    collect(test::homePath(), "", tree);
    return tree;
}

std::string nameOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

void makeLink(const std::string& text, const std::string& at)
{
    ASSERT_EQ(::symlink(text.c_str(), at.c_str()), 0) << at;
}

// Writes the bytes into the file in place: its owner and permissions stay.
void put(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    ASSERT_TRUE(file.good()) << path;
}

void moveFile(const std::string& from, const std::string& to)
{
    ASSERT_EQ(::rename(from.c_str(), to.c_str()), 0) << to;
}

// A name of 255 bytes, the most a name may have.
const std::string longestName = [] {
    std::string name;
    for (int i = 0; i < 85; ++i)
        name += "长";
    return name;
}();

enum class Place {
    readOnlyFile,            // mode 444: refused
    anotherUsersFile,        // root's file, mode 644, saved by an ordinary user: refused
    aUsersFileSavedByRoot,   // the superuser saves a user's file: it stays the user's
    chainOfTwoLinks,         // path -> l2 -> real file: the real file is written
    relativeLinkThroughLinkedFolder,  // path -> "linked/../name", linked -> x/deep
    danglingLink,            // path -> a file not made yet: that file is made
    linkIntoMissingFolder,   // refused, the link stays
    longestName,             // path -> a file whose name has 255 bytes
    privateFile,             // mode 600, in a folder another user watches: never opened by that user
    accessList,              // mode 600, an access list naming another user and a user attribute: both stay
    namedPipe,               // a named pipe: refused, it stays
    deviceNode,              // a device (the superuser's save): refused, it stays
    fileSizeLimit,           // a limit below the file's size, the signal at its default: refused, the program lives
    plantedLinkInSharedFolder,       // in a sticky folder all may write, another user's link to the superuser's file: refused
    folderOwnersLinkInSharedFolder,  // the same folder's owner's link: followed
    newFileUnderNarrowUmask,         // a new file under umask 0277, by an ordinary user: written, mode 0400
    fileOpenToAll,                   // the user's own, mode 644, as an older version left a copy: a private copy is 600
};

const char* placeName(Place p)
{
    switch (p) {
    case Place::readOnlyFile: return "ReadOnlyFile";
    case Place::anotherUsersFile: return "AnotherUsersFile";
    case Place::aUsersFileSavedByRoot: return "AUsersFileSavedByRoot";
    case Place::chainOfTwoLinks: return "ChainOfTwoLinks";
    case Place::relativeLinkThroughLinkedFolder: return "RelativeLinkThroughLinkedFolder";
    case Place::danglingLink: return "DanglingLink";
    case Place::linkIntoMissingFolder: return "LinkIntoMissingFolder";
    case Place::longestName: return "LongestName";
    case Place::privateFile: return "PrivateFile";
    case Place::accessList: return "AccessList";
    case Place::namedPipe: return "NamedPipe";
    case Place::deviceNode: return "DeviceNode";
    case Place::fileSizeLimit: return "FileSizeLimit";
    case Place::plantedLinkInSharedFolder: return "PlantedLinkInSharedFolder";
    case Place::folderOwnersLinkInSharedFolder: return "FolderOwnersLinkInSharedFolder";
    case Place::newFileUnderNarrowUmask: return "NewFileUnderNarrowUmask";
    case Place::fileOpenToAll: return "FileOpenToAll";
    }
    return "?";
}

// user::rw-, user:nobody:r--, group::---, mask::r--, other::---.
std::string accessListNamingNobody()
{
    return test::accessListBytes({{0x01, 6}, {0x02, 4, Nobody}, {0x04, 0}, {0x10, 4}, {0x20, 0}});
}

// Another user who watches a folder and opens every file made in it whose
// name begins with `name`, as someone who wants to read what is saved
// there would.
class OtherUserWatching {
public:
    OtherUserWatching(const std::string& folder, const std::string& name)
    {
        int ready[2];
        int stop[2];
        if (::pipe(ready) != 0 || ::pipe(stop) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            _exit(watch(folder, name, ready[1], stop[0]));
        }
        ::close(ready[1]);
        ::close(stop[0]);
        stop_ = stop[1];
        char byte = 0;
        started_ = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    bool started() const { return started_; }
    // How many of the files made meanwhile it could open; -1 when it could not watch.
    int stopAndCount()
    {
        if (child_ <= 0)
            return -1;
        ::close(stop_);
        int status = 0;
        ::waitpid(child_, &status, 0);
        child_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) < 255 ? WEXITSTATUS(status) : -1;
    }
    ~OtherUserWatching()
    {
        if (child_ > 0)
            stopAndCount();
    }

private:
    // The child: the number of files opened (at most 254), 255 when it could not watch.
    static int watch(const std::string& folder, const std::string& name, int ready, int stop)
    {
        if (!becomeNobody())
            return 255;
        const int events = ::inotify_init1(IN_NONBLOCK);
        if (events < 0 || ::inotify_add_watch(events, folder.c_str(), IN_CREATE) < 0)
            return 255;
        if (::write(ready, "r", 1) != 1)
            return 255;
        int opened = 0;
        for (bool stopping = false; !stopping;) {
            pollfd wait[2] = {{events, POLLIN, 0}, {stop, POLLIN, 0}};
            ::poll(wait, 2, 1000);
            stopping = wait[1].revents != 0;
            alignas(inotify_event) char buffer[8192];
            for (ssize_t n; (n = ::read(events, buffer, sizeof buffer)) > 0;)
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                    if (e->len == 0 || std::string(e->name).rfind(name, 0) != 0)
                        continue;
                    const int fd = ::open((folder + "/" + e->name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
                    if (fd >= 0) {
                        ::close(fd);
                        opened = std::min(opened + 1, 254);
                    }
                }
        }
        return opened;
    }

    pid_t child_ = -1;
    int stop_ = -1;
    bool started_ = false;
};

class WriteTarget : public ::testing::TestWithParam<std::tuple<test::WriteRoute, Place>> {
protected:
    void SetUp() override
    {
        test::startModel();
        answerMessageBoxes();
    }
};

TEST_P(WriteTarget, TheRouteWritesOnlyWhatItMayAndSaysWhatItRefused)
{
    const test::WriteRoute& route = std::get<0>(GetParam());
    const Place place = std::get<1>(GetParam());
    const bool root = ::geteuid() == 0;
    if ((place == Place::anotherUsersFile || place == Place::aUsersFileSavedByRoot || place == Place::privateFile ||
         place == Place::deviceNode || place == Place::plantedLinkInSharedFolder ||
         place == Place::folderOwnersLinkInSharedFolder) &&
        !root)
        GTEST_SKIP() << "only the superuser can act as another user or make a device";
    std::string why;
    ASSERT_TRUE(route.write(why)) << why;
    const std::string path = route.file();
    const std::string home = test::homePath();
    const std::string name = nameOf(path);

    // The file that should receive the bytes, below the home folder ("" for
    // a refusal), and the reason a refusal gives.
    std::string written;
    std::string reason;
    switch (place) {
    case Place::readOnlyFile:
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        reason = WriteFaultText(ReadOnlyFile, route.kind);
        break;
    case Place::anotherUsersFile:
        ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        ASSERT_EQ(::chown(home.c_str(), Nobody, NoGroup), 0);  // the user's own folder
        reason = SystemErrorText(EACCES);
        break;
    case Place::aUsersFileSavedByRoot:
        put(path, "old");
        ASSERT_EQ(::chown(path.c_str(), Nobody, NoGroup), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        written = name;
        break;
    case Place::chainOfTwoLinks:
        ASSERT_EQ(::mkdir((home + "/real").c_str(), 0755), 0);
        moveFile(path, home + "/real/" + name);
        put(home + "/real/" + name, "old");
        makeLink(name, home + "/real/l2-" + name);
        makeLink(home + "/real/l2-" + name, path);
        written = "real/" + name;
        break;
    case Place::relativeLinkThroughLinkedFolder:
        ASSERT_EQ(::mkdir((home + "/x").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((home + "/x/deep").c_str(), 0755), 0);
        makeLink("x/deep", home + "/linked");
        moveFile(path, home + "/x/" + name);
        put(home + "/x/" + name, "old");
        makeLink("linked/../" + name, path);
        written = "x/" + name;
        break;
    case Place::danglingLink:
        ASSERT_EQ(::unlink(path.c_str()), 0);
        makeLink(name + ".新", path);
        written = name + ".新";
        break;
    case Place::linkIntoMissingFolder:
        ASSERT_EQ(::unlink(path.c_str()), 0);
        makeLink("missing/" + name, path);
        reason = SystemErrorText(ENOENT);
        break;
    case Place::longestName:
        moveFile(path, home + "/" + longestName);
        put(home + "/" + longestName, "old");
        makeLink(longestName, path);
        written = longestName;
        break;
    case Place::privateFile:
        put(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        ASSERT_EQ(::chmod(home.c_str(), 0755), 0);  // others may look in
        written = name;
        break;
    case Place::accessList: {
        put(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        const std::string list = accessListNamingNobody();
        ASSERT_EQ(::setxattr(path.c_str(), "system.posix_acl_access", list.data(), list.size(), 0), 0);
        ASSERT_EQ(::setxattr(path.c_str(), "user.note", "乐谱", std::strlen("乐谱"), 0), 0);
        // An integrity hash and signature of the old bytes, where the system lets them be set.
        for (const char* bytesAttribute : {"security.ima", "security.evm"})
            ::setxattr(path.c_str(), bytesAttribute, "\x03\x02old", 6, 0);
        written = name;
        break;
    }
    case Place::namedPipe:
        ASSERT_EQ(::unlink(path.c_str()), 0);
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        reason = WriteFaultText(NotARegularFile, route.kind);
        break;
    case Place::deviceNode:
        ASSERT_EQ(::unlink(path.c_str()), 0);
        if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            GTEST_SKIP() << "no device can be made here";
        reason = WriteFaultText(NotARegularFile, route.kind);
        break;
    case Place::fileSizeLimit:
        reason = SystemErrorText(EFBIG);
        break;
    case Place::plantedLinkInSharedFolder:
        // The file was another user's, in a folder of the superuser's that
        // all may write (as /tmp is); that user put a link to a file of the
        // superuser's alone in its place.
        ASSERT_EQ(::mkdir((home + "/rootonly").c_str(), 0700), 0);
        put(home + "/rootonly/secret", "secret");
        ASSERT_EQ(::chmod((home + "/rootonly/secret").c_str(), 0600), 0);
        ASSERT_EQ(::unlink(path.c_str()), 0);
        ASSERT_EQ(::chmod(home.c_str(), 01777), 0);
        makeLinkAsNobody(home + "/rootonly/secret", path);
        reason = WriteFaultText(ForeignLinkInSharedFolder, route.kind);
        break;
    case Place::folderOwnersLinkInSharedFolder:
        ASSERT_EQ(::mkdir((home + "/real").c_str(), 0755), 0);
        moveFile(path, home + "/real/" + name);
        put(home + "/real/" + name, "old");
        ASSERT_EQ(::chown(home.c_str(), Nobody, NoGroup), 0);
        ASSERT_EQ(::chmod(home.c_str(), 01777), 0);
        makeLinkAsNobody("real/" + name, path);
        written = "real/" + name;
        break;
    case Place::newFileUnderNarrowUmask:
        ASSERT_EQ(::unlink(path.c_str()), 0);
        if (root) {
            // The user's own folder, and the files the route wrote beside it.
            ASSERT_EQ(::chown(home.c_str(), Nobody, NoGroup), 0);
            for (const auto& [below, entry] : homeTree())
                ASSERT_EQ(::lchown((home + "/" + below).c_str(), Nobody, NoGroup), 0) << below;
        }
        written = name;
        break;
    case Place::fileOpenToAll:
        put(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        written = name;
        break;
    }
    // In the program's data folder a file or link of another user's is
    // no file of the user's own: it is neither written nor followed, and
    // the refusal says whose it is.
    const bool anotherUsersEntry = place == Place::anotherUsersFile || place == Place::aUsersFileSavedByRoot ||
                                   place == Place::plantedLinkInSharedFolder ||
                                   place == Place::folderOwnersLinkInSharedFolder;
    if (route.inDataFolder && anotherUsersEntry) {
        written.clear();
        reason = "别的用户的文件或链接";
    }
    const bool besideIt = route.inDataFolder && anotherUsersEntry && route.writesBesideAnothersEntry;
    const Tree before = homeTree();

    bool ok = false;
    if (place == Place::anotherUsersFile) {
        // An ordinary user saves: in a child that has given up the
        // superuser's rights for good.
        const test::ChildEnd end = test::runInChild(
            [&] {
                if (!becomeNobody())
                    return false;  // counts as a write that went through
                std::string childWhy;
                const bool childOk = route.write(childWhy);
                if (besideIt)
                    return childOk;
                return !childOk && childWhy.find(path) != std::string::npos &&
                       childWhy.find(reason) != std::string::npos;
            },
            std::chrono::seconds(60));
        ok = (end == test::ChildEnd::passed) == besideIt;
        why = besideIt ? "the write failed in the child: " + test::describe(end) : reason + " " + path;
    } else if (place == Place::fileSizeLimit) {
        // A child whose signals are as the program's sets them at its start.
        const std::uint64_t size = test::readFile(path).size();
        const test::ChildEnd end = test::runInChild(
            [&] {
                std::signal(SIGXFSZ, SIG_DFL);
                SetUpProgramSignals();
                test::FileSizeLimit limit(size / 2);
                std::string childWhy;
                const bool childOk = route.write(childWhy);
                return !childOk && childWhy.find(path) != std::string::npos &&
                       childWhy.find(reason) != std::string::npos;
            },
            std::chrono::seconds(60));
        EXPECT_EQ(end, test::ChildEnd::passed) << "the write fails and says why, and the program lives on";
        ok = end != test::ChildEnd::passed;
        why = reason + " " + path;  // checked in the child
    } else if (place == Place::newFileUnderNarrowUmask) {
        // An ordinary user, whom the system holds to the file's mode (the
        // superuser writes any file), with a umask that leaves the owner
        // only reading.
        const test::ChildEnd end = test::runInChild(
            [&] {
                if (root && !becomeNobody())
                    return false;
                ::umask(0277);
                std::string childWhy;
                const bool childOk = route.write(childWhy);
                if (!childOk)
                    std::fprintf(stderr, "%s\n", childWhy.c_str());
                return childOk;
            },
            std::chrono::seconds(60));
        ok = end == test::ChildEnd::passed;
        why = "the write failed in the child: " + test::describe(end);
    } else if (place == Place::privateFile) {
        OtherUserWatching watcher(home, name);
        ASSERT_TRUE(watcher.started());
        for (int i = 0; i < 40; ++i)
            if (!(ok = route.write(why)))
                break;
        EXPECT_EQ(watcher.stopAndCount(), 0) << "another user opened a file made while the file was saved";
    } else if (route.privateCopy && !written.empty()) {
        // The copy's temporary file is looked at after every system call of
        // the write: from its making to its rename it is the writer's alone.
        const std::string folder = home + "/" + written.substr(0, written.rfind('/') + 1);
        std::set<std::string> seen;
        const auto look = [&] {
            DIR* dir = ::opendir(folder.c_str());
            if (!dir)
                return;
            while (const dirent* e = ::readdir(dir)) {
                struct stat st{};
                if (!IsTemporaryFileName(e->d_name) || ::lstat((folder + e->d_name).c_str(), &st) != 0)
                    continue;
                if (st.st_uid != ::geteuid())
                    seen.insert("owned by " + std::to_string(st.st_uid));
                if ((st.st_mode & 077) != 0) {
                    char mode[8];
                    std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 0777));
                    seen.insert(std::string("mode ") + mode);
                }
                if (::lgetxattr((folder + e->d_name).c_str(), "system.posix_acl_access", nullptr, 0) >= 0)
                    seen.insert("an access list");
            }
            ::closedir(dir);
        };
        bool traced = false;
        const test::ChildEnd end =
            test::runInTracedChild([&] { return route.write(why); }, look, std::chrono::seconds(60), traced);
        ok = end == test::ChildEnd::passed;
        why = "the write failed in the child: " + test::describe(end);
        EXPECT_TRUE(seen.empty()) << "the copy's temporary file was, on the way: "
                                  << ::testing::PrintToString(seen);
        if (!traced)
            std::fprintf(stderr, "no process may be traced here: the temporary file was not looked at\n");
    } else {
        ok = route.write(why);
    }

    const Tree after = homeTree();
    if (besideIt) {
        // The other user's entry stays as it was; the copy goes into a new
        // folder of the run's alone beside it.
        ASSERT_TRUE(ok) << why;
        Tree made;
        for (const auto& [below, entry] : after)
            if (!before.count(below))
                made[below] = entry;
        ASSERT_EQ(made.size(), 2u) << "a folder and the copy in it";
        const auto& [folder, madeFolder] = *made.begin();
        EXPECT_TRUE(folder.starts_with("autosave-")) << folder;
        EXPECT_TRUE(S_ISDIR(madeFolder.mode));
        EXPECT_EQ(madeFolder.mode & 07777, 0700u);
        ASSERT_TRUE(made.count(folder + "/temp.mus"));
        const Entry& copy = made.at(folder + "/temp.mus");
        EXPECT_TRUE(S_ISREG(copy.mode));
        EXPECT_EQ(copy.mode & 07777, 0600u) << "the copy is the user's alone";
        EXPECT_FALSE(copy.bytes.empty());
        Tree rest = after;
        for (const auto& entry : made)
            rest.erase(entry.first);
        EXPECT_EQ(rest, before) << "the other user's entry, and everything else, stays as it was";
        return;
    }
    if (written.empty()) {
        EXPECT_FALSE(ok) << "a refused write says so";
        EXPECT_EQ(after, before) << "nothing is written, made or left behind";
        EXPECT_NE(why.find(path), std::string::npos) << why;
        EXPECT_NE(why.find(reason), std::string::npos) << why;
        if (route.kind == FileKind::programsFile) {
            EXPECT_EQ(why.find("另存为"), std::string::npos) << "the program's own file cannot be saved elsewhere";
        }
        test::expectNoEnglishReason(why);
        return;
    }
    ASSERT_TRUE(ok) << why;
    ASSERT_TRUE(after.count(written)) << "the file at the end of the links is written";
    const Entry& file = after.at(written);
    EXPECT_TRUE(S_ISREG(file.mode));
    EXPECT_FALSE(file.bytes.empty());
    EXPECT_NE(file.bytes, "old");
    if (route.privateCopy) {
        EXPECT_EQ(file.mode & 07777, 0600u) << "the copy is the user's alone";
    } else if (place == Place::newFileUnderNarrowUmask) {
        EXPECT_EQ(file.mode & 07777, 0400u) << "the mode the umask gives";
    }
    Tree rest = after;
    rest.erase(written);
    Tree restBefore = before;
    if (restBefore.count(written)) {
        const Entry& old = restBefore.at(written);
        if (route.privateCopy) {
            // Whoever the file it replaces belonged to.
            EXPECT_EQ(file.owner, ::geteuid()) << "the copy is the writer's";
            EXPECT_EQ(file.group, ::getegid()) << "the copy is the writer's";
        } else {
            EXPECT_EQ(file.mode, old.mode) << "the permissions stay";
            EXPECT_EQ(file.owner, old.owner) << "the owner stays";
            EXPECT_EQ(file.group, old.group) << "the group stays";
        }
        // Those that describe the old bytes go; a private copy has no access list.
        std::map<std::string, std::string> kept = old.attributes;
        kept.erase("security.ima");
        kept.erase("security.evm");
        if (route.privateCopy)
            kept.erase("system.posix_acl_access");
        EXPECT_EQ(file.attributes, kept) << "the access list and the extended attributes stay";
        restBefore.erase(written);
    } else if (route.privateCopy) {
        EXPECT_EQ(file.attributes.count("system.posix_acl_access"), 0u) << "the copy is the user's alone";
    }
    EXPECT_EQ(rest, restBefore) << "every link stays a link, and nothing else is written or left behind";
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<test::WriteRoute, Place>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + placeName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    Routes, WriteTarget,
    ::testing::Combine(::testing::ValuesIn(test::writeRoutes()),
                       ::testing::Values(Place::readOnlyFile, Place::anotherUsersFile, Place::aUsersFileSavedByRoot,
                                         Place::chainOfTwoLinks, Place::relativeLinkThroughLinkedFolder,
                                         Place::danglingLink, Place::linkIntoMissingFolder, Place::longestName,
                                         Place::privateFile, Place::accessList, Place::namedPipe, Place::deviceNode,
                                         Place::fileSizeLimit, Place::plantedLinkInSharedFolder,
                                         Place::folderOwnersLinkInSharedFolder, Place::newFileUnderNarrowUmask,
                                         Place::fileOpenToAll)),
    CaseName);

// A read-only score opened in the window: Ctrl+S and the save offered on
// closing both refuse it, name it and say why; the score stays marked
// changed and the file keeps its bytes and mode.
class ReadOnlyScore : public test::DrawnWindowTest {};

TEST_F(ReadOnlyScore, SavingItIsRefusedAndTheScoreStaysChanged)
{
    auto& boxes = answerMessageBoxes();
    scoreHeader().scoreTitle = "乐曲";
    const std::string file = test::homePath() + "/乐曲.mjp";
    test::scriptDialogs({file});
    ASSERT_TRUE(SaveScoreAs());
    const std::string good = test::readFile(file);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    toolState().CurrentSymbol = 1;
    toolState().CurrentDegree = 5;
    QTest::mouseClick(&window->canvas(), Qt::LeftButton, {}, pointOf(grid().firstNoteColumn() + 4, 23));
    ASSERT_TRUE(documentModified());
    boxes.asked.clear();

    EXPECT_FALSE(SaveScore());
    boxes.answers = {BoxAnswer::yes};
    EXPECT_FALSE(AskToSave()) << "the command that asked goes no further";
    EXPECT_EQ(test::readFile(file), good);
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_TRUE(documentModified());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" *"))) << window->windowTitle().toStdString();
    ASSERT_EQ(boxes.asked.size(), 3u);  // the refusal, the question, the refusal again
    for (const std::size_t i : {0u, 2u}) {
        const std::string& told = boxes.asked[i].text;
        EXPECT_NE(told.find(messages().MsgSaveFailed.toStdString()), std::string::npos) << told;
        EXPECT_NE(told.find(file), std::string::npos) << told;
        EXPECT_NE(told.find(WriteFaultText(ReadOnlyFile)), std::string::npos) << told;
    }
}

}  // namespace sonorel::write_target
