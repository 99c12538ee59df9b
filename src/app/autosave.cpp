#include "app/autosave.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include "app/document.h"
#include "app/instance_lock.h"
#include "model/new_score.h"

namespace sonorel {

ScoreFileResult WriteAutosave()
{
    return SaveScoreFile(autosavePath());
}

ScoreFileResult RecoverAutosave()
{
    ResetScoreDefaults();
    ScoreFileResult result = LoadScoreFile(autosavePath());
    document().ScoreFileName.clear();
    setDocumentModified(result.ok);
    return result;
}

bool AutosaveCopyExists()
{
    return QFileInfo(QString::fromStdString(autosavePath())).isFile();
}

bool RemoveAutosaveCopy()
{
    QString path = QString::fromStdString(autosavePath());
    return !QFileInfo::exists(path) || QFile::remove(path);
}

}  // namespace sonorel
