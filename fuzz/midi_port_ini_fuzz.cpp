// Fuzzes the reader of "MidiPort.ini": whatever it accepts must write back
// and read again to the same record.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "midiin/midi_port_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace sonorel;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<MidiPortRecord> r = ParseMidiPortIni(bytes);
    if (!r)
        return 0;
    std::optional<MidiPortRecord> again = ParseMidiPortIni(FormatMidiPortIni(r->index, r->name));
    if (!again || again->index != r->index || again->name != r->name) {
        std::fprintf(stderr, "a record read does not write back the same\n");
        std::abort();
    }
    return 0;
}
