#pragma once
// ToolButtonMap: for each button key number k (the number after the letter
// "a" in a button key such as "a53"), the index of the main window's tool bar
// that carries the button. Keys run from -30 to 2000; start-up fills -30..340.

#include "model/bounded_array.h"

namespace sonorel {

struct ToolButtonMap {
    static constexpr int firstKey = -30, lastKey = 2000;
    static constexpr int firstFilledKey = -30, lastFilledKey = 340;
    BoundedArray<int, firstKey, lastKey> bar;

    int operator[](long long key) const { return bar[key]; }
};

ToolButtonMap& toolButtonMap();

// The tool bar of key k by the start-up table (keys -30..340).
int DefaultToolBar(int key);
// Fills keys -30..340 by the start-up table.
void FillToolButtonMap();

}  // namespace sonorel
