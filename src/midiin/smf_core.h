#pragma once
// The bounded reading core of standard MIDI files: the header, the track
// chunks, variable-length numbers and the events of a track with running
// status. Every read stays inside the bytes it was given (the file, or one
// chunk of it); nothing here keeps state beyond the objects themselves, so
// the MIDI import and the player both read files through it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace sonorel {

using MidiBytes = std::span<const std::uint8_t>;

// A reading position within a run of bytes. Reads past the end fail and
// leave the position at the end.
class ByteCursor {
public:
    ByteCursor() = default;
    explicit ByteCursor(MidiBytes bytes) : bytes_(bytes) {}

    std::size_t position() const { return pos_; }
    std::size_t size() const { return bytes_.size(); }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool atEnd() const { return pos_ >= bytes_.size(); }

    // The byte at the position without reading it.
    std::optional<std::uint8_t> peek() const
    {
        if (atEnd())
            return std::nullopt;
        return bytes_[pos_];
    }
    bool read(std::uint8_t& out)
    {
        if (atEnd())
            return false;
        out = bytes_[pos_++];
        return true;
    }
    // Skips n bytes; fewer when the end comes first (then false).
    bool skip(std::uint64_t n)
    {
        if (n > remaining()) {
            pos_ = bytes_.size();
            return false;
        }
        pos_ += static_cast<std::size_t>(n);
        return true;
    }
    // The next n bytes (fewer at the end), consumed.
    MidiBytes take(std::uint64_t n)
    {
        std::size_t k = n > remaining() ? remaining() : static_cast<std::size_t>(n);
        MidiBytes part = bytes_.subspan(pos_, k);
        pos_ += k;
        return part;
    }

private:
    MidiBytes bytes_;
    std::size_t pos_ = 0;
};

// A variable-length quantity: 7 bits a byte, most significant group first,
// a set top bit announcing another byte. At most four bytes (28 bits): a
// fourth byte with its top bit set, or the end of the bytes within the
// number, is no number (the position is then undefined within the bytes).
std::optional<std::uint32_t> ReadVarLen(ByteCursor& c);

// A big-endian number of 2 or 4 bytes at an absolute offset; nothing past the end.
std::optional<std::uint32_t> ReadBigEndian(MidiBytes bytes, std::size_t offset, int length);

struct SmfHeader {
    int format = 0;      // 0, 1 or 2
    int trackCount = 0;  // 1..100
    int division = 0;    // ticks per quarter note, 1..32767; 0 with SMPTE time
    // SMPTE time (ReadSmfHeaderAnyTiming only): frames a second (24, 25, 29
    // for 29.97 drop-frame, 30) and ticks a frame (1..255); 0 otherwise.
    int smpteFrames = 0;
    int ticksPerFrame = 0;
};

// The header chunk "MThd" of length 6, or why the bytes are not a file this
// program reads: not a MIDI file, a format other than 0..2, format 0 with
// more than one track, no tracks or more than maxTracks, a division that is
// not a positive tick count (SMPTE time).
struct SmfHeaderResult {
    std::optional<SmfHeader> header;
    std::string fault;  // a line for the user when there is no header
};
inline constexpr int SmfMaxTracks = 100;
SmfHeaderResult ReadSmfHeader(MidiBytes bytes);
// The same, but a division in SMPTE time (frames a second and ticks a frame)
// is read too, as the player needs; the frame rates 24, 25, 29 and 30 only.
SmfHeaderResult ReadSmfHeaderAnyTiming(MidiBytes bytes);

// A track chunk's data, found at `expected` or within `slack` bytes of it
// (tried in the order p, p-1 .. p-slack, p+1 .. p+slack). A chunk of
// another type found at p instead (four printable characters, a length
// within the file) is passed over, and the track looked for behind it.
// `next` is where the chunk after it is expected: its declared end.
//
// A declared length that runs past the end of the file is damage: the
// track then holds what the file holds up to its end-of-track event, and
// the next chunk is expected right behind that event (a damaged length
// must not swallow the tracks after it). With no end-of-track event the
// data stops at the file's end, and so does the reading of chunks.
struct SmfChunk {
    MidiBytes data;
    std::uint64_t next = 0;
    bool lengthPastFileEnd = false;  // the damage above
};
std::optional<SmfChunk> FindTrackChunk(MidiBytes bytes, std::uint64_t expected, int slack = 2);

// One event of a track.
struct SmfEvent {
    std::uint32_t delta = 0;
    // The status in force: 0x80..0xEF channel messages, 0xF0/0xF7 system
    // exclusive, 0xFF meta, 0xF1..0xFE other system bytes, and 0 for a data
    // byte where a status was due with no running status (it is not
    // consumed: it reads as the next delta).
    std::uint8_t status = 0;
    std::uint8_t data[2] = {0, 0};
    int dataCount = 0;
    std::uint8_t metaType = 0;  // meta events
    MidiBytes payload;           // meta and system-exclusive data (cut at the chunk end)
    bool explicitStatus = false; // the status byte was in the file (not running status)

    bool isEndOfTrack() const { return status == 0xFF && metaType == 0x2F; }
};

// The data bytes of a channel message of this status (0 for other statuses).
int ChannelDataBytes(std::uint8_t status);

// Reads the events of one track chunk in order. Running status holds for
// channel messages only; system-exclusive and meta events cancel it, as the
// standard says.
class SmfTrackReader {
public:
    explicit SmfTrackReader(MidiBytes chunkData) : c_(chunkData) {}
    // False at the end of the chunk, or when an event's delta or data is cut
    // off or malformed (the rest of the chunk is then not read).
    bool next(SmfEvent& e);
    // Where in the chunk the next event starts.
    std::size_t position() const { return c_.position(); }

private:
    ByteCursor c_;
    std::uint8_t running_ = 0;
};

}  // namespace sonorel
