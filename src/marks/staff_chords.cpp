/*
 * Builds the staff drawing's record of one layer's notes in one column (a chord), keeps it for the
 * pass, and finds the closed beam group around a column. StaffChordAt returns a kept chord or
 * computes one. computeChord reads the column's note cells top row first and sets beams, stem,
 * size and direction. When StaffBeamGroup finds a closed group, the chord takes the direction
 * counted over all of the group's columns. StaffBeamGroup scans neighbouring columns through
 * marksOf for the first and last marks. ResetStaffChords empties the store.
 */
#include "marks/staff_chords.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "model/layout_coordinates.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "render/canvas.h"
#include "render/glyph_shapes.h"
#include "render/output_primitives.h"
#include "render/pass_geometry.h"

namespace sonorel {
namespace {

constexpr int StaffNoteType = 5;
constexpr int RestHead = 2;

// Chords computed in this pass, newest last; a small store is enough since
// the drawing visits a line's columns in order.
struct ChordStore {
    std::vector<StaffChord> chords;
    std::size_t next = 0;
    std::size_t last = 0;  // the chord found last
};
// After 24 chords, slots are reused round robin, starting from slot 0.
constexpr std::size_t StoreSize = 24;

ChordStore& store()
{
    return processState<ChordStore>();
}

bool isNote(const ScoreCell& c)
{
    return c.符号类别 == StaffNoteType && c.音符头 != RestHead;
}

// The cells of rows -3..44 of a column, or null when the column is outside the grid.
struct ColumnCells {
    const ScoreCell* top = nullptr;
    std::ptrdiff_t stride = 0;
    const ScoreCell& operator[](long row) const { return top[(row - Row::ElementFirst) * stride]; }
};

// The stride comes from the addresses of the first two rows. The last row is also checked, and if
// any of the three cells is missing the result has a null top.
ColumnCells columnCells(long line, long column)
{
    const ScoreGrid& g = grid();
    const ScoreCell* top = g.find(column, Row::ElementFirst, line);
    const ScoreCell* next = g.find(column, Row::ElementFirst + 1, line);
    if (!top || !next || !g.find(column, Row::ElementLast, line))
        return {};
    return {top, next - top};
}

// Codes other than the four listed give 0 beams; e.g. 96 gives 3.
int beamsOf(int duration)
{
    switch (duration) {
    case 24: return 1;
    case 48: return 2;
    case 96: return 3;
    case 192: return 4;
    default: return 0;
    }
}

// What the direction rules count over a chord or a group.
struct DirectionCount {
    // The sums weigh each note by its distance from the middle row. Rows 20 and 28 give above = 3
    // and below = 5, so a layer other than 1, 2 or 3 goes up.
    bool forcedDown = false;
    long below = 0, above = 0;
    void add(const ScoreCell& c, long row)
    {
        if (c.共颠倒标 == 1)
            forcedDown = true;
        if (row > StaffRows::Middle)
            below += row - StaffRows::Middle;
        else
            above += StaffRows::Middle - row;
    }
    bool up(int layer) const
    {
        if (forcedDown)
            return false;
        if (layer == 1 || layer == 3)
            return true;
        if (layer == 2)
            return false;
        // A tie counts as up.
        return below >= above;
    }
};

// The beam marks of the layer's notes in a column: none, or which marks occur.
struct MarksSeen {
    bool any = false, first = false, last = false, unmarked = false;
};

// Only notes of the layer are read. A mark other than 0, 1 or 3 sets only `any`, so it counts as
// an inner mark.
MarksSeen marksOf(long line, long column, int layer)
{
    MarksSeen m;
    const ColumnCells cells = columnCells(line, column);
    if (!cells.top)
        return m;
    for (long row = Row::ElementFirst; row <= Row::ElementLast; ++row) {
        const ScoreCell& c = cells[row];
        if (!isNote(c) || c.共旋律号 != layer)
            continue;
        m.any = true;
        if (c.共组合标 == 1)
            m.first = true;
        else if (c.共组合标 == 3)
            m.last = true;
        else if (c.共组合标 == 0)
            m.unmarked = true;
    }
    return m;
}

void countColumn(DirectionCount& count, long line, long column, int layer)
{
    const ColumnCells cells = columnCells(line, column);
    if (!cells.top)
        return;
    for (long row = Row::ElementFirst; row <= Row::ElementLast; ++row) {
        const ScoreCell& c = cells[row];
        if (isNote(c) && c.共旋律号 == layer)
            count.add(c, row);
    }
}

// Heads of a second go to the other side of the stem: walking from the
// head at the stem's foot towards its tip, a head one row from a head kept
// in place moves over.
void placeSeconds(StaffChord& chord)
{
    auto& n = chord.notes;
    if (chord.up) {
        bool lastKept = false;
        for (std::size_t i = n.size(); i-- > 0;) {
            // With an up stem the walk starts from the bottom head. For rows 20, 21, 22, head 22
            // stays, head 21 moves and head 20 stays, because its neighbour was moved.
            const bool second = i + 1 < n.size() && n[i + 1].row - n[i].row == 1;
            n[i].displaced = second && lastKept;
            lastKept = !n[i].displaced;
        }
    } else {
        bool lastKept = false;
        for (std::size_t i = 0; i < n.size(); ++i) {
            const bool second = i > 0 && n[i].row - n[i - 1].row == 1;
            n[i].displaced = second && lastKept;
            lastKept = !n[i].displaced;
        }
    }
}

StaffChord computeChord(long line, long column, int layer, long d)
{
    StaffChord chord;
    chord.line = line;
    chord.column = column;
    chord.layer = layer;
    chord.scale = layer == 3 ? SmallLayerScale : 1;
    const ColumnCells cells = columnCells(line, column);
    DirectionCount count;
    if (cells.top) {
        for (long row = Row::ElementFirst; row <= Row::ElementLast; ++row) {
            const ScoreCell& c = cells[row];
            if (!isNote(c) || c.共旋律号 != layer)
                continue;
            // Rows are read upwards in number, so notes come top first, as topRow and bottomRow
            // assume.
            chord.notes.push_back({row, c.增减时线, false});
            chord.beams = std::max(chord.beams, beamsOf(c.增减时线));
            // Only when every note's 增减时线 is 3 does the chord stay without a stem.
            if (c.增减时线 != 3)
                chord.stemmed = true;
            chord.beamBumps += c.beamLevel;
            count.add(c, row);
        }
    }
    // The chord's own direction stands unless a closed group overrides it.
    chord.up = count.up(layer);
    if (!chord.notes.empty()) {
        if (const auto group = StaffBeamGroup(line, column, layer)) {
            DirectionCount all;
            for (long k = group->first; k <= group->second; ++k)
                countColumn(all, line, k, layer);
            chord.up = all.up(layer);
            chord.beamed = true;
            // A beamed chord always gets a stem, whatever its durations.
            chord.stemmed = true;
        }
    }
    // An em is four staff spaces at the layer's scale.
    const double em = 4 * StaffSpace() * chord.scale;
    chord.centreX = ColumnX(column, line, d);
    chord.headWidth = MusicGlyphWidth("noteheads.s2", em);
    // The stem stands half a head minus half a stem from the centre: to the right for up stems, to
    // the left for down stems.
    const double half = chord.headWidth / 2 - StemWidth() / 2;
    chord.stemX = chord.up ? chord.centreX + half : chord.centreX - half;
    // This has to come after the direction is set, since the walk depends on `up`.
    placeSeconds(chord);
    return chord;
}

}  // namespace

double StaffSpace()
{
    return 2 * GetRowStep();
}

double StaffRowY(double row, long d)
{
    return RowY(StaffRows::Middle, d) + (row - StaffRows::Middle) * GetRowStep();
}

double StemWidth()
{
    return ScreenTwipsPerPixel;
}

// The cache is keyed by the name's address. The same text at another address is measured again,
// and a missing glyph's width of 0 is cached too.
double MusicGlyphWidth(const char* name, double em)
{
    // Widths per em of the glyphs asked for, by the name's own address.
    struct Widths {
        std::vector<std::pair<const char*, double>> known;
    };
    Widths& w = processState<Widths>();
    for (const auto& [known, width] : w.known)
        if (known == name)
            return width * em;
    const OutlineGlyph* g = MusicGlyphOutline(name);
    const double width = g ? g->path.boundingRect().width() : 0;
    w.known.emplace_back(name, width);
    return width * em;
}

// Three beams or four and more lengthen the stem. The tip always reaches at least the middle row.
// E.g. an up stem with its outer head on row 28 at scale 1 ends at min(21, 23) = 21, and a down
// stem from row 14 ends at max(21, 23) = 23.
double StaffChord::stemTipRow() const
{
    double spaces = StaffSpaces::Stem;
    if (beams == 3)
        spaces = StaffSpaces::StemThreeFlags;
    else if (beams >= 4)
        spaces = StaffSpaces::StemFourFlags;
    const double rows = 2 * spaces * scale;
    if (up)
        return std::min(static_cast<double>(outerRow()) - rows, static_cast<double>(StaffRows::Middle));
    return std::max(static_cast<double>(outerRow()) + rows, static_cast<double>(StaffRows::Middle));
}

double StaffChord::headLeft(const StaffChordNote& n) const
{
    const double left = centreX - headWidth / 2;
    if (!n.displaced)
        return left;
    // A displaced head overlaps the stem by one stem width and lies right of it for up stems, left
    // for down stems.
    const double shift = headWidth - StemWidth();
    return up ? left + shift : left - shift;
}

const StaffChord& StaffChordAt(long line, long column, int layer, long d)
{
    ChordStore& s = store();
    const auto same = [&](const StaffChord& c) { return c.line == line && c.column == column && c.layer == layer; };
    if (s.last < s.chords.size() && same(s.chords[s.last]))
        return s.chords[s.last];
    for (std::size_t i = 0; i < s.chords.size(); ++i)
        if (same(s.chords[i])) {
            s.last = i;
            return s.chords[i];
        }
    StaffChord chord = computeChord(line, column, layer, d);
    // Until the store is full, chords are appended. The reserve keeps earlier references valid.
    if (s.chords.size() < StoreSize) {
        s.chords.reserve(StoreSize);
        s.chords.push_back(std::move(chord));
        s.last = s.chords.size() - 1;
        return s.chords.back();
    }
    // Once full, the slot at `next` is overwritten, and any reference handed out earlier for that
    // slot now sees the new chord.
    s.last = s.next;
    StaffChord& slot = s.chords[s.next];
    s.next = (s.next + 1) % StoreSize;
    slot = std::move(chord);
    return slot;
}

std::optional<std::pair<long, long>> StaffBeamGroup(long line, long column, int layer)
{
    const ScoreGrid& g = grid();
    const MarksSeen here = marksOf(line, column, layer);
    // No note of the layer, or only unmarked notes with no first or last mark, means no group.
    if (!here.any || (!here.first && !here.last && here.unmarked))
        return std::nullopt;
    long start = -1, end = -1;
    if (here.first) {
        start = column;
    } else {
        for (long k = column - 1; k >= g.firstColumn(); --k) {
            const MarksSeen m = marksOf(line, k, layer);
            if (!m.any)
                continue;
            // The nearest marked column decides: a first mark gives the start, while a last mark
            // or an unmarked note stops the search without one. Inner marks let it go on.
            if (m.first)
                start = k;
            if (m.first || m.last || m.unmarked)
                break;
        }
    }
    if (here.last) {
        end = column;
    } else {
        for (long k = column + 1; k <= g.lastColumn(); ++k) {
            const MarksSeen m = marksOf(line, k, layer);
            if (!m.any)
                continue;
            if (m.last)
                end = k;
            if (m.first || m.last || m.unmarked)
                break;
        }
    }
    // A column holding both a first and a last mark gives start == end and so no group.
    if (start < 0 || end < 0 || start >= end)
        return std::nullopt;
    return std::make_pair(start, end);
}

void ResetStaffChords()
{
    ChordStore& s = store();
    s.chords.clear();
    s.next = 0;
    s.last = 0;
}

}  // namespace sonorel
