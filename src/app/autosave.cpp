#include "app/autosave.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "app/document.h"
#include "app/instance_lock.h"
#include "model/new_score.h"
#include "model/process_state.h"
#include "platform/file_access.h"
#include "platform/file_places.h"
#include "platform/system_error_text.h"

namespace sonorel {
namespace {

// Which file on disk a copy is: a later write by anyone makes another one.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    long long modifiedNs = 0;
    long long size = -1;

    bool operator==(const FileIdentity&) const = default;
};

struct AutosaveState {
    bool owned = false;  // this run wrote the copy or took it over
    std::string path;    // where
    FileIdentity copy;   // the file it wrote or took over
    // An earlier run's copy stays under the instance's own name: this run
    // autosaves into `diverted` instead, or not at all while that is empty.
    bool leaveFoundCopy = false;
    std::string diverted;
    bool divertedFolderMade = false;  // its folder, made with the first copy written into it
    // What the autosave tells of where this run autosaves (the text of
    // AutosaveBesideUnownedCopy when the autosave found it, a move to another
    // name): told once, held back as `untold` until a copy is written there.
    std::string notice;
    std::string untold;
    bool startSettled = false;  // the start settled the copies earlier runs left
};

AutosaveState& autosaveState()
{
    return processState<AutosaveState>();
}

bool identify(const std::string& path, FileIdentity& id)
{
    struct stat st {};
    if (::stat(userDataAccessPath(path).c_str(), &st) != 0)
        return false;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    id.size = static_cast<long long>(st.st_size);
    return true;
}

// From now on the copy on disk is this run's own.
void takeCopy(const std::string& path)
{
    AutosaveState& s = autosaveState();
    s.owned = identify(path, s.copy);
    s.path = path;
}

// The folder the entry `path` of the data folder is in, named as the
// program names it: a data folder named from the working folder keeps that
// name, which userDataAccessPath reaches through the folder the run holds,
// not through whatever has that name now.
QString folderOf(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).path();
}

// A folder of its own beside the copy that stays, named for the time this
// run started to use it: the file in it keeps the name "temp.mus", for which
// the writer never asks for a title. A free name when `make` is false (the
// folder is made with the first copy written into it, so a run that writes
// none leaves nothing), else the folder made now, the user's alone as the
// data folder. Empty when there is none.
std::string divertedAutosavePath(const QString& folder, bool make)
{
    const QString stem = folder + "/autosave-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    for (int n = 1; n <= 1000; ++n) {
        const std::string name = (stem + (n == 1 ? QString() : "-" + QString::number(n))).toStdString();
        const std::string reached = userDataAccessPath(name);
        struct stat entry{};
        const bool taken = make ? ::mkdir(reached.c_str(), 0700) != 0 : ::lstat(reached.c_str(), &entry) == 0;
        if (!taken)
            return make || errno == ENOENT ? name + "/temp.mus" : std::string();
        if (make && errno != EEXIST)
            return {};
    }
    return {};
}

// From now on this run leaves the copy it found under its own name and
// autosaves into a folder of its own in `folder` instead; where, empty when
// there is no free name for it.
const std::string& autosaveBesideFoundCopy(const QString& folder)
{
    AutosaveState& s = autosaveState();
    s.leaveFoundCopy = true;
    s.diverted = divertedAutosavePath(folder, false);
    return s.diverted;
}

// The folder the diverted copy goes into.
QString divertedFolder()
{
    return folderOf(autosaveState().diverted);
}

// True while the folder of the diverted copy is still the private folder
// this run made: not removed, nor replaced by anything else (a link, a file,
// a folder that is not the user's alone).
bool divertedFolderStillOwn()
{
    const std::string folder = divertedFolder().toStdString();
    const std::string data = userDataDir() + "/";
    return folder.starts_with(data) && isPrivateDataSubfolder(folder.substr(data.size()));
}

// Makes the folder of the diverted copy before its first copy: false, with
// why, when it cannot be made. Where something took the name meanwhile, the
// run goes to a new name, which it tells once a copy is written there.
bool makeDivertedFolder(std::string& why)
{
    AutosaveState& s = autosaveState();
    const QString folder = divertedFolder();
    if (::mkdir(userDataAccessPath(folder.toStdString()).c_str(), 0700) == 0)
        return true;
    const int error = errno;
    why = "无法建立自动保存文件夹" + folder.toStdString() + "（" + SystemErrorText(error) + "）";
    if (error != EEXIST)
        return false;
    const std::string moved = divertedAutosavePath(folderOf(folder.toStdString()), true);
    if (moved.empty())
        return false;
    s.diverted = moved;
    s.untold = "本次运行改为自动保存到：" + moved;
    return true;
}

