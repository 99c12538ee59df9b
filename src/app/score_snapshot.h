#pragma once
// A copy of the whole score (grid, settings, tables, header, layout values,
// undo rings), taken before a command replaces the score and put back when
// the replacement fails, so a file that cannot be opened leaves the score
// the user had.

#include <memory>

namespace sonorel {

class ScoreSnapshot {
public:
    ScoreSnapshot();
    ~ScoreSnapshot();
    ScoreSnapshot(const ScoreSnapshot&) = delete;
    ScoreSnapshot& operator=(const ScoreSnapshot&) = delete;

    // Puts the copy back (once; a second call does nothing).
    void restore();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace sonorel
