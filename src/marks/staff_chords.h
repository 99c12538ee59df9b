#pragma once
// What the staff drawing needs to know of the notes of one melodic layer in
// one column of a staff line (a chord): its rows, its stem direction, where
// its heads and its stem stand, and whether it belongs to a beam group that
// is closed on its line.
//
// Stem direction, in this order: a member whose stem is forced down
// (共颠倒标 1) turns the stem down; layer 1 and 3 stems go up and layer 2
// stems down; otherwise the stem goes up when the notes lie at least as far
// below the middle line (row 23) as above it. A chord of a closed beam
// group takes the direction of the whole group by the same rules.
//
// Only staff notes (type 5) that are not rests count, and only rows -3..44
// of the chord's own line are read.

#include <optional>
#include <utility>
#include <vector>

namespace sonorel {

namespace StaffRows {
inline constexpr long Top = 19, Middle = 23, Bottom = 27;  // the five lines lie on the odd rows between
}

// Engraving sizes in staff spaces.
namespace StaffSpaces {
inline constexpr double Stem = 3.5;            // a stem from the outer head
inline constexpr double StemThreeFlags = 4.25;
inline constexpr double StemFourFlags = 5.0;
inline constexpr double BeamThickness = 0.48;
inline constexpr double BeamDistance = 0.75;   // from one beam to the next
inline constexpr double ShortestBeamedStem = 2.5;
inline constexpr double LargestBeamSlope = 1.0;
}  // namespace StaffSpaces

// The size of the notes of layer 3.
inline constexpr double SmallLayerScale = 0.65;

// A staff space in twips (two rows).
double StaffSpace();
// y in twips of a row (fractional rows allowed) of the line at display position d.
double StaffRowY(double row, long d);
// Width of the stem pen: one screen pixel (15 twips).
double StemWidth();
// Ink width of a music glyph, twips, at `em` twips to the em; 0 when missing.
double MusicGlyphWidth(const char* name, double em);

struct StaffChordNote {
    long row = 0;
    int duration = 0;       // 增减时线
    bool displaced = false; // drawn on the other side of the stem (a second)
};

struct StaffChord {
    long line = 0, column = 0;
    int layer = 0;
    std::vector<StaffChordNote> notes;  // top (smallest row) first
    int beams = 0;          // flags or beams of its shortest note (0 for a quarter and longer)
    bool stemmed = false;   // a note shorter than a whole
    bool up = true;
    bool beamed = false;    // its stem and beam are drawn with its closed group
    long beamBumps = 0;     // sum of the members' beamLevel
    double scale = 1;
    double centreX = 0;     // twips: the cell's centre
    double headWidth = 0;   // twips: a quarter head at the scale
    double stemX = 0;       // twips: the middle of the stem
    bool empty() const { return notes.empty(); }
    long topRow() const { return notes.front().row; }
    long bottomRow() const { return notes.back().row; }
    // The head nearest the stem's tip and the one at its other end.
    long outerRow() const { return up ? topRow() : bottomRow(); }
    long innerRow() const { return up ? bottomRow() : topRow(); }
    // The tip of an unbeamed stem, in rows.
    double stemTipRow() const;
    // Left edge of a note's head, twips.
    double headLeft(const StaffChordNote& n) const;
};

// The chord of `layer` in the column, for the line shown at display position d.
// Kept for the rest of the pass (the grid does not change while it draws).
const StaffChord& StaffChordAt(long line, long column, int layer, long d);

// The first and last column of the beam group holding the layer's chord in
// the column, when the group is closed on the line: a column holding a first
// mark (共组合标 1) on the left, one holding a last mark (3) on the right, and
// only inner marks between. Columns without a note of the layer are passed over.
std::optional<std::pair<long, long>> StaffBeamGroup(long line, long column, int layer);

// Forgets what was computed; the redraw calls it at the start of every pass.
void ResetStaffChords();

}  // namespace sonorel
