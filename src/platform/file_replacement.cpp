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

}  // namespace

int ResolveWriteTarget(const std::string& path, std::string& target)
{
    if (path.empty())
        return ENOENT;
    // The chain is followed link by link; a link's relative text is read
    // from the folder the link stands in, left as text here and resolved
    // by the system below, so ".." after a linked folder goes where the
    // system would take it.
    std::string current = path;
    for (int links = 0;; ++links) {
        struct stat status{};
        if (::lstat(current.c_str(), &status) != 0) {
            if (errno != ENOENT)
                return errno;
            break;  // not there yet: the file is made under this name
        }
        if (!S_ISLNK(status.st_mode))
            break;
        if (links == MaxLinksFollowed)
            return ELOOP;
        std::string text;
        if (const int fault = readLinkText(current, text); fault != 0)
            return fault;
        if (text.empty())
            return ENOENT;
        current = text.front() == '/' ? text : folderPart(current) + "/" + text;
    }
    const std::string name = namePart(current);
    if (name.empty() || name == "." || name == "..")
        return EISDIR;
    char* folder = ::realpath(folderPart(current).c_str(), nullptr);
    if (!folder)
        return errno;
    const std::string resolved = folder;
    std::free(folder);
    target = (resolved == "/" ? std::string() : resolved) + "/" + name;
    return 0;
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

namespace {

// "<one of ownFiles>.XXXXXX": the temporary name of earlier versions.
bool isEarlierTemporaryName(const std::string& name, const std::vector<std::string>& ownFiles)
{
    if (name.size() <= RandomLetters + 1 || name[name.size() - RandomLetters - 1] != '.' ||
        !randomLettersOnly(std::string_view(name).substr(name.size() - RandomLetters)))
        return false;
    const std::string stem = name.substr(0, name.size() - RandomLetters - 1);
    return std::find(ownFiles.begin(), ownFiles.end(), stem) != ownFiles.end();
}

}  // namespace

std::vector<std::string> RemoveLeftoverTemporaryFiles(const std::string& folder,
                                                      const std::vector<std::string>& ownFiles)
{
    std::vector<std::string> removed;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return removed;
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsTemporaryFileName(name) && !isEarlierTemporaryName(name, ownFiles))
            continue;
        struct stat status{};
        if (::fstatat(::dirfd(dir), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode) || status.st_uid != me)
            continue;
        if (::unlinkat(::dirfd(dir), name.c_str(), 0) == 0)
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
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

int FileReplacement::begin(const std::string& path)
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
    fd_ = createTemporaryBeside(target_, existed ? 0600 : 0666, temporary_);
    if (fd_ < 0) {
        const int fault = errno;
        temporary_.clear();
        return fault;
    }
    if (!existed)
        return 0;
    // The new file takes the old one's owner, group and access before it
    // holds a byte. An owner that cannot be kept refuses the write; a
    // group that cannot be kept gives its members no more than others have.
    struct stat made{};
    if (::fstat(fd_, &made) != 0) {
        const int fault = errno;
        abandon();
        return fault;
    }
    bool groupKept = true;
    if (made.st_uid != old.st_uid || made.st_gid != old.st_gid) {
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
            if (made.st_uid != old.st_uid) {
                abandon();
                return OtherOwnersFile;
            }
            groupKept = false;
        }
    }
    if (const int fault = CarryAccessOver(fd_, target_, old, groupKept); fault != 0) {
        abandon();
        return fault;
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
