#pragma once
// An empty score cell is all zero bytes, so a run of cells that is all zero
// bytes is empty: scans of the grid skip such rows in one comparison.

#include <cstddef>
#include <cstring>

namespace sonorel {

inline bool AllZeroBytes(const void* p, std::size_t n)
{
    const auto* bytes = static_cast<const unsigned char*>(p);
    return n == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, n - 1) == 0);
}

}  // namespace sonorel
