// Reading a score file into the process's score.

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "model/view_hooks.h"
#include "model/background_picture.h"
#include "model/cell_ops.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/old_score_versions.h"
#include "model/process_state.h"
#include "model/score_file.h"
#include "model/score_file_format.h"
#include "model/score_file_items.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/score_value_ranges.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/text_helpers.h"
#include "platform/file_places.h"
#include "platform/text_codec.h"

namespace sonorel {
namespace {

namespace L = ScoreFileLimits;

const ScoreFileVersion* findVersion(std::string_view text)
{
    // The first item must match a table entry's text exactly; anything else gives null.
    for (const auto& v : scoreFileVersions)
        if (v.text == text)
            return &v;
    return nullptr;
}

// The score as it was before a read, put back when the read fails. Small
// parts are copied whole; records of the large tables are kept as the reader
// first changes them, so a read costs no copy of the whole tables.
class SavedScore {
public:
    // The record, after keeping what it held.
    SectionRecord& section(long long n) { return keep(sections_, sonorel::tables().sections, n); }
    // Like section(), the line and lyric records are kept as they were before being returned for
    // change.
    LineRecord& line(long long n) { return keep(lines_, sonorel::tables().lines, n); }
    std::string& lyrics(long long n) { return keep(lyrics_, sonorel::tables().lineLyrics, n); }

    // The grid before it is dimensioned afresh: moved aside whole (no copy),
    // while the reader gets fresh, lazily zeroed storage.
    void keepGrid() { grid_.emplace(std::move(sonorel::grid())); }

    // The grid goes back only if keepGrid ran. The small parts are copied back whole, and then the
    // kept records are written back.
    void restore()
    {
        if (grid_)
            sonorel::grid() = std::move(*grid_);
        sonorel::settings() = settings_;
        scoreHeader() = std::move(header_);
        ScoreTables& t = sonorel::tables();
        t.instrumentMarks = std::move(instrumentMarks_);
        t.savedLayoutValues = savedLayoutValues_;
        t.voiceKinds = voiceKinds_;
        restoreKept(sections_, t.sections);
        restoreKept(lines_, t.lines);
        restoreKept(lyrics_, t.lineLyrics);
    }

private:
    template <class T, class Table>
    static T& keep(std::vector<std::pair<long long, T>>& kept, Table& table, long long n)
    {
        // The record's old content is copied into `kept` before the reference is handed out, so
        // the reader's changes go straight into the live table. Asking for the same record twice
        // adds a second entry.
        T& record = table[n];
        kept.emplace_back(n, record);
        return record;
    }
    // Latest first, so a record changed twice ends with what it held first.
    template <class T, class Table>
    static void restoreKept(std::vector<std::pair<long long, T>>& kept, Table& table)
    {
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            table[it->first] = std::move(it->second);
    }

    // Stays empty until dimensionGrid runs, so a failure before that leaves the live grid
    // untouched.
    std::optional<ScoreGrid> grid_;
    // These copies are taken when SavedScore is constructed, which readScore does only after the
    // version check and before any reading.
    SettingsArray settings_ = sonorel::settings();
    ScoreHeader header_ = scoreHeader();
    decltype(ScoreTables::instrumentMarks) instrumentMarks_ = sonorel::tables().instrumentMarks;
    decltype(ScoreTables::savedLayoutValues) savedLayoutValues_ = sonorel::tables().savedLayoutValues;
    decltype(ScoreTables::voiceKinds) voiceKinds_ = sonorel::tables().voiceKinds;
    std::vector<std::pair<long long, SectionRecord>> sections_;
    std::vector<std::pair<long long, LineRecord>> lines_;
    std::vector<std::pair<long long, std::string>> lyrics_;
};

class ScoreReader {
public:
    // Reads the sections in file order straight into the live settings, tables and header through
    // s_, t_ and h_. Record changes to the large tables go through saved_ so that a failure can
    // put them back.
    ScoreReader(ItemReader& in, const ScoreFileVersion& version, SavedScore& saved, std::string_view path)
        : in_(in), v_(version), saved_(saved), path_(path)
    {
    }

