/*
 * Holds the per-version conversions that the score reader applies cell by cell. Old duration marks
 * become the 增减时线 field of the cell above, old beamed notes become numbered notes with a beam
 * mark, and old rows, types and text cells map to today's. FillStartSectionFromSettings builds
 * section record 0 for files that lack a section table.
 */
#include "model/old_score_versions.h"

#include <cmath>

#include "model/cell_ops.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"

namespace sonorel {

void ConvertOldDurationCode(int column, int row, int line)
{
    ScoreCell* cell = grid().find(column, row, line);
    if (!cell)
        return;
    // Runs for every cell before the row test, so a chord-row cell on any row without a duration
    // gets 12.
    if (IsChordRowType(cell->符号类别) && cell->增减时线 == 0)
        cell->增减时线 = 12;
    if (row != 0 && row != 6 && row != 12 && row != 18 && row != 24)
        return;
    int code = 12;
    switch (cell->符号类别) {
    case Sym::Dur8th: code = 24; break;
    case Sym::Dur16th: code = 48; break;
    case Sym::Dur32nd: code = 96; break;
    case Sym::DurHalf: code = 6; break;
    case Sym::DurDottedHalf: code = 4; break;
    case Sym::DurWhole: code = 3; break;
    default: break;
    }
    // For example, a Dur16th mark on row 6 sets 48 on the cell at row 5; with no cell above,
    // nothing is written, but the mark is still emptied.
    if (ScoreCell* above = grid().find(column, row - 1, line))
        above->增减时线 = static_cast<std::uint8_t>(code);
    cell->符号类别 = 0;
}

void ConvertOldGroupedNote(int column, int row, int line)
{
    if (row != Row::Main)
        return;
    ScoreCell* cell = grid().find(column, row, line);
    if (!cell)
        return;
    int mark = 0;
    switch (cell->符号类别) {
    case 1: mark = 1; break;
    case 2: mark = 3; break;
    case 3: mark = 2; break;
    default: return;
    }
    cell->共组合标 = static_cast<std::uint8_t>(mark);
    cell->符号类别 = Sym::JianpuNote;
}

int OldVersionRow(int version, int row)
{
    if ((version == 30 || version == 31 || version == 40) && row == 35)
        return Row::Structure;
    return row;
}

int OldVersionType(int version, int type)
{
    if (version == 20) {
        if (type == Sym::OctaveUp3)
            return Sym::OctaveUp1;
        if (type == Sym::OctaveUp1)
            return Sym::OctaveUp3;
    }
    // For example, type 160 becomes 1010 in version 30 and 310 in version 31; later versions keep
    // 151..171 unchanged.
    if (type >= 151 && type <= 171) {
        if (version == 30)
            return type + 850;
        if (version == 31)
            return type + 150;
    }
    return type;
}

std::string ConvertOldTextCell(int version, std::string_view text, int yingl)
{
    std::string out(text);
    if (!out.empty()) {
        if (version == 30 || version == 31)
            out += "~False~False~" + std::to_string(yingl);
        else if (version == 40)
            out += std::to_string(yingl);
    }
    // Every version up to 40, including 2.0 with its empty text, gets the bold and italic fields.
    // For example, version 40 with text "A" and yingl 12 gives "A12~false~false~".
    if (version <= 40)
        out += "~false~false~";
    return out;
}

void FillStartSectionFromSettings(SectionRecord& r)
{
    const SettingsArray& s = settings();
    auto whole = [](float v) {
        double x = std::nearbyint(static_cast<double>(v));
        // A NaN or a value outside the int32 range stores 0 instead of overflowing the cast.
        if (!(x >= INT32_MIN && x <= INT32_MAX))
            x = 0;
        return static_cast<std::int32_t>(x);
    };
    r.inUse() = 1;
    r.beatsPerBar() = whole(s[S::beatsPerBar]);
    r.beatUnit() = whole(s[S::beatUnit]);
    r.tempo() = whole(s[S::tempo]);
    r.octaveShift() = whole(s[S::octaveShift]);
    // i runs 0..20, the 21 voice slots. Unlike StoreSettingsInSection, grouping and the drum bytes
    // are left as the record already held them.
    for (int i = 0; i <= 20; ++i) {
        r.beatVelocity(i) = whole(s[320 + i]);
        r.voiceProgram(i) = whole(s[360 + i]);
        r.voicePercussion(i) = whole(s[700 + i]);
        r.voiceStyle(i) = whole(s[740 + i]);
        r.voiceVolume(i) = whole(s[940 + i]);
    }
}

LayoutRefitServices& layoutRefitServices()
{
    return processState<LayoutRefitServices>();
}

}  // namespace sonorel
