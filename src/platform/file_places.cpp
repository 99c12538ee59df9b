#include "platform/file_places.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <fcntl.h>
#include <grp.h>
#include <new>
#include <pwd.h>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "model/process_state.h"
#include "platform/file_access.h"
#include "platform/file_replacement.h"
#include "platform/system_error_text.h"

namespace sonorel {

std::string userDataDir()
{
    QString dir = qEnvironmentVariable("SONOREL_HOME");
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (dir.isEmpty())
            dir = QDir::homePath() + "/.local/share/Sonorel";
    }
    dir = QDir::cleanPath(dir);
    // Made private: it holds the autosave copy of whatever score is open.
    if (!QFileInfo::exists(dir) && QDir().mkpath(QFileInfo(dir).path()))
        ::mkdir(QFile::encodeName(dir).constData(), 0700);
    return dir.toStdString();
}

std::string userDataFile(const std::string& name)
{
    return userDataDir() + "/" + name;
}

std::string programDataDir()
{
    // <prefix>/bin/sonorel -> <prefix>/share/sonorel; a build tree keeps the same shape.
    QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                  : QDir::currentPath();
    for (const QString& rel : {QStringLiteral("share/sonorel"), QStringLiteral("../share/sonorel"),
                               QStringLiteral("../../share/sonorel")}) {
        QString d = QDir::cleanPath(exeDir + "/" + rel);
        if (QFileInfo(d).isDir())
            return d.toStdString();
    }
    return QDir::cleanPath(exeDir + "/share/sonorel").toStdString();
}

namespace {

uid_t systemShownOwner(const struct stat& status)
{
    return status.st_uid;
}

// The data folder as the start opened it. The descriptor is held for the
// run: every file of the program's in the folder is reached through it, so
// that renaming the folder, or a folder above it, and putting another in its
// place changes nothing.
struct UserDataFolderState {
    std::string refusal;
    std::optional<uid_t> owner;
    std::string name;    // the folder the descriptor was opened for, as userDataDir() names it
    int fd = -1;         // the folder itself (O_PATH), or -1
    std::string reach;   // a path through the descriptor ("/proc/self/fd/N"), or the name without /proc
    std::vector<std::string> foreign;  // entries of another user's the start found, as the program names them
    bool ruling = false;  // a folder opened anew is being ruled on: the hook's own accesses use it as it is
    std::function<std::string(bool usable)> openedAnew;  // setDataFolderOpenedAnewHook
    std::string news;  // what a ruling while the program runs has to tell, once

