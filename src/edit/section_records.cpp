/*
 * Keeps the section table. StoreSection and LoadSection copy between record r and the live
 * settings, ClearSection only flips a record's in-use mark, and EarlierSection and LaterSection
 * scan for the nearest record in use. Each entry point keeps r within 0..lastSectionRecord before
 * touching the table.
 */
#include "edit/section_records.h"

#include <algorithm>
#include <cstdint>

#include "model/new_score.h"
#include "model/score_tables.h"
#include "model/settings.h"

namespace sonorel {
namespace {

bool valid(int r)
{
    return r >= 0 && r <= lastSectionRecord;
}

}  // namespace

int SectionChooserMaximum()
{
    const long long counted = settings().whole(S::measureCounter);
    // A counter of -3 gives 0; a counter of 6000 gives 5000.
    return static_cast<int>(std::clamp<long long>(counted, 0, lastSectionRecord));
}

void StoreSection(int r)
{
    if (!valid(r))
        return;
    StoreSettingsInSection(r);
}

bool LoadSection(int r)
{
    if (!valid(r))
        return false;
    ScoreTables& t = tables();
    SectionRecord& rec = t.sections[r];
    // An unused record leaves every setting untouched.
    if (rec.inUse() == 0)
        return false;
    SettingsArray& s = settings();
    s[S::beatsPerBar] = static_cast<float>(rec.beatsPerBar());
    s[S::beatUnit] = static_cast<float>(rec.beatUnit());
    s[S::tempo] = static_cast<float>(rec.tempo());
    s[S::octaveShift] = static_cast<float>(rec.octaveShift());
    for (int i = 0; i < SectionRecord::voiceSlots; ++i) {
        s[S::scoreBeatVelocity + i] = static_cast<float>(rec.beatVelocity(i));
        // The program block's last entry shares its place with the octave
        // shift, which comes from its own field only.
        if (S::voiceProgram + i != S::octaveShift)
            s[S::voiceProgram + i] = static_cast<float>(rec.voiceProgram(i));
        s[S::voicePercussion + i] = static_cast<float>(rec.voicePercussion(i));
        s[S::voiceStyle + i] = static_cast<float>(rec.voiceStyle(i));
        s[S::voiceVolume + i] = static_cast<float>(rec.voiceVolume(i));
    }
    // Every voice and row of the drum map is replaced, not only the first voices.
    for (int row = DrumMap::lowRow; row <= DrumMap::highRow; ++row)
        for (int v = 0; v < DrumMap::voices; ++v)
            t.drumMap.at(v, row) = rec.drumKey(row, v);
    return true;
}

bool ClearSection(int r)
{
    // r of 0 is refused, so the score-start record always stays in use.
    if (r <= 0 || r > lastSectionRecord)
        return false;
    tables().sections[r].inUse() = 0;
    return true;
}

int EarlierSection(int r)
{
    ScoreTables& t = tables();
    // For r = 7 the scan runs 6 down to 0; r above 5000 starts at 5000; r of 0 or less scans
    // nothing and returns -1.
    for (int k = std::min(r, lastSectionRecord + 1) - 1; k >= 0; --k)
        if (t.sections[k].inUse() != 0)
            return k;
    return -1;
}

int LaterSection(int r, int maximum)
{
    ScoreTables& t = tables();
    maximum = std::min(maximum, lastSectionRecord);
    // r of -5 starts at record 0; maximum is capped at 5000, so the scan never leaves the table.
    for (int k = std::max(r, -1) + 1; k <= maximum; ++k)
        if (t.sections[k].inUse() != 0)
            return k;
    return -1;
}

}  // namespace sonorel
