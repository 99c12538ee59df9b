#pragma once
// Keys and clefs: the numbered-notation key codes with their labels and MIDI
// key-signature counts, the tonic of a staff key signature, key names, and the
// clef table (pitch base, key-signature rows, clef glyph).
//
// Key code (numbered key cell, 音符头): semitones above B-flat, 0..11, so
// a key code is the tonic's semitones above C plus 2.
// Key-signature count (staff key cell, 升降记号): sharps 1..7, flats -1..-7.
// Clef code (staff key cell, 音符头): see ClefCode.

#include <optional>
#include <string>
#include <string_view>

namespace sonorel {

namespace ClefCode {
inline constexpr int Treble = 0, Alto = 1, Bass = 2, Percussion = 3, Tenor = 4, CClef = 5,
                     Percussion2 = 6;
}

// What each clef code means to the routines that use it. The columns are
// separate tables: for the tenor and C clef they do not describe one and the
// same clef position.
struct ClefInfo {
    int pitchBase;           // row + pitchBase counts diatonic steps down from the top E
    int keyRowOffset;        // rows the key signature sits below its treble-clef rows
    bool drawsKeySignature;  // false for the percussion clefs
    int glyph;               // clef glyph code, 0 when the code has no clef of its own
    int glyphRowShift;       // rows below the alto clef's place (tenor +2, C clef -2)
};

// The entry of a clef code; codes outside the table get base 9, offset 0 and no glyph.
const ClefInfo& ClefInfoFor(int clefCode);
bool IsPercussionClef(int clefCode);

// Tonic of the major key with `count` sharps (+) or flats (-), in semitones
// above C (-2..9); empty for a count outside -7..7.
std::optional<int> KeyToTonicStep(int count);

// Semitones of the tonic above C for a key name ("bB", "#F", "C", ...).
// The name must match exactly; anything else gives 0.
int KeyNameToSemitones(std::string_view name);

// "1=bB" .. "1=A" for key codes 0..11; an empty text for any other code.
std::string KeyCodeToLabel(int keyCode);

// MIDI key-signature count of a key code; empty for a code outside 0..11.
std::optional<int> KeyCodeToMidiSharps(int keyCode);

// Key code of a MIDI key-signature count (circle of fifths, -7 bC .. 7 #C);
// empty for a count outside -7..7.
std::optional<int> MidiSharpsToKeyCode(int count);

}  // namespace sonorel
