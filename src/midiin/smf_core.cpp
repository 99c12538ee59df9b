/*
 * Reads standard MIDI file bytes without leaving the span it is given. ReadVarLen and
 * ReadBigEndian decode the two number forms. readHeader checks the MThd chunk. FindTrackChunk
 * locates each MTrk chunk near where the previous one ended; each chunk's next is the following
 * call's expected offset. SmfTrackReader walks the events in a chunk's data. FindTrackChunk also
 * uses a reader on a damaged chunk to find the true end of the track.
 */
#include "midiin/smf_core.h"

#include <cstring>

namespace sonorel {

std::optional<std::uint32_t> ReadVarLen(ByteCursor& c)
{
    std::uint32_t value = 0;
    // Each byte shifts in seven bits. For example, 0x81 0x00 gives (0<<7)|1 = 1 and then (1<<7)|0
    // = 128.
    for (int i = 0; i < 4; ++i) {
        std::uint8_t b = 0;
        if (!c.read(b))
            return std::nullopt;
        value = (value << 7) | (b & 0x7Fu);
        if ((b & 0x80u) == 0)
            return value;
    }
    // A fourth byte with its top bit still set means more than 28 bits, and that is rejected.
    return std::nullopt;
}

std::optional<std::uint32_t> ReadBigEndian(MidiBytes bytes, std::size_t offset, int length)
{
    // The test compares against the remaining count rather than offset + length, so the sum cannot
    // wrap.
    if (offset > bytes.size() || bytes.size() - offset < static_cast<std::size_t>(length))
        return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < length; ++i)
        v = (v << 8) | bytes[offset + static_cast<std::size_t>(i)];
    return v;
}

namespace {

bool hasTag(MidiBytes bytes, std::uint64_t at, const char* tag)
{
    if (at > bytes.size() || bytes.size() - at < 4)
        return false;
    return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

}  // namespace

namespace {

SmfHeaderResult readHeader(MidiBytes bytes, bool smpte)
{
    SmfHeaderResult r;
    if (!hasTag(bytes, 0, "MThd")) {
        r.fault = "这不是标准MIDI文件（缺少文件头MThd）。";
        return r;
    }
    auto length = ReadBigEndian(bytes, 4, 4);
    auto format = ReadBigEndian(bytes, 8, 2);
    auto tracks = ReadBigEndian(bytes, 10, 2);
    auto division = ReadBigEndian(bytes, 12, 2);
    // Any missing field means the file is shorter than the 14 header bytes.
    if (!length || !format || !tracks || !division) {
        r.fault = "文件头不完整。";
        return r;
    }
    if (*length != 6) {
        r.fault = "文件头的长度不是6。";
        return r;
    }
    if (*format > 2) {
        r.fault = "不认识的MIDI文件格式" + std::to_string(*format) + "。";
        return r;
    }
    if (*tracks == 0 || *tracks > SmfMaxTracks) {
        r.fault = "音轨数目" + std::to_string(*tracks) + "不在1到" + std::to_string(SmfMaxTracks) + "之间。";
        return r;
    }
    if (*format == 0 && *tracks > 1) {
        r.fault = "格式0的文件只能有一个音轨。";
        return r;
    }
    // The division is read as signed 16 bits, and a set top bit marks SMPTE time. For example,
    // 0xE728 has high byte 0xE7, which is -25 as int8, so 25 frames; the low byte 0x28 gives 40
    // ticks a frame.
    const int div = static_cast<std::int16_t>(static_cast<std::uint16_t>(*division));
    if (smpte && div < 0) {
        const int frames = -static_cast<std::int8_t>(static_cast<std::uint8_t>(*division >> 8));
        const int ticks = static_cast<int>(*division & 0xFF);
        if ((frames != 24 && frames != 25 && frames != 29 && frames != 30) || ticks == 0) {
            r.fault = "无效的SMPTE时间分辨率。";
            return r;
        }
        // In SMPTE time the tick division field stays 0.
        r.header = SmfHeader{static_cast<int>(*format), static_cast<int>(*tracks), 0, frames, ticks};
        return r;
    }
    // Without SMPTE reading, a negative division and a zero division are both refused.
    if (div <= 0) {
        r.fault = "文件按SMPTE时间码或无效的时间分辨率计时，无法转换成节拍。";
        return r;
    }
    r.header = SmfHeader{static_cast<int>(*format), static_cast<int>(*tracks), div};
    return r;
}

}  // namespace

SmfHeaderResult ReadSmfHeader(MidiBytes bytes)
{
    return readHeader(bytes, false);
}

SmfHeaderResult ReadSmfHeaderAnyTiming(MidiBytes bytes)
{
    return readHeader(bytes, true);
}

namespace {

// The end of a chunk of another kind than a track at `at`: four characters
// of printable ASCII for its type and a length that stays within the file.
std::optional<std::uint64_t> otherChunkEnd(MidiBytes bytes, std::uint64_t at)
{
    // A chunk header needs eight bytes: four for the type and four for the length.
    if (at > bytes.size() || bytes.size() - at < 8)
        return std::nullopt;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint8_t c = bytes[static_cast<std::size_t>(at) + i];
        if (c < 0x20 || c > 0x7E)
            return std::nullopt;
    }
    // The size check above guarantees four bytes at at+4, so the dereference always has a value.
    // The sum is 64-bit, so even a 0xFFFFFFFF length cannot wrap.
    const std::uint64_t end = at + 8 + *ReadBigEndian(bytes, static_cast<std::size_t>(at + 4), 4);
    if (end > bytes.size())
        return std::nullopt;
    return end;
}

}  // namespace

