/*
 * Gathers from the compile pass the keys that one voice sounds, one list per column and line in
 * play order. A new list starts whenever the column or line differs from the previous sounding
 * note, and each list is then sorted rising.
 */
#include "played_keys_support.h"

#include <algorithm>

#include "playback/compile_pass.h"

namespace sonorel::test {

std::vector<std::vector<int>> PlayedColumns(int voice)
{
    std::vector<std::vector<int>> columns;
    int column = -1, line = -1;
    for (const CompiledNote& n : CompileScoreForPlayback().notes) {
        if (n.voice != voice || n.rest || n.tiedOn)
            continue;
        if (n.column != column || n.line != line) {
            columns.emplace_back();
            column = n.column;
            line = n.line;
        }
        columns.back().push_back(n.key);
    }
    for (std::vector<int>& keys : columns)
        std::sort(keys.begin(), keys.end());
    return columns;
}

}  // namespace sonorel::test
