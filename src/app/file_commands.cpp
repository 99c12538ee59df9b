/*
 * Implements the File menu commands on top of the model's score load and save. Each command that
 * replaces the score first runs AskToSave, which saves through SaveScore or SaveScoreAs on Yes. A
 * save writes the file first; only after that does it update the shared DocumentState (file name,
 * confirmOverwrite), the modified mark and the recent list, and then it calls the documentChanged
 * service. An open takes a ScoreSnapshot before it resets and loads, so a failed read puts the old
 * score back. File choice goes through the optional chooseFile slot, and an empty slot acts as a
 * cancelled dialog.
 */
#include "app/file_commands.h"

#include "app/app_services.h"
#include "app/document.h"
#include "app/old_staff_import.h"
#include "app/recent_files.h"
#include "app/score_snapshot.h"
#include "app/view_commands.h"
#include "model/cell_ops.h"
#include "model/view_hooks.h"
#include "model/midi_output.h"
#include "model/new_score.h"
#include "model/old_staff_file.h"
#include "model/score_file.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "platform/message_box.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

std::string text(const QString& s)
{
    return s.toStdString();
}

void tellDocumentChanged()
{
    callService(appServices().documentChanged);
}

void redraw()
{
    RequestRedraw();
}

// A non-empty reason follows the generic save-failure message, after a carriage return.
void reportSaveFailure(const std::string& reason)
{
    std::string message = text(messages().MsgSaveFailed);
    if (!reason.empty())
        message += "\r" + reason;
    messageBox(message, BoxStyle::okOnly + BoxStyle::exclamation);
}

// Writes the score to `path`; on failure says why and leaves the document modified.
bool writeScore(const std::string& path)
{
    ScoreFileResult result = SaveScoreFile(path);
    if (!result) {
        reportSaveFailure(result.reason);
        return false;
    }
    return true;
}

void rememberRecent(const std::string& path)
{
    // A path that is already first in the recent list is not written again.
    if (recentFileCaption(0) == path)
        return;
    std::string error;
    // A failure to store the list does not fail the save. It is shown on the status line, and only
    // when a status service is installed.
    if (!Savefilechange(path, &error) && appServices().showStatus)
        appServices().showStatus("最近曲目列表无法保存：" + error);
}

std::optional<std::string> chooseFile(const FileDialogRequest& request)
{
    if (!appServices().chooseFile)
        return std::nullopt;
    auto chosen = appServices().chooseFile(request);
    // An accepted dialog that returns an empty name counts as cancelled, so callers only ever see
    // nullopt or a non-empty path.
    if (chosen && chosen->empty())
        return std::nullopt;
    return chosen;
}

bool isBareExtension(const std::string& name)
{
    // These names have no base part, so they are never offered as a proposed file name or adopted
    // as the document's name.
    return name.empty() || name == ".mus" || name == ".mjp" || name == ".mjw";
}

}  // namespace

const ScoreFileKind& scoreFileKind(int notationKind)
{
    static const ScoreFileKind kinds[] = {
        {".mjp", "简谱文件 (*.mjp)", "曲名没有设置.mjp"},
        {".mus", "五线谱文件 (*.mus)", "曲名没有设置.mus"},
        {".mjw", "混排谱 (*.mjw)", "曲名没有设置.mjw"},
    };
    // Kind 2 picks the staff entry and 3 the mixed one. Kind 1 and every other value, out-of-range
    // ones included, fall back to the numbered .mjp entry.
    if (notationKind == 2)
        return kinds[1];
    if (notationKind == 3)
        return kinds[2];
    return kinds[0];
}

int YesNoCancel()
{
    // The modified mark is refreshed before it is read. With nothing to save, no box is shown and
    // 0 is returned.
    RefreshDocumentModified();
    if (!documentModified())
        return 0;
    const auto& question = messages().MsgSaveChanges;
    return AskYesNoCancel(text(question[0]), text(question[1]));
}

bool AskToSave()
{
    // Yes is only as good as the save: a failed or cancelled save returns false and stops the
    // caller. No and 0 both fall to the default branch and let it go on.
    switch (YesNoCancel()) {
    case BoxAnswer::yes: return SaveScore();
    case BoxAnswer::cancel: return false;
    default: return true;
    }
}

bool SaveScore()
{
    if (scoreHasNoFile())
        return SaveScoreAs();
    // A name the program made (confirmOverwrite) asks before replacing an existing file, with No
    // as the default button. Any answer but Yes stops the save and leaves the document modified.
    if (document().confirmOverwrite && FileExists(document().ScoreFileName)) {
        int answer = messageBox(text(messages().MsgFileExists),
                                BoxStyle::yesNo + BoxStyle::exclamation + BoxStyle::defaultButton2,
                                text(messages().TitleStoreFile));
        if (answer != BoxAnswer::yes)
            return false;
    }
    if (!writeScore(document().ScoreFileName))
        return false;
    // These steps run only after a successful write, so a failed write leaves confirmOverwrite and
    // the modified mark as they were.
    document().confirmOverwrite = false;
    setDocumentModified(false);
    tellDocumentChanged();
    return true;
}

