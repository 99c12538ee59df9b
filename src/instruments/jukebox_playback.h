#pragma once
// Playing the jukebox's songs: a click plays a song on the window's player
// (normal mode), or, with 循环 on, the songs play one after another on a
// second player, the 500-ms tick starting the next one when a song has
// ended. The marked (underlined) button, the next-song button, the dancing
// icon's phase, and the close of the window.
//
// Settings fields: jukeboxButton (the current button; 50 or more is past the
// last one), jukeboxMarkedButton, jukeboxJustStarted, jukeboxMciOpen (1
// while a song is open on the continuous player), jukeboxContinuous,
// jukeboxIconPhase, jukeboxPictureMode (the icon dances in modes 0 and 3).

#include <functional>
#include <string>

#include "instruments/midi_file_player.h"

namespace sonorel {

// What the playback asks of the window; empty members do nothing.
struct JukeboxView {
    std::function<void(const std::string&)> setCaption;
    std::function<void()> buttonsChanged;       // captions or marks changed
    std::function<void()> showEditor;           // the main window again, its timer running
    std::function<void(int phase)> iconPhase;   // show Image1 (1) or Image2 (0)
    std::function<void(bool on)> continuousChanged;
};

// The player's error box: exclamation icon, empty title.
void ShowMciError(int code);

class JukeboxPlayback {
public:
    explicit JukeboxPlayback(Scheduler& scheduler);

    // A click on song button i.
    void songClicked(int i);
    // Plays button jukeboxButton on the continuous player.
    void playbutton();
    // The 500-ms tick.
    void tick();
    // The next-song button.
    void nextSong();
    // 循环 on or off.
    void toggleContinuous();
    // The window closes: songs stop, the output is reset, the editor shows.
    void closeWindow();

    // The window's player (normal mode) and the continuous one.
    MidiFilePlayer& control() { return control_; }
    MidiFilePlayer& continuous() { return alias_; }
    JukeboxView view;

private:
    void mark(int button);
    void unmark(int button);
    void closeAlias();
    void changed();

    MidiFilePlayer control_;
    MidiFilePlayer alias_;
};

}  // namespace sonorel
