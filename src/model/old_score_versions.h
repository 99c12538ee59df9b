#pragma once
// What earlier score-file versions hold differently, and the conversions
// that turn their cells and texts into today's model. The reader calls these
// from its per-version branches; nothing here reads a file.
//
// Versions by number: 20 "jianpu#2.0", 30 "jianpu#3.0", 31 "jianpu#3.1",
// 40 "jianpu#4.0", 50 "jianpuDaz#5.0", 51 "jianpuDaz#5.1", 60 the current one.

#include <functional>
#include <string>
#include <string_view>

#include "model/score_cell.h"
#include "model/score_tables.h"

namespace sonorel {

// Old files kept a note's duration in a mark cell one row below the note.
// A chord-row note (-1, 1, 2, 3) without a duration gets 12 (a quarter); a
// cell on row 0, 6, 12, 18 or 24 is a duration mark: its type gives the
// duration code of the cell above it (64 eighth 24, 65 48, 66 96, 67 half 6,
// 68 dotted half 4, 69 whole 3, others 12) and the mark cell is emptied.
void ConvertOldDurationCode(int column, int row, int line);

// Old files wrote beamed numbered notes on row 23 as types 1 (first), 2
// (last) and 3 (inner): they become notes (-1) with the beam-group mark 1, 3
// and 2. Other cells stay.
void ConvertOldGroupedNote(int column, int row, int line);

// The row a cell line of `version` stands on today: 3.0 to 4.0 kept the
// column marks on row 35, today on row 45.
int OldVersionRow(int version, int row);
// The symbol type a cell line of `version` stands for today: 2.0 swapped the
// octave-dot types 58 and 60; 3.0 and 3.1 numbered palette symbols 151..171.
int OldVersionType(int version, int type);
// True when a cell line of `version` holds field `增减时线` and the other
// fields added in 5.0 (older versions keep them in mark cells).
inline bool VersionHoldsDurations(int version) { return version >= 50; }
// True when the curve tokens in cell texts of `version` count towards the
// score's curve ids.
inline bool VersionCountsCurveIds(int version) { return version >= 50; }

// The text cell (type 90) of an old version as today's text cell: 3.0 and
// 3.1 kept the italic flag and the size apart (in yingl), 4.0 the size; 2.0
// had no text. The result ends with the bold and italic fields.
std::string ConvertOldTextCell(int version, std::string_view text, int yingl);

// Section record 0 (given) from the score settings, for files without a
// section table: in use, metre, tempo, octave shift and the voice settings of
// the 21 voice slots, each rounded to a whole number.
void FillStartSectionFromSettings(SectionRecord& record);

// Refitting a score whose lines are wider than today's into lines of today's
// width. It lives beside the block editor; the editing layer fills these in
// at start-up. Each returns "" when done, else why the score cannot be
// refitted (the score is then unchanged). An empty service leaves the score
// in its old width.
struct LayoutRefitServices {
    // A "jianpu#2.0" score of 77 columns into lines of 57 columns.
    std::function<std::string()> convertJianpu20Layout;
    // An old staff score of 81 columns into lines of the current width.
    std::function<std::string()> adaptOldStaffLayout;
};

LayoutRefitServices& layoutRefitServices();

// The column count of a line in "jianpu#2.0" files.
inline constexpr int Jianpu20LastColumn = 77;

}  // namespace sonorel