    UserDataFolderState() = default;
    UserDataFolderState(const UserDataFolderState&) = delete;
    UserDataFolderState& operator=(const UserDataFolderState&) = delete;
    ~UserDataFolderState()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

UserDataFolderState& userDataFolderState()
{
    return processState<UserDataFolderState>();
}

std::string userName(uid_t uid)
{
    if (const passwd* user = ::getpwuid(uid))
        return user->pw_name;
    return std::to_string(uid);
}

std::string groupName(gid_t gid)
{
    if (const group* g = ::getgrgid(gid))
        return g->gr_name;
    return std::to_string(gid);
}

// Why the group `gid` may hold a user other than `me` and `alsoMe` (the
// owner the file system shows the user's files with); empty when it holds
// the user alone (a user-private group). A member the group names, or a user
// whose primary group it is, counts. Where that cannot be told the group
// counts as holding another user: a group the user database does not know,
// a member it does not know, or a group in which not even the user is found
// (a system that lists no users, or a group the kernel put someone in that
// the database does not show).
std::string groupMayHoldAnother(gid_t gid, uid_t me, uid_t alsoMe)
{
    const auto another = [&](uid_t uid) { return uid != me && uid != alsoMe; };
    const group* g = ::getgrgid(gid);
    if (!g)
        return "系统的用户数据库中查不到这个组，无法确认组里只有您";
    // Copied first: getpwnam may reuse the buffer getgrgid's answer is in.
    std::vector<std::string> members;
    for (char** member = g->gr_mem; member && *member; ++member)
        members.emplace_back(*member);
    bool userFound = false;
    for (const std::string& name : members) {
        const passwd* user = ::getpwnam(name.c_str());
        if (!user)
            return "组里的成员" + name + "在用户数据库中查不到，无法确认组里只有您";
        if (another(user->pw_uid))
            return "组里还有别的用户（" + name + "）";
        userFound = true;
    }
    for (const uid_t own : {me, alsoMe})
        if (const passwd* user = ::getpwuid(own); user && user->pw_gid == gid)
            userFound = true;
    std::string found;
    ::setpwent();
    while (const passwd* user = ::getpwent()) {
        if (user->pw_gid == gid && another(user->pw_uid)) {
            found = user->pw_name;
            break;
        }
    }
    ::endpwent();
    if (!found.empty())
        return "组里还有别的用户（" + found + "）";
    if (!userFound)
        return "在这个组里找不到您，无法确认组里只有您";
    return {};
}

// A name no one can have made beforehand for a file the start makes.
std::string unguessableName(const char* stem)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::random_device random;
    std::string name = stem;
    for (int i = 0; i < 16; ++i)
        name += Hex[random() % 16];
    return name;
}

// The owner this file system gives a file the user makes in the folder
// `folder` (a descriptor): a file made there for the purpose, under a name
// no one can have guessed (O_EXCL: never one that was there, never through
// a link), is looked at and removed again. Nothing when no file can be made
// there: then nobody can tell.
std::optional<uid_t> ownerOfNewFiles(int folder)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string probe = unguessableName(".owner-probe-");
        const int fd = ::openat(folder, probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR)
                continue;
            return std::nullopt;
        }
        struct stat made{};
        const bool known = ::fstat(fd, &made) == 0;
        ::close(fd);
        ::unlinkat(folder, probe.c_str(), 0);
        if (!known)
            return std::nullopt;
        return shownOwner(made);
    }
    return std::nullopt;
}

// Why the folder's access list `entries` lets another user write it; empty
// when none does.
std::string accessListLetsOthersWrite(const std::vector<AccessListEntry>& entries, const struct stat& status,
                                      uid_t me, uid_t alsoMe)
{
    constexpr int Write = 2;
    bool maskWrites = true;  // no mask: nothing narrows the entries
    for (const AccessListEntry& e : entries)
        if (e.tag == AccessTag::mask)
            maskWrites = (e.permissions & Write) != 0;
    if (!maskWrites)
        return {};
    for (const AccessListEntry& e : entries) {
        if (!(e.permissions & Write))
            continue;
        if (e.tag == AccessTag::namedUser && e.id != me && e.id != alsoMe)
            return "它的访问控制列表让用户" + userName(e.id) + "也能写入";
        const gid_t gid = e.tag == AccessTag::owningGroup ? status.st_gid : static_cast<gid_t>(e.id);
        if (e.tag == AccessTag::owningGroup || e.tag == AccessTag::namedGroup)
            if (const std::string why = groupMayHoldAnother(gid, me, alsoMe); !why.empty())
                return "它的访问控制列表让组" + groupName(gid) + "能写入，" + why;
    }
    return {};
}

