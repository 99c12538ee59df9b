/*
 * Writes the default drum keys into the drum map's bytes, where each row's voices lie side by
 * side.
 */
#include "model/drum_map.h"

#include <algorithm>
#include <array>

#include "model/score_tables.h"

namespace sonorel {

void InitDrumMap()
{
    // Rows 15..31, top to bottom.
    static constexpr int firstKitRow = 15;
    static constexpr std::array<std::uint8_t, 17> kit{49, 59, 51, 42, 50, 48, 47, 38, 45,
                                                      43, 41, 36, 44, 77, 56, 33, 57};
    static constexpr std::uint8_t defaultKey = 35;
    static constexpr int lastVoice = 16;

    // A row's voices lie side by side (see DrumMap::at), voices 17..20 stay.
    static_assert(lastVoice < DrumMap::voices);
    auto rowStart = tables().drumMap.bytes().begin();
    // rowStart advances one row of voices per step. The first 17 voices of each row get the same
    // key, and the row's later voices are left untouched.
    for (int row = DrumMap::lowRow; row <= DrumMap::highRow; ++row, rowStart += DrumMap::voices) {
        const int k = row - firstKitRow;
        const std::uint8_t key =
            k >= 0 && k < static_cast<int>(kit.size()) ? kit[static_cast<std::size_t>(k)] : defaultKey;
        std::fill_n(rowStart, lastVoice + 1, key);
    }
}

}  // namespace sonorel
