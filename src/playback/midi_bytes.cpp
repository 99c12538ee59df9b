/*
 * Writes numbers into the MidiBytes buffer through byte(), most significant byte first, and
 * patches a chunk's length in place once its body is written.
 */
#include "playback/midi_bytes.h"

#include <algorithm>

namespace sonorel {

void MidiBytes::u16(std::uint32_t value)
{
    byte(static_cast<int>(value >> 8));
    byte(static_cast<int>(value));
}

void MidiBytes::u32(std::uint32_t value)
{
    u16(value >> 16);
    u16(value & 0xFFFF);
}

void MidiBytes::varLength(std::uint64_t value)
{
    const auto v = static_cast<std::uint32_t>(std::min<std::uint64_t>(value, maxVarLength));
    // Seven bits a byte, most significant first; every byte but the last has
    // its top bit set.
    int shift = 21;
    // Leading all-zero groups are skipped: 200 gives 0x81 then 0x48, and 0 gives a single 0x00
    // byte.
    while (shift > 0 && (v >> shift) == 0)
        shift -= 7;
    for (; shift > 0; shift -= 7)
        byte(static_cast<int>(0x80 | ((v >> shift) & 0x7F)));
    byte(static_cast<int>(v & 0x7F));
}

std::size_t MidiBytes::beginChunk(std::string_view type)
{
    const std::size_t start = out_.size();
    bytes(type.substr(0, 4));
    u32(0);
    return start;
}

void MidiBytes::endChunk(std::size_t start)
{
    // The length counts all bytes appended after the 8-byte head, so everything written between
    // beginChunk and endChunk belongs to the chunk.
    const auto length = static_cast<std::uint32_t>(out_.size() - start - 8);
    for (int i = 0; i < 4; ++i)
        out_[start + 4 + static_cast<std::size_t>(i)] = static_cast<char>((length >> (24 - 8 * i)) & 0xFF);
}

}  // namespace sonorel
