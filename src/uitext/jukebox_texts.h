#pragma once
// Texts of the jukebox window 快乐点歌台: the window's own texts, the error
// box of its player, and the messages of its song and disc lists.

#include <string>

#include "uitext/window_texts.h"

namespace sonorel {

// The caption and the captions of the title, continuous-play and exit buttons.
WindowTexts SetTextsJukebox();

// The text of the player's error box for an error number:
//   1 (file not readable)        "Invalid filename."
//   3 (the MIDI output not open) "The device is not open or is not known."
//   4 (no song open)             "Action not available for this device."
//   any other n                  "Unknown error (" n ")." with a blank before
//                                a number that is not negative.
std::string JukeboxErrorText(int code);

// The window caption while a song plays.
std::string JukeboxPlayingCaption(const std::string& path);

namespace JukeboxMessage {
inline constexpr const char* discFull = "这张唱片已经有500首歌曲，不能再添加了。";
inline constexpr const char* discOverfull = "唱片文件里的歌曲超过500首，多出的歌曲没有调入。";
inline constexpr const char* pathNotStorable = "这首歌曲的路径含有双引号或换行符，无法记入唱片。";
inline constexpr const char* discWriteFailed = "唱片文件无法写入，唱片保持原样：";
inline constexpr const char* folderFailed = "无法打开文件夹：";
}  // namespace JukeboxMessage

}  // namespace sonorel
