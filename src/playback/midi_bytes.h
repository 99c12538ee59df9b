#pragma once
// Bytes of a standard MIDI file as they are built: single bytes, big-endian
// numbers, variable-length quantities, and chunks whose 4-byte length is
// filled in once the chunk is complete. The buffer grows as needed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sonorel {

class MidiBytes {
public:
    // The largest value a variable-length quantity holds (four bytes).
    static constexpr std::uint32_t maxVarLength = 0x0FFFFFFF;

    void byte(int value) { out_.push_back(static_cast<char>(value & 0xFF)); }
    void bytes(std::string_view text) { out_.append(text); }
    void u16(std::uint32_t value);
    void u32(std::uint32_t value);
    // A variable-length quantity of 1 to 4 bytes; larger values are held
    // at maxVarLength.
    void varLength(std::uint64_t value);

    // Writes the chunk type and a zero length; returns where the chunk starts.
    std::size_t beginChunk(std::string_view type);
    // Fills in the length of the chunk begun at `start`: every byte after its
    // 8-byte head.
    void endChunk(std::size_t start);

    std::size_t size() const { return out_.size(); }
    const std::string& data() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

}  // namespace sonorel
