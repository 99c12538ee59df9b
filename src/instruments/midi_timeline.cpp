/*
 * Turns a MIDI file into a merged, time-ordered list of channel messages in microseconds. Each
 * track is read into tick-stamped events that carry their track and file order. The events of all
 * tracks are then stable-sorted by tick and track, and the tempo changes are pulled out in that
 * merged order into the tempo map. Last, one TimeScale converts each tick to microseconds, asked
 * in rising order, using 128-bit sums so that large ticks and tempi neither wrap nor lose
 * precision.
 */
#include "instruments/midi_timeline.h"

#include <algorithm>
#include <limits>

#include "platform/short_message.h"

namespace sonorel {
namespace {

// track and order fix where the event falls among others at the same tick; message and tempo are
// mutually exclusive.
struct TickedEvent {
    std::uint64_t tick = 0;
    int track = 0;
    std::uint32_t order = 0;
    std::uint32_t message = 0;
    std::uint32_t tempo = 0;  // a tempo change (no message) when not 0
};

struct TempoPoint {
    std::uint64_t tick = 0;
    std::uint32_t usPerQuarter = 500000;
};

// Times are clamped to a quarter of the largest int64, so adding a few of them together stays
// within range.
constexpr std::int64_t TimeCapUs = std::numeric_limits<std::int64_t>::max() / 4;

// Saturates at the cap rather than wrapping on the narrowing cast.
std::int64_t capped(unsigned __int128 us)
{
    return us > static_cast<unsigned __int128>(TimeCapUs) ? TimeCapUs : static_cast<std::int64_t>(us);
}

// Ticks to microseconds by the tempo map (sorted by tick, stable).
class TimeScale {
public:
    TimeScale(const SmfHeader& h, std::vector<TempoPoint> tempi) : h_(h), tempi_(std::move(tempi)) {}

    // Times must be asked for in rising tick order.
    std::int64_t at(std::uint64_t tick)
    {
        // A division of 0 selects frame-based timing. For example, at 25 frames and 40 ticks a
        // frame, tick 1000 gives 1000*1,000,000/1000 = 1,000,000 us; at 29 with 100 ticks, tick
        // 2997 gives 1,000,000 us.
        if (h_.division == 0) {
            // SMPTE: frames a second (29 is 29.97) times ticks a frame.
            const unsigned __int128 t = tick;
            if (h_.smpteFrames == 29)
                return capped(t * 100000000u / (2997u * static_cast<unsigned>(h_.ticksPerFrame)));
            return capped(t * 1000000u / (static_cast<unsigned>(h_.smpteFrames) * static_cast<unsigned>(h_.ticksPerFrame)));
        }
        // next_ only moves forward, which is why ticks must come in rising order. sum_ keeps the
        // product of ticks and tempo, divided only once at the end. Example: division 480, 500000
        // up to tick 960, then 250000; tick 1440 gives (960*500000+480*250000)/480 = 1,250,000 us.
        while (next_ < tempi_.size() && tempi_[next_].tick <= tick) {
            sum_ += static_cast<unsigned __int128>(tempi_[next_].tick - baseTick_) * tempo_;
            baseTick_ = tempi_[next_].tick;
            tempo_ = tempi_[next_].usPerQuarter;
            ++next_;
        }
        const unsigned __int128 total = sum_ + static_cast<unsigned __int128>(tick - baseTick_) * tempo_;
        return capped(total / static_cast<unsigned>(h_.division));
    }

private:
    SmfHeader h_;
    std::vector<TempoPoint> tempi_;
    std::size_t next_ = 0;
    std::uint64_t baseTick_ = 0;
    std::uint32_t tempo_ = 500000;
    unsigned __int128 sum_ = 0;  // microseconds times the division up to baseTick_
};

}  // namespace

MidiTimeline BuildMidiTimeline(MidiBytes bytes)
{
    MidiTimeline out;
    // Bytes passed in directly get the same size cap as a file read from disk.
    if (bytes.size() > MidiTimelineSizeCap) {
        out.fault = "文件太大，不是可以播放的MIDI文件。";
        return out;
    }
    SmfHeaderResult h = ReadSmfHeaderAnyTiming(bytes);
    if (!h.header) {
        out.fault = h.fault;
        return out;
    }
    std::vector<TickedEvent> events;
    std::vector<TempoPoint> tempi;
    std::uint64_t endTick = 0;
    // The first track chunk is looked for right after the 14-byte header chunk; each found chunk
    // gives the offset of the next.
    std::uint64_t expected = 14;
    int tracksRead = 0;
    for (int track = 0; track < h.header->trackCount; ++track) {
        auto chunk = FindTrackChunk(bytes, expected);
        if (!chunk)
            break;
        ++tracksRead;
        expected = chunk->next;
        SmfTrackReader reader(chunk->data);
        SmfEvent e;
        std::uint64_t tick = 0;
        std::uint32_t order = 0;
        while (reader.next(e)) {
            tick += e.delta;
            if (e.status >= 0x80 && e.status < 0xF0) {
                events.push_back({tick, track, order++, packShortMessage(e.status, e.data[0], e.data[1]), 0});
            } else if (e.status == 0xFF && e.metaType == 0x51 && e.payload.size() >= 3) {
                // The tempo is three big-endian bytes in microseconds a quarter note; a zero tempo
                // is dropped.
                const std::uint32_t t = (std::uint32_t(e.payload[0]) << 16) | (std::uint32_t(e.payload[1]) << 8) | e.payload[2];
                if (t > 0)
                    events.push_back({tick, track, order++, 0, t});
            } else if (e.status == 0xFF && e.metaType == 0x2F) {
                // Events after end-of-track are ignored, and its tick stands as the track's end.
                break;
            }
        }
        endTick = std::max(endTick, tick);
    }
    if (tracksRead == 0) {
        out.fault = "文件里没有音轨。";
        return out;
    }
    // Stability keeps each track's file order at equal ticks, tempo events included.
    std::stable_sort(events.begin(), events.end(), [](const TickedEvent& a, const TickedEvent& b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        return a.track < b.track;  // within a track the file order holds (stable)
    });
    // Tempo points are taken from the merged list, so a tempo in any track times every track.
    for (const TickedEvent& e : events)
        if (e.tempo)
            tempi.push_back({e.tick, e.tempo});
    TimeScale scale(*h.header, std::move(tempi));
    out.events.reserve(events.size());
    // The events are in rising tick order here, as TimeScale::at requires.
    for (const TickedEvent& e : events)
        if (!e.tempo)
            out.events.push_back({scale.at(e.tick), e.message});
    // endTick is at least every event's tick, so this last query is still in rising order.
    out.lengthUs = std::max(scale.at(endTick), out.events.empty() ? 0 : out.events.back().atUs);
    out.ok = true;
    return out;
}

}  // namespace sonorel