    void read()
    {
        // Set before anything is read; SavedScore already holds the old value, so a failed read
        // restores it.
        s_[S::firstVisibleLine] = 0;
        readMidiTexts();
        readHeader();
        readPageValues();
        // The grid can only be sized after the header (lastLine_) and the page values (columns)
        // are read.
        dimensionGrid();
        if (v_.layoutBlock)
            readLayoutBlock();
        readVoiceBlocks();
        if (v_.sectionTable)
            readSectionTable();
        if (v_.lineTable)
            readLineTable();
        readPansAndTexts();
        // Cell lines continue until only blanks and line ends remain, so the count of cells is not
        // stored.
        while (!in_.atEnd())
            readCell();
    }

private:
    void readMidiTexts()
    {
        h_.midiWorkName = in_.readString();
        h_.midiCopyright = in_.readString();
        h_.midiExtraInfo = in_.readString();
        // The dialog copies start equal to the stored MIDI texts.
        h_.midiDialogWorkName = h_.midiWorkName;
        h_.midiDialogCopyright = h_.midiCopyright;
        h_.midiDialogExtraInfo = h_.midiExtraInfo;
    }

    void readHeader()
    {
        // The voice count and last line read here govern the loop over per-voice blocks, the
        // number of per-line texts and the grid height.
        const HeaderCounts counts = ReadHeaderSettings(in_, s_);
        voices_ = counts.voices;
        lastLine_ = counts.lastLine;
        h_.composer = in_.readString();
        h_.lyricist = in_.readString();
        h_.reservedCreditText = in_.readString();
        h_.scoreTitle = in_.readString();
        h_.groupBarLinesJoined = in_.readLong("小节线连接方式");
        // The 14 items 13..26 are taken without any check on their content.
        for (int i = 13; i <= 26; ++i)  // repeated in the page values, or always 0
            in_.next();
        h_.fromMidiImport = in_.readLong("MIDI 导入标记");
    }

    void readPageValues()
    {
        // Without page values, the grid's current columns stay. Version 2.0 replaces the last
        // column with Jianpu20LastColumn.
        firstColumn_ = g().firstColumn();
        lastColumn_ = g().lastColumn();
        firstNoteColumn_ = g().firstNoteColumn();
        if (v_.number == 20)  // refitted to today's width once read
            lastColumn_ = Jianpu20LastColumn;
        // The column check below is skipped too, since the current grid's columns are kept.
        if (!v_.pageValues)
            return;
        // Each read must follow the file's item order exactly; a different order would shift every
        // later value.
        lastColumn_ = in_.readLong("行尾列号");
        firstNoteColumn_ = in_.readLong("首音符列号");
        const ValueRange step = ScoreValueRange::columnStep;
        h_.columnStep = in_.readSingleWithin("列宽", step.low, step.high);
        h_.columnStepBase = in_.readSingleWithin("列宽", step.low, step.high);
        h_.reservedLayoutD = in_.readLong("版面值");
        firstColumn_ = in_.readLong("行首列号");
        h_.lineWidth = readPageValue("行宽");
        h_.reservedLayoutA = in_.readLong("版面值");
        h_.lineWidthBase = readPageValue("行宽");
        h_.pageLeftMargin2 = readPageValue("页边距");
        h_.pageHeight = readPageValue("页高");
        h_.pageWidth = readPageValue("页宽");
        h_.reservedLayoutText = in_.readString();
        h_.reservedLayoutB = in_.readLong("版面值");
        h_.pageTopMargin = readPageValue("页边距");
        h_.reservedLayoutC = in_.readLong("版面值");
        h_.pageOrientation = in_.readString();
        h_.pageLeftMargin = readPageValue("页边距");
        // Other code divides by LastColumn - FirstColumn: it must be at least 1.
        if (firstColumn_ < 2 || lastColumn_ <= firstColumn_ || lastColumn_ > ScoreGrid::maxLastColumn ||
            firstNoteColumn_ < firstColumn_ || firstNoteColumn_ > lastColumn_)
            in_.fail("列号不合理（行首 " + std::to_string(firstColumn_) + "，首音符 " +
                     std::to_string(firstNoteColumn_) + "，行尾 " + std::to_string(lastColumn_) + "）");
    }

