/*
 * Holds the process-wide tool state and converts between button keys and their numbers. KeyNumber
 * reads the number after a key's first character, KeyOfNumber builds "a" + number back, and
 * DegreeKey gives the button key of a note degree bit.
 */
#include "model/tool_state.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "model/process_state.h"

namespace sonorel {

ToolState& toolState()
{
    return processState<ToolState>();
}

int KeyNumber(std::string_view key)
{
    if (key.size() < 2)
        return 0;
    std::string_view t = key.substr(1);
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ')
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        negative = t[i++] == '-';
    double value = 0;
    bool digits = false;
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
        value = value * 10 + (t[i] - '0');
        digits = true;
    }
    if (i < t.size() && t[i] == '.') {
        double scale = 0.1;
        for (++i; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
            value += (t[i] - '0') * scale;
            scale /= 10;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    // std::nearbyint uses the current rounding mode, which is ties-to-even by default, so "a2.5"
    // gives 2. Values outside int give 0 rather than reaching the cast.
    value = std::nearbyint(negative ? -value : value);
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(value);
}

std::string KeyOfNumber(int number)
{
    return "a" + std::to_string(number);
}

std::string DegreeKey(int degreeBit)
{
    switch (degreeBit) {
    // Bits 1..32 give a31..a36, but bit 64 gives a30 and bit 128 gives a37.
    case 1: return "a31";
    case 2: return "a32";
    case 4: return "a33";
    case 8: return "a34";
    case 16: return "a35";
    case 32: return "a36";
    case 64: return "a30";
    case 128: return "a37";
    default: return {};
    }
}

}  // namespace sonorel