// A failure's wording names the file as the program names it.
ScoreFileResult namingFile(ScoreFileResult result, const std::string& reached, const std::string& path)
{
    if (reached != path)
        for (std::size_t at = 0; (at = result.reason.find(reached, at)) != std::string::npos; at += path.size())
            result.reason.replace(at, reached.size(), path);
    return result;
}

// A copy of another user's (or a link of his) in the data folder is
// neither read, written over, moved nor removed.
std::string notOwnCopyText(const std::string& path)
{
    return "自动保存副本" + path + "是别的用户的文件或链接，为了安全本次运行不读取也不覆盖它；请删除它";
}

constexpr const char* SecondName = "还有另一个名字（硬链接），不是本系统自己的副本";

// Why what stands under a copy's name `path` is no copy of the program's:
// an entry of another user's (a file, or a link, whoever's file it leads
// to), or a file of the user's with a second name, which may be any file of
// the user's elsewhere: moving it, making it private or writing over it
// would change that file. Empty when the name is free or holds a copy (the
// user's own link to one is the user's choice).
std::string whyNoProgramsCopy(const std::string& path)
{
    if (!isUsersOwnDataEntry(path))
        return "是别的用户的文件或链接";
    struct stat entry{};
    if (::lstat(userDataAccessPath(path).c_str(), &entry) == 0 && S_ISREG(entry.st_mode) && entry.st_nlink != 1)
        return SecondName;
    return {};
}

// A copy kept aside holds a score as the autosave wrote it, which an older
// run may have left readable by others: from now on it is the user's alone.
// The copy is kept whether or not this succeeds.
void keepToOwner(const QString& path)
{
    const int fd =
        ::open(userDataAccessPath(QFile::encodeName(path).toStdString()).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat status{};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 &&
        shownOwner(status) == userDataOwner())
        KeepToOwner(fd);
    ::close(fd);
}

}  // namespace

std::string AutosaveBesideUnownedCopy()
{
    const AutosaveState& s = autosaveState();
    if (s.leaveFoundCopy || !userDataFolderRefusal().empty())
        return {};
    const std::string path = autosavePath();
    const std::string why = whyNoProgramsCopy(path);
    if (why.empty())
        return {};
    const std::string& beside = autosaveBesideFoundCopy(folderOf(path));
    std::string told = "自动保存副本" + path + why + "，为了安全本次运行不读取、不移动也不覆盖它";
    if (why == SecondName)
        told += "；请删除它（rm " + path + "，它的另一个名字不受影响）";
    return told + (beside.empty() ? "；本次运行不自动保存" : "；本次运行自动保存到：" + beside);
}

void MarkStartSettledCopies()
{
    autosaveState().startSettled = true;
}

bool startSettledCopies()
{
    return autosaveState().startSettled;
}

std::string autosaveCopyBeside()
{
    const AutosaveState& s = autosaveState();
    return s.leaveFoundCopy ? s.diverted : std::string();
}

std::string takeAutosaveNotice()
{
    return std::exchange(autosaveState().notice, std::string());
}

