#pragma once
// What a score plays, read from the compile pass: the check that written
// accidentals sound as the keys that were imported or played.

#include <vector>

namespace sonorel::test {

// The keys voice `voice` (1 the first) sounds, one entry a column in the
// order it plays them (the keys of a chord rising); rests and tied-on notes
// sound nothing.
std::vector<std::vector<int>> PlayedColumns(int voice = 1);

}  // namespace sonorel::test
