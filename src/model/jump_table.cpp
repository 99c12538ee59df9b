/*
 * Stores the jump table as one flat vector in row-major order and writes its start-up entries; the
 * const accessor reuses the checked mutable one.
 */
#include "model/jump_table.h"

#include <stdexcept>
#include <string>

#include "model/process_state.h"

namespace sonorel {

JumpTable::Entry& JumpTable::at(long long a, long long b, long long c, long long d)
{
    if (!contains(a, b, c, d))
        throw std::out_of_range("jump table index (" + std::to_string(a) + ", " + std::to_string(b) + ", " +
                                std::to_string(c) + ", " + std::to_string(d) + ")");
    // Row-major offset: entry (1, 2, 3, 4) lies at ((1*123+2)*6+3)*33+4 = 24853.
    return entries_[static_cast<std::size_t>(((a * sizeB + b) * sizeC + c) * sizeD + d)];
}

const JumpTable::Entry& JumpTable::at(long long a, long long b, long long c, long long d) const
{
    // The const_cast only reaches the checked lookup, and the entry is handed back as const.
    return const_cast<JumpTable*>(this)->at(a, b, c, d);
}

JumpTable& jumpTable()
{
    return processState<JumpTable>();
}

void PrepareJumpTable(int firstColumn)
{
    JumpTable& t = jumpTable();
    for (int a = 0; a <= 8; ++a)
        for (int b = 0; b <= 32; ++b)
            for (int c = 0; c <= 2; ++c)
                for (int d = 1; d <= 16; ++d) {
                    JumpTable::Entry& e = t.at(a, b, c, d);
                    e[1] = static_cast<std::int16_t>(firstColumn);
                    e[3] = static_cast<std::int16_t>(d - 1);
                }
}

}  // namespace sonorel
