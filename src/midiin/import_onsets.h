#pragma once
// Where the onsets of one bar of an imported voice stand on the score's
// grid of sixteenths, when the rounding to the nearest sixteenth would put
// notes that the file plays one after another on one column.

#include <cstdint>
#include <vector>

#include "midiin/event_list_node.h"

namespace sonorel {

// `nodes` are one bar's nodes in order, `positions` where each starts in the
// file (ticks into the bar; the nodes of a chord share one), and `starts`
// the column (in ticks) the rounding gives each; both with one more entry
// for the bar's end. `noteAtEnd`: a note other than the tied part of the
// bar's last note starts the next bar.
//
// Of the notes on one column that the file plays at different times (the
// next bar's first note among them when the column is the bar's end), the
// one the file starts nearest to the column keeps it. Each other that the
// file plays one after another with the rest of them (the release of a note
// known by 发音) moves to the free sixteenth nearest to its start in the file
// between the columns of the notes before and after it (a half going to the
// later one), so it is not written in their chord; where there is none, it
// stays in the chord and its note nodes are marked 叠放. Notes played
// together stay a chord. Rests keep their place among the notes. A bar
// whose notes have a column each is left as it is.
void SpreadCrowdedOnsets(const std::vector<EventNode*>& nodes, const std::vector<std::int64_t>& positions,
                         std::vector<std::int64_t>& starts, bool noteAtEnd);

}  // namespace sonorel
