#pragma once
// The 16-colour palette of the drawing (colour indexes 0..15): 0 black,
// 9 pure blue, 12 pure red, 15 white ...

#include <QColor>
#include <array>

namespace sonorel {

// The colour of an index; indexes outside 0..15 give black.
inline QColor QBColor(long index)
{
    static constexpr std::array<std::array<int, 3>, 16> rgb{{
        {0, 0, 0}, {0, 0, 128}, {0, 128, 0}, {0, 128, 128},
        {128, 0, 0}, {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
        {128, 128, 128}, {0, 0, 255}, {0, 255, 0}, {0, 255, 255},
        {255, 0, 0}, {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
    }};
    if (index < 0 || index > 15)
        return Qt::black;
    const auto& c = rgb[static_cast<std::size_t>(index)];
    return QColor(c[0], c[1], c[2]);
}

}  // namespace sonorel