ScoreFileResult WriteAutosave()
{
    // A data folder refused while the program runs keeps nothing.
    if (const std::string refusal = userDataFolderRefusal(); !refusal.empty())
        return ScoreFileResult::failure(refusal);
    if (std::string told = AutosaveBesideUnownedCopy(); !told.empty())
        autosaveState().untold = std::move(told);
    AutosaveState& s = autosaveState();
    // Where this run autosaves is told once a copy is there, or with the
    // failure where it has nowhere to autosave: a copy that fails is told
    // by its failure alone.
    const auto tellWhere = [&s] {
        if (!s.untold.empty())
            s.notice = std::exchange(s.untold, std::string());
    };
    if (s.leaveFoundCopy && s.diverted.empty()) {
        tellWhere();
        return ScoreFileResult::failure("上次运行的自动保存副本仍在" + autosavePath() + "，本次运行不能覆盖它");
    }
    // The folder of a diverted copy comes with its first copy, and again
    // with the next one where it was removed or replaced since: under a new
    // name where something else has its name now.
    if (s.divertedFolderMade && !divertedFolderStillOwn())
        s.divertedFolderMade = false;
    const bool makeFolder = s.leaveFoundCopy && !s.divertedFolderMade;
    if (std::string why; makeFolder && !makeDivertedFolder(why))
        return ScoreFileResult::failure(why);
    s.divertedFolderMade = s.leaveFoundCopy;
    const std::string path = s.leaveFoundCopy ? s.diverted : autosavePath();
    // The copy is the user's alone whatever the data folder or an older copy
    // would let others do: the score it holds may be a private one.
    const std::string reached = userDataAccessPath(path);
    ScoreFileResult result = !isUsersOwnDataEntry(path)
                                 ? ScoreFileResult::failure(notOwnCopyText(path))
                                 : namingFile(SaveScoreFile(reached, FileAccess::ownerOnly), reached, path);
    if (result) {
        takeCopy(path);
        tellWhere();
    } else if (makeFolder && QDir().rmdir(QFileInfo(QString::fromStdString(reached)).absolutePath()))
        s.divertedFolderMade = false;  // no copy went in: the folder comes with the next one
    return result;
}

ScoreFileResult RecoverAutosave()
{
    ResetScoreDefaults();
    const std::string path = autosavePath();
    if (const std::string why = whyNoProgramsCopy(path); why == SecondName)
        return ScoreFileResult::failure("自动保存副本" + path + why + "，为了安全本次运行不读取它");
    else if (!why.empty())
        return ScoreFileResult::failure(notOwnCopyText(path));
    const std::string reached = userDataAccessPath(path);
    ScoreFileResult result = namingFile(LoadScoreFile(reached), reached, path);
    document().ScoreFileName.clear();
    setDocumentModified(result.ok);
    if (result)
        takeCopy(path);
    return result;
}

bool AutosaveCopyExists()
{
    const std::string path = autosavePath();
    return whyNoProgramsCopy(path).empty() && QFileInfo(QString::fromStdString(userDataAccessPath(path))).isFile();
}

bool RemoveAutosaveCopy()
{
    AutosaveState& s = autosaveState();
    FileIdentity onDisk;
    if (!s.owned || !identify(s.path, onDisk) || !(onDisk == s.copy))
        return true;
    const QString reached = QString::fromStdString(userDataAccessPath(s.path));
    if (!QFile::remove(reached))
        return false;
    s.owned = false;
    if (s.path == s.diverted && QDir().rmdir(QFileInfo(reached).absolutePath()))
        s.divertedFolderMade = false;
    return true;
}

KeptAsideCopy KeepCopyAside(const std::string& copyPath, const std::string& folder)
{
    KeptAsideCopy kept;
    const QFileInfo copy(QString::fromStdString(userDataAccessPath(copyPath)));
    kept.path = copyPath;
    if (const std::string why = whyNoProgramsCopy(copyPath); !why.empty()) {
        kept.reason = "它" + why;
        return kept;
    }
    const QString stem =
        QString::fromStdString(folder) + "/autosave-" + copy.lastModified().toString("yyyyMMdd-HHmmss");
    kept.reason = "同一时刻的保留文件太多";
    for (int n = 1; n <= 1000; ++n) {
        const QString name = stem + (n == 1 ? QString() : "-" + QString::number(n)) + ".mus";
        bool taken = false;
        std::string reason;
        if (moveWithoutReplacing(userDataAccessPath(copyPath), userDataAccessPath(name.toStdString()), &taken,
                                 &reason)) {
            keepToOwner(name);
            kept.ok = true;
            kept.path = name.toStdString();
            kept.reason.clear();
            return kept;
        }
        if (!taken) {
            kept.reason = reason;
            break;
        }
    }
    return kept;
}

KeptAsideCopy KeepAutosaveCopyAside()
{
    const std::string copy = autosavePath();
    const QString folder = folderOf(copy);
    KeptAsideCopy kept = KeepCopyAside(copy, folder.toStdString());
    if (kept.ok)
        return kept;
    // The copy stays under this instance's name: this run autosaves
    // elsewhere, so that it neither writes over nor removes it.
    kept.autosavesTo = autosaveBesideFoundCopy(folder);
    return kept;
}

}  // namespace sonorel