    std::int32_t readPageValue(const char* what)
    {
        const ValueRange r = ScoreValueRange::pageTwips;
        // Every page measure is a whole number held to ScoreValueRange::pageTwips.
        return static_cast<std::int32_t>(in_.readWhole(what, r.low, r.high));
    }

    void dimensionGrid()
    {
        // The old grid is moved aside before allocation, so restore() can bring it back if
        // anything later fails.
        saved_.keepGrid();
        // Room for lastLine_ + 17 lines is allocated. A false return means the size cannot be had,
        // and the read fails.
        if (!g().allocate(firstColumn_, lastColumn_, lastLine_ + 17))
            in_.fail("乐谱太大");
        g().setFirstNoteColumn(firstNoteColumn_);
    }

    void readLayoutBlock()
    {
        // There are 40 layout values, each followed by an instrument mark text. Values with a
        // known range are checked; the others may be any float.
        for (int k = 0; k < L::layoutValueCount; ++k) {
            int index = S::scoreStyleValues + k;
            const std::optional<ValueRange> range = LayoutValueRange(index);
            float value =
                range ? in_.readSingleWithin("版面值", range->low, range->high) : in_.readSingle("版面值");
            // The saved copy takes every value, including the three that the settings skip.
            t_.savedLayoutValues[index] = value;
            // The page offsets and the note spacing come back through the layout window.
            if (index != S::pageOffsetY && index != S::pageOffsetX && index != S::noteSpacingAdjust)
                s_[index] = value;
            t_.instrumentMarks[k] = in_.readString();
        }
        h_.firstLineIndent = in_.readLong("首行缩进");
        h_.backgroundPicture = in_.readString();
        // Font slots 1..8 come in order, with slot 4 missing from files whose version lacks
        // fontSlot4.
        for (int slot = 1; slot <= L::storedFontSlots; ++slot) {
            if (slot == 4 && !v_.fontSlot4)
                continue;
            FontSlot& f = h_.font(slot);
            f.name = in_.readString();
            f.size = readFontSize(slot);
            f.bold = in_.readLong("粗体标记");
        }
        // A slot 5 font named Qarsym is taken as Qarsymw1.
        if (h_.font(5).name == "Qarsym")
            h_.font(5).name = "Qarsymw1";
        // Version 4.0 files keep other values in font slots 6 to 8: the slots
        // get the default font at 9, 12 and 15 points instead.
        if (v_.number == 40)
            for (int slot = 6; slot <= 8; ++slot)
                h_.font(slot) = FontSlot{layoutMetrics().DefaultFontName, static_cast<float>(9 + 3 * (slot - 6)), 0};
    }

    float readFontSize(int slot)
    {
        // For version 4.0, slots 6..8 are read without a range, because those slots are
        // overwritten after reading.
        if (v_.number == 40 && slot >= 6)  // replaced once read: any number serves
            return in_.readSingle("字号");
        const ValueRange r = ScoreValueRange::fontSize;
        // Slot 4 holds a whole number; the other slots hold a Single. Both are held to the
        // font-size range.
        return slot == 4 ? static_cast<float>(in_.readWhole("字号", r.low, r.high))
                         : in_.readSingleWithin("字号", r.low, r.high);
    }

