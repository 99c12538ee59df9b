#include "marks/staff_opening.h"

#include <QRectF>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "marks/mark_metrics.h"
#include "marks/staff_beams.h"
#include "marks/staff_chords.h"
#include "marks/staff_key_signature.h"
#include "model/cell_ops.h"
#include "model/key_clef.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "render/canvas.h"
#include "render/char_metrics.h"
#include "render/glyph_cache.h"
#include "render/glyph_shapes.h"
#include "render/glyph_table.h"
#include "render/numbered_note.h"
#include "render/pass_geometry.h"

namespace sonorel {
namespace {

// The clef's box starts this many twips right of the key column.
constexpr double ClefOffset = 75;
constexpr std::array<int, 5> Accidentals{Glyph::Sharp, Glyph::Natural, Glyph::Flat, Glyph::DoubleFlat,
                                         Glyph::DoubleSharp};

double metreSize()
{
    return SlotSize(FontSlotNo::Slot7) * 13 / 12;
}

// The size of the key signature's sharps and flats.
double keySize()
{
    return MusicSize() / 20 * 16;
}

// The right edge of a clef's ink, its box starting ClefOffset right of x:
// on the screen the glyph cache's box, centred on the glyph's reference
// point; on paper the glyph's own box. The further right of the two.
double clefInkRight(int glyph, double x)
{
    const GlyphExtent printed = GlyphExtentAt(glyph, MusicSize());
    double right = x + ClefOffset + printed.advance / 2 + printed.ink.right();
    const GlyphCacheRect& r = glyphCache().rect(glyph);
    if (r.width > 0) {
        const GlyphExtent cached = GlyphExtentAt(glyph, SlotSize(FontSlotNo::Note) * 20 / 15);
        right = std::max(right, x + ClefOffset + r.width / 2 * ScreenTwipsPerPixel + cached.ink.right());
    }
    return right;
}

// The x of the key signature's k-th accidental as the key signature prints it.
double accidentalLeft(double keyX, int k, double halfFlat)
{
    return std::round(keyX + halfFlat + 90 * k * Zoom());
}

// The widest a note reaches left of its column's x: its head, or an
// accidental set before it (on the screen or printed, the larger).
double noteReach()
{
    const double head = MusicGlyphWidth("noteheads.s2", 4 * StaffSpace()) / 2;
    const double before = static_cast<double>(roundEven(scoreHeader().columnStep)) / 1.5;
    double accidental = 0;
    for (int code : Accidentals) {
        const QRectF ink = GlyphExtentAt(code, SlotSize(FontSlotNo::Note) * 17 / 15).ink;
        accidental = std::max(accidental, std::max(-ink.left(), ink.right()));
    }
    return std::max(head, before + accidental);
}

std::optional<MetreTexts> metreOfLine(long line, bool drawing)
{
    if (line < 0 || SystemOf(line) != 0)
        return std::nullopt;
    // While a line is drawn its metre is that of the settings; the layout
    // measures the score's start, which stays put while the drawing moves on.
    SettingsArray& s = settings();
    double beats = s[S::beatsPerBar], unit = s[S::beatUnit];
    if (!drawing) {
        SectionRecord& start = tables().sections[0];
        if (start.inUse() == 1) {
            beats = start.beatsPerBar();
            unit = start.beatUnit();
        }
    }
    return MetreTexts{FormatPrintedNumber(beats), FormatPrintedNumber(unit)};
}

const ScoreCell* keyCellOf(long line)
{
    const ScoreGrid& g = grid();
    const ScoreCell* c = g.find(g.firstColumn(), Row::KeyCell, line);
    return c && c->符号类别 == Sym::Key ? c : nullptr;
}

bool percussionVoice(long line)
{
    return settings().voicePercussion(VoiceOf(line)) != 0;
}

void takeTop(std::optional<double>& top, double y)
{
    top = top ? std::min(*top, y) : y;
}

bool overlaps(double a1, double a2, double b1, double b2)
{
    return a1 < b2 && b1 < a2;
}

// The highest ink of the chords of a column between left and right.
void chordTops(std::optional<double>& top, long line, long column, long d, double left, double right)
{
    const ScoreGrid& g = grid();
    for (int layer = 0; layer <= 3; ++layer) {
        const StaffChord chord = StaffChordAt(line, column, layer, d);
        if (chord.empty())
            continue;
        double from = chord.centreX - chord.headWidth / 2, to = chord.centreX + chord.headWidth / 2;
        for (const StaffChordNote& n : chord.notes) {
            from = std::min(from, chord.headLeft(n));
            to = std::max(to, chord.headLeft(n) + chord.headWidth);
        }
        if (overlaps(from, to, left, right))
            takeTop(top, StaffRowY(static_cast<double>(chord.topRow()) - 1, d));
        if (chord.stemmed && chord.up && chord.stemX >= left && chord.stemX <= right) {
            double tip = chord.stemTipRow();
            if (chord.beamed) {
                if (const auto group = StaffBeamGroup(line, column, layer)) {
                    std::vector<StaffChord> kept;
                    for (long k = group->first; k <= group->second; ++k) {
                        StaffChord c = StaffChordAt(line, k, layer, d);
                        if (!c.empty())
                            kept.push_back(std::move(c));
                    }
                    std::vector<const StaffChord*> members;
                    for (const StaffChord& c : kept)
                        members.push_back(&c);
                    if (members.size() >= 2)
                        tip = PlanStaffBeam(members).rowAt(chord.stemX);
                }
            }
            takeTop(top, StaffRowY(tip, d));
        }
        // Accidentals stand before their heads and reach above them.
        const double accidentalX = chord.centreX - static_cast<double>(roundEven(scoreHeader().columnStep)) / 1.5;
        for (const StaffChordNote& n : chord.notes) {
            const ScoreCell* c = g.find(column, n.row, line);
            const int glyph = c ? AccidentalGlyph(c->升降记号) : 0;
            if (glyph == 0)
                continue;
            const QRectF ink = GlyphExtentAt(glyph, SlotSize(FontSlotNo::Note) * 17 / 15).ink;
            if (overlaps(accidentalX + ink.left(), accidentalX + ink.right(), left, right))
                takeTop(top, StaffRowY(static_cast<double>(n.row), d) + ink.top());
        }
    }
}

// One staff line of a system as its opening goes: its clef and key signature.
struct OpeningPart {
    long line = 0;
    int clefGlyph = 0;
    bool keySignature = false;
    int keyCount = 0;
    bool operator==(const OpeningPart&) const = default;
};

OpeningPart partOf(long line, int clefCode, int keyCount)
{
    const bool percussion = percussionVoice(line);
    OpeningPart p;
    p.line = line;
    p.clefGlyph = StaffClefGlyph(clefCode, percussion);
    p.keySignature = p.clefGlyph != 0 && !percussion && ClefInfoFor(clefCode).drawsKeySignature;
    p.keyCount = p.keySignature ? std::clamp(keyCount, -7, 7) : 0;
    return p;
}

// The staff lines of the line's system that are shown, with a key cell.
std::vector<OpeningPart> systemParts(long line)
{
    std::vector<OpeningPart> parts;
    if (line < 0)
        return parts;
    const long v = settings().voices();
    const long first = v * (line / v);
    const bool skipHidden = settings()[S::lineSettingsMode] == 0;
    using Lines = decltype(ScoreTables::lines);
    for (long l = first; l <= first + v - 1; ++l) {
        if (skipHidden && Lines::contains(l) && tables().lines[l].hidden != 0)
            continue;
        if (!IsStaffLine(static_cast<int>(l)))
            continue;
        if (const ScoreCell* key = keyCellOf(l))
            parts.push_back(partOf(l, key->音符头, key->升降记号));
    }
    return parts;
}

// The opening of a system, from its key columns' x: where the key
// signatures begin (right of the widest clef's ink), where the metres begin
// (right of the widest key signature), and the right edge of it all. The
// staves of a system have their key signatures and metres one above the
// other.
struct SystemOpening {
    double keyX = 0, metreX = 0, right = 0;
};

struct OpeningInputs {
    std::vector<OpeningPart> parts;
    std::optional<MetreTexts> metre;
    double zoneEnd = 0, music = 0, note = 0, slot7 = 0, rowStep = 0, zoom = 0;
    float cachedClefs = 0;
    bool operator==(const OpeningInputs&) const = default;
};

SystemOpening layOutSystem(const OpeningInputs& in)
{
    const double gap = StaffOpeningGap();
    SystemOpening o;
    for (const OpeningPart& p : in.parts)
        if (p.clefGlyph != 0)
            o.right = std::max(o.right, clefInkRight(p.clefGlyph, 0));
    o.keyX = 345 * in.zoom;
    const double halfFlat = GlyphExtentAt(Glyph::Flat, keySize()).advance / 2;
    // Right of the clefs' ink (a bass clef's dots reach into the zone).
    double clear = 0;
    for (const OpeningPart& p : in.parts) {
        if (p.keyCount == 0)
            continue;
        const GlyphExtent sign = GlyphExtentAt(p.keyCount > 0 ? Glyph::Sharp : Glyph::Flat, keySize());
        const double inkLeft = accidentalLeft(o.keyX, 0, halfFlat) + sign.advance / 2 + sign.ink.left();
        clear = std::max(clear, o.right + gap - inkLeft);
    }
    o.keyX += std::ceil(clear);
    for (const OpeningPart& p : in.parts) {
        if (p.keyCount == 0)
            continue;
        const GlyphExtent sign = GlyphExtentAt(p.keyCount > 0 ? Glyph::Sharp : Glyph::Flat, keySize());
        const int last = std::abs(p.keyCount) - 1;
        o.right = std::max(o.right, accidentalLeft(o.keyX, last, halfFlat) + sign.advance / 2 + sign.ink.right());
    }
    o.metreX = in.zoneEnd;
    if (in.metre) {
        const QString font = DefaultFont();
        const TextInk beats = MeasureTextInk(font, metreSize(), in.metre->beats);
        const TextInk unit = MeasureTextInk(font, metreSize(), in.metre->unit);
        const double metreClear =
            o.right + StaffSpace() - (o.metreX + std::min(beats.ink.left(), unit.ink.left()));
        if (metreClear > 0)
            o.metreX += std::ceil(metreClear);
        o.right = std::max(o.right, o.metreX + std::max(beats.ink.right(), unit.ink.right()));
    }
    return o;
}

// The layout asks for the openings of its systems again and again while it
// places columns: the last few are kept with what they were laid out from.
const SystemOpening& systemOpening(long line, const std::vector<OpeningPart>& parts,
                                   const std::optional<MetreTexts>& metre)
{
    struct Kept {
        std::vector<std::pair<OpeningInputs, SystemOpening>> entries;
        std::size_t next = 0;
    };
    constexpr std::size_t KeptCount = 8;
    OpeningInputs in;
    in.parts = parts;
    for (OpeningPart& p : in.parts)
        p.line = 0;  // lines alike in their clef and key lay out alike
    in.metre = metre;
    in.zoneEnd = ColumnWidth(line) - static_cast<double>(ColumnExtraWidth());
    in.music = MusicSize();
    in.note = SlotSize(FontSlotNo::Note);
    in.slot7 = SlotSize(FontSlotNo::Slot7);
    in.rowStep = layoutMetrics().RowStep;
    in.zoom = Zoom();
    in.cachedClefs = glyphCache().rect(Glyph::TrebleClef).width;
    Kept& kept = processState<Kept>();
    for (const auto& [inputs, opening] : kept.entries)
        if (inputs == in)
            return opening;
    std::pair<OpeningInputs, SystemOpening> entry{in, layOutSystem(in)};
    if (kept.entries.size() < KeptCount) {
        kept.entries.push_back(std::move(entry));
        return kept.entries.back().second;
    }
    std::pair<OpeningInputs, SystemOpening>& slot = kept.entries[kept.next];
    kept.next = (kept.next + 1) % KeptCount;
    slot = std::move(entry);
    return slot.second;
}

}  // namespace

double StaffOpeningGap()
{
    return StaffSpace() / 2;
}

int StaffClefGlyph(int clefCode, bool percussion)
{
    if (clefCode == ClefCode::Percussion2)
        return Glyph::PercussionClef2;
    if (percussion || clefCode == ClefCode::Percussion)
        return Glyph::PercussionClef;
    return ClefInfoFor(clefCode).glyph;
}

StaffOpening LayOutStaffOpening(long line, int clefCode, int keyCount, double x, const std::optional<MetreTexts>& metre)
{
    std::vector<OpeningPart> parts = systemParts(line);
    const OpeningPart own = partOf(line, clefCode, keyCount);
    bool found = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].line == line) {
            parts[i] = own;
            found = true;
        }
    }
    if (!found)
        parts.push_back(own);
    const SystemOpening& system = systemOpening(line, parts, metre);
    StaffOpening o;
    o.clefGlyph = own.clefGlyph;
    o.keySignature = own.keySignature;
    o.keyX = x + system.keyX;
    o.metreX = x + system.metreX;
    o.right = x + system.right;
    return o;
}

