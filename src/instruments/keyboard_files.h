#pragma once
// The electronic keyboard's small files in the user data folder (GB18030,
// the item encoding of score_file_items.h, written atomically):
//  - "dzqj.ini": one line of 16 values: ten accompaniment velocities, the
//    window colour, velocityIgnoresBeat, keyboardTempo, the window picture's
//    path, keyboardSoundMode and keyboardPan;
//  - "zdy1".."zdy4": computer-key layouts, 51 key codes one a line (0 = no
//    key). "zdy1" and "zdy2" ship with the program (program data folder,
//    keyboard/); a user file of that name wins. The program writes zdy3, zdy4;
//  - "savefil2j.ini": the five most recent piano files, one quoted path a line.
//
// Every value read is range checked; the first value that does not fit ends
// the reading, and the values read before it stand.

#include <array>
#include <string>
#include <string_view>

namespace sonorel {

inline constexpr const char* KeyboardSettingsFileName = "dzqj.ini";
inline constexpr const char* KeyboardRecentFileName = "savefil2j.ini";

// saveinidzq / loadinidzq.
std::string KeyboardSettingsBytes();
// Applies the values of a settings file; returns how many were taken.
int ApplyKeyboardSettings(std::string_view bytes);
bool saveinidzq(std::string* error = nullptr);
// Reads "dzqj.ini" when there is one; a missing file changes nothing.
void loadinidzq();

// A layout: the 51 key codes. Returns how many codes a file gave (the rest
// keep their values); -1 when the layout file cannot be read.
int ApplyKeyLayout(std::string_view bytes);
// Reads layout n (1..4) into keyCodes: the user's file, else (1 and 2) the
// one shipped with the program.
int LoadKeyLayout(int n);
std::string KeyLayoutBytes();
// Writes keyCodes as layout n (3 or 4).
bool SaveKeyLayout(int n, std::string* error = nullptr);

// loadfilelistdzq: reads "savefil2j.ini" into the keyboard's recent list.
void loadfilelistdzq();
// savefilechange2: puts a path on top of the recent list and rewrites the file.
bool savefilechange2(const std::string& path, std::string* error = nullptr);
// The caption of recent item k (0..4).
std::string keyboardRecentCaption(int k);
// True when a recent caption names no file ("空 白", or "空白" before any list was read).
bool recentCaptionIsEmpty(const std::string& caption);

}  // namespace sonorel
