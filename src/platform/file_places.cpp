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
#include <fcntl.h>
#include <grp.h>
#include <new>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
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

struct UserDataFolderState {
    std::string refusal;
    std::optional<uid_t> owner;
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

// A user of the group `gid` other than `me` and `alsoMe` (the owner the
// file system shows the user's files with): a member the group names, or a
// user whose primary group it is. Empty for a group that holds only the
// user (a user-private group).
std::string anotherUserOfGroup(gid_t gid, uid_t me, uid_t alsoMe)
{
    const auto another = [&](uid_t uid) { return uid != me && uid != alsoMe; };
    if (const group* g = ::getgrgid(gid)) {
        // Copied first: getpwnam may reuse the buffer getgrgid's answer is in.
        std::vector<std::string> members;
        for (char** member = g->gr_mem; member && *member; ++member)
            members.emplace_back(*member);
        for (const std::string& name : members) {
            const passwd* user = ::getpwnam(name.c_str());
            if (!user || another(user->pw_uid))
                return name;
        }
    }
    std::string found;
    ::setpwent();
    while (const passwd* user = ::getpwent()) {
        if (user->pw_gid == gid && another(user->pw_uid)) {
            found = user->pw_name;
            break;
        }
    }
    ::endpwent();
    return found;
}

// The owner this file system gives a file the user makes in `folder`: a
// file made there for the purpose (O_EXCL: never one that was there, never
// through a link) is looked at and removed again. Nothing when no file can
// be made there.
std::optional<uid_t> ownerOfNewFiles(const std::string& folder)
{
    for (int n = 0; n < 100; ++n) {
        const std::string probe =
            folder + "/.owner-probe-" + std::to_string(::getpid()) + "-" + std::to_string(n);
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        struct stat made{};
        const bool known = ::fstat(fd, &made) == 0;
        ::close(fd);
        ::unlink(probe.c_str());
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
            if (const std::string other = anotherUserOfGroup(gid, me, alsoMe); !other.empty())
                return "它的访问控制列表让组" + groupName(gid) + "能写入，组里还有别的用户（" + other + "）";
    }
    return {};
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
    const uid_t me = ::geteuid();
    if (ownOwner)
        *ownOwner = me;
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return {};  // nothing there to trust or distrust: making or writing it fails on its own
    // The owner the user's own files have here: this user's where the folder
    // is the user's (as on any file system that keeps owners); elsewhere a
    // file made new shows it. A file system that shows every file as one
    // user's (FAT or CIFS mounted with uid=, NFS squashing every user) shows
    // the new file as the folder's owner, and the folder is the user's as
    // much as it can be; on one that keeps owners the new file is this
    // user's, and the folder another user's.
    uid_t owner = me;
    if (shownOwner(status) != me) {
        // A folder this user cannot write keeps nothing of the program's
        // anyway: the start finds that out for itself.
        const std::optional<uid_t> shown = ownerOfNewFiles(path);
        if (!shown)
            return {};
        owner = *shown;
    }
    if (ownOwner)
        *ownOwner = owner;
    if (shownOwner(status) != owner)
        return "它属于别的用户（" + userName(shownOwner(status)) + "）";
    if (status.st_mode & S_IWOTH)
        return "所有用户都能写入它";
    // With an access list the group bits are its mask: the list itself says
    // who of the group may write.
    if (const std::vector<AccessListEntry> entries = AccessListEntries(path); !entries.empty())
        return accessListLetsOthersWrite(entries, status, me, owner);
    if (status.st_mode & S_IWGRP)
        if (const std::string other = anotherUserOfGroup(status.st_gid, me, owner); !other.empty())
            return "组" + groupName(status.st_gid) + "能写入它，组里还有别的用户（" + other + "）";
    return {};
}

std::string CheckUserDataFolder()
{
    const std::string dir = userDataDir();
    uid_t owner = ::geteuid();
    const std::string why = WhyFolderIsNotPrivate(dir, &owner);
    UserDataFolderState& s = userDataFolderState();
    s.owner = owner;
    if (why.empty()) {
        s.refusal.clear();
        return {};
    }
    s.refusal = "用户数据文件夹" + dir + "不是只有您自己能写入（" + why +
                "），为了安全本系统不在其中保存任何文件；请改用只属于您的私人文件夹，或执行 chmod 700 " + dir;
    return s.refusal;
}

std::string userDataFolderRefusal()
{
    return userDataFolderState().refusal;
}

uid_t userDataOwner()
{
    return userDataFolderState().owner.value_or(::geteuid());
}

bool isPrivateDataSubfolder(const std::string& name)
{
    const std::string path = userDataDir() + "/" + name;
    struct stat entry{};
    if (::lstat(path.c_str(), &entry) != 0 || !S_ISDIR(entry.st_mode) || shownOwner(entry) != userDataOwner())
        return false;
    uid_t owner = userDataOwner();
    return WhyFolderIsNotPrivate(path, &owner).empty() && owner == userDataOwner();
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
    if (!userDataFolderRefusal().empty()) {
        if (fault)
            *fault = FileReadFault::notRegularFile;
        return std::nullopt;
    }
    return readRegularFile(userDataFile(name), maxBytes, fault);
}

bool writeUserDataFile(const std::string& name, const std::string& bytes, std::string* error, FileKind kind)
{
    const std::string path = userDataFile(name);
    if (!userDataFolderRefusal().empty()) {
        if (error)
            *error = path + "（用户数据文件夹别的用户也能写入，为了安全没有写入）";
        errno = EACCES;
        return false;
    }
    return writeFileNamingFault(path, bytes, error, kind);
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
