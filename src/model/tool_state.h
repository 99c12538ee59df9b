#pragma once
// The current mouse tool and the last insert tool, as the tool-bar commands
// set them and the canvas placement reads them. The cursor glyph of the tool
// (GlyphCode and its offsets) is cursorGlyph() of model/palette_glyphs.h.

#include <string>
#include <string_view>

namespace sonorel {

struct ToolState {
    // The tool kind a canvas click places: 1 numbered note, 5 staff note,
    // 0 a two-click curve tool, other symbol codes for marks and symbols.
    int CurrentSymbol = 1;
    // The degree bit of the note tool: 1, 2, 4 .. 64 for degrees 1..7, 128 rest.
    int CurrentDegree = 4;
    // The duration code of the next note (12 = one beat).
    int CurrentDuration = 12;
    // The melodic layer given to new staff notes: 0, 1, 2, 3 or 5 (1 and 2).
    int StaffEntryMode = 0;
    // The last insert tool, which temporary tools hand the mouse back to.
    std::string SavedToolKey = "a33";
    int SavedToolSymbol = 1;
    int SavedGlyphCode = 37;
    int SavedToolSubMode = 0;
    // Where the last placing click fell on the canvas, in twips.
    long LastClickX = 0;
    long LastClickY = 0;
};

ToolState& toolState();

// The number of a button key: the text after its first character read as a
// decimal number with an optional sign and fraction, rounded to a whole
// number ("a-1" gives -1, "a101" 101). Text that is no number gives 0.
int KeyNumber(std::string_view key);
// The key of a key number: "a" followed by the number.
std::string KeyOfNumber(int number);

// The degree bit of a degree key "a30".."a37" and its key back.
// DegreeKey gives "" for a value that is no degree bit.
std::string DegreeKey(int degreeBit);

}  // namespace sonorel
