#include "edit/remove_staff.h"

#include <algorithm>

#include "model/key_cells.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/undo_rings.h"
#include "model/view_hooks.h"

namespace sonorel {
namespace {

// The per-voice blocks of the settings that follow their voice.
constexpr int voiceFields[] = {S::voiceProgram, S::voicePercussion, S::voiceStyle, S::voiceVolume, S::voicePan,
                               S::voiceGrouping};
constexpr int maxVoices = SectionRecord::voiceSlots;

void copyLine(ScoreGrid& g, int to, int from)
{
    for (int c = g.lowColumn(); c <= g.highColumn(); ++c)
        for (int r = ScoreGrid::lowRow; r <= ScoreGrid::highRow; ++r)
            g(c, r, to) = g(c, r, from);
}

void clearLine(ScoreGrid& g, int line)
{
    for (int c = g.lowColumn(); c <= g.highColumn(); ++c)
        for (int r = ScoreGrid::lowRow; r <= ScoreGrid::highRow; ++r)
            g(c, r, line) = ScoreCell{};
}

// Moves the entries of voices after `removed` one voice down in a block of
// `count` values reached through `at`.
template <class At>
void closeUp(int removed, int count, At&& at)
{
    for (int i = removed; i + 1 < count; ++i)
        at(i) = at(i + 1);
}

}  // namespace

bool RemoveVoiceFromSystems(int removed)
{
    SettingsArray& s = settings();
    const int voices = s.voices();
    if (voices <= 1 || removed < 0 || removed >= voices)
        return false;
    ScoreGrid& g = grid();
    ScoreTables& t = tables();
    const int last = static_cast<int>(std::min<long long>(s.whole(S::lastLineIndex), g.upperLine()));

    // Lines. The lines past the score's end (shortened away, to come back
    // when it grows) close up too, so each comes back in its own voice and
    // none of the removed voice comes back.
    int d = -1, newLast = -1;
    for (int src = 0; src <= g.upperLine(); ++src) {
        if (src % voices == removed)
            continue;
        ++d;
        if (src <= last)
            newLast = d;
        if (d == src)
            continue;
        copyLine(g, d, src);
        if (decltype(t.lines)::contains(d) && decltype(t.lines)::contains(src)) {
            const float kept = t.lines[d].spare20;
            t.lines[d] = t.lines[src];
            t.lines[d].spare20 = kept;
        }
        if (decltype(t.lineLyrics)::contains(d) && decltype(t.lineLyrics)::contains(src))
            t.lineLyrics[d] = t.lineLyrics[src];
    }
    for (int line = d + 1; line <= g.upperLine(); ++line) {
        clearLine(g, line);
        if (decltype(t.lines)::contains(line))
            t.lines[line] = LineRecord{};
        if (decltype(t.lineLyrics)::contains(line))
            t.lineLyrics[line].clear();
    }

    // Per-voice values.
    for (int k = 0; decltype(t.sections)::contains(k); ++k) {
        SectionRecord& rec = t.sections[k];
        if (rec.inUse() != 1)
            continue;
        closeUp(removed, maxVoices, [&](int i) -> std::int32_t& { return rec.voiceProgram(i); });
        closeUp(removed, maxVoices, [&](int i) -> std::int32_t& { return rec.voiceStyle(i); });
        closeUp(removed, maxVoices, [&](int i) -> std::int32_t& { return rec.voicePercussion(i); });
        closeUp(removed, maxVoices, [&](int i) -> std::int32_t& { return rec.voiceVolume(i); });
        closeUp(removed, maxVoices, [&](int i) -> std::int32_t& { return rec.voiceGrouping(i); });
        for (int row = DrumMap::lowRow; row <= DrumMap::highRow; ++row)
            closeUp(removed, maxVoices, [&](int i) -> std::uint8_t& { return rec.drumKey(row, i); });
    }
    for (int field : voiceFields)
        closeUp(removed, maxVoices, [&](int i) -> float& { return s[field + i]; });
    for (int row = DrumMap::lowRow; row <= DrumMap::highRow; ++row)
        closeUp(removed, DrumMap::voices, [&](int i) -> std::uint8_t& { return t.drumMap.at(i, row); });
    closeUp(removed, 33, [&](int i) -> std::array<std::uint8_t, 3>& { return t.voiceKinds[i]; });
    closeUp(removed, 33, [&](int i) -> std::int32_t& { return t.voiceClefs[i]; });

    s[S::voicesPerSystem] = static_cast<float>(voices - 1);
    // The score ends at its last kept system: the lines after it were
    // emptied above.
    SetLastLineIndex(std::max(newLast, 0));
    RequestVerticalScroll(-1, std::max(newLast, 0) + 1);
    // The rings' cells name the old lines.
    CreateUndoPool();
    return true;
}

bool RemoveStaffFromSystems(long position)
{
    ScoreTables& t = tables();
    if (!decltype(t.lineMap)::contains(position))
        return false;
    const int line = t.lineMap[position];
    if (line < 0)
        return false;
    return RemoveVoiceFromSystems(line % settings().voices());
}

}  // namespace sonorel
