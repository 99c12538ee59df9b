#pragma once
// Reading and writing score files (.mjp numbered, .mus staff, .mjw mixed: one
// format whatever the extension). The writer stores the current version
// "jianpuDaz#6.0"; the reader recognises every version and reads those it
// can. Both work on the process-wide score: the grid, the settings, the tables
// and the score header.
//
// A read that fails changes nothing: the file is read into the score and the
// score before the call is put back unless the whole file was read. A save
// goes to a temporary file that replaces the target only once complete.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_replacement.h"

namespace sonorel {

struct ScoreFileResult {
    bool ok = false;
    std::string reason;  // why it failed, for the user (UTF-8); empty on success

    explicit operator bool() const { return ok; }
    static ScoreFileResult success() { return {true, {}}; }
    static ScoreFileResult failure(std::string why) { return {false, std::move(why)}; }
};

// Services of later subsystems that reading a score calls (besides the
// drawing services of startupServices()). The subsystems that own them fill
// them in at start-up; an empty one is skipped.
struct ScoreFileServices {
    // ReadCurveTokens: the curve id held by the cell's tokens, 0 for none.
    std::function<int(int column, int row, int line)> readCurveTokens;
    // The layout window reloads its controls from the saved layout values.
    std::function<void()> restoreLayoutWindow;
    // Checks the fonts read and falls back for missing ones.
    std::function<void()> validateFonts;
    std::function<void()> hideLayoutWindow;
    // The main window applies the score's settings to its menus and panels.
    std::function<void()> applyWindowSettings;
    // The picture (a checked path, see IsUsableBackgroundPicture) becomes the
    // background of the main window and the canvas; "" clears both.
    std::function<void(const std::string& path)> showBackgroundPicture;
};

ScoreFileServices& scoreFileServices();

// Reads the score file at `path` into the score. The caller resets the score
// first (ResetScoreDefaults) and redraws afterwards. On success the windows
// are told through the services; on failure the score is as it was before.
ScoreFileResult LoadScoreFile(const std::string& path);

// Reads a score file held in memory, as LoadScoreFile but without telling the
// windows (of the services only readCurveTokens is called). `path` is the
// file's name: older versions take the title from it.
ScoreFileResult ReadScoreBytes(std::string_view bytes, std::string_view path = {});

// Writes the score to `path` in the current version. When the score has no
// title and the file is not the autosave copy, first offers the file name as
// the title. The old file stays intact when writing fails. `access`: who
// may open the file (see FileAccess). documentModified is left to the caller.
ScoreFileResult SaveScoreFile(const std::string& path, FileAccess access = FileAccess::usual);

// The score file bytes of the current score.
std::string WriteScoreBytes();

// The largest score file read (larger files are refused).
inline constexpr long long maxScoreFileBytes = 512ll << 20;

// The bytes of the score file at `path`, read by the file's own size; nothing,
// with the reason for the user in `why`, when it is no regular readable file,
// is larger than maxScoreFileBytes or cannot be read (memory too).
std::optional<std::string> ReadScoreFileBytes(const std::string& path, std::string& why);

}  // namespace sonorel
