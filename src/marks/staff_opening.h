#pragma once
// The opening of a staff line: its clef, its key signature and, on a line
// of the first system, its metre. Each part is set after the one before it
// as the glyphs' extents say (a bass clef's dots, a wide metre): the key
// signature half a staff space after the clef's ink, the metre a staff
// space after the key signature's; how far right of the key column the
// first note column then has to stand for a note there, accidental and
// all, to keep a staff space clear of them (the layout asks this through
// its hook); and
// how high the ink of a staff line's start reaches under a mark set above
// it (the tempo mark).

#include <QRectF>
#include <QString>
#include <optional>

namespace sonorel {

// Half a staff space: the least room kept between inks at a staff line's
// start (after the clef, under a mark set above it).
double StaffOpeningGap();

// The clef glyph of a key cell (0 for a code without one): a percussion
// voice shows a percussion clef whatever its clef code says.
int StaffClefGlyph(int clefCode, bool percussionVoice);

// The two numbers of a metre as printed (sign-padded, a blank before the digits).
struct MetreTexts {
    QString beats, unit;
    bool operator==(const MetreTexts&) const = default;
};

struct StaffOpening {
    int clefGlyph = 0;          // 0: no clef
    bool keySignature = false;  // the clef takes a key signature
    double keyX = 0;            // where the key signature begins
    double metreX = 0;          // where the metre's numbers are printed
    double right = 0;           // the right edge of the opening's ink
};

// The opening of staff line `line` whose key cell holds the clef code and
// the key count, with its key column at x; `metre` on a first-system line.
// Its key signature and metre stand where those of every staff line of its
// system fit, one above the other.
StaffOpening LayOutStaffOpening(long line, int clefCode, int keyCount, double x,
                                const std::optional<MetreTexts>& metre);

// Twips from the key column's x to the first note column's x that the staff
// lines of the line's system need (the layout's staff-opening hook); 0 for
// a system without a staff opening.
double StaffOpeningLead(long line);

// The top (smallest y) of the ink of the start of the staff line shown at
// display position d between x = left and x = right: its clef, key
// signature and metre, and the chords of its first columns with their
// stems, beams and accidentals; nothing when no ink lies there.
std::optional<double> StaffStartInkTop(long line, long d, double left, double right);

// How far a mark whose ink is `ink` (twips) has to move up to keep half a
// staff space above the start of the staff line shown at display position
// d; 0 when it is clear.
double LiftAboveStaffStart(long line, long d, const QRectF& ink);

}  // namespace sonorel
