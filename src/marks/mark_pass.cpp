/*
 * Frames a drawing pass of the marks. StartMarkPass empties the bar-span tops and numbered spans,
 * then stores a snapshot of the section settings. EndMarkPass writes that snapshot back into the
 * settings. It does so only once after each start.
 */
#include "marks/mark_pass.h"

#include <utility>
#include <vector>

#include "marks/bar_spans.h"
#include "marks/numbered_spans.h"
#include "model/process_state.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// Voices whose blocks a section record carries.
constexpr int SectionVoices = 21;

// `kept` is true while `values` holds a snapshot that has not yet been written back.
struct KeptSectionSettings {
    std::vector<std::pair<int, float>> values;
    bool kept = false;
};

std::vector<int> sectionSettingIndexes()
{
    // Four single settings, then five per-voice blocks of 21 voices, give 109 indexes.
    std::vector<int> indexes{S::tempo, S::beatsPerBar, S::beatUnit, S::octaveShift};
    for (int base : {S::voiceProgram, S::scoreBeatVelocity, S::voicePercussion, S::voiceStyle, S::voiceVolume})
        for (int v = 0; v < SectionVoices; ++v)
            indexes.push_back(base + v);
    return indexes;
}

}  // namespace

void StartMarkPass()
{
    barSpanTops().tops.clear();
    ClearNumberedSpans();
    auto& kept = processState<KeptSectionSettings>();
    kept.values.clear();
    const SettingsArray& s = settings();
    for (int i : sectionSettingIndexes())
        kept.values.emplace_back(i, s[i]);
    kept.kept = true;
}

void EndMarkPass()
{
    auto& kept = processState<KeptSectionSettings>();
    // Without a pending snapshot, for example on a second call, nothing is restored.
    if (!kept.kept)
        return;
    SettingsArray& s = settings();
    for (const auto& [i, value] : kept.values)
        s[i] = value;
    kept.kept = false;
}

}  // namespace sonorel