// A path that reaches what the descriptor `fd` holds ("/proc/self/fd/N"),
// when the system offers one; else `fallback`.
std::string pathThrough(int fd, const std::string& fallback)
{
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    struct stat named{}, held{};
    if (::stat(path.c_str(), &named) == 0 && ::fstat(fd, &held) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
        return path;
    return fallback;
}

// Why the folder `fd` holds (`path` names it, for the reading of its access
// list where the system offers no path through the descriptor) is not the
// user's alone; empty when it is. `anothers` tells a folder of another
// owner from one of the user's that others may write.
std::string whyFolderAtIsNotPrivate(int fd, const std::string& path, uid_t* ownOwner, bool* anothers)
{
    const uid_t me = ::geteuid();
    if (ownOwner)
        *ownOwner = me;
    if (anothers)
        *anothers = false;
    struct stat status{};
    if (::fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode))
        return {};  // nothing there to trust or distrust: making or writing it fails on its own
    // The owner the user's own files have here: this user's where the folder
    // is the user's (as on any file system that keeps owners); elsewhere a
    // file made new shows it. A file system that shows every file as one
    // user's (FAT or CIFS mounted with uid=, NFS squashing every user) shows
    // the new file as the folder's owner, and the folder is the user's as
    // much as it can be; on one that keeps owners the new file is this
    // user's, and the folder another user's. Where no file can be made (a
    // folder the user may not write, a read-only mount) nothing tells that
    // the folder is the user's: it is another's.
    uid_t owner = me;
    if (shownOwner(status) != me) {
        const std::optional<uid_t> shown = ownerOfNewFiles(fd);
        owner = shown.value_or(me);
    }
    if (ownOwner)
        *ownOwner = owner;
    if (shownOwner(status) != owner) {
        if (anothers)
            *anothers = true;
        return "它属于别的用户（" + userName(shownOwner(status)) + "）";
    }
    if (status.st_mode & S_IWOTH)
        return "所有用户都能写入它";
    // With an access list the group bits are its mask: the list itself says
    // who of the group may write.
    if (const std::vector<AccessListEntry> entries = AccessListEntries(pathThrough(fd, path)); !entries.empty())
        return accessListLetsOthersWrite(entries, status, me, owner);
    if (status.st_mode & S_IWGRP)
        if (const std::string why = groupMayHoldAnother(status.st_gid, me, owner); !why.empty())
            return "组" + groupName(status.st_gid) + "能写入它，" + why;
    return {};
}

