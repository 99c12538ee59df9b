/*
 * Supplies the jukebox window's caption and button texts, the text of its player's error box, and
 * the window caption while a song plays.
 */
#include "uitext/jukebox_texts.h"

namespace sonorel {

WindowTexts SetTextsJukebox()
{
    WindowTexts t;
    t.caption = "快乐点歌台";
    t.controls = {
        {"SSCommand4", "快 乐 点 歌 台"},
        {"SSCommand5", "循环"},
        {"SSCommand1", "退出"},
    };
    return t;
}

std::string JukeboxErrorText(int code)
{
    switch (code) {
    case 1:
        return "Invalid filename.";
    case 3:
        return "The device is not open or is not known.";
    case 4:
        return "Action not available for this device.";
    default:
        break;
    }
    // Any code other than 1, 3 and 4 falls through to here: 7 gives "Unknown error ( 7)." and -2
    // gives "Unknown error (-2).".
    return std::string("Unknown error (") + (code >= 0 ? " " : "") + std::to_string(code) + ").";
}

std::string JukeboxPlayingCaption(const std::string& path)
{
    return "快乐点歌台 - " + path;
}

}  // namespace sonorel
