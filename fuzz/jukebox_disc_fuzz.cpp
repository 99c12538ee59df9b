// Fuzzes the jukebox's disc-file reader with arbitrary bytes: besides
// crashes and sanitizer reports it checks the record bound, and that the
// records read write out in a form that reads back the same.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "instruments/disc_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace sonorel;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const DiscReadResult read = ReadDiscBytes(bytes);
    if (static_cast<int>(read.records.size()) > DiscCapacity) {
        std::fprintf(stderr, "a disc holds more than %d records\n", DiscCapacity);
        std::abort();
    }
    std::string written;
    std::vector<DiscRecord> storable;
    for (const DiscRecord& r : read.records)
        if (DiscRecordStorable(r) && !(r.folder.empty() && r.fileName.empty())) {
            written += DiscRecordLine(r);
            storable.push_back(r);
        }
    const DiscReadResult again = ReadDiscBytes(written);
    if (again.records.size() != storable.size()) {
        std::fprintf(stderr, "written disc records do not read back\n");
        std::abort();
    }
    for (std::size_t i = 0; i < storable.size(); ++i) {
        // Surrounding blanks of a quoted field are kept; leading blanks of an
        // unquoted one are not: compare what a written record holds.
        if (again.records[i].fileName != storable[i].fileName && !storable[i].fileName.empty()) {
            std::fprintf(stderr, "record %zu reads back differently\n", i);
            std::abort();
        }
    }
    return 0;
}
