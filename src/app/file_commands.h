#pragma once
// The file commands of the File menu (开心创作): new, open, save, save as and
// the recent scores, with the save question every command that replaces the
// score asks first.
//
// Each command returns true when it did its work and false when it stopped:
// the user cancelled, or a save or a read failed. A failed save keeps the
// document marked modified and stops the command that needed it, so
// unsaved work is never thrown away after the user said Yes to saving it.
// A file that cannot be read is reported and the score and its name stay.

#include <string>

namespace sonorel {

// The save question: 0 when there is nothing to save, else the answer of a
// Yes/No/Cancel box (6 Yes, 7 No, 2 Cancel).
int YesNoCancel();

// Asks the save question and saves on Yes. True when the command that asked
// may go on (No, nothing to save, or Yes and the save succeeded).
bool AskToSave();

// 保存文件: saves under the current name, or asks for one (save as).
bool SaveScore();
// 另存为: asks for a name and saves there.
bool SaveScoreAs();
// 调入旧曲: asks to save, asks for a file and opens it.
bool OpenScore();
// 开始新曲: asks to save, then starts a new score.
bool NewScore();
// The new score without the save question: the reset, the new-score wizard,
// bar lines as the wizard chose, unmodified. Start-up's new score runs it too.
void StartNewScore();
// Item k (0..4) of 最近曲目: asks to save, then opens that file.
bool OpenRecentScore(int k);

// Reads `path` into the score, replacing it. On success the path becomes
// the document's file, the document is unmodified and (when `remember`) the
// path goes to the top of the recent list. On failure the user is told why
// and the score, its file name and the recent list stay as they were.
bool OpenScorePath(const std::string& path, bool remember = true);

// The extension, save-dialog filter and untitled name of the score's
// notation kind (1 numbered, 2 staff, 3 mixed).
struct ScoreFileKind {
    const char* extension;
    const char* filter;
    const char* untitledName;
};
const ScoreFileKind& scoreFileKind(int notationKind);

}  // namespace sonorel