// Opens the data folder `name` for the run. The user's own link to it is
// followed; another user's link in a folder all may write (like /tmp) is
// not, as no save follows one. What the folder is gets looked at through
// the descriptor only. 0, or why the name leads to no folder
// (ResolveWriteTarget's fault, or the errno of the opening).
int openDataFolder(UserDataFolderState& s, const std::string& name)
{
    if (s.fd >= 0)
        ::close(s.fd);
    s.fd = -1;
    s.name = name;
    s.reach = name;
    std::string target;
    if (const int fault = ResolveWriteTarget(name, target); fault != 0)
        return fault;
    s.fd = ::open(target.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (s.fd < 0)
        return errno;
    s.reach = pathThrough(s.fd, target);
    return 0;
}

std::string ruleOnDataFolder(UserDataFolderState& s, bool nothingIsRefused);

// A folder opened anew while the program runs (the one it held was removed,
// or none was there when the start looked) is ruled on before anything is
// read or written there. Where the run held a folder, nothing at the name
// is no pass: the run keeps nothing there from then on, and says so once.
// A folder that passes gets the running copy's lock before anything else
// (the hook); a run that cannot take it there keeps nothing there either.
void ruleOnFolderOpenedAnew(UserDataFolderState& s)
{
    // A folder is still held open only when a ruling let the run use it:
    // a refused one is never opened anew.
    const bool held = s.fd >= 0;
    s.ruling = true;
    std::string refusal = ruleOnDataFolder(s, held);
    const bool usable = refusal.empty() && s.fd >= 0;
    if (s.openedAnew && (usable || held))
        if (std::string why = s.openedAnew(usable); usable && !why.empty())
            refusal = s.refusal = std::move(why);
    s.ruling = false;
    if (held && !refusal.empty())
        s.news = "用户数据文件夹" + s.name + "在本次运行中被删除或换掉了，本次运行此后不在其中保存设置，也不自动保存乐谱：" +
                 refusal;
}

// The state, with the folder open for the data folder's present name. A
// folder removed while the program runs is opened anew by its name (made
// again when nothing is there, as at the start), and ruled on again when
// the start had looked; a folder the start or a later ruling refused stays
// refused for the run.
UserDataFolderState& openedDataFolder()
{
    UserDataFolderState& s = userDataFolderState();
    const bool looked = s.owner.has_value();
    if (s.ruling || (looked && !s.refusal.empty()))
        return s;
    const std::string name = userDataDir();
    struct stat held{};
    const bool removed = s.fd >= 0 && ::fstat(s.fd, &held) == 0 && held.st_nlink == 0;
    if (s.fd >= 0 && s.name == name && !removed)
        return s;
    if (looked)
        ruleOnFolderOpenedAnew(s);
    else
        openDataFolder(s, name);
    return s;
}

// Quoted for a shell where a name needs it: what the user is told to type.
std::string shellWord(const std::string& path)
{
    if (!path.empty() && path.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                                "/._-+=:,@%") == std::string::npos)
        return path;
    std::string quoted = "'";
    for (const char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The entries of another user in the folder `fd` (`prefix` before their
// names), and in the folders of the program's own in it ("instance-N",
// "autosave-<time>") down to `depth` more levels.
void findForeignEntries(int fd, const std::string& prefix, int depth, uid_t owner, std::vector<std::string>& found)
{
    const int listed = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return;
    DIR* dir = ::fdopendir(listed);
    if (!dir) {
        ::close(listed);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        struct stat entry{};
        if (::fstatat(::dirfd(dir), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (shownOwner(entry) != owner) {
            found.push_back(prefix + name);
            continue;
        }
        if (depth > 0 && S_ISDIR(entry.st_mode) && (name.starts_with("instance-") || name.starts_with("autosave-"))) {
            const int below = ::openat(::dirfd(dir), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (below >= 0) {
                findForeignEntries(below, prefix + name + "/", depth - 1, owner, found);
                ::close(below);
            }
        }
    }
    ::closedir(dir);
}

}  // namespace

FileOwnerView::FileOwnerView() : shownOwner(systemShownOwner) {}

FileOwnerView& fileOwnerView()
{
    return processState<FileOwnerView>();
}

uid_t shownOwner(const struct stat& status)
{
    return fileOwnerView().shownOwner(status);
}

std::string WhyFolderIsNotPrivate(const std::string& path, uid_t* ownOwner)
{
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (ownOwner)
            *ownOwner = ::geteuid();
        return {};  // nothing there to trust or distrust: making or writing it fails on its own
    }
    std::string why = whyFolderAtIsNotPrivate(fd, path, ownOwner, nullptr);
    ::close(fd);
    return why;
}

namespace {

// Opens the data folder by its name and rules on it (WhyFolderIsNotPrivate):
// the refusal, kept for the run, or empty when the folder is used. Where
// `nothingIsRefused`, a name that leads to no folder is refused as well.
std::string ruleOnDataFolder(UserDataFolderState& s, bool nothingIsRefused)
{
    const std::string dir = userDataDir();
    const int fault = openDataFolder(s, dir);
    s.foreign.clear();
    uid_t owner = ::geteuid();
    bool anothers = false;  // the folder is another user's, not the user's own
    std::string why;
    if (s.fd >= 0) {
        why = whyFolderAtIsNotPrivate(s.fd, s.reach, &owner, &anothers);
    } else if (fault == ForeignLinkInSharedFolder) {
        why = "它是别的用户在公用文件夹里放的链接";
        anothers = true;
    } else if (nothingIsRefused) {
        s.owner = owner;
        s.refusal = "用户数据文件夹" + dir + "不在了，也无法重新建立（" + WriteFaultText(fault, FileKind::programsFile) +
                    "），为了安全本系统不再读取或保存其中的任何文件";
        return s.refusal;
    }
    s.owner = owner;
    if (why.empty()) {
        s.refusal.clear();
        if (s.fd >= 0)
            findForeignEntries(s.fd, "", 2, owner, s.foreign);
        return {};
    }
    // Only the owner can make a folder private; anyone else needs one of
    // his own.
    if (anothers)
        s.refusal = "用户数据文件夹" + dir + "不是您自己的文件夹（" + why +
                    "），为了安全本系统既不读取也不保存其中的任何文件；请改用一个属于您自己、只有您能写入的文件夹";
    else
        s.refusal = "用户数据文件夹" + dir + "不是只有您自己能写入（" + why +
                    "），为了安全本系统既不读取也不保存其中的任何文件；请改用只属于您的私人文件夹，或执行 chmod 700 " +
                    shellWord(dir);
    return s.refusal;
}

}  // namespace

std::string CheckUserDataFolder()
{
    UserDataFolderState& s = userDataFolderState();
    const std::string refusal = ruleOnDataFolder(s, false);
    s.news.clear();
    return refusal;
}

void setDataFolderOpenedAnewHook(std::function<std::string(bool usable)> hook)
{
    userDataFolderState().openedAnew = std::move(hook);
}

std::string takeUserDataFolderNews()
{
    return std::exchange(userDataFolderState().news, std::string());
}

std::string userDataFolderRefusal()
{
    return openedDataFolder().refusal;
}

uid_t userDataOwner()
{
    return userDataFolderState().owner.value_or(::geteuid());
}

std::string userDataAccessPath(const std::string& path)
{
    const std::string name = userDataDir();
    if (path != name && !(path.size() > name.size() && path.starts_with(name) && path[name.size()] == '/'))
        return path;
    const UserDataFolderState& s = openedDataFolder();
    return s.reach + path.substr(name.size());
}

bool isUsersOwnDataEntry(const std::string& path)
{
    // Nothing in a folder the run refused is the user's to use.
    if (!userDataFolderRefusal().empty())
        return false;
    struct stat entry{};
    if (::lstat(userDataAccessPath(path).c_str(), &entry) != 0)
        return errno == ENOENT;
    return shownOwner(entry) == userDataOwner();
}

std::vector<std::string> foreignDataEntries()
{
    return userDataFolderState().foreign;
}

std::string ForeignDataEntriesText()
{
    const std::vector<std::string>& foreign = userDataFolderState().foreign;
    if (foreign.empty())
        return {};
    constexpr std::size_t MostNamed = 20;
    const std::string dir = userDataDir();
    std::string names, command = "rm -r";
    for (std::size_t i = 0; i < foreign.size() && i < MostNamed; ++i) {
        names += (i == 0 ? "" : "、") + foreign[i];
        command += " " + shellWord(dir + "/" + foreign[i]);
    }
    if (foreign.size() > MostNamed)
        names += "等" + std::to_string(foreign.size()) + "项";
    return "用户数据文件夹" + dir + "中有别的用户的文件：" + names +
           "。为了安全本系统不读取、不写入、不跟随也不移动它们；请确认后删除它们（" + command + "）";
}

bool isPrivateDataSubfolder(const std::string& name)
{
    if (!userDataFolderRefusal().empty())
        return false;
    const std::string path = userDataAccessPath(userDataDir() + "/" + name);
    struct stat entry{};
    if (::lstat(path.c_str(), &entry) != 0 || !S_ISDIR(entry.st_mode) || shownOwner(entry) != userDataOwner())
        return false;
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    uid_t owner = userDataOwner();
    const bool privateFolder = whyFolderAtIsNotPrivate(fd, path, &owner, nullptr).empty() && owner == userDataOwner();
    ::close(fd);
    return privateFolder;
}

bool isReadableRegularFile(const std::string& path)
{
    if (path.empty())
        return false;
    QFileInfo fi(QString::fromStdString(path));
    return fi.exists() && fi.isFile() && fi.isReadable();
}

namespace {

// A file descriptor closed when it goes out of scope.
struct ClosingFileDescriptor {
    int fd = -1;
    ~ClosingFileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

int openRegularFile(const std::string& path, FileReadFault* fault)
{
    if (fault)
        *fault = FileReadFault::none;
    auto refuse = [fault] {
        if (fault)
            *fault = FileReadFault::notRegularFile;
        return -1;
    };
    if (!isReadableRegularFile(path))
        return refuse();
    int fd = -1;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return refuse();
    struct stat status{};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return refuse();
    }
    // A regular file is read as usual from here on.
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool openRegularFile(const std::string& path, QFile& file)
{
    const int fd = openRegularFile(path);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

std::optional<std::string> readRegularFile(const std::string& path, std::uint64_t maxBytes, FileReadFault* fault)
{
    auto fail = [fault](FileReadFault why) -> std::optional<std::string> {
        if (fault)
            *fault = why;
        return std::nullopt;
    };
    ClosingFileDescriptor file{openRegularFile(path, fault)};
    if (file.fd < 0)
        return std::nullopt;
    struct stat status{};
    if (::fstat(file.fd, &status) != 0)
        return fail(FileReadFault::readFailed);
    const std::uint64_t size = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    if (size > maxBytes)
        return fail(FileReadFault::tooLarge);
    try {
        // One byte more than the size: the read that would fill it finds the
        // end of the file, or finds that it grew since it was measured.
        std::string bytes(static_cast<std::size_t>(size + 1), '\0');
        std::size_t got = 0;
        for (;;) {
            if (got == bytes.size()) {
                if (got > maxBytes)
                    return fail(FileReadFault::tooLarge);
                bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes + 1, 2 * std::uint64_t{got})));
            }
            const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return fail(FileReadFault::readFailed);
            }
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        return bytes;
    } catch (const std::bad_alloc&) {
        return fail(FileReadFault::outOfMemory);
    } catch (const std::length_error&) {
        return fail(FileReadFault::outOfMemory);
    }
}

QFileDevice::Permissions permissionBits(const QFileInfo& file)
{
    constexpr QFileDevice::Permissions stored =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
        QFileDevice::ExeOther;
    return file.permissions() & stored;
}

namespace {

// Writes all the bytes to an open file, each write checked: false with errno
// set at the first that fails.
bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string* error, int* errorNumber,
                         FileKind kind, FileAccess access)
{
    FileReplacement file;
    int fault = file.begin(path, access);
    // Every byte is written straight to the file and every write checked.
    if (fault == 0 && !writeAll(file.descriptor(), bytes.data(), bytes.size())) {
        fault = errno;
        file.abandon();
    }
    if (fault == 0)
        fault = file.commit();
    if (errorNumber)
        *errorNumber = fault;
    if (fault == 0)
        return true;
    if (error)
        *error = WriteFaultText(fault, kind);
    if (fault > 0)
        errno = fault;
    return false;
}

bool writeFileNamingFault(const std::string& path, const std::string& bytes, std::string* error, FileKind kind)
{
    std::string why;
    if (writeFileAtomically(path, bytes, &why, nullptr, kind))
        return true;
    if (error)
        *error = path + "（" + why + "）";
    return false;
}

std::optional<std::string> readUserDataFile(const std::string& name, std::uint64_t maxBytes, FileReadFault* fault)
{
    const std::string path = userDataFile(name);
    if (!isUsersOwnDataEntry(path)) {
        if (fault)
            *fault = FileReadFault::notRegularFile;
        return std::nullopt;
    }
    return readRegularFile(userDataAccessPath(path), maxBytes, fault);
}

bool writeUserDataFile(const std::string& name, const std::string& bytes, std::string* error, FileKind kind)
{
    const std::string path = userDataFile(name);
    if (!userDataFolderRefusal().empty()) {
        if (error)
            *error = path + "（用户数据文件夹不是只有您自己能写入，为了安全没有写入）";
        errno = EACCES;
        return false;
    }
    if (!isUsersOwnDataEntry(path)) {
        if (error)
            *error = path + "（它是别的用户的文件或链接，为了安全没有写入；请删除它）";
        errno = EACCES;
        return false;
    }
    // A file the program makes is the user's alone, whatever the folder's
    // default access list would give others; one replaced keeps its access.
    std::string why;
    if (writeFileAtomically(userDataAccessPath(path), bytes, &why, nullptr, kind, FileAccess::privateWhenNew))
        return true;
    if (error)
        *error = path + "（" + why + "）";
    return false;
}

namespace {

int systemRenameNoReplace(const char* from, const char* to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int systemCreateNew(const char* path)
{
    // Private until it has the access of the file it copies.
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

bool failWithErrno(bool* alreadyExists, std::string* error)
{
    if (alreadyExists)
        *alreadyExists = errno == EEXIST;
    if (error)
        *error = SystemErrorText(errno);
    return false;
}

// Copies the bytes of `from` into the file `to` makes new; the new file
// keeps the time `from` was last written and its permission bits, as a
// file renamed would. A failed copy leaves no new file.
bool copyIntoNewFile(const std::string& from, const std::string& to, bool* alreadyExists, std::string* error)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failWithErrno(alreadyExists, error);
    const int out = fileNamingCalls().createNew(to.c_str());
    if (out < 0) {
        const int saved = errno;
        ::close(in);
        errno = saved;
        return failWithErrno(alreadyExists, error);
    }
    int fault = 0;  // the errno of the first failure
    char buffer[1 << 16];
    while (fault == 0) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno != EINTR)
                fault = errno;
            continue;
        }
        if (!writeAll(out, buffer, static_cast<std::size_t>(n)))
            fault = errno;
    }
    if (struct stat st {}; fault == 0 && ::fstat(in, &st) == 0) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
        if (::fchmod(out, st.st_mode & 0777) != 0)
            fault = errno;
    }
    if (fault == 0 && ::fsync(out) != 0 && errno != EINVAL)  // EINVAL: a file system that cannot sync
        fault = errno;
    if (::close(out) != 0 && fault == 0)
        fault = errno;
    ::close(in);
    if (fault == 0)
        return true;
    ::unlink(to.c_str());
    errno = fault;
    return failWithErrno(alreadyExists, error);
}

}  // namespace

FileNamingCalls::FileNamingCalls() : renameNoReplace(systemRenameNoReplace), link(::link), createNew(systemCreateNew) {}

FileNamingCalls& fileNamingCalls()
{
    return processState<FileNamingCalls>();
}

bool renameWithoutReplacing(const std::string& from, const std::string& to, bool* alreadyExists, std::string* error)
{
    if (alreadyExists)
        *alreadyExists = false;
    const FileNamingCalls& calls = fileNamingCalls();
    int rc = calls.renameNoReplace(from.c_str(), to.c_str());
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the no-replace flag: a second link fails
        // when the name is taken, then the old name goes.
        rc = calls.link(from.c_str(), to.c_str());
        if (rc == 0 && ::unlink(from.c_str()) != 0) {
            const int saved = errno;
            ::unlink(to.c_str());
            errno = saved;
            rc = -1;
        }
    }
    if (rc == 0)
        return true;
    return failWithErrno(alreadyExists, error);
}

bool moveWithoutReplacing(const std::string& from, const std::string& to, bool* alreadyExists, std::string* error)
{
    bool taken = false;
    if (alreadyExists)
        *alreadyExists = false;
    if (renameWithoutReplacing(from, to, &taken, error) || taken) {
        if (alreadyExists)
            *alreadyExists = taken;
        return !taken;
    }
    // Neither a rename that refuses to replace nor a second link: the bytes
    // go into a file that only a name still free can be made as.
    if (!copyIntoNewFile(from, to, alreadyExists, error))
        return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace sonorel
