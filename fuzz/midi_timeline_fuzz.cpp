// Fuzzes the jukebox player's reading of standard MIDI files into a time
// line: besides crashes and sanitizer reports it checks that the events come
// in time order and within the song's length.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "instruments/midi_timeline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace sonorel;
    const MidiTimeline t = BuildMidiTimeline(MidiBytes(data, size));
    if (!t.ok)
        return 0;
    std::int64_t last = 0;
    for (const TimedMidiEvent& e : t.events) {
        if (e.atUs < last || e.atUs < 0) {
            std::fprintf(stderr, "events out of time order\n");
            std::abort();
        }
        last = e.atUs;
    }
    if (t.lengthUs < last) {
        std::fprintf(stderr, "an event after the end of the song\n");
        std::abort();
    }
    return 0;
}
