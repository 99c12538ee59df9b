/*
 * Maps the 51 keys to notes, window rectangles and computer-key codes, using a fixed offset table
 * and a table of black-key left edges. The note the last key event computed is kept in process
 * state and reached through KeyboardNote.
 */
#include "instruments/keyboard_keys.h"

#include "model/process_state.h"
#include "model/settings.h"

namespace sonorel {
namespace {

constexpr int offsets[KeyboardKeyCount] = {
    0,  0,  0,  1,  1,  1,  2,  2,  2,  2,  3,  3,  3,  4,  4,  4,  4,  5,  5,  5,  6,  6,  6,  6,  7, 7,
    7,  8,  8,
    59, 59, 59, 58, 58, 57, 57, 57, 56, 56, 55, 55, 55, 54, 54, 53, 53, 53, 52, 52, 51, 51,
};

constexpr int blackLefts[KeyboardKeyCount - WhiteKeyCount] = {
    720,  1050, 1380, 2010, 2340, 3000, 3330, 3660, 4320, 4650, 5310,
    5640, 5970, 6645, 6975, 7650, 7980, 8310, 8970, 9300, 9930, 10260,
};

struct KeyboardNoteState {
    int note = 0;
};

int sliderSemitones()
{
    const SettingsArray& s = settings();
    return static_cast<int>(roundEven(s[S::keyboardOctaveShift] + s[S::keyboardTranspose]));
}

}  // namespace

int keyOffset(int key)
{
    return offsets[key];
}

int baseNoteOfKey(int key)
{
    // Example: key 3 has offset 1, so its base note is 2 * 3 - 1 + 43 = 48.
    return 2 * key - offsets[key] + 43;
}

KeyTwips keyTwips(int key)
{
    if (isBlackKey(key))
        return {blackLefts[key - WhiteKeyCount], 2130, 345, 825};
    // White keys lie 330 twips apart, starting at 870; key 1 starts at 1200.
    return {870 + 330 * key, 2130, 345, 1545};
}

int MouseKeyNote(int key)
{
    return baseNoteOfKey(key) + sliderSemitones();
}

void dokey()
{
    SettingsArray& s = settings();
    s[S::litKeyIndex] = -1;
    const float code = s[S::lastKeyCode];
    // 0 marks a key without a code: a key the code table does not know
    // must not play every unassigned key.
    if (code == 0)
        return;
    for (int i = 0; i < KeyboardKeyCount; ++i) {
        if (s[S::keyCodes + i] == code) {
            // The same formula as baseNoteOfKey less 24 (19 = 43 - 24). The loop does not break,
            // so a later key with the same code overwrites the note and the highest-numbered key
            // wins.
            KeyboardNote() = sliderSemitones() + 2 * i - offsets[i] + 19;
            s[S::litKeyIndex] = static_cast<float>(i);
        }
    }
}

int& KeyboardNote()
{
    return processState<KeyboardNoteState>().note;
}

}  // namespace sonorel
