/*
 * Puts section records from the tables into a settings array. SectionRecordOfMark turns a mark
 * cell's noteMs into a record number. copyCommon copies the shared fields up to a last voice.
 * LoadVoiceSettings does this for record 0 together with its drum keys, and ApplySettingsMark does
 * it for a marked record. The live overload picks the scope from the mark's kind and, for kind 0,
 * sends program changes afterwards.
 */
#include "playback/section_settings.h"

#include <cmath>

#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "playback/channel_map.h"
#include "playback/compile_for_layout.h"

namespace sonorel {
namespace {

constexpr int voiceSlots = 21;
constexpr int programSlots = 20;  // 360..379; 380 is the octave offset

void copyCommon(SettingsArray& s, const SectionRecord& r, int lastVoice, bool withPrograms, bool withPercussion)
{
    s[S::beatsPerBar] = static_cast<float>(r.v[2]);
    s[S::beatUnit] = static_cast<float>(r.v[3]);
    s[S::tempo] = static_cast<float>(r.v[4]);
    s[S::octaveShift] = static_cast<float>(r.v[5]);
    // Both bounds apply: lastVoice 2 copies voices 0..2 and leaves voices 3..20 as they were, and
    // a lastVoice above 20 stops at 20.
    for (int i = 0; i <= lastVoice && i < voiceSlots; ++i) {
        s[S::scoreBeatVelocity + i] = static_cast<float>(r.v[static_cast<std::size_t>(6 + i)]);
        // Voice 20 gets no program, since slot 360 + 20 is the octave offset.
        if (withPrograms && i < programSlots)
            s[S::voiceProgram + i] = static_cast<float>(r.v[static_cast<std::size_t>(27 + i)]);
        if (withPercussion)
            s[S::voicePercussion + i] = static_cast<float>(r.v[static_cast<std::size_t>(69 + i)]);
        s[S::voiceStyle + i] = static_cast<float>(r.v[static_cast<std::size_t>(48 + i)]);
        s[S::voiceVolume + i] = static_cast<float>(r.v[static_cast<std::size_t>(90 + i)]);
    }
}

}  // namespace

int SectionRecordOfMark(const ScoreGrid& g, int column, int row, int line)
{
    if (column == g.firstColumn() && row == Row::Structure && line == 0)
        return 0;
    const double value = g.get(column, row, line).noteMs;
    if (!std::isfinite(value))
        return -1;
    // A value of 12.4 names record 12; 5000.6 rounds to 5001 and gives -1.
    const long long record = roundEven(value);
    return record >= 0 && record <= lastSectionRecord ? static_cast<int>(record) : -1;
}

bool LoadVoiceSettings(SettingsArray& s, DrumMap& drums, bool withPrograms, bool withPercussion)
{
    SectionRecord& r = tables().sections[0];
    // Record 0 counts as holding a section whenever field 0 is nonzero, while a marked record must
    // hold exactly 1 there.
    if (r.v[0] == 0)
        return false;
    copyCommon(s, r, voiceSlots - 1, withPrograms, withPercussion);
    for (int i = 0; i < voiceSlots; ++i)
        for (int row = DrumMap::lowRow; row <= DrumMap::highRow; ++row)
            drums.at(i, row) = r.drumKey(row, i);
    return true;
}

int ApplySettingsMark(SettingsArray& s, const ScoreGrid& g, int column, int row, int line, SectionScope scope,
                      bool withPercussion)
{
    const int record = SectionRecordOfMark(g, column, row, line);
    if (record < 0)
        return 0;
    const SectionRecord& r = tables().sections[record];
    if (r.v[0] != 1)
        return 0;
    int lastVoice = voiceSlots - 1;
    if (scope == SectionScope::UpToLineVoice) {
        const int voices = s.voices();
        lastVoice = ((line % voices) + voices) % voices;
    }
    copyCommon(s, r, lastVoice, true, withPercussion);
    return 1;
}

int ApplySettingsMark(int column, int row, int line, int kind)
{
    // Any kind other than 3 puts the record in force for every voice.
    const SectionScope scope = kind == 3 ? SectionScope::UpToLineVoice : SectionScope::AllVoices;
    const bool withPercussion = layoutCompileFlags().CompileForLayout == 0;
    const int applied = ApplySettingsMark(settings(), grid(), column, row, line, scope, withPercussion);
    if (applied && kind == 0) {
        const int voices = settings().voices();
        AssignChannelsAndPrograms(((line % voices) + voices) % voices);
    }
    return applied;
}

}  // namespace sonorel
