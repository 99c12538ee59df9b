#pragma once
// The hold of fermatas across the voices of a system. The compile pass
// lengthens each note under a fermata by the fermata factor and notes the
// extra time here; once every voice is compiled, the other voices are held
// with it, so that every voice reaches every bar line at the same moment:
//   - a fermata holds the moment its note ends (times from the start of the
//     line, unheld, the lines of one system starting together), and every
//     note sounding then, the notes ending then included, is lengthened by
//     the hold;
//   - fermatas whose notes start together are one hold, at the moment the
//     first of them ends; fermatas whose holds fall at one moment are one
//     hold; a hold is the longest of its fermatas' extra times;
//   - a note that ends before a hold, or starts at it, is not lengthened;
//   - a note under a fermata already has its own extra time: the hold adds
//     only what it lacks.
// A measure-repeat sign's bar counts as the measure it plays, in time and
// with its fermatas. The holds lengthen the written notes in place, and the
// sign plays those lengths again: each of its replayed columns notes what
// to add to them there (in the units of the column's first note, after the
// tempo ratio), the holds of the sign's bar less those of the written
// measure, so that every voice reaches each bar line of both together.
// A score of one voice has nothing to hold. Units are the pass's: ms in
// playback, and in the MIDI file pass beats of extra time (a note's noteMs
// there is in thousandths of its own written value).

#include <cstddef>
#include <vector>

#include "playback/compiled_score.h"

namespace sonorel {

class FermataHolds {
public:
    // The note at `index` took `extra` time under its fermata.
    void add(std::size_t index, double extra) { fermatas_.push_back({index, extra}); }
    // A dot lengthened that note by `factor`: its extra time grows with it
    // (in the MIDI file pass a dot sets the note's length and the fermata's
    // extra time is gone).
    void dotted(std::size_t index, double factor, bool midiFile);
    // Notes from `index` on were compiled again: their fermatas go.
    void dropFrom(std::size_t index);
    // Holds every voice of each system with its fermatas; `replays` are
    // the measure-repeat signs (measure_repeat.h).
    void hold(std::vector<CompiledNote>& notes, int voices, bool midiFile, std::vector<MeasureReplay>& replays) const;

private:
    struct Fermata {
        std::size_t index;
        double extra;
    };
    std::vector<Fermata> fermatas_;
};

}  // namespace sonorel
