#pragma once
// Small standard MIDI files built in code for the jukebox tests.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace sonorel::test {

using Bytes = std::vector<std::uint8_t>;

inline void putVarLen(Bytes& b, std::uint32_t v)
{
    std::uint8_t groups[4];
    int n = 0;
    do {
        groups[n++] = static_cast<std::uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v && n < 4);
    for (int i = n - 1; i >= 0; --i)
        b.push_back(static_cast<std::uint8_t>(groups[i] | (i ? 0x80 : 0)));
}

inline void put32(Bytes& b, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> s));
}

// Track event bytes: each event given as delta + raw bytes.
struct TrackBuilder {
    Bytes data;
    TrackBuilder& ev(std::uint32_t delta, std::initializer_list<int> bytes)
    {
        putVarLen(data, delta);
        for (int x : bytes)
            data.push_back(static_cast<std::uint8_t>(x));
        return *this;
    }
    TrackBuilder& tempo(std::uint32_t delta, std::uint32_t usPerQuarter)
    {
        return ev(delta, {0xFF, 0x51, 0x03, int(usPerQuarter >> 16) & 0xFF, int(usPerQuarter >> 8) & 0xFF,
                          int(usPerQuarter) & 0xFF});
    }
    TrackBuilder& end(std::uint32_t delta = 0) { return ev(delta, {0xFF, 0x2F, 0x00}); }
};

// division: ticks a quarter, or an SMPTE word (e.g. 0xE728 = 25 fps, 40 ticks).
inline Bytes buildSmf(int format, int division, const std::vector<TrackBuilder>& tracks)
{
    Bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    b.push_back(0);
    b.push_back(static_cast<std::uint8_t>(format));
    b.push_back(0);
    b.push_back(static_cast<std::uint8_t>(tracks.size()));
    b.push_back(static_cast<std::uint8_t>(division >> 8));
    b.push_back(static_cast<std::uint8_t>(division));
    for (const TrackBuilder& t : tracks) {
        b.insert(b.end(), {'M', 'T', 'r', 'k'});
        put32(b, static_cast<std::uint32_t>(t.data.size()));
        b.insert(b.end(), t.data.begin(), t.data.end());
    }
    return b;
}

// A format 0 file of `size` bytes or a little less: one note struck again
// and again at the same tick, in running status (three bytes an event).
inline Bytes manyNotesSmf(std::size_t size)
{
    TrackBuilder t;
    t.data.reserve(size);
    t.ev(0, {0x90, 60, 64});
    while (t.data.size() + 30 < size)
        t.ev(0, {60, 64});
    return buildSmf(0, 96, {t.end()});
}

inline std::string asString(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

}  // namespace sonorel::test
