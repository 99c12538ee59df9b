#pragma once
// The fixed tables kept beside the cell grid: settings in force from each bar
// (sections), per-line properties, per-line lyric texts, the display-position
// maps, voice kinds and clefs, the drum map, key state and instrument marks.

#include <array>
#include <cstdint>
#include <string>

#include "model/bounded_array.h"

namespace sonorel {

// Settings from one bar on: 387 signed 32-bit values.
struct SectionRecord {
    static constexpr int valueCount = 387;
    static constexpr int voiceSlots = 21;  // each per-voice block copies 21 entries

    std::array<std::int32_t, valueCount> v{};

    std::int32_t& inUse() { return v[0]; }
    std::int32_t& appliesFrom() { return v[1]; }
    std::int32_t& beatsPerBar() { return v[2]; }
    std::int32_t& beatUnit() { return v[3]; }
    std::int32_t& tempo() { return v[4]; }
    std::int32_t& octaveShift() { return v[5]; }
    std::int32_t& beatVelocity(int b) { return v.at(6 + b); }
    std::int32_t& voiceProgram(int i) { return v.at(27 + i); }
    std::int32_t& voiceStyle(int i) { return v.at(48 + i); }
    std::int32_t& voicePercussion(int i) { return v.at(69 + i); }
    std::int32_t& voiceVolume(int i) { return v.at(90 + i); }
    std::int32_t& voiceGrouping(int i) { return v.at(111 + i); }
    std::int32_t& markColumn() { return v[384]; }
    std::int32_t& markRow() { return v[385]; }
    std::int32_t& markLine() { return v[386]; }

    // The copy of the drum map: bytes 528..1535, staff row -3..44 by voice 0..20.
    static constexpr int drumBytesOffset = 528;
    std::uint8_t* drumBytes() { return reinterpret_cast<std::uint8_t*>(v.data()) + drumBytesOffset; }
    std::uint8_t& drumKey(int row, int voice);
};
static_assert(sizeof(SectionRecord) == 1548);

// Properties of one grid line.
struct LineRecord {
    std::int32_t hidden = 0;       // non-zero = hidden
    std::int32_t extraHeight = 0;  // twips added to the line spacing
    std::int32_t height = 0;       // LineSpacing + extraHeight
    std::int32_t staffCount = 0;   // shown lines in the line's system
    std::int32_t staffIndex = 0;   // index among the shown lines of its system
    float spare20 = 0;
    std::int32_t lineGrouping = 0; // 0 none, 1 group one, 2 group two, 3 piano brace
    std::int32_t ownGrouping = 0;  // non-zero: lineGrouping replaces the voice's grouping
    std::int32_t hasProperties = 0;
    std::string label;
    std::int32_t lineKind = 0;
    std::int32_t lineKindSet = 0;

    // 1 when the record carries anything worth saving (the file keeps only those).
    int computeHasProperties() const
    {
        return (!label.empty() || hidden != 0 || extraHeight != 0 || ownGrouping != 0 ||
                lineGrouping != 0)
                   ? 1
                   : 0;
    }
};

// Percussion key of each staff row (-3..44) and voice (0..20).
class DrumMap {
public:
    static constexpr int voices = 21, lowRow = -3, highRow = 44;
    static constexpr int byteCount = voices * (highRow - lowRow + 1);
    static constexpr bool contains(int voice, int row)
    {
        return voice >= 0 && voice < voices && row >= lowRow && row <= highRow;
    }
    std::uint8_t& at(int voice, int row);
    std::uint8_t at(int voice, int row) const { return const_cast<DrumMap*>(this)->at(voice, row); }
    const std::array<std::uint8_t, byteCount>& bytes() const { return b_; }
    std::array<std::uint8_t, byteCount>& bytes() { return b_; }

private:
    std::array<std::uint8_t, byteCount> b_{};
};

struct ScoreTables {
    GrowingBoundedArray<SectionRecord, 0, 5000> sections;
    MarkedBoundedArray<LineRecord, -1, 2000> lines;
    MarkedBoundedArray<std::string, -10, 3000> lineLyrics;
    BoundedArray<std::int32_t, -1, 1999> lineMap;   // display position -> grid line; [-1] = -1
    BoundedArray<std::int32_t, -1, 1999> lineMap2;  // grid line -> display position
    BoundedArray<std::array<std::uint8_t, 3>, 0, 32> voiceKinds;  // byte 0: NotationKind
    BoundedArray<std::int32_t, 0, 32> voiceClefs;
    DrumMap drumMap;
    MarkedBoundedArray<std::int32_t, -1, 1200> keyInfo;
    BoundedArray<std::string, 0, 39> instrumentMarks;
    BoundedArray<float, 1180, 1221> savedLayoutValues;

    ScoreTables() { lineMap[-1] = -1; }

    int notationKind(int voice) const { return voiceKinds[voice][0]; }
    void setNotationKind(int voice, int kind) { voiceKinds[voice][0] = static_cast<std::uint8_t>(kind); }

    // The record in force at a bar: the bar's own when it starts a change,
    // else the one its appliesFrom names. Out-of-range numbers give record 0.
    SectionRecord& sectionInForce(long long bar);
};

// The tables of the process.
ScoreTables& tables();

}  // namespace sonorel
