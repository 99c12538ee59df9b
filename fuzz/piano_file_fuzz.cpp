// Fuzzes the piano-file reader with arbitrary bytes. Besides crashes and
// sanitizer reports it checks that a file the reader accepts writes out in
// a form that reads back and writes the same way again.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "instruments/piano_file.h"
#include "model/keyboard_records.h"
#include "model/settings.h"

namespace {

void adopt(sonorel::PianoReadResult& read)
{
    using namespace sonorel;
    keyboardRecords() = std::move(read.recording.lists);
    settings()[S::recordCapacityA] = static_cast<float>(read.recording.blocksA);
    settings()[S::recordCapacityB] = static_cast<float>(read.recording.blocksB);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace sonorel;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    PianoReadResult read = ReadPianoFile(bytes);
    if (!read.ok)
        return 0;
    adopt(read);
    const std::string written = PianoFileBytes();
    PianoReadResult again = ReadPianoFile(written);
    if (!again.ok) {
        std::fprintf(stderr, "a written piano file does not read back: %s\n", again.error.c_str());
        std::abort();
    }
    adopt(again);
    if (PianoFileBytes() != written) {
        std::fprintf(stderr, "a piano file does not write the same way twice\n");
        std::abort();
    }
    return 0;
}