    void readVoiceBlocks()
    {
        // The start record is kept once, before the first voice changes it.
        SectionRecord* start = v_.voiceGrouping ? &saved_.section(0) : nullptr;
        // There are voices_ + 1 blocks, numbered 0 to voices_.
        for (int v = 0; v <= voices_; ++v) {
            s_.voiceProgram(v) = ReadWholeSetting(in_, "音色");
            s_.voiceVolume(v) = ReadWholeSetting(in_, "音量");
            s_.scoreBeatVelocity(v) = ReadWholeSetting(in_, "力度");
            s_.voiceStyle(v) = ReadWholeSetting(in_, "演奏方式");
            s_.voicePercussion(v) = ReadWholeSetting(in_, "打击乐标记");
            // In versions 3.0 and 3.1, a percussion voice is given style 1.
            if ((v_.number == 30 || v_.number == 31) && s_.voicePercussion(v) == 1.0f)
                s_.voiceStyle(v) = 1.0f;
            if (v_.voiceGrouping) {
                // The grouping is kept as read in the settings, and rounded to a whole number for
                // record 0. A refusal quotes the item as written.
                s_.voiceGrouping(v) = in_.readSingle("分组");
                start->voiceGrouping(v) = static_cast<std::int32_t>(
                    in_.wholeWithin(s_.voiceGrouping(v), "分组", INT32_MIN, INT32_MAX, in_.lastText()));
            }
            if (v_.notationKind)
                t_.setNotationKind(v, in_.readByte("记谱方式"));
        }
        if (!v_.sectionTable)
            FillStartSectionFromSettings(saved_.section(0));
    }

    // Record 0 holds the score's start and is always in force; any other
    // record counts only when it is marked in use. The writer keeps exactly
    // those, so a record the file marks otherwise is read past and dropped:
    // what is read never depends on what the table held before, and the
    // score writes back the same way however often it is read and saved.
    void readSectionTable()
    {
        // Up to maxSectionRecord + 1 records, one for each number from 0 to maxSectionRecord.
        long long count = in_.readWhole("段落设置数", 0, L::maxSectionRecord + 1);
        SectionRecord dropped;
        for (long long i = 0; i < count; ++i) {
            long long n = in_.readWhole("段落设置号", 0, L::maxSectionRecord);
            std::int32_t inUse = in_.readLong("段落设置");
            bool kept = n == 0 || inUse == 1;
            // A dropped record is read into a local record, so its items are consumed and the
            // reader stays in step with the file.
            SectionRecord& r = kept ? saved_.section(n) : dropped;
            // Kept records are marked in use, record 0 included, whatever the file says.
            r.inUse() = kept ? 1 : inUse;
            r.beatsPerBar() = in_.readLong("段落设置");
            r.beatUnit() = in_.readLong("段落设置");
            r.tempo() = in_.readLong("段落设置");
            r.octaveShift() = in_.readLong("段落设置");
            for (int l = 0; l < L::voiceSlots; ++l) {
                r.beatVelocity(l) = in_.readLong("段落设置");
                r.voiceProgram(l) = in_.readLong("段落设置");
                r.voiceStyle(l) = in_.readLong("段落设置");
                r.voicePercussion(l) = in_.readLong("段落设置");
                r.voiceVolume(l) = in_.readLong("段落设置");
                if ((v_.number == 30 || v_.number == 31) && r.voicePercussion(l) == 1)
                    r.voiceStyle(l) = 1;
                if (v_.sectionGrouping)
                    r.voiceGrouping(l) = in_.readLong("段落设置");
                // Drum keys follow only for slots whose percussion flag, read just above, is 1,
                // with one byte per staff row from DrumMap::lowRow to DrumMap::highRow.
                if (v_.drumKeys && r.voicePercussion(l) == 1)
                    for (int row = DrumMap::lowRow; row <= DrumMap::highRow; ++row)
                        r.drumKey(row, l) = in_.readByte("鼓键");
            }
        }
    }

    void readLineTable()
    {
        using Lines = decltype(t_.lines);
        // An empty count item means there are no line records.
        long long count = in_.readWholeOr("行设置数", 0, Lines::size, 0);
        for (long long i = 0; i < count; ++i) {
            // Each record is kept for restore before it is changed, and it is marked as having
            // properties.
            LineRecord& r = saved_.line(in_.readWhole("行号", Lines::low, Lines::high));
            r.hasProperties = 1;
            r.staffCount = in_.readLong("行设置");
            r.staffIndex = in_.readLong("行设置");
            r.lineGrouping = in_.readLong("行设置");
            r.ownGrouping = in_.readLong("行设置");
            r.height = in_.readLong("行设置");
            // The 32 bits read as a Long are taken as a float's bit pattern, not converted as a
            // number.
            r.spare20 = std::bit_cast<float>(in_.readLong("行设置"));
            r.extraHeight = in_.readLong("行设置");
            r.hidden = in_.readLong("行设置");
        }
    }

