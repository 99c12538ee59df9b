#pragma once
// The electronic keyboard's two recordings, which outlive its window:
// A, the presses, and B, the timed MIDI messages. Each is a list of records
// indexed from -10 up to at most its capacity (a list read from a file ends
// at its last row); the keyboard grows them to the capacity as it records.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace sonorel {

struct KeyRecord {
    std::int16_t note = 0;
    std::int32_t time = 0;
    std::int16_t keyCode = 0;
    std::int32_t message = 0;
};

class KeyRecordList {
public:
    static constexpr int low = -10;

    int high() const { return static_cast<int>(records_.size()) + low - 1; }
    // A fresh list of empty records, indexes -10..upper.
    void dimension(int upper) { records_.assign(count(upper), KeyRecord{}); }
    // Changes the upper index, keeping the records that stay.
    void grow(int upper) { records_.resize(count(upper)); }

    bool contains(long long i) const { return i >= low && i <= high(); }
    KeyRecord& operator[](long long i)
    {
        if (!contains(i))
            throw std::out_of_range("keyboard record " + std::to_string(i));
        return records_[static_cast<std::size_t>(i - low)];
    }

private:
    static std::size_t count(int upper) { return upper < low ? 0 : static_cast<std::size_t>(upper - low + 1); }
    std::vector<KeyRecord> records_;
};

struct KeyboardRecords {
    KeyRecordList presses;   // KeyboardRecordA
    KeyRecordList messages;  // KeyboardRecordB
};

KeyboardRecords& keyboardRecords();

}  // namespace sonorel
