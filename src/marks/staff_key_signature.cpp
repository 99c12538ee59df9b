/*
 * Prints a key signature as a row of sharp or flat glyphs, each stepping 90 twips right (times
 * zoom) and up by its row step from the table. The clef's row offset shifts every sign, and the
 * flat's half-box centres each one.
 */
#include "marks/staff_key_signature.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cmath>

#include "marks/mark_metrics.h"
#include "model/key_clef.h"
#include "model/layout_metrics.h"
#include "render/char_metrics.h"
#include "render/glyph_table.h"
#include "render/output_primitives.h"

namespace sonorel {
namespace {

// Rows above staff row 25 of the k-th sharp and flat (treble clef).
constexpr std::array<int, 7> SharpSteps{6, 3, 7, 4, 1, 5, 2};
constexpr std::array<int, 7> FlatSteps{2, 5, 1, 4, 0, 3, -1};

}  // namespace

int KeySignatureStep(bool sharps, int k)
{
    // k must lie in 0..6, because at() throws std::out_of_range otherwise; DrawStaffKeySignature
    // caps its loop at seven signs.
    return (sharps ? SharpSteps : FlatSteps).at(static_cast<std::size_t>(k));
}

void DrawStaffKeySignature(int clefCode, int count, double x, double y)
{
    const QString font = MusicFont();
    const double size = MusicSize() / 20 * 16;
    // Sharps and flats are both placed with the flat's box.
    const double hw = CharWidthTwips(font, size, Glyph::Flat) / 2;
    const double hh = CharHeight(font, size, Glyph::Flat) / 2;
    if (count == 0)
        return;
    const double z = Zoom();
    const double shift = ClefInfoFor(clefCode).keyRowOffset * static_cast<double>(layoutMetrics().RowStep);
    const double rowStep = static_cast<double>(RowStepTwips());
    const bool sharps = count > 0;
    const QString glyph(QChar(sharps ? Glyph::Sharp : Glyph::Flat));
    // For example, count -3 gives three flats at k = 0, 1, 2, and count 9 is cut to seven sharps.
    const int n = std::min(std::abs(count), 7);
    for (int k = 0; k < n; ++k) {
        const double xk = std::round(x + hw + 90 * k * z);
        // y grows downward, so subtracting moves up. For example, the first sharp (step 6) stands
        // six row steps above row 25 plus the clef's shift, lifted by half the flat's height.
        const double yk = std::round(y + shift - KeySignatureStep(sharps, k) * rowStep - hh);
        OutPrintAt(xk, yk, glyph);
    }
}

}  // namespace sonorel
