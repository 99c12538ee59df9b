#pragma once
// The tips the title bar can scroll: the 33 texts that ship with the program.

#include <array>

namespace sonorel {

inline constexpr int BuiltInTipCount = 33;

// UTF-8 texts, tips 0..32.
const std::array<const char*, BuiltInTipCount>& builtInTips();

}  // namespace sonorel
