#include "platform/file_replacement.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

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

// Makes a new file beside the target, named after it with a random ending
// (the name cut, at a whole character, so that it always fits the
// system's limit for a name). Its descriptor and name, or -1 with errno.
int createTemporaryBeside(const std::string& target, std::string& temporary)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr std::size_t ending = 7;  // '.' and six letters
    const std::string folder = folderPart(target);
    std::string name = namePart(target);
    long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longest <= 0)
        longest = NAME_MAX;
    if (name.size() + ending > static_cast<std::size_t>(longest)) {
        std::size_t cut = static_cast<std::size_t>(longest) - ending;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;  // not inside a character of several bytes
        name.resize(cut);
    }
    const std::string stem = (folder == "/" ? std::string("/") : folder + "/") + name + '.';
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = stem;
        for (std::size_t i = 1; i < ending; ++i)
            temporary += letters[random() % (sizeof letters - 1)];
        int fd = -1;
        do
            fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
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

std::string WriteFaultText(int fault)
{
    switch (fault) {
    case ReadOnlyFile:
        return "文件是只读的，请先把它设为可写，或另存为别的文件";
    case OtherOwnersFile:
        return "文件属于另一个用户，保存会改变它的所有者，请另存为别的文件";
    default:
        return SystemErrorText(fault);
    }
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
        // A file nobody may write is read-only for this program too, even
        // when the system would let the superuser replace it.
        if ((old.st_mode & 0222) == 0)
            return ReadOnlyFile;
        if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
            return errno;
    } else if (errno != ENOENT) {
        return errno;
    }
    fd_ = createTemporaryBeside(target_, temporary_);
    if (fd_ < 0) {
        const int fault = errno;
        temporary_.clear();
        return fault;
    }
    if (!existed)
        return 0;
    // The new file takes the old one's owner, group and permissions before
    // it holds a byte. An owner that cannot be kept refuses the write; a
    // group that cannot be kept gives its members no more than others have.
    struct stat made{};
    if (::fstat(fd_, &made) != 0) {
        const int fault = errno;
        abandon();
        return fault;
    }
    mode_t mode = old.st_mode & 0777;
    if (made.st_uid != old.st_uid || made.st_gid != old.st_gid) {
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
            if (made.st_uid != old.st_uid) {
                abandon();
                return OtherOwnersFile;
            }
            mode = (mode & ~mode_t{070}) | ((mode & 07) << 3);
        }
    }
    if (::fchmod(fd_, mode) != 0) {
        const int fault = errno;
        abandon();
        return fault;
    }
    return 0;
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
