#pragma once
// A standard MIDI file as a time line for playing: every channel message of
// every track with its time from the start of the song, in microseconds, by
// the file's tempo map (or by SMPTE frames), and the song's length. Meta and
// system-exclusive events are not played; tempo events set the time scale.
// Reading goes through the bounded reading core of midiin/smf_core.h.

#include <cstdint>
#include <string>
#include <vector>

#include "midiin/smf_core.h"

namespace sonorel {

// Files above this size are refused unread.
inline constexpr std::size_t MidiTimelineSizeCap = 8u * 1024 * 1024;

struct TimedMidiEvent {
    std::int64_t atUs = 0;      // from the start of the song
    std::uint32_t message = 0;  // packed short message (platform/short_message.h)
    bool operator==(const TimedMidiEvent&) const = default;
};

struct MidiTimeline {
    bool ok = false;
    std::string fault;                   // why the bytes are not a song this player plays
    std::vector<TimedMidiEvent> events;  // in time order; equal times keep track, then file order
    std::int64_t lengthUs = 0;           // the end of the last track (its end-of-track event)
};

// Tracks are merged: an event at the same tick as another comes after the
// events of earlier tracks at that tick. A tempo event of any track applies
// to every track from its tick on (the default tempo is 500000 us a quarter
// note). A track chunk that is missing ends the reading of tracks; one that
// is cut short plays what it holds, and one whose length runs past the end
// of the file plays up to its end-of-track event, with the tracks after it
// found behind that (FindTrackChunk). Format 2 files are merged the same way.
MidiTimeline BuildMidiTimeline(MidiBytes bytes);

}  // namespace sonorel
