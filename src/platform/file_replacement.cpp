#include "platform/file_replacement.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_access.h"
#include "platform/system_error_text.h"

namespace sonorel {
namespace {

// The links a chain may have before it counts as endless (the system's own limit).
constexpr int MaxLinksFollowed = 40;

std::string folderPart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string namePart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text of a symbolic link, or the errno why it has none.
int readLinkText(const std::string& link, std::string& text)
{
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            return errno;
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            text = std::move(buffer);
            return 0;
        }
        if (buffer.size() >= PATH_MAX)
            return ENAMETOOLONG;
        buffer.resize(buffer.size() * 2);
    }
}

constexpr std::string_view TemporaryMark = ".sonorel-";
constexpr std::string_view TemporaryEnding = ".tmp";
constexpr std::size_t RandomLetters = 6;
constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t TemporarySuffixSize = TemporaryMark.size() + RandomLetters + TemporaryEnding.size();

// True when `text` is made only of the letters a temporary name's random part takes.
bool randomLettersOnly(std::string_view text)
{
    return text.find_first_not_of(std::string_view(Letters, sizeof Letters - 1)) == std::string_view::npos;
}

// True when two statuses are of one file.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Makes a new file beside the target, named "<target's name>.sonorel-
// XXXXXX.tmp" (the name cut, at a whole character, so that it always fits
// the system's limit for a name), with the permission bits `mode` (and the
// umask). Its descriptor and name, or -1 with errno.
int createTemporaryBeside(const std::string& target, mode_t mode, std::string& temporary)
{
    const std::string folder = folderPart(target);
    std::string name = namePart(target);
    long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longest <= 0)
        longest = NAME_MAX;
    if (name.size() + TemporarySuffixSize > static_cast<std::size_t>(longest)) {
        std::size_t cut = static_cast<std::size_t>(longest) - TemporarySuffixSize;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;  // not inside a character of several bytes
        name.resize(cut);
    }
    const std::string stem = (folder == "/" ? std::string("/") : folder + "/") + name + std::string(TemporaryMark);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = stem;
        for (std::size_t i = 0; i < RandomLetters; ++i)
            temporary += Letters[random() % (sizeof Letters - 1)];
        temporary += TemporaryEnding;
        int fd = -1;
        do
            fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Puts the names of `text` on the stack of names still to walk, the first
// on top. Empty names go, except a last one (the text ends with "/"),
// which names a folder.
void pushNames(const std::string& text, std::vector<std::string>& toWalk)
{
    std::vector<std::string> names;
    for (std::size_t at = 0;;) {
        const std::size_t slash = text.find('/', at);
        std::string name = text.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (!name.empty() || slash == std::string::npos)
            names.push_back(std::move(name));
        if (slash == std::string::npos)
            break;
        at = slash + 1;
    }
    toWalk.insert(toWalk.end(), names.rbegin(), names.rend());
}

// The system's rule for links in a sticky folder every user may write,
// kept whatever the system's own setting is: such a link is followed only
// when it is this user's own or the folder owner's. 0, the errno, or
// ForeignLinkInSharedFolder.
int mayFollowLinkIn(const std::string& folder, const struct stat& link)
{
    struct stat holder{};
    if (::stat(folder.empty() ? "/" : folder.c_str(), &holder) != 0)
        return errno;
    constexpr mode_t shared = S_ISVTX | S_IWOTH;
    if ((holder.st_mode & shared) == shared && link.st_uid != ::geteuid() && link.st_uid != holder.st_uid)
        return ForeignLinkInSharedFolder;
    return 0;
}

