#pragma once
// The jukebox's signboard: up to five chosen pictures scroll upward over the
// window, one after another, in two boxes that leapfrog each other. Its
// state lives for the whole run of the program (never saved).
//
// Settings fields: jukeboxPictureMode (0 no picture yet, icons shown; 1
// pictures scrolling; 2 shown, stopped; 3 hidden, icons shown) and
// signboardSlowness (1..10; the step is divided by it).

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace sonorel {

struct SignboardBox {
    double top = 0;  // twips in the window's client area
    double left = 0;
    std::string picture;  // the path shown; empty = an empty box
    double height = 0;    // twips of the picture shown (0 for an empty box)
};

struct SignboardRecord {
    long top = 0;
    long left = 0;
    std::string picture;
};

struct SignboardState {
    std::array<std::string, 7> pictures;  // 1..5 the chosen pictures, 1 the newest
    int count = 0;
    int pos = 0;
    int mode = 0;  // 0 not started, 1 first box placed, 2 both boxes scrolling
    int lead = 0, trail = 1;
    std::array<SignboardBox, 2> boxes;
    std::array<SignboardRecord, 3> records;
};
SignboardState& signboardState();

// Loads a picture into box i; its height in twips, or nothing when it cannot
// be loaded (the box is then left empty).
using SignboardLoader = std::function<std::optional<double>(int box, const std::string& path)>;

// A chosen picture (already tested as readable): shifts the list, counts it,
// mode 1 (pictures shown).
void ChooseSignboardPicture(const std::string& path);
// A press on the title with another mouse button: 0 -> 1, 1 -> 2 -> 3 -> 1.
void SwitchSignboardMode();
// The speed corners: index 0 slower, index 1 faster (slowness 1..10).
void SignboardSpeedClick(int index);
// One step of the scroll.
void PicChange(const SignboardLoader& load);
// Window load: the boxes from their records (a picture that no longer loads
// leaves its box empty).
void RestoreSignboard(const SignboardLoader& load);
// True while the pictures show (modes 1 and 2), false while the icons show.
bool SignboardPicturesShown();

}  // namespace sonorel