    void readPansAndTexts()
    {
        for (int v = 0; v < L::panCount; ++v)
            s_.voicePan(v) = ReadWholeSetting(in_, "声像");
        const bool markedLines = v_.number == 30 || v_.number == 31 || v_.number == 40;
        // One text per line, 0 to lastLine_; versions 3.0 to 4.0 have their line breaks
        // normalised.
        for (int line = 0; line <= lastLine_; ++line)
            saved_.lyrics(line) = markedLines ? NormaliseLines(in_.readString()) : in_.readString();
    }

    void readCell()
    {
        // Positions may be any 32-bit value here; g().find below decides whether they lie in the
        // grid.
        long long column = in_.readWhole("列号", INT32_MIN, INT32_MAX);
        long long row = in_.readWhole("行号", INT32_MIN, INT32_MAX);
        if (v_.number < 60)
            row = OldVersionRow(v_.number, static_cast<int>(std::clamp<long long>(row, INT32_MIN, INT32_MAX)));
        // Fields the version does not store keep the defaults of a fresh cell.
        ScoreCell c;
        c.yingl = in_.readByte("音高");
        c.音符头 = in_.readByte("音符头");
        c.符号类别 = in_.readInteger("符号类别");
        if (v_.number < 60)
            c.符号类别 = static_cast<std::int16_t>(OldVersionType(v_.number, c.符号类别));
        long long line = in_.readWhole("行号", INT32_MIN, INT32_MAX);
        // Items per cell line: 6 give the position, pitch, head and type; 7 add the text; 9 add
        // accidental and dot; 14 add the five duration and grouping fields; 17 add beam level,
        // cross-staff mark and curve flags.
        if (v_.cellItems > 6)
            c.文本串 = in_.readString();
        if (v_.cellItems > 7) {
            c.升降记号 = in_.readInteger("升降记号");
            c.附点音符 = in_.readByte("附点");
        }
        if (v_.cellItems > 9) {
            c.增减时线 = in_.readByte("时值");
            c.共组合标 = in_.readByte("连音组标记");
            c.共旋律号 = in_.readByte("旋律层");
            c.高低音点 = in_.readInteger("高低音点");
            c.共颠倒标 = in_.readByte("符干方向");
        }
        if (v_.cellItems > 14) {
            c.beamLevel = in_.readInteger("符杠高度");
            c.crossStaff = in_.readByte("跨行标记");
            c.curveFlags = in_.readByte("弧线标记");
        }
        ScoreCell* cell = g().find(column, row, line);
        // A cell outside the grid allocated by dimensionGrid fails the whole read.
        if (!cell)
            in_.fail("音符位置超出乐谱范围（列 " + std::to_string(column) + "，行 " + std::to_string(row) +
                     "，谱行 " + std::to_string(line) + "）");
        storeCell(*cell, c);

        if (!c.文本串.empty() && VersionCountsCurveIds(v_.number))
            if (const auto& readCurveTokens = scoreFileServices().readCurveTokens) {
                int id = readCurveTokens(static_cast<int>(column), static_cast<int>(row), static_cast<int>(line));
                h_.curveIdCounter = std::max(h_.curveIdCounter, id);
            }
        // A type that is not a structure mark, read on the structure row, moves to the row above
        // it, and the structure cell's type is cleared.
        if (row == Row::Structure && !IsStructureMark(c.符号类别)) {
            g().at(column, Row::Structure - 1, line).符号类别 = c.符号类别;
            cell->符号类别 = 0;
        }
        // The counter row's type is raised by one for each cell line read at that column and line.
        g().at(column, Row::Counter, line).符号类别 += 1;
        if (!VersionHoldsDurations(v_.number))
            convertOldCell(static_cast<int>(column), static_cast<int>(row), static_cast<int>(line), c);
    }

