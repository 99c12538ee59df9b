// Fuzzes the old staff file import ("daz#2.5": reading, code mapping and the
// refit to today's line width) with arbitrary bytes. Besides crashes and
// sanitizer reports it checks that whatever it accepts is written in today's
// format in a form the score reader accepts and writes back the same way.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "edit/layout_refit.h"
#include "model/cell_ops.h"
#include "model/new_score.h"
#include "model/old_staff_file.h"
#include "model/score_file.h"
#include "score_fuzz_support.h"
#include "model/score_grid.h"

namespace {
using fuzzsupport::startFromEmptyScore;
void check(bool ok, const char* what, const std::string& reason = {})
{
    fuzzsupport::check(ok, "old staff import", what, reason);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace sonorel;
    fuzzsupport::EmptyScoreAtEnd end;  // starts with one too
    SetVoiceKinds(5);                  // imported into a staff score
    InstallLayoutRefitServices();
    if (!ReadOldStaffBytes(std::string_view(reinterpret_cast<const char*>(data), size), "/fuzz/old.mus"))
        return 0;

    fuzzsupport::checkRowMarks(size, "old staff import");
    const std::string written = WriteScoreBytes();
    startFromEmptyScore();
    ScoreFileResult again = ReadScoreBytes(written);
    check(again.ok, "the converted file does not read:", again.reason);
    check(WriteScoreBytes() == written, "writing what was read back changes the file");
    return 0;
}
