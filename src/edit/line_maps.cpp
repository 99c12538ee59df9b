#include "edit/line_maps.h"

#include <algorithm>
#include <vector>

#include "model/score_tables.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// Writes the staff numbering of one system's shown lines.
void numberStaves(ScoreTables& t, const std::vector<int>& shown)
{
    const int count = static_cast<int>(shown.size());
    for (int k = 0; k < count; ++k) {
        LineRecord& r = t.lines[shown[k]];
        r.staffCount = count;
        r.staffIndex = k;
    }
    if (count >= 2)
        t.lines[shown.back()].spare20 = 0;
}

}  // namespace

void BuildLineMaps()
{
    ScoreTables& t = tables();
    const SettingsArray& s = settings();
    const int voices = s.voices();
    const bool showAll = s[S::lineSettingsMode] != 0;

    t.lineMap[-1] = -1;
    t.lineMap[0] = 0;

    using Map = decltype(t.lineMap);
    const long long last = std::min<long long>(s.whole(S::lastLineIndex) + 18, Map::high);
    int pos = -1;
    std::vector<int> shown;  // shown lines of the current system
    for (int line = 0; line <= last; ++line) {
        if (showAll || t.lines[line].hidden == 0) {
            ++pos;
            t.lineMap[pos] = line;
            shown.push_back(line);
        }
        // Each system is closed at its own last line, hidden or not, so
        // staves are never counted across two systems.
        if (line % voices == voices - 1) {
            numberStaves(t, shown);
            shown.clear();
        }
        t.lineMap2[line] = std::max(pos, 0);
    }
}

}  // namespace sonorel
