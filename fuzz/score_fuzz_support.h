#pragma once
// What the fuzz targets that read into the score share: a failed check ends
// the run with a report, and every input starts from an empty score.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/cell_ops.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "platform/message_box.h"

namespace fuzzsupport {

// Aborts with "<target> broken: <what> <reason>" when ok is false.
inline void check(bool ok, const char* target, const char* what, const std::string& reason = {})
{
    if (!ok) {
        std::fprintf(stderr, "%s broken: %s %s\n", target, what, reason.c_str());
        std::abort();
    }
}

namespace detail {
inline constexpr int keptKinds = -1;
// Whether the last run ended with an empty score (EmptyScoreAtEnd).
inline bool& endedWithEmptyScore()
{
    static bool empty = false;
    return empty;
}
}  // namespace detail

// An empty score, reset in place (fresh tables on every run would make the
// fuzzer many times slower). A large grid asked for by the last input is
// dropped rather than carried along.
inline void startFromEmptyScore()
{
    if (sonorel::grid().memoryBytes() > (64u << 20))
        sonorel::grid() = sonorel::ScoreGrid();
    sonorel::ResetScoreDefaults();
    detail::endedWithEmptyScore() = false;  // the run goes on with it
}

// The start of a run: an empty score with every voice in the notation kind
// (see SetVoiceKinds), or with the kinds as they are (keptKinds). The empty
// score the last run ended with serves, whatever kinds it was reset with:
// resetting it again would give the same, and the reset neither reads nor
// changes the voices' kinds (a test of the new-score reset holds it to that).
inline void startRunWithEmptyScore(int notationKind)
{
    if (notationKind != detail::keptKinds)
        sonorel::SetVoiceKinds(notationKind);
    if (!detail::endedWithEmptyScore())
        startFromEmptyScore();
}

// Ends a run the way the next one starts: with an empty score, and nothing
// the run allocated still held. libFuzzer counts allocations and frees
// inside each run and runs again, with a leak check, every input that
// allocated more than it freed; a score carried over to the next run would
// make most inputs look like that.
class EmptyScoreAtEnd {
public:
    // Starts the run (startRunWithEmptyScore) and ends it with an empty
    // score in the same notation kind.
    explicit EmptyScoreAtEnd(int notationKind = detail::keptKinds) : kinds_(notationKind)
    {
        startRunWithEmptyScore(kinds_);
    }
    EmptyScoreAtEnd(const EmptyScoreAtEnd&) = delete;
    EmptyScoreAtEnd& operator=(const EmptyScoreAtEnd&) = delete;
    ~EmptyScoreAtEnd()
    {
        if (kinds_ != detail::keptKinds)
            sonorel::SetVoiceKinds(kinds_);
        startFromEmptyScore();
        detail::endedWithEmptyScore() = true;
    }

private:
    int kinds_;
};

// Checks, for one input in sixteen (chosen by its size, so that an input
// replayed alone is checked the same way), that every cell written lies in
// a row the grid noted as written: the score writer reads only those rows.
// The check reads every cell of the lines written: on every input it would
// cost more than the writes it guards.
inline void checkRowMarks(std::size_t inputSize, const char* target)
{
    if (inputSize % 16 == 0)
        check(sonorel::grid().rowMarksCover(), target, "a cell was written in a row the grid did not note as written");
}

// Message boxes an input raises (a grouping that stops half-way, say) are
// answered with their default button, as a user pressing Enter would; the
// record of the boxes asked is dropped, so that it neither grows from run to
// run nor counts as memory a run kept.
inline void answerBoxesWithDefaults()
{
    sonorel::answerMessageBoxes().asked.clear();
}

}  // namespace fuzzsupport
