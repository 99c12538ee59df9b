#include "edit/measure_numbers.h"

#include <algorithm>

#include "edit/bar_line_types.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// The score-start mark. Its column counter only has to say "not empty";
// raising it on every redraw would overflow the 16-bit counter in the end.
void markScoreStart(ScoreGrid& g)
{
    const int c = g.firstColumn();
    ScoreCell& mark = g.at(c, Row::Structure, 0);
    mark.符号类别 = Sym::ScoreStart;
    mark.noteMs = 0;
    std::int16_t& counter = g.at(c, Row::Counter, 0).符号类别;
    counter = std::max<std::int16_t>(counter, 1);
}

}  // namespace

void NumberMeasures()
{
    ScoreGrid& g = grid();
    ScoreTables& t = tables();
    SettingsArray& s = settings();
    const int voices = s.voices();
    const long long last = std::min<long long>(s.whole(S::lastLineIndex), g.upperLine());

    markScoreStart(g);
    long long bar = 0;
    long long section = 0;
    for (long long line = voices - 1; line <= last; line += voices) {
        const long long systemTop = line - voices + 1;
        // The cells of one row lie side by side: the counter and bar rows
        // of the system's last line are read straight along.
        const ScoreCell* counters = &g.at(g.firstColumn(), Row::Counter, line);
        const ScoreCell* bars = &g.at(g.firstColumn(), Row::Structure, line);
        for (int c = g.firstColumn(); c < g.lastColumn(); ++c) {
            const int k = c - g.firstColumn();
            if (counters[k].符号类别 == 0 || !IsNumberedBarType(bars[k].符号类别))
                continue;
            ++bar;
            for (long long i = line; i >= systemTop; --i)
                g.at(c, Row::Structure, i).noteMs = static_cast<float>(bar);
            if (!t.sections.contains(bar))
                continue;
            SectionRecord& r = t.sections[bar];
            r.markColumn() = c;
            r.markRow() = Row::Structure;
            r.markLine() = static_cast<std::int32_t>(systemTop);
            if (r.inUse() == 1)
                section = bar;
            else
                r.appliesFrom() = static_cast<std::int32_t>(section);
        }
    }
    s[S::measureCounter] = static_cast<float>(bar);
}

}  // namespace sonorel
