#include "model/pitch.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/key_clef.h"
#include "model/score_cell.h"
#include "model/settings.h"

namespace sonorel {

namespace {

// Rows on which a note is written; rows above count as above the staff.
constexpr int highestWrittenRow = -1;
// Key alterations reach only these rows.
constexpr int alteredRowFirst = 12, alteredRowLast = 32;

// Pitch of the E at the top of the octave of diatonic step 0: the score's
// octaveShift in whole semitones plus the fixed offset.
int octaveBase()
{
    double base = static_cast<double>(settings()[S::octaveShift]) * 12.0 + 68.0;
    // A damaged settings file must not overflow the conversion.
    base = std::isfinite(base) ? std::clamp(base, -1.0e6, 1.0e6) : 68.0;
    return static_cast<int>(roundEven(base)) + 56;
}

int floorDiv(int a, int b)
{
    int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The pitch of one row, from the clef's pitch base and the key's alterations.
int rowPitch(int base, int pitchBase, const KeyAlterationTable& alterations, int row)
{
    // Within one octave the steps walk down E, D, C, B, A, G, F.
    const int n = row + pitchBase;
    const int octave = floorDiv(n, 7);
    const int step = n - octave * 7;
    const int halfStepAbove = step >= 3 ? 1 : 0;  // B-C and E-F are semitones
    return base - 12 * octave - 2 * step + halfStepAbove + alterations[row];
}

// The pitches of staff rows -3..44 under one clef and key.
class RowPitches {
public:
    RowPitches(int clefCode, int count)
    {
        const KeyAlterationTable alterations = BuildKeyAlterations(clefCode, count);
        const int base = octaveBase();
        const int pitchBase = ClefInfoFor(clefCode).pitchBase;
        for (int row = Row::ElementFirst; row <= Row::ElementLast; ++row)
            pitch_[index(row)] = rowPitch(base, pitchBase, alterations, row);
    }

    // The row furthest down the staff that carries the pitch (two rows share
    // one only where an altered row meets an unaltered one).
    std::optional<int> rowOf(int pitch) const
    {
        for (int row = Row::ElementLast; row >= Row::ElementFirst; --row)
            if (pitch_[index(row)] == pitch)
                return row;
        return std::nullopt;
    }

private:
    static std::size_t index(int row) { return static_cast<std::size_t>(row - Row::ElementFirst); }
    std::array<int, Row::ElementLast - Row::ElementFirst + 1> pitch_{};
};

StaffPosition atRow(int row, int accidental)
{
    if (row < highestWrittenRow)
        return {StaffFit::Above, PitchAboveStaff, accidental};
    return {StaffFit::OnStaff, row, accidental};
}

StaffPosition offStaff(int pitch, int accidental)
{
    if (pitch <= 60)
        return {StaffFit::Below, PitchBelowStaff, accidental};
    return {StaffFit::Above, PitchAboveStaff, accidental};
}

}  // namespace

void MarkKeyAlteration(KeyAlterationTable& table, int row, int alteration)
{
    for (int r = row - 21; r <= row + 21; r += 7)
        if (r >= alteredRowFirst && r <= alteredRowLast)
            table.set(r, alteration);
}

KeyAlterationTable BuildKeyAlterations(int clefCode, int count)
{
    // Steps above the treble clef's lowest key row of each sharp (F C G D A E B)
    // and each flat (B E A D G C F).
    static constexpr std::array<int, 7> sharpSteps{6, 3, 7, 4, 1, 5, 2};
    static constexpr std::array<int, 7> flatSteps{2, 5, 1, 4, 0, 3, -1};

    KeyAlterationTable table;
    const int firstRow = ClefInfoFor(clefCode).keyRowOffset + 25;
    const int n = std::min(std::abs(count), 7);
    for (int k = 0; k < n; ++k) {
        if (count > 0)
            MarkKeyAlteration(table, firstRow - sharpSteps[static_cast<std::size_t>(k)], +1);
        else
            MarkKeyAlteration(table, firstRow - flatSteps[static_cast<std::size_t>(k)], -1);
    }
    return table;
}

int StaffPositionToPitch(int clefCode, int count, int row, int shift)
{
    const KeyAlterationTable alterations = BuildKeyAlterations(clefCode, count);
    return rowPitch(octaveBase(), ClefInfoFor(clefCode).pitchBase, alterations, row) + shift;
}

StaffPosition PitchToStaffPosition(int clefCode, int count, int pitch)
{
    const RowPitches rows(clefCode, count);
    if (auto row = rows.rowOf(pitch))
        return atRow(*row, 0);
    if (pitch == 0)
        return offStaff(pitch, 0);
    // Not a tone of the key: write it on the row of the tone a semitone
    // higher, with the accidental that gives that row's letter the pitch (an
    // accidental counts from the letter, whatever the key signature): a flat
    // on a plain letter, a natural on a letter the key sharpens, a double
    // flat on one it flattens.
    if (auto row = rows.rowOf(pitch + 1)) {
        switch (BuildKeyAlterations(clefCode, count)[*row]) {
        case 1: return atRow(*row, Accidental::Natural);
        case -1: return atRow(*row, Accidental::DoubleFlat);
        default: return atRow(*row, Accidental::Flat);
        }
    }
    return offStaff(pitch + 1, Accidental::Flat);
}

}  // namespace sonorel