double StaffOpeningLead(long line)
{
    const std::vector<OpeningPart> parts = systemParts(line);
    if (parts.empty())
        return 0;
    const SystemOpening& system = systemOpening(line, parts, metreOfLine(line, false));
    // A whole staff space before the notes: the music starts clearly apart.
    return system.right + StaffSpace() + noteReach();
}

std::optional<double> StaffStartInkTop(long line, long d, double left, double right)
{
    std::optional<double> top;
    if (!IsStaffLine(static_cast<int>(line)))
        return top;
    const ScoreGrid& g = grid();
    const double x = ColumnX(g.firstColumn(), line, d);
    const double y25 = static_cast<double>(LineTopY(25, d));
    if (const ScoreCell* key = keyCellOf(line)) {
        const std::optional<MetreTexts> metre = metreOfLine(line, true);
        const StaffOpening o = LayOutStaffOpening(line, key->音符头, key->升降记号, x, metre);
        const ClefInfo& info = ClefInfoFor(key->音符头);
        if (o.clefGlyph != 0) {
            const double clefY = y25 + (o.keySignature ? info.glyphRowShift * layoutMetrics().RowStep : 0);
            const GlyphExtent clef = GlyphExtentAt(o.clefGlyph, MusicSize());
            if (overlaps(x + ClefOffset, clefInkRight(o.clefGlyph, x), left, right))
                takeTop(top, clefY + clef.ink.top());
        }
        const int n = std::min(std::abs(static_cast<int>(key->升降记号)), 7);
        if (o.keySignature && n > 0) {
            const double halfFlat = GlyphExtentAt(Glyph::Flat, keySize()).advance / 2;
            const bool sharps = key->升降记号 > 0;
            const GlyphExtent sign = GlyphExtentAt(sharps ? Glyph::Sharp : Glyph::Flat, keySize());
            const double shift = info.keyRowOffset * layoutMetrics().RowStep;
            for (int k = 0; k < n; ++k) {
                const double centre = accidentalLeft(o.keyX, k, halfFlat) + sign.advance / 2;
                if (!overlaps(centre + sign.ink.left(), centre + sign.ink.right(), left, right))
                    continue;
                const int step = KeySignatureStep(sharps, k);
                takeTop(top, y25 + shift - step * static_cast<double>(RowStepTwips()) + sign.ink.top());
            }
        }
        if (metre) {
            const TextInk beats = MeasureTextInk(DefaultFont(), metreSize(), metre->beats);
            if (overlaps(o.metreX + beats.ink.left(), o.metreX + beats.ink.right(), left, right))
                takeTop(top, static_cast<double>(LineTopY(23, d)) - beats.lineHeight + beats.ink.top());
        }
    }
    const double reach = noteReach();
    for (long column = g.firstNoteColumn(); column < g.lastColumn(); ++column) {
        if (ColumnX(column, line, d) - reach > right)
            break;
        chordTops(top, line, column, d, left, right);
    }
    return top;
}

double LiftAboveStaffStart(long line, long d, const QRectF& ink)
{
    const std::optional<double> top = StaffStartInkTop(line, d, ink.left(), ink.right());
    if (!top)
        return 0;
    return std::max(0.0, ink.bottom() + StaffOpeningGap() - *top);
}

}  // namespace sonorel
