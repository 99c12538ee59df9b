#pragma once
// What the fuzz targets that read into the score share: a failed check ends
// the run with a report, and every input starts from an empty score.

#include <cstdio>
#include <cstdlib>
#include <string>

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

// An empty score, reset in place (fresh tables on every run would make the
// fuzzer many times slower). A large grid asked for by the last input is
// dropped rather than carried along.
inline void startFromEmptyScore()
{
    if (sonorel::grid().memoryBytes() > (64u << 20))
        sonorel::grid() = sonorel::ScoreGrid();
    sonorel::ResetScoreDefaults();
}

// Ends a run the way the next one starts: with an empty score, and nothing
// the run allocated still held. libFuzzer counts allocations and frees
// inside each run and runs again, with a leak check, every input that
// allocated more than it freed; a score carried over to the next run would
// make most inputs look like that.
class EmptyScoreAtEnd {
public:
    EmptyScoreAtEnd() = default;
    EmptyScoreAtEnd(const EmptyScoreAtEnd&) = delete;
    EmptyScoreAtEnd& operator=(const EmptyScoreAtEnd&) = delete;
    ~EmptyScoreAtEnd()
    {
        startFromEmptyScore();
    }
};

// Message boxes an input raises (a grouping that stops half-way, say) are
// answered with their default button, as a user pressing Enter would; the
// record of the boxes asked is dropped, so that it neither grows from run to
// run nor counts as memory a run kept.
inline void answerBoxesWithDefaults()
{
    sonorel::answerMessageBoxes().asked.clear();
}

}  // namespace fuzzsupport
