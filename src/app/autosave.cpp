#include "app/autosave.h"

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

}  // namespace sonorel
