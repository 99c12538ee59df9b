/*
 * Drives the jukebox's two MIDI file players from button clicks and a periodic tick. The position
 * lives in shared settings fields rather than members, so each call reads and rewrites them. In
 * normal mode songClicked plays on control_ and moves the mark on. In continuous mode tick calls
 * playbutton whenever alias_ is not playing, and playbutton opens the current button's song there.
 * Window reactions go through the optional JukeboxView callbacks.
 */
#include "instruments/jukebox_playback.h"

#include "instruments/jukebox_songs.h"
#include "model/midi_output.h"
#include "model/settings.h"
#include "platform/message_box.h"
#include "uitext/jukebox_texts.h"

namespace sonorel {
namespace {

int value(int index)
{
    // The float field is truncated to int.
    return static_cast<int>(settings()[index]);
}

void set(int index, int v)
{
    settings()[index] = static_cast<float>(v);
}

bool buttonHasSong(int i)
{
    return i >= 0 && i < JukeboxButtons && jukeboxLists().buttons[static_cast<std::size_t>(i)].hasSong();
}

}  // namespace

void ShowMciError(int code)
{
    messageBox(JukeboxErrorText(code), BoxStyle::exclamation);
}

JukeboxPlayback::JukeboxPlayback(Scheduler& scheduler) : control_(scheduler), alias_(scheduler) {}

void JukeboxPlayback::changed()
{
    if (view.buttonsChanged)
        view.buttonsChanged();
}

void JukeboxPlayback::mark(int button)
{
    if (button >= 0 && button < JukeboxButtons)
        jukeboxLists().buttons[static_cast<std::size_t>(button)].marked = true;
}

void JukeboxPlayback::unmark(int button)
{
    if (button >= 0 && button < JukeboxButtons)
        jukeboxLists().buttons[static_cast<std::size_t>(button)].marked = false;
}

void JukeboxPlayback::closeAlias()
{
    // Only the flag decides whether alias_ is stopped and closed, so it is set only after a
    // successful open and play.
    if (value(S::jukeboxMciOpen) == 1) {
        alias_.stop();
        alias_.close();
        set(S::jukeboxMciOpen, 0);
    }
}

void JukeboxPlayback::songClicked(int i)
{
    if (!buttonHasSong(i))
        return;
    // A click only moves the position here; closing the alias lets the next tick find nothing
    // playing and start button i.
    if (value(S::jukeboxContinuous) == 1) {
        closeAlias();
        set(S::jukeboxButton, i);
        return;  // the next tick plays from button i
    }
    set(S::jukeboxButton, i);
    if (view.setCaption)
        view.setCaption("快乐点歌台");
    control_.close();
    auto song = SongOfButton(i);
    // A missing song opens an empty path, whose error is shown like any other.
    int error = control_.open(song ? song->path() : std::string());
    if (error == PlayerError::none)
        error = control_.play();
    if (error != PlayerError::none) {
        ShowMciError(error);
        if (view.showEditor)
            view.showEditor();
        return;
    }
    set(S::jukeboxJustStarted, 1);
    nextSong();
    if (view.setCaption)
        view.setCaption(JukeboxPlayingCaption(control_.fileName()));
}

void JukeboxPlayback::playbutton()
{
    closeAlias();
    auto wrap = [&] {
        unmark(value(S::jukeboxMarkedButton));
        NextJukeboxPage();
        set(S::jukeboxButton, 0);
    };
    // Past the last button or on an empty one, the next page loads and play restarts at button 0;
    // the second test also runs after a wrap, so an empty button 0 turns the page once more.
    if (value(S::jukeboxButton) >= JukeboxButtons || value(S::jukeboxButton) < 0)
        wrap();
    if (!buttonHasSong(value(S::jukeboxButton)))
        wrap();
    const int b = value(S::jukeboxButton);
    unmark(value(S::jukeboxMarkedButton));
    mark(b);
    // A song that cannot be opened is skipped: marked, nothing open, the next tick goes on.
    if (auto song = SongOfButton(b)) {
        // Both open and play must succeed for the flag to be set; otherwise the player is closed
        // so flag and player agree.
        if (alias_.open(song->path()) == PlayerError::none && alias_.play() == PlayerError::none)
            set(S::jukeboxMciOpen, 1);
        else
            alias_.close();
    }
    set(S::jukeboxMarkedButton, b);
    changed();
}

void JukeboxPlayback::tick()
{
    const bool playing = control_.state() == PlayerState::playing || alias_.state() == PlayerState::playing;
    if (playing) {
        set(S::jukeboxIconPhase, 1 - value(S::jukeboxIconPhase));
        const int mode = value(S::jukeboxPictureMode);
        if ((mode == 0 || mode == 3) && view.iconPhase)
            view.iconPhase(value(S::jukeboxIconPhase));
    }
    if (value(S::jukeboxContinuous) != 1)
        return;
    const bool open = value(S::jukeboxMciOpen) == 1 && alias_.isOpen();
    // Nothing starts while button 0 is empty. After playbutton the position moves on by one, e.g.
    // button 4 plays and 5 waits for the end.
    if ((!open || alias_.state() != PlayerState::playing) && buttonHasSong(0)) {
        playbutton();
        set(S::jukeboxButton, value(S::jukeboxButton) + 1);
        set(S::jukeboxJustStarted, 1);
    }
}

void JukeboxPlayback::nextSong()
{
    // The first call after a start keeps the button; later calls advance it by one.
    if (value(S::jukeboxJustStarted) == 1)
        set(S::jukeboxJustStarted, 0);
    else
        set(S::jukeboxButton, value(S::jukeboxButton) + 1);
    const int b = value(S::jukeboxButton);
    // Falls back to button 0 of the next page; only the mark moves, nothing is opened here.
    if (b >= JukeboxButtons || b < 0 || !buttonHasSong(b)) {
        unmark(value(S::jukeboxMarkedButton));
        NextJukeboxPage();
        set(S::jukeboxButton, 0);
    }
    unmark(value(S::jukeboxMarkedButton));
    mark(value(S::jukeboxButton));
    set(S::jukeboxMarkedButton, value(S::jukeboxButton));
    changed();
}

void JukeboxPlayback::toggleContinuous()
{
    // The normal player is closed whichever way the mode goes.
    control_.close();
    set(S::jukeboxContinuous, 1 - value(S::jukeboxContinuous));
    const bool on = value(S::jukeboxContinuous) == 1;
    if (!on)
        closeAlias();
    if (view.continuousChanged)
        view.continuousChanged(on);
}

void JukeboxPlayback::closeWindow()
{
    // A zero unload flag leaves both players and all fields as they are.
    if (value(S::jukeboxUnloadFlag) == 0)
        return;
    closeAlias();
    // Closes alias_ even when its flag was 0 and closeAlias did nothing.
    alias_.close();
    control_.stop();
    control_.close();
    // Songs change programs and controllers: the output is reset for the editor.
    ResetMidiOut();
    if (view.showEditor)
        view.showEditor();
    set(S::jukeboxPage, 0);
    set(S::jukeboxContinuous, 0);
}

}  // namespace sonorel
