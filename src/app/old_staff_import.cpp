/*
 * Converts an old staff file into a current score file beside it. ImportOldStaffFile resets score
 * defaults and reads the file, asks before replacing an existing converted file, and saves. It
 * then resets again and reloads the saved file, so what is shown is what was written. ImportUndo
 * keeps the score, block buffer and block editor from before the import and restores them on every
 * failure except a failed save.
 */
#include "app/old_staff_import.h"

#include "edit/bar_line_setup.h"

#include "app/app_services.h"
#include "app/document.h"
#include "app/recent_files.h"
#include "app/score_snapshot.h"
#include "edit/block_edit.h"
#include "model/midi_output.h"
#include "model/new_score.h"
#include "model/old_staff_file.h"
#include "model/score_file.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/view_hooks.h"
#include "platform/message_box.h"
#include "uitext/messages.h"

namespace sonorel {

const char* const MsgOldStaffImported =
    "您调入的是旧版的文件，请手动将每一行的最后一个小节线对齐，如果旧版有一些没有配对的符号，请按ctrl+t显示控制点后用"
    "橡皮擦将多余的连线删除，否则有的音符显示可能有些错乱，如果有中途变调，需要手工加上。";

namespace {

// The score before the import, with the block buffer the refit goes through.
class ImportUndo {
public:
    // Restores the score and the block state, then scrolls from the stored first visible line to
    // lastLineIndex plus one and redraws.
    void restore()
    {
        score_.restore();
        blockBuffer() = buffer_;
        BlockEdit() = editor_;
        RequestVerticalScroll(static_cast<int>(settings().whole(S::firstVisibleLine)),
                              static_cast<int>(settings().whole(S::lastLineIndex)) + 1);
        RequestRedraw();
    }

private:
    ScoreSnapshot score_;
    // The member initializers take the block buffer and editor as they are when the object is
    // built, so constructing it marks the undo point.
    BlockBuffer buffer_ = blockBuffer();
    EditCopy editor_ = BlockEdit();
};

void refuse(const std::string& why)
{
    messageBox(why, BoxStyle::okOnly + BoxStyle::exclamation, messages().TitleOpenOld.toStdString());
}

void rememberRecent(const std::string& path)
{
    // A path already at the top of the recent list is not written again.
    if (recentFileCaption(0) == path)
        return;
    std::string error;
    if (!Savefilechange(path, &error) && appServices().showStatus)
        appServices().showStatus("最近曲目列表无法保存：" + error);
}

}  // namespace

bool ImportOldStaffFile(std::string& path)
{
    const std::string target = OldStaffConvertedPath(path);
    ImportUndo before;
    ResetScoreDefaults();
    ScoreFileResult read = ReadOldStaffFile(path);
    if (!read) {
        before.restore();
        refuse(read.reason);
        return false;
    }
    ClearColumnSelection();
    if (FileExists(target)) {
        int answer = messageBox(messages().MsgFileExists.toStdString() + "\r" + target,
                                BoxStyle::yesNo + BoxStyle::exclamation + BoxStyle::defaultButton2,
                                messages().TitleStoreFile.toStdString());
        if (answer != BoxAnswer::yes) {
            before.restore();
            return false;
        }
    }
    ScoreFileResult saved = SaveScoreFile(target);
    if (!saved) {
        // The conversion stays on screen, to be saved elsewhere.
        document().ScoreFileName.clear();
        setDocumentModified(true);
        RequestRedraw();
        callService(appServices().documentChanged);
        std::string message = messages().MsgSaveFailed.toStdString();
        if (!saved.reason.empty())
            message += "\r" + saved.reason;
        messageBox(message, BoxStyle::okOnly + BoxStyle::exclamation);
        return false;
    }
    ResetScoreDefaults();
    // Reloading the saved file replaces the converted data in memory with what the file holds; a
    // failure here restores the state from before.
    ScoreFileResult reopened = LoadScoreFile(target);
    if (!reopened) {
        before.restore();
        refuse(reopened.reason);
        return false;
    }
    document().ScoreFileName = target;
    rememberRecent(target);
    RequestRedraw();
    setDocumentModified(false);  // after the redraw, as an opened score
    callService(appServices().documentChanged);
    // The caller's path is changed only on success, to the converted file.
    path = target;
    messageBox(MsgOldStaffImported, BoxStyle::okOnly);
    return true;
}

}  // namespace sonorel
