#pragma once
// The settings a play goes on with where it lands after a jump (a repeat, an
// ending skipped, D.S., D.C., the first-pass jump) or where it starts: those
// in force at that place of the written score, as a reading in order would
// have them there. That is the score-start settings with every section mark
// the voice passes before that place put in force in turn; the voice's
// lines follow one another, each read column by column. A section mark at
// the landing place itself acts as the walk reads it.
//
// Playback takes this for the programs, drum flags and styles the walk
// sends (the compile pass already times and voices every note by the
// sections in force where it is written); the MIDI file also for the tempo,
// which it writes again where the walk lands.

#include <cstddef>
#include <vector>

namespace sonorel {

// A section mark: where it stands, and a number its user knows it by.
struct SectionPlace {
    int column = 0, line = 0;
    std::size_t id = 0;
};

class SectionsInWrittenOrder {
public:
    // Section marks of a score of `voices` voices (line l belongs to voice
    // l mod voices + 1), in any order.
    SectionsInWrittenOrder(std::vector<SectionPlace> places, int voices);

    // The ids of the marks `voice` (1-based) passes before (column, line),
    // in the order it passes them.
    std::vector<std::size_t> before(int voice, int column, int line) const;

private:
    int voices_;
    std::vector<std::vector<SectionPlace>> byVoice_;  // each in written order
};

}  // namespace sonorel