bool SaveScoreAs()
{
    const ScoreFileKind& kind = scoreFileKind(ScoreNotationKind());
    // The current name with the extension of the score's present kind: a.mus
    // whose voices are all numbered now is offered as a.mjp.
    std::string current = ReplaceExtension(document().ScoreFileName, kind.extension);

    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::save;
    request.title = text(messages().TitleSaveNew);
    request.filter = kind.filter;
    // The kind's extension without its dot, for example ".mus" gives "mus", becomes the dialog's
    // default suffix.
    request.defaultSuffix = std::string(kind.extension).substr(1);
    // The proposed name is the current file name when it has a base part, else the score title,
    // else the kind's untitled name.
    if (!isBareExtension(current))
        request.proposedName = current;
    else if (!scoreHeader().scoreTitle.empty())
        request.proposedName = scoreHeader().scoreTitle;
    else
        request.proposedName = kind.untitledName;

    auto chosen = chooseFile(request);
    if (!chosen) {
        // The name keeps the extension of the score's kind: a staff score
        // loaded from x.mjp is saved next as x.mus, beside x.mjp. That name
        // was made, not chosen: the save asks before replacing a file of it.
        if (!isBareExtension(current) && current != document().ScoreFileName) {
            document().ScoreFileName = current;
            document().confirmOverwrite = true;
            tellDocumentChanged();
        }
        return false;
    }
    // The dialog is told not to confirm overwrites, so the question is asked here, again
    // defaulting to No.
    if (FileExists(*chosen)) {
        int answer = messageBox(text(messages().MsgFileExists),
                                BoxStyle::yesNo + BoxStyle::exclamation + BoxStyle::defaultButton2,
                                text(messages().TitleStoreFile));
        if (answer != BoxAnswer::yes)
            return false;
    }
    // The document takes the new name only once the score is stored there.
    if (!writeScore(*chosen))
        return false;
    document().ScoreFileName = *chosen;
    document().confirmOverwrite = false;
    // The recent list is updated only for a name chosen here, not for plain saves under the same
    // name.
    rememberRecent(*chosen);
    setDocumentModified(false);
    redraw();
    tellDocumentChanged();
    return true;
}

bool OpenScorePath(const std::string& path, bool remember)
{
    ScreenZoomKept zoom;
    if (IsOldStaffFile(path)) {
        std::string imported = path;
        return ImportOldStaffFile(imported);
    }
    // The snapshot is taken before ResetScoreDefaults, so a failed load restores the score that
    // was open, not the reset defaults.
    ScoreSnapshot before;
    ResetScoreDefaults();
    ScoreFileResult result = LoadScoreFile(path);
    if (!result) {
        before.restore();
        // After the restore, the vertical scroll is requested again from the restored settings:
        // the first visible line, and the last line index plus one.
        RequestVerticalScroll(static_cast<int>(settings().whole(S::firstVisibleLine)),
                              static_cast<int>(settings().whole(S::lastLineIndex)) + 1);
        redraw();
        messageBox(result.reason, BoxStyle::okOnly + BoxStyle::exclamation, text(messages().TitleOpenOld));
        return false;
    }
    document().ScoreFileName = path;
    document().confirmOverwrite = false;
    // With remember false, the path is opened without touching the recent list.
    if (remember)
        rememberRecent(path);
    redraw();
    // After the redraw: the marks it keeps in the score (the score's start)
    // are no change of the user's.
    setDocumentModified(false);
    tellDocumentChanged();
    return true;
}

bool OpenScore()
{
    if (!AskToSave())
        return false;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::open;
    request.title = text(messages().TitleOpenOld);
    request.filter = "Sonorel文件(*.mjp);;AllFiles(*.*)";
    request.proposedName = "*.mjp";
    auto chosen = chooseFile(request);
    if (!chosen)
        return false;
    return OpenScorePath(*chosen);
}

bool OpenRecentScore(int k)
{
    if (!AskToSave())
        return false;
    // The save question comes first. An unused recent entry then returns false without touching
    // the score.
    std::string path = recentFileCaption(k);
    if (isEmptyRecentEntry(path))
        return false;
    return OpenScorePath(path);
}

bool NewScore()
{
    if (!AskToSave())
        return false;
    StartNewScore();
    return true;
}

void StartNewScore()
{
    // The name is cleared first, so the new score counts as having no file and the next save asks
    // for a name through SaveScoreAs.
    document().ScoreFileName.clear();
    document().confirmOverwrite = false;
    {
        ScreenZoomKept zoom;
        ResetScoreDefaults();
    }
    callService(appServices().showNewScoreWizard);
    callService(appServices().addBarLines);
    callService(appServices().markVoiceCount);
    redraw();
    // The modified mark is cleared last, after the wizard, bar lines and redraw, so a fresh score
    // does not start out marked unsaved.
    setDocumentModified(false);
    tellDocumentChanged();
}

}  // namespace sonorel
