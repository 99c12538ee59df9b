/*
 * Lookup tables for clefs and keys, each read through a bounds check. A clef code indexes the clef
 * table directly, and a key code 0..11 indexes the label and MIDI-count table. A key-signature
 * count -7..7 is shifted by 7 to index the tonic and key-code tables. Out-of-range input gets an
 * empty result, or the unknown-clef entry for a clef.
 */
#include "model/key_clef.h"

#include <array>
#include <utility>

namespace sonorel {

namespace {

// Indexed by clef code, so the order must follow ClefCode: entry 3 is Percussion and entry 6 is
// Percussion2.
constexpr std::array<ClefInfo, 7> clefTable{{
    {8, 0, true, 164, 0},    // treble
    {14, 1, true, 166, 0},   // alto
    {20, 2, true, 165, 0},   // bass
    {9, 0, false, 167, 0},   // percussion
    {16, 4, true, 166, 2},   // tenor
    {12, 6, true, 166, -2},  // C clef
    {9, 0, false, 168, 0},   // percussion, second glyph
}};
// Returned for any clef code outside 0..6.
constexpr ClefInfo unknownClef{9, 0, true, 0, 0};

struct KeyCodeEntry {
    const char* label;
    int midiSharps;
};
// Indexed by key code. Each label's key is its midiSharps count, and MidiSharpsToKeyCode maps that
// count back to the same code.
constexpr std::array<KeyCodeEntry, 12> keyCodeTable{{
    {"1=bB", -2},
    {"1=B", 5},
    {"1=C", 0},
    {"1=bD", -5},
    {"1=D", 2},
    {"1=bE", -3},
    {"1=E", 4},
    {"1=F", -1},
    {"1=bG", -6},
    {"1=G", 1},
    {"1=bA", -4},
    {"1=A", 3},
}};

// Indexed by count + 7.
constexpr std::array<int, 15> tonicOfCount{-1, 6, 1, 8, 3, -2, 5, 0, 7, 2, 9, 4, -1, 6, 1};
// Example: count 1 (one sharp) is index 8, which gives key code 9, "1=G". Its tonic,
// tonicOfCount[8] = 7, plus 2 also makes 9.
constexpr std::array<int, 15> keyCodeOfCount{1, 8, 3, 10, 5, 0, 7, 2, 9, 4, 11, 6, 1, 8, 3};

// Searched in order with exact matches only, so two names can share one value, as "bC" and "B"
// both give -1.
constexpr std::array<std::pair<std::string_view, int>, 16> keyNames{{
    {"bC", -1}, {"B", -1}, {"bB", -2}, {"C", 0}, {"", 0}, {"#C", 1}, {"bD", 1}, {"D", 2},
    {"bE", 3}, {"E", 4}, {"F", 5}, {"#F", 6}, {"bG", 6}, {"G", 7}, {"bA", 8}, {"A", 9},
}};

bool isCount(int count)
{
    return count >= -7 && count <= 7;
}

bool isKeyCode(int keyCode)
{
    return keyCode >= 0 && keyCode < static_cast<int>(keyCodeTable.size());
}

}  // namespace

const ClefInfo& ClefInfoFor(int clefCode)
{
    if (clefCode >= 0 && clefCode < static_cast<int>(clefTable.size()))
        return clefTable[static_cast<std::size_t>(clefCode)];
    return unknownClef;
}

bool IsPercussionClef(int clefCode)
{
    return clefCode == ClefCode::Percussion || clefCode == ClefCode::Percussion2;
}

std::optional<int> KeyToTonicStep(int count)
{
    if (!isCount(count))
        return std::nullopt;
    return tonicOfCount[static_cast<std::size_t>(count + 7)];
}

// The first entry whose text matches wins; a name with no match falls through to 0.
int KeyNameToSemitones(std::string_view name)
{
    for (const auto& [text, semitones] : keyNames)
        if (text == name)
            return semitones;
    return 0;
}

std::string KeyCodeToLabel(int keyCode)
{
    return isKeyCode(keyCode) ? keyCodeTable[static_cast<std::size_t>(keyCode)].label : "";
}

std::optional<int> KeyCodeToMidiSharps(int keyCode)
{
    if (!isKeyCode(keyCode))
        return std::nullopt;
    return keyCodeTable[static_cast<std::size_t>(keyCode)].midiSharps;
}

std::optional<int> MidiSharpsToKeyCode(int count)
{
    if (!isCount(count))
        return std::nullopt;
    return keyCodeOfCount[static_cast<std::size_t>(count + 7)];
}

}  // namespace sonorel
