#pragma once
// Length of a UTF-8 text in Unicode characters (a Chinese character counts one).

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace sonorel {

inline std::size_t Utf8CharacterCount(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace sonorel
