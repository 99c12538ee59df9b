// Reading and converting old staff files.

#include "model/old_staff_file.h"

#include <QFile>
#include <algorithm>

#include "model/cell_ops.h"
#include "model/layout_metrics.h"
#include "model/old_score_versions.h"
#include "model/score_file_format.h"
#include "model/score_file_items.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/score_value_ranges.h"
#include "model/settings.h"
#include "model/text_helpers.h"
#include "platform/file_places.h"
#include "platform/text_codec.h"

namespace sonorel {
namespace {

namespace L = ScoreFileLimits;

// The score's tables copied into one copy kept from import to import: they
// hold a few hundred kilobytes, which a fresh copy would allocate and free
// every time.
ScoreTables& tablesCopy()
{
    // The static copy is assigned afresh on each call, so it always holds the tables as they stand
    // at that moment, while its storage is reused from import to import.
    static ScoreTables kept;
    kept = sonorel::tables();
    return kept;
}

// Everything the import changes, put back when it fails.
struct SavedForImport {
    // All members are filled when the object is built, before the reader changes anything; the
    // live grid is moved into the saved one, and the reader allocates a new grid before writing
    // cells.
    ScoreGrid grid = std::move(sonorel::grid());
    SettingsArray settings = sonorel::settings();
    ScoreHeader header = scoreHeader();
    // A reference to the kept copy rather than an object of its own; restore assigns the tables
    // back from it.
    const ScoreTables& tables = tablesCopy();
    LayoutMetrics metrics = layoutMetrics();

    // Puts back all five parts; ReadOldStaffBytes calls it only from its failure branches.
    void restore()
    {
        sonorel::grid() = std::move(grid);
        sonorel::settings() = settings;
        scoreHeader() = std::move(header);
        sonorel::tables() = tables;
        layoutMetrics() = std::move(metrics);
    }
};

// Lets a refusal by the refit service be told apart from a corrupt file, so it is reported with
// the service's reason.
struct RefitRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class OldStaffReader {
public:
    OldStaffReader(ItemReader& in, std::string_view path) : in_(in), path_(path) {}

    void read()
    {
        s_[S::firstVisibleLine] = 0;
        // The old program wrote staff notes only: the converted score is a
        // staff score whatever score was open before.
        SetVoiceKinds(5);
        // The three MIDI texts come first in the file and are also copied into the dialog's
        // fields.
        h_.midiWorkName = in_.readString();
        h_.midiCopyright = in_.readString();
        h_.midiExtraInfo = in_.readString();
        h_.midiDialogWorkName = h_.midiWorkName;
        h_.midiDialogCopyright = h_.midiCopyright;
        h_.midiDialogExtraInfo = h_.midiExtraInfo;
        readHeader();
        // The grid reaches 17 lines past the file's last line; a grid that cannot be allocated
        // ends the read through in_.fail.
        const int firstColumn = ScoreGrid::defaultFirstColumn;
        if (!grid().allocate(firstColumn, OldStaffLastColumn, lastLine_ + 17))
            in_.fail("乐谱太大");
        grid().setFirstNoteColumn(ScoreGrid::defaultFirstNoteColumn);
        // v runs 0..voices_, so voices_ + 1 voices are read, five values each, in this order.
        for (int v = 0; v <= voices_; ++v) {
            s_.voiceProgram(v) = ReadWholeSetting(in_, "音色");
            s_.voiceVolume(v) = ReadWholeSetting(in_, "音量");
            s_.scoreBeatVelocity(v) = ReadWholeSetting(in_, "力度");
            s_.voiceStyle(v) = ReadWholeSetting(in_, "演奏方式");
            s_.voicePercussion(v) = ReadWholeSetting(in_, "打击乐标记");
        }
        // Filled right after the voice values and before the pan values, so record 0 holds the
        // values just read.
        FillStartSectionFromSettings(t_.sections[0]);
        for (int v = 0; v < L::panCount; ++v)
            s_.voicePan(v) = ReadWholeSetting(in_, "声像");
        for (int line = 0; line <= lastLine_; ++line)
            t_.lineLyrics[line] = in_.readString();
        // The rest of the file is cells; a cell on a higher line first closes the key of the line
        // before it.
        while (!in_.atEnd())
            readCell();
        finishLine();  // the last line's key, like every other line's
    }

private:
    void readHeader()
    {
        // Fills the settings from the header and returns the voice count and last line, which size
        // the grid and bound the loops.
        const HeaderCounts counts = ReadHeaderSettings(in_, s_);
        voices_ = counts.voices;
        lastLine_ = counts.lastLine;
        h_.composer = in_.readString();
        h_.lyricist = in_.readString();
        h_.reservedCreditText = in_.readString();
        in_.readString();  // the title: the file name names the score
        h_.scoreTitle = TitleFromPath(path_);
        // Sixteen further items are read and dropped.
        for (int i = 0; i < 16; ++i)
            in_.next();
    }