std::optional<SmfChunk> FindTrackChunk(MidiBytes bytes, std::uint64_t expected, int slack)
{
    std::optional<std::uint64_t> at;
    // Only the first hit counts, so the order of the calls below sets which offset wins. Offsets
    // below zero are skipped.
    auto tryAt = [&](long long p) {
        if (!at && p >= 0 && hasTag(bytes, static_cast<std::uint64_t>(p), "MTrk"))
            at = static_cast<std::uint64_t>(p);
    };
    // Chunks of other kinds (a karaoke file's "XFIH" after the header, say)
    // are passed over by their length, as readers are to do.
    for (std::uint64_t p = expected; !at;) {
        // An expected offset past the end of the file means there are no more tracks.
        if (p > bytes.size())
            return std::nullopt;
        const long long q = static_cast<long long>(p);
        tryAt(q);
        for (int k = 1; k <= slack; ++k)
            tryAt(q - k);
        for (int k = 1; k <= slack; ++k)
            tryAt(q + k);
        if (at)
            break;
        // When no track is found near p, the bytes at p must form some other plausible chunk. The
        // search then jumps past that chunk; otherwise it gives up.
        const std::optional<std::uint64_t> end = otherChunkEnd(bytes, p);
        if (!end)
            return std::nullopt;
        p = *end;
    }
    // hasTag only needed four bytes, so a tag near the end can still lack its length.
    auto length = ReadBigEndian(bytes, static_cast<std::size_t>(*at + 4), 4);
    if (!length)
        return std::nullopt;
    const std::uint64_t start = *at + 8;
    const std::uint64_t end = start + *length;
    SmfChunk chunk;
    chunk.next = end;
    if (end <= bytes.size()) {
        chunk.data = bytes.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(*length));
        return chunk;
    }
    // When the data runs to the file's end and no end-of-track event is read, next stays past the
    // end. The following search then stops at the size check.
    chunk.lengthPastFileEnd = true;
    chunk.data = bytes.subspan(static_cast<std::size_t>(start));
    SmfTrackReader reader(chunk.data);
    SmfEvent e;
    while (reader.next(e))
        if (e.isEndOfTrack()) {
            // After next() has consumed the end-of-track event's payload, the position is just
            // past that event.
            chunk.data = chunk.data.first(reader.position());
            chunk.next = start + reader.position();
            break;
        }
    return chunk;
}

int ChannelDataBytes(std::uint8_t status)
{
    // Bytes below 0x80 are data, not status, and system statuses are not channel messages.
    if (status < 0x80 || status >= 0xF0)
        return 0;
    const int kind = status >> 4;
    // Program change (0xC) and channel pressure (0xD) carry one data byte. For example, 0x90 is
    // kind 9, which carries two.
    return (kind == 0xC || kind == 0xD) ? 1 : 2;
}

bool SmfTrackReader::next(SmfEvent& e)
{
    if (c_.atEnd())
        return false;
    auto delta = ReadVarLen(c_);
    if (!delta)
        return false;
    // The event is reset so that payload, metaType and data left from the previous event do not
    // carry over.
    e = SmfEvent{};
    e.delta = *delta;
    auto first = c_.peek();
    if (!first)
        return false;
    if (*first & 0x80) {
        c_.read(e.status);
        e.explicitStatus = true;
    } else {
        // running_ is 0 at the start of a chunk and after any system or meta event.
        e.status = running_;
    }
    const std::uint8_t s = e.status;
    // The byte was only peeked, so the next call reads it as part of a delta.
    if (s == 0)
        return true;  // a data byte with no status in force: left for the next delta
    if (s < 0xF0) {
        running_ = s;
        e.dataCount = ChannelDataBytes(s);
        // A missing data byte ends reading of the chunk.
        for (int i = 0; i < e.dataCount; ++i)
            if (!c_.read(e.data[i]))
                return false;
        return true;
    }
    // Every status from 0xF0 up cancels running status, including those with no data.
    running_ = 0;
    if (s == 0xF0 || s == 0xF7) {
        auto size = ReadVarLen(c_);
        if (!size)
            return false;
        // take() cuts at the chunk end instead of failing, so the payload may be shorter than its
        // declared size.
        e.payload = c_.take(*size);
        return true;
    }
    if (s == 0xFF) {
        if (!c_.read(e.metaType))
            return false;
        auto size = ReadVarLen(c_);
        if (!size)
            return false;
        e.payload = c_.take(*size);
        return true;
    }
    return true;  // other system bytes carry no data in a file
}

}  // namespace sonorel