    // Cells of versions before 5.0: durations from their mark cells, beamed
    // notes, and the texts of text cells.
    void convertOldCell(int column, int row, int line, const ScoreCell& read)
    {
        // The duration code is converted first, then grouped notes, and only then, for text cells,
        // the text.
        ConvertOldDurationCode(column, row, line);
        ConvertOldGroupedNote(column, row, line);
        if (read.符号类别 != Sym::Text)
            return;
        ScoreCell& cell = g().at(column, row, line);
        cell.文本串 = ConvertOldTextCell(v_.number, cell.文本串.str(), cell.yingl);
        // From version 3.0 on, a converted text cell also sets the score's title from the file
        // name.
        if (v_.number >= 30)
            h_.scoreTitle = TitleFromPath(path_);
    }

    // The fields a cell line holds; the compile-pass fields stay.
    void storeCell(ScoreCell& d, const ScoreCell& c) const
    {
        // Only fields held by the file line are copied, so values the grid cell already holds in
        // other fields stay.
        d.yingl = c.yingl;
        d.音符头 = c.音符头;
        d.符号类别 = c.符号类别;
        d.文本串 = c.文本串;
        d.升降记号 = c.升降记号;
        d.附点音符 = c.附点音符;
        // Before 5.0 a duration came from a mark cell, which may stand before its note.
        if (!VersionHoldsDurations(v_.number))
            return;
        d.增减时线 = c.增减时线;
        d.共组合标 = c.共组合标;
        d.共旋律号 = c.共旋律号;
        d.高低音点 = c.高低音点;
        d.共颠倒标 = c.共颠倒标;
        // The last three fields are copied only for versions whose cell lines hold them.
        if (v_.cellItems > 14) {
            d.beamLevel = c.beamLevel;
            d.crossStaff = c.crossStaff;
            d.curveFlags = c.curveFlags;
        }
    }

    static ScoreGrid& g() { return grid(); }