    // The key cell of line m: clef, and sharps minus flats.
    void finishLine()
    {
        // Nothing is written when the key cell lies outside the grid; otherwise the line's counter
        // cell counts the key, just as readCell counts each cell it stores.
        ScoreCell* key = grid().find(grid().firstColumn(), Row::KeyCell, line_);
        if (!key)
            return;
        key->符号类别 = Sym::Key;
        key->音符头 = static_cast<std::uint8_t>(clef_);
        key->升降记号 = static_cast<std::int16_t>(sharps_);
        grid().at(grid().firstColumn(), Row::Counter, line_).符号类别 += 1;
    }

    void readCell()
    {
        // Six whole numbers per cell, in file order: column, row, pitch, duration units, symbol
        // code, line; only the symbol code is limited to 16 bits.
        const long long x = in_.readWhole("列号", INT32_MIN, INT32_MAX);
        const long long r = in_.readWhole("行号", INT32_MIN, INT32_MAX);
        const long long value = in_.readWhole("音高", INT32_MIN, INT32_MAX);
        const long long units = in_.readWhole("时值", INT32_MIN, INT32_MAX);
        const long long code = in_.readWhole("符号", INT16_MIN, INT16_MAX);
        const long long n = in_.readWhole("行号", INT32_MIN, INT32_MAX);
        // Cells from column OldStaffLastColumn on are skipped without an error.
        if (x >= OldStaffLastColumn)
            return;
        if (n < 0 || n > lastLine_)
            in_.fail("音符所在的谱行超出乐谱范围（谱行 " + std::to_string(n) + "）");
        // A higher line finishes the gathered key and resets sharps and clef; a cell on a lower
        // line is stored without touching the key being gathered.
        if (n > line_) {
            finishLine();
            sharps_ = 0;
            clef_ = 0;
            line_ = static_cast<int>(n);
        }
        // Key and clef codes in columns up to 8 feed the line's key instead of making cells: 8
        // adds a sharp, 9 a flat, and 14, 15 and 123 set clef 0, 2 and 1.
        if (x <= 8 && (code == 8 || code == 9 || code == 14 || code == 15 || code == 123)) {
            if (code == 8)
                ++sharps_;
            else if (code == 9)
                --sharps_;
            else
                clef_ = code == 14 ? 0 : code == 15 ? 2 : 1;
            return;
        }
        // Rows below 34 get 1 added; for example, old row 10 becomes 11, row 34 stays 34, and row
        // 35 becomes the structure row.
        long long row = r < 34 ? r + 1 : r;
        if (row == 35)
            row = Row::Structure;
        if (row < Row::ElementFirst || row > Row::Structure || x < grid().lowColumn())
            in_.fail("音符位置超出乐谱范围（列 " + std::to_string(x) + "，行 " + std::to_string(r) + "，谱行 " +
                     std::to_string(n) + "）");
        ScoreCell& cell = grid().at(x, row, n);
        cell.符号类别 = static_cast<std::int16_t>(MapOldNoteCode(static_cast<int>(code)));
        if (cell.符号类别 == Sym::Dot)
            attachDot(x, row, n, cell);
        cell.共组合标 = static_cast<std::uint8_t>(MapOldBeamMark(static_cast<int>(code)));
        cell.共颠倒标 = static_cast<std::uint8_t>(MapOldStemCode(static_cast<int>(code)));
        // Code 20 gives note head 2; every other code mapped to a staff note gives head 1.
        if (cell.符号类别 == Sym::StaffNote)
            cell.音符头 = code == 20 ? 2 : 1;
        // Pitch and three times the units keep only their low 8 bits; for example, units 32 give
        // 96, and units 100 give 300 & 0xFF = 44.
        cell.yingl = static_cast<std::uint8_t>(value & 0xFF);
        cell.增减时线 = static_cast<std::uint8_t>((3 * units) & 0xFF);
        // The bar-line row holds only structure marks: anything else moves
        // to the row above, as the score reader moves it, so that the
        // converted score reads back as it was written.
        if (row == Row::Structure && !IsStructureMark(cell.符号类别)) {
            grid().at(x, Row::Structure - 1, n).符号类别 = cell.符号类别;
            cell.符号类别 = 0;
        }
        // Each stored cell raises the counter cell of its column and line by one.
        grid().at(x, Row::Counter, n).符号类别 += 1;
    }

    // A dot belongs to the note one or two columns to its left.
    static void attachDot(long long x, long long row, long long n, ScoreCell& dot)
    {
        // A missing left neighbour reads as this empty cell, so its type tests as 0.
        static const ScoreCell none;
        const ScoreCell* p1 = grid().find(x - 1, row, n);
        ScoreCell* p2 = grid().find(x - 2, row, n);
        const ScoreCell& left1 = p1 ? *p1 : none;
        // Cases in order: an empty cell followed by an undotted note two columns left dots that
        // note; a note right beside the dot gets it; an empty cell followed by a singly dotted
        // note makes that note double dotted. Otherwise the dot cell stays.
        if (left1.符号类别 == 0 && p2 && p2->符号类别 == Sym::StaffNote && p2->附点音符 == 0) {
            p2->附点音符 = 1;
        } else if (left1.符号类别 == Sym::StaffNote) {
            grid().at(x - 1, row, n).附点音符 = 1;
        } else if (left1.符号类别 == 0 && p2 && p2->符号类别 == Sym::StaffNote && p2->附点音符 == 1) {
            p2->附点音符 = 2;
        } else {
            return;
        }
        // A dot that found its note is emptied, since the note now carries it.
        dot.符号类别 = 0;
    }

