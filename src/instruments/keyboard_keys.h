#pragma once
// The electronic keyboard's 51 keys: their notes, their place on the window
// and the computer keys assigned to them.
//
// Keys 0..28 are the white keys G2..G6 (MIDI 43..91) and keys 29..50 the
// black keys F#2..G#6 (MIDI 42..92), both rising. Key i carries a fixed
// offset; its base note is 2 * i - offset(i) + 43. The octave slider
// (keyboardOctaveShift, semitones) and the transposition (keyboardTranspose)
// move every key. A computer key plays the key whose code in keyCodes
// (settings 602 + i) equals the key's code (key_codes.h); when several keys
// carry one code, the highest-numbered key wins.

namespace sonorel {

inline constexpr int KeyboardKeyCount = 51;
inline constexpr int WhiteKeyCount = 29;

constexpr bool isBlackKey(int key) { return key >= WhiteKeyCount; }

// The fixed offset of key 0..50.
int keyOffset(int key);
// The note key 0..50 plays with no octave shift or transposition.
int baseNoteOfKey(int key);

// Where a key lies on the window, in twips (15 to a pixel).
struct KeyTwips {
    int left = 0, top = 0, width = 0, height = 0;
};
KeyTwips keyTwips(int key);

// The note a mouse press on `key` plays, with the sliders in force. It may
// lie outside 0..127 at extreme slider settings.
int MouseKeyNote(int key);

// Finds the key of lastKeyCode (settings 10) and computes its note into
// KeyboardNote (the note before the computer key's +24) and litKeyIndex
// (381; -1 when no key carries the code).
void dokey();

// The note computed by the last key event (a computer key: before the +24;
// a mouse press: the note played).
int& KeyboardNote();

}  // namespace sonorel
