#pragma once
// The values a score keeps besides its cells, settings and tables: credits,
// the texts of the MIDI export, the current (zoomed) page values, the font
// slots, the background picture and a few reserved values that the score
// file carries along. The column bounds of a line (FirstColumn,
// FirstNoteColumn, LastColumn) live in the score grid.

#include <array>
#include <cstdint>
#include <string>

namespace sonorel {

struct FontSlot {
    std::string name;
    float size = 0;         // points (slot 4: a whole number)
    std::int32_t bold = 0;  // 0 or 1

    friend bool operator==(const FontSlot&, const FontSlot&) = default;
};

struct ScoreHeader {
    // MIDI export texts (work name, copyright, extra information).
    std::string midiWorkName, midiCopyright, midiExtraInfo;
    // The texts the MIDI texts dialog falls back to: its last accepted ones.
    std::string midiDialogWorkName, midiDialogCopyright, midiDialogExtraInfo;

    // Credits.
    std::string scoreTitle, composer, lyricist;

    std::int32_t groupBarLinesJoined = 0;  // 1: bar lines of a staff group drawn through
    std::int32_t fromMidiImport = 0;       // 1 after a MIDI import

    // Current page and grid values, twips.
    float columnStep = 0, columnStepBase = 0;
    std::int32_t lineWidth = 0, lineWidthBase = 0;
    std::int32_t pageWidth = 0, pageHeight = 0;
    std::int32_t pageTopMargin = 0, pageLeftMargin = 0, pageLeftMargin2 = 0;
    std::string pageOrientation;      // "纵向" portrait, anything else landscape
    std::int32_t firstLineIndent = 0; // twips per column of the first system

    std::string backgroundPicture;  // path of the canvas background picture, "" for none

    // Font slots 1..10; score files keep slots 1..8.
    static constexpr int fontSlotCount = 10;
    std::array<FontSlot, fontSlotCount> fontSlots;
    FontSlot& font(int slot) { return fontSlots.at(static_cast<std::size_t>(slot - 1)); }
    const FontSlot& font(int slot) const { return fontSlots.at(static_cast<std::size_t>(slot - 1)); }

    // Values nothing uses: read from a file and written back unchanged.
    std::string reservedCreditText;
    std::string reservedLayoutText;
    std::int32_t reservedLayoutA = 0, reservedLayoutB = 0, reservedLayoutC = 0, reservedLayoutD = 0;

    // The last curve id given out; reading a score raises it to the largest id met.
    std::int32_t curveIdCounter = 0;

    friend bool operator==(const ScoreHeader&, const ScoreHeader&) = default;
};

// The header of the process's score.
ScoreHeader& scoreHeader();

}  // namespace sonorel
