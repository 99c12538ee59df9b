#pragma once
// The number of non-zero bytes of a text taken as UTF-16 code units, two
// bytes each, low byte first ("abc" gives 3), or of a byte array.

#include <span>
#include <string_view>

namespace sonorel {

long CountNonZero(std::string_view utf8Text);
long CountNonZero(std::span<const unsigned char> bytes);

}  // namespace sonorel
