#pragma once
// The up to four grace notes of one grace mark, gathered by the cell
// drawing from the cells around the mark and drawn by DrawDigitRow.

#include <array>
#include <cstdint>

namespace sonorel {

struct GraceDigit {
    std::uint8_t degree = 0;  // DegreeBit of the grace note
    int symbolType = 0;       // type of the grace note's cell
    std::uint8_t markType = 0;  // low byte of the type of cell (mark column, 21): the group's duration
    int upperType = 0;        // type of the cell above the grace note (its octave dots)
};

struct GraceDigitRow {
    int kind = 0;      // 0 nothing gathered; 1 after the main note; 2 before it
    int lastSlot = 0;  // 0..3
    std::array<GraceDigit, 4> notes{};  // not "slots": Qt defines that word as a macro
};

GraceDigitRow& graceDigitRow();

}  // namespace sonorel
