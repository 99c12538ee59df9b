// Fuzzes the score file reader with arbitrary bytes. Besides crashes and
// sanitizer reports it checks that whatever the reader accepts, the writer
// writes back in a form the reader accepts again and writes the same way.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/process_state.h"
#include "model/score_file.h"

namespace {

void check(bool ok, const char* what, const std::string& reason = {})
{
    if (!ok) {
        std::fprintf(stderr, "score file round trip broken: %s %s\n", what, reason.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace sonorel;
    resetProcessState();  // every input starts from the same empty score
    if (!ReadScoreBytes(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;

    const std::string written = WriteScoreBytes();
    resetProcessState();
    ScoreFileResult again = ReadScoreBytes(written);
    check(again.ok, "the written file does not read:", again.reason);
    check(WriteScoreBytes() == written, "writing what was read back changes the file");
    return 0;
}
