#pragma once
// The curve heads met in the current drawing pass whose tails are still to
// come: eight entries, entry 0 the newest. A ninth head pushes the oldest out.

#include <array>
#include <string_view>

namespace sonorel {

struct OpenCurveEntry {
    long column = 0;
    long row = 0;
    long line = 0;
    long filled = 0;     // 1 in a pushed entry
    long toLineEnd = 0;  // 1 when pushed; 0 once the part up to the line end is drawn
    long id = 0;
    friend bool operator==(const OpenCurveEntry&, const OpenCurveEntry&) = default;
};

struct OpenCurves {
    static constexpr int size = 8;
    std::array<OpenCurveEntry, size> entries{};
};

OpenCurves& openCurves();

// The kind (prefix) is accepted but not kept: the tail's own prefix decides it.
void PushOpenCurve(long column, long row, long line, long id, std::string_view prefix = {});
// Removes entry `index` (-1 or another index outside 0..7 does nothing).
void RemoveOpenCurve(int index);
void ClearOpenCurves();
// The oldest entry with this id, -1 when there is none.
int FindOpenCurve(long id);

}  // namespace sonorel
