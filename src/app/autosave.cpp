#include "app/autosave.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <sys/stat.h>

#include "app/document.h"
#include "app/instance_lock.h"
#include "model/new_score.h"
#include "model/process_state.h"
#include "platform/file_places.h"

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
    FileIdentity copy;   // the file it wrote or took over
};

AutosaveState& autosaveState()
{
    return processState<AutosaveState>();
}

bool identify(const std::string& path, FileIdentity& id)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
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
}

}  // namespace

ScoreFileResult WriteAutosave()
{
    const std::string path = autosavePath();
    ScoreFileResult result = SaveScoreFile(path);
    if (result)
        takeCopy(path);
    return result;
}

ScoreFileResult RecoverAutosave()
{
    ResetScoreDefaults();
    const std::string path = autosavePath();
    ScoreFileResult result = LoadScoreFile(path);
    document().ScoreFileName.clear();
    setDocumentModified(result.ok);
    if (result)
        takeCopy(path);
    return result;
}

bool AutosaveCopyExists()
{
    return QFileInfo(QString::fromStdString(autosavePath())).isFile();
}

bool RemoveAutosaveCopy()
{
    const std::string path = autosavePath();
    AutosaveState& s = autosaveState();
    FileIdentity onDisk;
    if (!s.owned || !identify(path, onDisk) || !(onDisk == s.copy))
        return true;
    if (!QFile::remove(QString::fromStdString(path)))
        return false;
    s.owned = false;
    return true;
}

KeptAsideCopy KeepAutosaveCopyAside()
{
    KeptAsideCopy kept;
    const QFileInfo copy(QString::fromStdString(autosavePath()));
    kept.path = copy.filePath().toStdString();
    const QString stem = copy.absolutePath() + "/autosave-" + copy.lastModified().toString("yyyyMMdd-HHmmss");
    for (int n = 1; n <= 1000; ++n) {
        const QString name = stem + (n == 1 ? QString() : "-" + QString::number(n)) + ".mus";
        bool taken = false;
        if (renameWithoutReplacing(kept.path, name.toStdString(), &taken, &kept.reason)) {
            kept.ok = true;
            kept.path = name.toStdString();
            kept.reason.clear();
            return kept;
        }
        if (!taken)
            return kept;
    }
    kept.reason = "同一时刻的保留文件太多";
    return kept;
}

}  // namespace sonorel
