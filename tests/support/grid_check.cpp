// Test programs that link the score model check, after every test, that
// each cell written lies in a row the grid noted as written: the score
// writer reads only those rows, so a cell written past the record would be
// left out of saved files.

#include "model/score_grid.h"
#include "test_env.h"

namespace {

std::string rowMarksCoverTheCells()
{
    return sonorel::grid().rowMarksCover() ? std::string()
                                           : "a score cell was written in a row the grid did not note as written";
}

const bool registered = (sonorel::test::endOfTestChecks().push_back(rowMarksCoverTheCells), true);

}  // namespace