    ItemReader& in_;
    std::string_view path_;
    SettingsArray& s_ = settings();
    ScoreTables& t_ = tables();
    ScoreHeader& h_ = scoreHeader();
    int voices_ = 1;
    int lastLine_ = 0;
    int line_ = 0;    // the line whose key is being gathered
    int sharps_ = 0;  // sharps minus flats
    int clef_ = 0;
};

}  // namespace

bool IsOldStaffBytes(std::string_view bytes)
{
    ItemReader in(bytes);
    try {
        // Only the first item is read; an item error means the bytes are not an old staff file,
        // not that the test failed.
        return !in.atEnd() && in.next().text == OldStaffVersionText;
    } catch (const ItemError&) {
        return false;
    }
}

int IsOldStaffFile(const std::string& path)
{
    QFile file;
    if (!openRegularFile(path, file))
        return 0;
    // Only the first 64 bytes are tested, so the version item must lie within them.
    QByteArray head = file.read(64);
    return IsOldStaffBytes(std::string_view(head.constData(), static_cast<std::size_t>(head.size()))) ? 1 : 0;
}

int MapOldNoteCode(int code)
{
    switch (code) {
    // Codes -1, -2, -3, -5, -6 and 20 all become staff notes; every other code passes through
    // unchanged.
    case -1: case -2: case -3: case -5: case -6: case 20: return Sym::StaffNote;
    default: return code;
    }
}

int MapOldBeamMark(int code)
{
    switch (code) {
    // The same 1, 3, 2 scheme as ConvertOldGroupedNote: -5 and 1 give 1, -2 and 2 give 3, and -3
    // and 3 give 2.
    case -2: return 3;
    case -3: return 2;
    case -5: return 1;
    case 1: return 1;
    case 2: return 3;
    case 3: return 2;
    default: return 0;
    }
}

int MapOldStemCode(int code)
{
    switch (code) {
    case -1: case 1: case 2: case 3: return 1;
    default: return 0;
    }
}

ScoreFileResult ReadOldStaffBytes(std::string_view bytes, std::string_view path)
{
    ItemReader in(bytes);
    try {
        // The version test runs before SavedForImport is built, so bytes of any other kind change
        // nothing.
        if (in.atEnd() || in.next().text != OldStaffVersionText)
            return ScoreFileResult::failure("不是旧版五线谱文件（daz#2.5）。");
    } catch (const ItemError&) {
        return ScoreFileResult::failure("不是旧版五线谱文件（daz#2.5）。");
    }
    // Taken after the version check and before any change; each failure branch below restores it.
    SavedForImport saved;
    try {
        OldStaffReader(in, path).read();
        // The refit runs after the whole file is read; an empty service keeps the old width, and a
        // non-empty reason undoes the import.
        if (const auto& refit = layoutRefitServices().adaptOldStaffLayout)
            if (std::string why = refit(); !why.empty())
                throw RefitRefused(why);
        return ScoreFileResult::success();
    } catch (const RefitRefused& e) {
        saved.restore();
        return ScoreFileResult::failure(std::string("旧版五线谱无法重排为现在的行宽：") + e.what());
    } catch (const std::bad_alloc&) {
        saved.restore();
        return ScoreFileResult::failure("内存不足，无法打开旧版五线谱文件。");
    } catch (const std::exception& e) {
        saved.restore();
        return ScoreFileResult::failure(std::string("旧版五线谱文件已损坏，无法转换。") + e.what());
    }
}

ScoreFileResult ReadOldStaffFile(const std::string& path)
{
    std::string why;
    const std::optional<std::string> bytes = ReadScoreFileBytes(path, why);
    if (!bytes)
        return ScoreFileResult::failure(why);
    return ReadOldStaffBytes(*bytes, path);
}

std::string OldStaffConvertedPath(const std::string& path)
{
    // One past the last '/' or '\\', or 0 when the path has neither.
    const std::size_t nameStart = path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1;
    const std::size_t dot = path.rfind('.');
    // For example, "dir/song.daz" becomes "dir/songTolvik.daz", while "dir/.hidden" and
    // "dir.x/song" have no usable dot and become "dir/.hiddenTolvik.mus" and
    // "dir.x/songTolvik.mus".
    if (dot == std::string::npos || dot < nameStart || dot == nameStart)
        return path + "Tolvik.mus";
    return path.substr(0, dot) + "Tolvik" + path.substr(dot);
}

}  // namespace sonorel
