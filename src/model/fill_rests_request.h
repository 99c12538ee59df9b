#pragma once
// FillRestsRequest: 1 only while the fill-rests command runs the compile
// pass, which then writes a whole rest into every empty bar; 0 at all other
// times.

namespace sonorel {

int& FillRestsRequest();

}  // namespace sonorel
