#pragma once
// The active set of instrument marks: the Chinese set writes the marks of
// the instrument palettes as codes 1021..1240, the Western set as
// 1533..1752. The switch (the palettes' "a86") sets the offset; placing a
// palette mark writes its code through InstrumentInputCode.

#include <cstdint>

namespace sonorel {

// The offset of the active instrument set: 0 Chinese, 512 Western.
struct InstrumentSetState {
    std::int32_t InstrumentSetOffset = 0;
};
InstrumentSetState& instrumentSetState();

namespace InstrumentSet {
inline constexpr std::int32_t WesternOffset = 512;
inline constexpr int FirstInstrumentKey = 121, LastInstrumentKey = 340;
inline constexpr int FirstInstrumentCode = 1021, LastInstrumentCode = 1240;
// The two pictures of the switch "a86" (its icon value in the tool-bar model).
inline constexpr int ChinesePicture = 149, WesternPicture = 150;
}  // namespace InstrumentSet

// The code a palette symbol is written with: an instrument mark
// (1021..1240) gets the active set's offset; every other code stays.
int InstrumentInputCode(int code);

}  // namespace sonorel
