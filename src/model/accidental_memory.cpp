/*
 * Tracks which accidentals are in force on each row and turns them into a note's key. sign and
 * ownAccidental set per-row flags for nine accidental kinds. clear, clearKey and clearBar drop
 * them at a voice start, a key change and a bar line. key() walks the flags in Flag order, and
 * each one in force overwrites the result, so the last in that order decides. For the
 * numbered-line rule, four flags also keep a remembered unaltered pitch per row. key() both reads
 * and updates that pitch, so calls must follow score order.
 */
#include "model/accidental_memory.h"

#include "model/score_cell.h"

namespace sonorel {
namespace {

// What each flag does to a key, in the order the flags decide.
constexpr std::array<int, 9> flagChange = {2, 1, 2, 1, -1, -2, -1, -2, 0};

}  // namespace

// flagCount serves as the marker for "no accidental", and callers test for it.
AccidentalMemory::Flag AccidentalMemory::ownBarFlag(int accidental)
{
    switch (accidental) {
    case Accidental::Sharp: return BarSharp;
    case Accidental::DoubleSharp: return BarDoubleSharp;
    case Accidental::Natural: return BarNatural;
    case Accidental::Flat: return BarFlat;
    case Accidental::DoubleFlat: return BarDoubleFlat;
    default: return flagCount;
    }
}

void AccidentalMemory::clear()
{
    for (auto& f : flags_)
        f.fill(0);
    for (auto& p : pitchRows_)
        p.fill(0);
}

void AccidentalMemory::clearKey()
{
    for (Flag f : {KeySharp, KeyDoubleSharp, KeyFlat, KeyDoubleFlat})
        for (int r = 0; r <= 39; ++r)
            flags_[f][ri(r)] = 0;
}

void AccidentalMemory::clearBar()
{
    for (Flag f : {BarSharp, BarDoubleSharp, BarFlat, BarDoubleFlat, BarNatural})
        for (int r = Row::ElementFirst; r <= Row::ElementLast; ++r)
            flags_[f][ri(r)] = 0;
}

void AccidentalMemory::clearBarAtRow(int row)
{
    for (Flag f : {BarSharp, BarDoubleSharp, BarFlat, BarDoubleFlat, BarNatural})
        flags_[f][ri(row)] = 0;
}

void AccidentalMemory::ownAccidental(int row, int accidental, bool keyArea)
{
    const Flag f = ownBarFlag(accidental);
    if (f == flagCount)
        return;
    // An own accidental replaces the row's earlier bar accidentals. In the key area it only clears
    // them and sets nothing.
    clearBarAtRow(row);
    if (!keyArea)
        flags_[f][ri(row)] = 1;
}

void AccidentalMemory::sign(int type, int row, bool keyArea)
{
    // Rows past ElementLast take no sign at all.
    if (row > Row::ElementLast)
        return;
    clearBarAtRow(row);
    if (keyArea) {
        Flag f;
        switch (type) {
        case Sym::Sharp: f = KeySharp; break;
        case Sym::DoubleSharp: f = KeyDoubleSharp; break;
        case Sym::Flat: f = KeyFlat; break;
        case Sym::DoubleFlat: f = KeyDoubleFlat; break;
        default: return;  // a natural in the key area sets nothing
        }
        // The sign's row and the rows 7, 14 and 21 away are set. For example, row 10 gives -11,
        // -4, 3, 10, 17, 24 and 31, and only those within ElementFirst..ElementLast are kept.
        for (int r = row - 21; r <= row + 21; r += 7)
            if (r >= Row::ElementFirst && r <= Row::ElementLast)
                flags_[f][ri(r)] = 1;
        return;
    }
    Flag f;
    switch (type) {
    case Sym::Sharp: f = BarSharp; break;
    case Sym::DoubleSharp: f = BarDoubleSharp; break;
    case Sym::Flat: f = BarFlat; break;
    case Sym::DoubleFlat: f = BarDoubleFlat; break;
    // Any other sign type counts as a bar natural.
    default: f = BarNatural; break;
    }
    flags_[f][ri(row)] = 1;
}

int AccidentalMemory::key(int row, int base, int natural, int unaltered, int typeBefore, bool pitchChecked, int own)
{
    const Flag ownFlag = ownBarFlag(own);
    int key = base;
    // Each flag in force overwrites key, so a later flag in enum order beats an earlier one.
    for (std::size_t f = 0; f < flagCount; ++f) {
        if (flags_[f][ri(row)] != 1)
            continue;
        if (pitchChecked) {
            // Only these four flags have a pitch slot. All other flags apply whatever the pitch.
            int slot = -1, symbol = 0;
            switch (f) {
            case BarSharp: slot = 0; symbol = Sym::Sharp; break;
            case KeyFlat: slot = 1; symbol = Sym::Flat; break;
            case BarFlat: slot = 2; symbol = Sym::Flat; break;
            case BarNatural: slot = 3; symbol = Sym::Natural; break;
            default: break;
            }
            if (slot >= 0) {
                int& pitch = pitchRows_[static_cast<std::size_t>(slot)][ri(row)];
                // A sign right before the note, or the note's own accidental, records this note's
                // pitch. Later notes on the row are reached only when their pitch matches it.
                if (typeBefore == symbol || f == ownFlag)
                    pitch = unaltered;
                if (pitch != unaltered)
                    continue;
            }
        }
        // For example, natural 60 with BarFlat in force gives flagChange[6] = -1, so 59. If
        // BarNatural is also set, it comes last and gives 60.
        key = natural + flagChange[f];
    }
    return key;
}

}  // namespace sonorel
