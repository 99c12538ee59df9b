// Fuzzes the score file reader (every version) with arbitrary bytes. Besides crashes and
// sanitizer reports it checks that whatever the reader accepts, the writer
// writes back in a form the reader accepts again and writes the same way.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "edit/layout_refit.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_file.h"
#include "score_fuzz_support.h"

namespace {
using fuzzsupport::startFromEmptyScore;
void check(bool ok, const char* what, const std::string& reason = {})
{
    fuzzsupport::check(ok, "score file round trip", what, reason);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace sonorel;
    fuzzsupport::EmptyScoreAtEnd end;  // starts with one too
    InstallLayoutRefitServices();  // "jianpu#2.0" scores are refitted as they are read
    if (!ReadScoreBytes(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;

    fuzzsupport::checkRowMarks(size, "score file round trip");
    const std::string written = WriteScoreBytes();
    startFromEmptyScore();
    ScoreFileResult again = ReadScoreBytes(written);
    check(again.ok, "the written file does not read:", again.reason);
    check(WriteScoreBytes() == written, "writing what was read back changes the file");
    return 0;
}
