/*
 * Bounds-checked indexing of the drum bytes and the drum map, the section lookup for a bar, and
 * access to the process's tables.
 */
#include "model/score_tables.h"

#include <stdexcept>

#include "model/process_state.h"

namespace sonorel {

std::uint8_t& SectionRecord::drumKey(int row, int voice)
{
    if (!DrumMap::contains(voice, row))
        throw std::out_of_range("drum key outside the section record");
    // Rows start at -3: row -3, voice 0 is byte 0; row 44, voice 20 is 21*47+20 = 1007.
    return drumBytes()[voiceSlots * (row + 3) + voice];
}

std::uint8_t& DrumMap::at(int voice, int row)
{
    if (!contains(voice, row))
        throw std::out_of_range("drum map index outside its table");
    return b_[static_cast<std::size_t>(voices * (row - lowRow) + voice)];
}

SectionRecord& ScoreTables::sectionInForce(long long bar)
{
    if (!sections.contains(bar))
        return sections[0];
    SectionRecord& r = sections[bar];
    if (r.inUse() == 1)
        return r;
    // Only one step along appliesFrom is followed.
    long long from = r.appliesFrom();
    return sections.contains(from) ? sections[from] : sections[0];
}

ScoreTables& tables()
{
    return processState<ScoreTables>();
}

}  // namespace sonorel