    ItemReader& in_;
    const ScoreFileVersion& v_;
    SavedScore& saved_;
    std::string_view path_;
    SettingsArray& s_ = settings();
    ScoreTables& t_ = tables();
    ScoreHeader& h_ = scoreHeader();
    // Overwritten by readHeader before any block is read.
    int voices_ = 1;
    int lastLine_ = 0;
    int firstColumn_ = 0, lastColumn_ = 0, firstNoteColumn_ = 0;
};

// An old score that cannot be laid into today's lines.
struct RefitRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Why a file whose first item names no version is refused. Only a version
// text of this program's own kind points to a newer version; anything else,
// a program or picture file most often, is simply not a score, and only its
// printable characters are quoted.
std::string UnknownStartReason(std::string_view first)
{
    // The first item is cut to printable characters, at most 40.
    const std::string shown = printableGb18030(first, 40);
    // A newer version is assumed only when the first item starts with "jianpu" and passes
    // printable quoting unchanged.
    if (first.starts_with("jianpu") && shown.size() == first.size())
        return "是更新版本的乐谱文件（文件开头为“" + shown + "”），本程序无法打开。";
    if (shown.empty())
        return "不是乐谱文件。";
    return "不是乐谱文件（文件开头为“" + shown + "”）。";
}

// Reads the bytes into the score; the version read, or nothing on failure.
const ScoreFileVersion* readScore(std::string_view bytes, std::string_view path, ScoreFileResult& result)
{
    ItemReader in(bytes);
    // An empty or all-blank file is refused before any state is saved.
    if (in.atEnd()) {
        result = ScoreFileResult::failure("文件是空的，不是乐谱文件。");
        return nullptr;
    }
    // Left empty until the version is accepted, so refusals up to then have nothing to restore.
    std::optional<SavedScore> saved;
    try {
        Item first = in.next();
        const ScoreFileVersion* version = findVersion(first.text);
        if (!version) {
            result = ScoreFileResult::failure(UnknownStartReason(first.text));
            return nullptr;
        }
        if (!version->readable) {
            result = ScoreFileResult::failure("暂不支持打开“" + std::string(version->text) +
                                              "”版本的旧乐谱文件。");
            return nullptr;
        }
        saved.emplace();
        ScoreReader(in, *version, *saved, path).read();
        // Older versions that carry no per-voice notation kind give every voice this kind once
        // reading is done.
        if (version->voiceKindsBefore != 0)
            SetVoiceKinds(version->voiceKindsBefore);
        // A refusal from the version 2.0 refit is thrown, so the score is restored like any other
        // failure.
        if (version->number == 20)
            if (const auto& refit = layoutRefitServices().convertJianpu20Layout)
                if (std::string why = refit(); !why.empty())
                    throw RefitRefused(why);
        // The style the file's layout values name, before the zoom applies its rows.
        ApplyScoreLayoutStyle();
        // The file holds the unzoomed layout: a zoom, printing and saving go from it.
        UseScoreLayoutAsBase();
        result = ScoreFileResult::success();
        return version;
    } catch (const RefitRefused& e) {
        result = ScoreFileResult::failure(std::string("旧版乐谱无法重排为现在的行宽：") + e.what());
    } catch (const ItemError& e) {
        result = ScoreFileResult::failure(std::string("乐谱文件已损坏，无法打开。") + e.what());
    } catch (const std::bad_alloc&) {
        result = ScoreFileResult::failure("内存不足，无法打开乐谱文件。");
    } catch (const std::exception& e) {
        result = ScoreFileResult::failure(std::string("乐谱文件已损坏，无法打开。") + e.what());
    }
    // Every failure after the snapshot ends here, including refit and allocation failures, and
    // puts the score back.
    if (saved)
        saved->restore();
    return nullptr;
}

// The windows take over what was read.
void tellLoaded(const ScoreFileVersion& version)
{
    const ScoreFileServices& hooks = scoreFileServices();
    const StartupServices& drawing = startupServices();
    // The layout window, fonts and glyph cache are refreshed only when the file carried a layout
    // block.
    if (version.layoutBlock) {
        callService(hooks.restoreLayoutWindow);
        callService(hooks.validateFonts);
        callService(drawing.buildGlyphCache, 0);
    }
    RequestVerticalScroll(0, static_cast<int>(settings().whole(S::lastLineIndex)) + 1);
    callService(hooks.hideLayoutWindow);
    callService(hooks.applyWindowSettings);
    CalcLineExtents();
    callService(drawing.placeLineControls);
    const std::string& picture = scoreHeader().backgroundPicture;
    // A picture that is neither empty nor usable is not passed on, so the main window keeps its
    // current background.
    if (picture.empty() || IsUsableBackgroundPicture(picture))
        callService(hooks.showBackgroundPicture, picture);
}

}  // namespace

ScoreFileServices& scoreFileServices()
{
    return processState<ScoreFileServices>();
}

ScoreFileResult ReadScoreBytes(std::string_view bytes, std::string_view path)
{
    ScoreFileResult result;
    // The version read is not used here, and no window service is called.
    readScore(bytes, path, result);
    return result;
}

std::optional<std::string> ReadScoreFileBytes(const std::string& path, std::string& why)
{
    FileReadFault fault = FileReadFault::none;
    std::optional<std::string> bytes = readRegularFile(path, maxScoreFileBytes, &fault);
    // The reason is set only for a fault; with none, `why` is left as the caller passed it.
    switch (fault) {
    case FileReadFault::none: break;
    case FileReadFault::notRegularFile: why = "找不到文件或无法读取：" + path; break;
    case FileReadFault::tooLarge: why = "文件太大，不是乐谱文件：" + path; break;
    case FileReadFault::readFailed: why = "读取文件出错：" + path; break;
    case FileReadFault::outOfMemory: why = "内存不足，无法读取文件：" + path; break;
    }
    return bytes;
}

ScoreFileResult LoadScoreFile(const std::string& path)
{
    std::string why;
    const std::optional<std::string> bytes = ReadScoreFileBytes(path, why);
    // A file that cannot be read fails before the score is touched.
    if (!bytes)
        return ScoreFileResult::failure(why);
    ScoreFileResult result;
    // The windows are told only after a successful read; after a failure the score is already
    // restored.
    if (const ScoreFileVersion* version = readScore(*bytes, path, result))
        tellLoaded(*version);
    return result;
}

}  // namespace sonorel
