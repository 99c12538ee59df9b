#pragma once
// JumpTable: the compile passes' table of repeat and jump marks. Each entry
// holds four signed 16-bit values and is indexed (a 0..22, b 0..122,
// c 0..5, d 0..32). Start-up prepares entries (0..8, 0..32, 0..2, 1..16):
// the second value is the first column of a line, the fourth the voice
// number d - 1.

#include <array>
#include <cstdint>
#include <vector>

namespace sonorel {

class JumpTable {
public:
    static constexpr int sizeA = 23, sizeB = 123, sizeC = 6, sizeD = 33;
    using Entry = std::array<std::int16_t, 4>;

    JumpTable() : entries_(static_cast<std::size_t>(sizeA) * sizeB * sizeC * sizeD) {}

    static constexpr bool contains(long long a, long long b, long long c, long long d)
    {
        return a >= 0 && a < sizeA && b >= 0 && b < sizeB && c >= 0 && c < sizeC && d >= 0 && d < sizeD;
    }
    // Throws std::out_of_range outside the table.
    Entry& at(long long a, long long b, long long c, long long d);
    const Entry& at(long long a, long long b, long long c, long long d) const;

private:
    std::vector<Entry> entries_;
};

JumpTable& jumpTable();

// Writes the start-up values for a score whose lines start at firstColumn.
void PrepareJumpTable(int firstColumn);

}  // namespace sonorel