// True for the folder of a process's descriptors ("/proc/<pid>/fd", as
// "/proc/self/fd" leads there): a link in it that leads to a folder is a
// way into the folder the descriptor holds, whatever its name is now.
bool isDescriptorFolder(const std::string& folder)
{
    constexpr std::string_view Proc = "/proc/", Fd = "/fd";
    if (folder.size() <= Proc.size() + Fd.size() || !folder.starts_with(Proc) || !folder.ends_with(Fd))
        return false;
    const std::string_view pid = std::string_view(folder).substr(Proc.size(), folder.size() - Proc.size() - Fd.size());
    return pid.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

int ResolveWriteTarget(const std::string& path, std::string& target)
{
    if (path.empty())
        return ENOENT;
    // The path is walked name by name, a link's text taking the link's
    // place, and each name looked up in the folder reached so far, which
    // holds no link: ".." after a linked folder goes where the system
    // would take it, and every link on the way is checked.
    std::string folder;  // reached so far, without a link in it; "" for the root
    if (path.front() != '/') {
        char* current = ::getcwd(nullptr, 0);
        if (!current)
            return errno;
        folder = current;
        std::free(current);
        if (folder == "/")
            folder.clear();
    }
    std::vector<std::string> toWalk;
    pushNames(path, toWalk);
    for (int links = 0; !toWalk.empty();) {
        const std::string name = std::move(toWalk.back());
        toWalk.pop_back();
        const bool last = toWalk.empty();
        // A last name with a slash after it names a folder, whatever is
        // there, and so do "." and "..": open() refuses to make a file
        // there (EISDIR). The system looks each of these up in the folder
        // reached so far, as any name, which takes the right to search it:
        // its answer is asked for before the name is taken as a folder or
        // ".." cuts the folder's text.
        const bool endsWithSlash = toWalk.size() == 1 && toWalk.back().empty();
        if (name.empty() || name == "." || name == ".." || endsWithSlash) {
            const std::string lookedUp = folder + "/" + (name == ".." ? name : std::string("."));
            struct stat status{};
            if (::lstat(lookedUp.c_str(), &status) != 0)
                return errno;
            if (last || endsWithSlash)
                return EISDIR;
            if (name == ".." && isDescriptorFolder(folderPart(folder))) {
                // Above a folder a descriptor holds: where that folder is now.
                std::string text;
                if (const int fault = readLinkText(folder, text); fault != 0)
                    return fault;
                folder = text == "/" ? std::string() : text;
            }
            if (name == "..")
                folder.resize(std::min(folder.size(), folder.rfind('/')));
            continue;
        }
        const std::string here = folder + "/" + name;
        struct stat status{};
        if (::lstat(here.c_str(), &status) != 0) {
            if (errno != ENOENT || !last)
                return errno;
            target = here;  // not there yet: the file is made under this name
            return 0;
        }
        if (S_ISLNK(status.st_mode)) {
            if (++links > MaxLinksFollowed)
                return ELOOP;
            if (const int fault = mayFollowLinkIn(folder, status); fault != 0)
                return fault;
            // A folder held open by a descriptor is reached through it: a
            // rename of that folder or of one above it changes nothing.
            if (struct stat held {}; !last && isDescriptorFolder(folder) && ::stat(here.c_str(), &held) == 0 &&
                                     S_ISDIR(held.st_mode)) {
                folder = here;
                continue;
            }
            std::string text;
            if (const int fault = readLinkText(here, text); fault != 0)
                return fault;
            if (text.empty())
                return ENOENT;
            if (text.front() == '/')
                folder.clear();
            pushNames(text, toWalk);
            continue;
        }
        if (last) {
            target = here;
            return 0;
        }
        if (!S_ISDIR(status.st_mode))
            return ENOTDIR;
        folder = here;
    }
    return EISDIR;
}

std::string WriteFaultText(int fault, FileKind kind)
{
    // Another name is the way out for the user's own files; the program's
    // settings and lists keep theirs.
    const bool users = kind == FileKind::usersFile;
    switch (fault) {
    case ReadOnlyFile:
        return users ? "文件是只读的，请先把它设为可写，或另存为别的文件" : "文件是只读的，请先把它设为可写";
    case OtherOwnersFile:
        return users ? "文件属于另一个用户，保存会改变它的所有者，请另存为别的文件"
                     : "文件属于另一个用户，保存会改变它的所有者，请先把它交还给您自己";
    case NotARegularFile:
        return users ? "这里不是普通文件（是管道、设备等），不能保存到它上面，请另存为别的文件"
                     : "这里不是普通文件（是管道、设备等），不能保存到它上面，请先把它移走";
    case TemporaryFileTaken:
        return "保存用的临时文件被别的程序换掉了，文件没有保存，请再保存一次";
    case ForeignLinkInSharedFolder:
        return users ? "路径中有别的用户在公用文件夹里放的链接，为了安全不跟随它保存，请另存为别的文件"
                     : "路径中有别的用户在公用文件夹里放的链接，为了安全不跟随它保存，请先把它移走";
    default:
        return SystemErrorText(fault);
    }
}

bool IsTemporaryFileName(const std::string& name)
{
    if (name.size() <= TemporarySuffixSize || !name.ends_with(TemporaryEnding))
        return false;
    const std::size_t mark = name.size() - TemporarySuffixSize;
    return name.compare(mark, TemporaryMark.size(), TemporaryMark) == 0 &&
           randomLettersOnly(std::string_view(name).substr(mark + TemporaryMark.size(), RandomLetters));
}

std::vector<std::string> RemoveLeftoverTemporaryFiles(const std::string& folder, const std::string& subfolder,
                                                      std::time_t writtenBefore)
{
    std::vector<std::string> removed;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && !subfolder.empty()) {
        const int below = ::openat(fd, subfolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = below;
    }
    if (fd < 0)
        return removed;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return removed;
    }
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsTemporaryFileName(name))
            continue;
        struct stat status{};
        if (::fstatat(fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != me || status.st_mtim.tv_sec >= writtenBefore)
            continue;
        if (::unlinkat(fd, name.c_str(), 0) == 0)
            removed.push_back(name);
    }
    ::closedir(dir);
    return removed;
}

