#include "app/instance_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QSysInfo>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/process_state.h"
#include "platform/file_places.h"
#include "platform/system_error_text.h"

namespace sonorel {
namespace {

// A slot's lock file, open and locked. The kernel keeps the lock exactly as
// long as the process lives (it drops it however the process ends), so a
// file left by a run that ended is free whatever it says and whichever host
// wrote it. Given back, the file goes first, then the lock.
class HeldLock {
public:
    HeldLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    ~HeldLock()
    {
        // Only while the name still names the file locked: whatever took
        // its place meanwhile is not this run's.
        struct stat held{}, named{};
        if (::fstat(fd_, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            ::unlink(path_.c_str());
        ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
    std::string path_;
};

struct InstanceLockState {
    std::unique_ptr<HeldLock> lock;
    int slot = -1;
    bool tried = false;            // AcquireInstanceSlot ran
    bool anotherCopyRuns = false;  // it found a slot held
    std::string problem;           // why it took none
    bool lockNotAFile = false;     // something not a regular file has a lock file's name
    std::string passedOver;        // the first lock file or slot folder that is not this user's own
    std::string passedOverText;    // what the start tells of it
};

InstanceLockState& state()
{
    return processState<InstanceLockState>();
}

// Slot N's lock file, as the program names it in what it tells.
std::string lockPath(int slot)
{
    return userDataFile("instance-" + std::to_string(slot) + ".lock");
}

// The same file, reached through the data folder the start opened.
std::string lockAccessPath(int slot)
{
    return userDataAccessPath(lockPath(slot));
}

// What the file says, in the lines other lock files of this kind carry:
// the process id, the program's file name, the host name, the machine's and
// the boot's ids.
QByteArray ownerLines()
{
    const QString program =
        QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : QString();
    return QByteArray::number(static_cast<qlonglong>(::getpid())) + '\n' + program.toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

bool writeOwner(int fd)
{
    const QByteArray lines = ownerLines();
    if (::ftruncate(fd, 0) != 0)
        return false;
    for (qsizetype done = 0; done < lines.size();) {
        const ssize_t n = ::pwrite(fd, lines.constData() + done, static_cast<std::size_t>(lines.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace

InstanceLockCalls::InstanceLockCalls() : lock(::flock) {}

InstanceLockCalls& instanceLockCalls()
{
    return processState<InstanceLockCalls>();
}

namespace {

enum class Outcome { taken, heldByRunningCopy, failed, notAFile, notOwnFile, secondName };

struct Attempt {
    Outcome outcome = Outcome::failed;
    std::unique_ptr<HeldLock> lock;
    int error = 0;
    mode_t kind = 0;  // notAFile: what has the lock file's name
};

// What a thing that is not a regular file is, for the user.
std::string kindText(mode_t kind)
{
    if (S_ISDIR(kind))
        return "文件夹";
    if (S_ISFIFO(kind))
        return "命名管道";
    if (S_ISSOCK(kind))
        return "套接字";
    if (S_ISCHR(kind) || S_ISBLK(kind))
        return "设备文件";
    return "特殊文件";
}

// What stands under a lock file's name that was there before, when it is no
// lock file of this run's to use: a symbolic link (whoever made it, and
// wherever it leads), a regular file of another user, a file of the user's
// with another name besides (another user may have linked a file of this
// user's there), or something that is not a regular file. Nothing for a
// lock file of this user's own. The user's own files are those with the
// owner the file system gives the user's new files (userDataOwner).
std::optional<Attempt> notOwnLockFile(const struct stat& found)
{
    if (S_ISLNK(found.st_mode) || (S_ISREG(found.st_mode) && shownOwner(found) != userDataOwner()))
        return Attempt{Outcome::notOwnFile, nullptr, 0, found.st_mode};
    if (S_ISREG(found.st_mode) && found.st_nlink != 1)
        return Attempt{Outcome::secondName, nullptr, 0, found.st_mode};
    if (!S_ISREG(found.st_mode))
        return Attempt{Outcome::notAFile, nullptr, 0, found.st_mode};
    return std::nullopt;
}

// Removes the lock file this start made itself and did not take, while the
// name still names it, unless another copy holds its lock: a copy that
// opened the file meanwhile and locked it first holds the slot, and its
// file stays. Where no lock can be had at all (ENOLCK: a network file
// system without a lock service), no copy holds one, and the file goes.
void removeMadeLockFile(int fd, const std::string& path)
{
    int locked = -1;
    do
        locked = instanceLockCalls().lock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0 && errno == EWOULDBLOCK)
        return;
    struct stat made{}, named{};
    if (::fstat(fd, &made) == 0 && ::lstat(path.c_str(), &named) == 0 && made.st_dev == named.st_dev &&
        made.st_ino == named.st_ino)
        ::unlink(path.c_str());
}

Attempt tryTake(const std::string& path)
{
    // A holder giving the slot back removes the file while it still holds
    // the lock: a lock got on a file so removed is no lock, and the start
    // tries again on the file that has the name now.
    // A lock file this start makes itself (O_EXCL: never a name that was
    // there, never through a link) is its own, whatever owner the file
    // system shows. One that was there before is used only when it is a
    // regular file of this user's own with no other name: a link is never
    // followed (another user could have put one there to have the start cut
    // down a file of this user's), and neither a file of another user nor
    // anything else of that name (a folder, a named pipe, a device) is
    // opened for long, written, or removed. Opened without waiting, a pipe
    // never holds the start. Lock files are the user's alone: another user
    // who could open one could hold a shared lock on it.
    for (int round = 0; round < 8; ++round) {
        bool made = true;
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK,
                        0600);
        if (fd < 0 && errno == EEXIST) {
            made = false;
            if (struct stat found {}; ::lstat(path.c_str(), &found) == 0)
                if (auto refused = notOwnLockFile(found))
                    return std::move(*refused);
            fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0 && errno == ENOENT)
                continue;  // gone meanwhile: made anew
        }
        if (fd < 0) {
            const int error = errno;
            if (struct stat found {}; ::lstat(path.c_str(), &found) == 0)
                if (auto refused = notOwnLockFile(found))
                    return std::move(*refused);
            return {Outcome::failed, nullptr, error};
        }
        // Whatever fails from here on leaves no lock file this start made,
        // unless another copy took its lock first.
        auto giveUp = [&] {
            const int error = errno;
            if (made)
                removeMadeLockFile(fd, path);
            ::close(fd);
            errno = error;
        };
        struct stat opened {};
        if (::fstat(fd, &opened) != 0) {
            const int error = errno;
            giveUp();
            return {Outcome::failed, nullptr, error};
        }
        if (!made) {
            if (auto refused = notOwnLockFile(opened)) {
                ::close(fd);
                return std::move(*refused);
            }
        }
        if (instanceLockCalls().lock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            // Another copy took the lock first: the file, even one this
            // start made, is that copy's now.
            if (error == EWOULDBLOCK) {
                ::close(fd);
                return {Outcome::heldByRunningCopy};
            }
            giveUp();
            if (error == EINTR)
                continue;
            return {Outcome::failed, nullptr, error};
        }
        struct stat held {}, named {};
        if (::fstat(fd, &held) != 0 || ::lstat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
            held.st_ino != named.st_ino) {
            ::close(fd);
            continue;
        }
        auto lock = std::make_unique<HeldLock>(fd, path);
        // One an earlier version made open to others becomes the user's alone.
        if (!made && (opened.st_mode & 077))
            ::fchmod(fd, 0600);
        if (!writeOwner(fd)) {
            const int error = errno;
            return {Outcome::failed, nullptr, error};
        }
        return {Outcome::taken, std::move(lock)};
    }
    return {Outcome::failed, nullptr, EAGAIN};
}

std::string SecondNameLockFileText(const std::string& path)
{
    return "锁文件" + path +
           "是您自己的文件，但它还有另一个名字（硬链接），为了安全没有使用它；请删除这个锁文件（rm " + path +
           "，它的另一个名字不受影响），然后重新启动本系统";
}

std::string NotOwnSlotFolderText(const std::string& path)
{
    return "文件夹" + path + "不是只属于您的文件夹（是链接、别的用户的文件夹，或别的用户也能写入），为了安全没有使用它";
}

// The data folder was opened anew while the program runs (the one the
// start opened was removed): the run's slot goes with it, its lock taken
// there again before anything else is written there. Where that slot is
// taken now (a copy started meanwhile) or its lock cannot be had, or the
// folder is refused, the run gives its slot up, so that it keeps nothing
// there: no settings, no autosave copy.
std::string slotInFolderOpenedAnew(bool usable)
{
    InstanceLockState& s = state();
    if (!s.lock)
        return {};
    std::string why;
    if (usable) {
        Attempt attempt = tryTake(lockAccessPath(s.slot));
        switch (attempt.outcome) {
        case Outcome::taken:
            if (s.slot == 0 || slotFolderUsable(s.slot)) {
                s.lock = std::move(attempt.lock);
                return {};
            }
            why = NotOwnSlotFolderText(slotFolder(s.slot));
            break;
        case Outcome::heldByRunningCopy:
            why = "另一个本系统已经在其中占用了本次运行的位置（锁文件" + lockPath(s.slot) + "）";
            break;
        case Outcome::notOwnFile:
            why = NotOwnLockFileText(lockPath(s.slot));
            break;
        case Outcome::secondName:
            why = SecondNameLockFileText(lockPath(s.slot));
            break;
        case Outcome::failed:
        case Outcome::notAFile:
            why = "无法在其中取得锁文件" + lockPath(s.slot) +
                  (attempt.error != 0 ? "（" + SystemErrorText(attempt.error) + "）" : std::string());
            break;
        }
    }
    s.lock.reset();
    s.slot = -1;
    s.problem = why;
    return why;
}

}  // namespace

int AcquireInstanceSlot()
{
    InstanceLockState& s = state();
    if (s.lock)
        return s.slot;
    s.tried = true;
    s.anotherCopyRuns = false;
    s.lockNotAFile = false;
    s.passedOver.clear();
    s.passedOverText.clear();
    // A data folder another user may write keeps nothing of the program's:
    // not even a lock file is made there.
    if (const std::string refusal = CheckUserDataFolder(); !refusal.empty()) {
        s.problem = refusal;
        return -1;
    }
    auto passOver = [&s](const std::string& path, const std::string& text) {
        if (s.passedOver.empty()) {
            s.passedOver = path;
            s.passedOverText = text;
        }
    };
    for (int slot = 0; slot < MaxInstanceSlots; ++slot) {
        Attempt attempt = tryTake(lockAccessPath(slot));
        switch (attempt.outcome) {
        case Outcome::taken:
            // A further slot's folder is written in, and its copies are
            // moved: only a folder of the user's own, or none yet.
            if (slot > 0 && !slotFolderUsable(slot)) {
                passOver(slotFolder(slot), NotOwnSlotFolderText(slotFolder(slot)));
                break;
            }
            s.lock = std::move(attempt.lock);
            s.slot = slot;
            s.problem.clear();
            setDataFolderOpenedAnewHook(slotInFolderOpenedAnew);
            return slot;
        case Outcome::heldByRunningCopy:
            s.anotherCopyRuns = true;
            break;
        case Outcome::notOwnFile:
            // The slot counts as taken: only its owner can say whether a
            // copy holds it, and this user may not be able to remove it
            // (another user's link in a sticky folder).
            passOver(lockPath(slot), NotOwnLockFileText(lockPath(slot)));
            break;
        case Outcome::secondName:
            passOver(lockPath(slot), SecondNameLockFileText(lockPath(slot)));
            break;
        case Outcome::failed:
            s.problem = "用户数据文件夹" + userDataDir() + "无法写入（" + SystemErrorText(attempt.error) +
                        "），请检查它的权限和所在磁盘的空间";
            return -1;
        case Outcome::notAFile:
            s.lockNotAFile = true;
            s.problem = "锁文件" + lockPath(slot) + "是一个" + kindText(attempt.kind) +
                        "，不是普通文件，无法用它确认本系统是否已在运行；请删除它或给它改名，然后重新启动本系统";
            return -1;
        }
    }
    if (!s.passedOver.empty())
        s.problem = s.passedOverText + "，其余的锁文件也都用不上";
    else
        s.problem = "已有" + std::to_string(MaxInstanceSlots) + "个本系统在运行";
    return -1;
}

void ReleaseInstanceSlot()
{
    InstanceLockState& s = state();
    setDataFolderOpenedAnewHook(nullptr);
    s.lock.reset();
    s.slot = -1;
    s.tried = false;
    s.anotherCopyRuns = false;
    s.problem.clear();
    s.lockNotAFile = false;
    s.passedOver.clear();
    s.passedOverText.clear();
}

int instanceSlot()
{
    return state().slot;
}

bool anotherCopyRuns()
{
    return state().anotherCopyRuns;
}

std::string instanceSlotProblem()
{
    return state().problem;
}

bool lockFileIsNotAFile()
{
    return state().lockNotAFile;
}

std::string passedOverLockFile()
{
    return state().passedOver;
}

std::string passedOverText()
{
    return state().passedOverText;
}

std::string NotOwnLockFileText(const std::string& path)
{
    return "锁文件" + path +
           "不是只属于您的普通文件（是链接、别的用户的文件，或另一个文件的又一个名字），为了安全没有使用它";
}

bool ownsSessionFiles()
{
    return !state().tried || state().slot == 0;
}

bool ownsAutosavePath()
{
    return !state().tried || state().slot >= 0;
}

std::string slotFolderName(int slot)
{
    return slot <= 0 ? std::string() : "instance-" + std::to_string(slot);
}

std::string slotFolder(int slot)
{
    if (slot <= 0)
        return userDataDir();
    return userDataDir() + "/" + slotFolderName(slot);
}

bool WhileSlotIdle(int slot, const std::function<void()>& work)
{
    int fd = -1;
    if (slot != state().slot) {
        // A lock file that is missing or not a regular file is held by no one.
        const std::string path = lockAccessPath(slot);
        if (struct stat named {}; ::lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode)) {
            fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
            if (fd >= 0 && instanceLockCalls().lock(fd, LOCK_SH | LOCK_NB) != 0) {
                const int error = errno;
                ::close(fd);
                fd = -1;
                if (error == EWOULDBLOCK)
                    return false;
            }
        }
    }
    work();
    if (fd >= 0)
        ::close(fd);
    return true;
}

std::string autosavePath()
{
    int slot = state().slot;
    if (slot <= 0)
        return userDataFile("temp.mus");
    std::string folder = slotFolder(slot);
    // Made private, as the data folder: it holds the autosave copy. Nothing
    // is made in a folder the run refused.
    if (userDataFolderRefusal().empty())
        ::mkdir(userDataAccessPath(folder).c_str(), 0700);
    // The file keeps the name "temp.mus": the writer never asks for a title then.
    return folder + "/temp.mus";
}

bool slotFolderUsable(int slot)
{
    if (slot <= 0)
        return true;
    struct stat entry{};
    if (::lstat(userDataAccessPath(slotFolder(slot)).c_str(), &entry) != 0 && errno == ENOENT)
        return true;
    return isPrivateDataSubfolder(slotFolderName(slot));
}

}  // namespace sonorel
