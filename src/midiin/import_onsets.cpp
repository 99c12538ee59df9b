#include "midiin/import_onsets.h"

#include <algorithm>
#include <cstddef>

#include "midiin/import_passes.h"
#include "midiin/midi_import_state.h"

namespace sonorel {
namespace {

// The nodes of one onset: a note or a chord, or rests.
struct Onset {
    std::size_t first = 0, last = 0;
    std::int64_t position = 0, column = 0;
    bool note = false;
    bool crowded = false;  // on the column of another note that keeps it
    std::int64_t soundsTo = 0;  // where its longest note is released (notes)
};

// Two onsets the file plays together: the earlier still sounds at the later
// one's start for longer than it sounded alone (a chord struck unevenly, not
// one note after another with its release a little late).
bool playedTogether(const Onset& earlier, const Onset& later)
{
    return earlier.soundsTo - later.position > later.position - earlier.position;
}

std::int64_t ticksApart(std::int64_t a, std::int64_t b)
{
    return a > b ? a - b : b - a;
}

}  // namespace

void SpreadCrowdedOnsets(const std::vector<EventNode*>& nodes, const std::vector<std::int64_t>& positions,
                         std::vector<std::int64_t>& starts, bool noteAtEnd)
{
    const std::int64_t t = midiImport().TicksPerQuarter;
    if (t <= 0 || nodes.empty() || starts.size() != nodes.size() + 1 || positions.size() != starts.size())
        return;
    const std::int64_t end = starts.back();
    std::vector<Onset> onsets;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (onsets.empty() || positions[i] != onsets.back().position)
            onsets.push_back({i, i, positions[i], starts[i], false, false, positions[i]});
        Onset& o = onsets.back();
        o.last = i;
        if (nodes[i]->isNote()) {
            o.note = true;
            o.soundsTo = std::max(o.soundsTo, positions[i] + nodes[i]->发音);
        }
    }
    // The next bar's first note, when it is on the bar's end column.
    const Onset nextBar{nodes.size(), nodes.size(), positions.back(), end, true, false, positions.back()};
    std::vector<std::size_t> notes;  // the onsets that hold a note
    for (std::size_t k = 0; k < onsets.size(); ++k)
        if (onsets[k].note)
            notes.push_back(k);
    bool crowded = false;
    for (std::size_t a = 0; a < notes.size();) {
        const std::int64_t column = onsets[notes[a]].column;
        std::size_t b = a;
        while (b + 1 < notes.size() && onsets[notes[b + 1]].column == column)
            ++b;
        const bool nextBars = column == end && noteAtEnd;
        if (b > a || nextBars) {
            // The next bar's note starts on the bar line itself.
            std::size_t keeper = notes.size();
            if (!nextBars)
                for (std::size_t k = a; k <= b; ++k)
                    if (keeper == notes.size() || ticksApart(onsets[notes[k]].position, column) <
                                                      ticksApart(onsets[notes[keeper]].position, column))
                        keeper = k;
            // A note played together with another of the column stays in its chord.
            auto together = [&](std::size_t k) {
                const Onset& o = onsets[notes[k]];
                for (std::size_t h = a; h <= b; ++h)
                    if (h < k ? playedTogether(onsets[notes[h]], o) : h > k && playedTogether(o, onsets[notes[h]]))
                        return true;
                return nextBars && playedTogether(o, nextBar);
            };
            for (std::size_t k = a; k <= b; ++k)
                if (k != keeper && !together(k))
                    onsets[notes[k]].crowded = crowded = true;
        }
        a = b + 1;
    }
    if (!crowded)
        return;
    for (std::size_t k = 0; k < notes.size(); ++k) {
        Onset& o = onsets[notes[k]];
        if (!o.crowded)
            continue;
        // Between the columns of the notes before and after it, within the bar.
        const std::int64_t after = k > 0 ? onsets[notes[k - 1]].column : -1;
        const std::int64_t before = k + 1 < notes.size() ? std::min(onsets[notes[k + 1]].column, end) : end;
        std::int64_t best = -1;
        for (std::int64_t j = 0;; ++j) {
            const std::int64_t column = RoundHalfEven(j * t, 4);
            if (column >= before)
                break;
            if (column > after &&
                (best < 0 || ticksApart(o.position, column) <= ticksApart(o.position, best)))
                best = column;
        }
        if (best >= 0) {
            o.column = best;
            continue;
        }
        for (std::size_t i = o.first; i <= o.last; ++i)
            if (nodes[i]->isNote())
                nodes[i]->叠放 = 1;
    }
    for (const Onset& o : onsets)
        for (std::size_t i = o.first; i <= o.last; ++i)
            starts[i] = o.column;
    // Rests between notes that moved stay between them.
    for (std::size_t i = nodes.size(); i-- > 0;)
        if (!nodes[i]->isNote() && starts[i] > starts[i + 1])
            starts[i] = starts[i + 1];
    for (std::size_t i = 1; i < nodes.size(); ++i)
        if (starts[i] < starts[i - 1])
            starts[i] = starts[i - 1];
}

}  // namespace sonorel