FileReplacement::~FileReplacement()
{
    abandon();
}

void FileReplacement::abandon()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    modeAfterWriting_ = -1;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

int FileReplacement::begin(const std::string& path, FileAccess access)
{
    abandon();
    if (const int fault = ResolveWriteTarget(path, target_); fault != 0)
        return fault;
    struct stat old{};
    const bool existed = ::stat(target_.c_str(), &old) == 0;
    if (existed) {
        if (S_ISDIR(old.st_mode))
            return EISDIR;
        // A pipe or a device would be replaced by a plain file.
        if (!S_ISREG(old.st_mode))
            return NotARegularFile;
        // A file nobody may write is read-only for this program too, even
        // when the system would let the superuser replace it.
        if ((old.st_mode & 0222) == 0)
            return ReadOnlyFile;
        if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
            return errno;
    } else if (errno != ENOENT) {
        return errno;
    }
    // The replacement of a file is private until it has the old file's
    // access: nobody who could not read the old file ever holds it open.
    // An owner-only copy is private from the start and stays so: it never
    // takes the old file's owner, group or access, which another user may
    // have given it (another user's file, or an older copy open to others).
    const bool ownerOnly = access == FileAccess::ownerOnly;
    const bool privateMode = existed || ownerOnly || access == FileAccess::privateWhenNew;
    fd_ = createTemporaryBeside(target_, privateMode ? 0600 : 0666, temporary_);
    if (fd_ < 0) {
        const int fault = errno;
        temporary_.clear();
        return fault;
    }
    auto fail = [this](int fault) {
        abandon();
        return fault;
    };
    if (existed && !ownerOnly) {
        // The new file takes the old one's owner, group and access before
        // it holds a byte. An owner that cannot be kept refuses the write;
        // a group that cannot be kept gives its members no more than
        // others have.
        struct stat made{};
        if (::fstat(fd_, &made) != 0)
            return fail(errno);
        bool groupKept = true;
        if (made.st_uid != old.st_uid || made.st_gid != old.st_gid) {
            if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
                if (made.st_uid != old.st_uid)
                    return fail(OtherOwnersFile);
                groupKept = false;
            }
        }
        if (const int fault = CarryAccessOver(fd_, target_, old, groupKept); fault != 0)
            return fail(fault);
    }
    if (ownerOnly) {
        // The extended attributes of the user's own copy stay (they give no
        // access); another user's file gives nothing.
        if (existed && old.st_uid == ::geteuid())
            CarryAttributesOver(fd_, target_);
        // What the folder's default access list gave the file goes.
        if (const int fault = KeepToOwner(fd_); fault != 0)
            return fail(fault);
    }
    // A writer that opens the file again by name (the printer, through
    // descriptorPath) needs the owner's write bit, which a umask or the old
    // file may have taken away: the owner has it until the commit.
    struct stat made{};
    if (::fstat(fd_, &made) != 0)
        return fail(errno);
    if ((made.st_mode & S_IWUSR) == 0) {
        modeAfterWriting_ = static_cast<int>(made.st_mode & 07777);
        if (::fchmod(fd_, (made.st_mode & 07777) | S_IWUSR) != 0)
            return fail(errno);
    }
    return 0;
}

std::string FileReplacement::descriptorPath() const
{
    if (fd_ < 0)
        return {};
    const std::string path = "/proc/self/fd/" + std::to_string(fd_);
    struct stat named{};
    struct stat open{};
    if (::stat(path.c_str(), &named) != 0 || ::fstat(fd_, &open) != 0 || !sameFile(named, open))
        return {};
    return path;
}

int FileReplacement::commit()
{
    if (fd_ < 0)
        return EBADF;
    auto fail = [this](int fault) {
        abandon();
        return fault;
    };
    if (modeAfterWriting_ >= 0 && ::fchmod(fd_, static_cast<mode_t>(modeAfterWriting_)) != 0)
        return fail(errno);
    // Every byte reaches the disk before the old file is replaced (a full
    // disk may refuse any of these steps).
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != ENOTSUP)  // EINVAL: a file system that cannot sync
        return fail(errno);
    // In a folder others may write, another file can have taken the
    // temporary name: that one is neither renamed over the target nor
    // removed.
    struct stat open{};
    struct stat named{};
    if (::fstat(fd_, &open) != 0)
        return fail(errno);
    if (::lstat(temporary_.c_str(), &named) != 0 || !sameFile(named, open)) {
        temporary_.clear();
        return fail(TemporaryFileTaken);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR)
        return fail(errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        return fail(errno);
    temporary_.clear();
    // The new name itself reaches the disk with its folder.
    const int folder = ::open(folderPart(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return 0;
}

}  // namespace sonorel
