// Writing the process's score as a score file of the current version.

#include <algorithm>
#include <utility>
#include <vector>
#include <bit>
#include <cstdint>
#include <sys/stat.h>

#include "model/layout_metrics.h"
#include "model/line_text_layout.h"
#include "model/midi_output.h"
#include "model/score_file.h"
#include "model/score_file_format.h"
#include "model/score_file_items.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/text_helpers.h"
#include "model/zero_bytes.h"
#include "platform/file_places.h"
#include "platform/message_box.h"

namespace sonorel {
namespace {

namespace L = ScoreFileLimits;

// Serializes the process-wide settings, tables, header and grid into one byte string, section by
// section, in a fixed order. A reader depends on that order, so a change to any section's item
// order changes the file format.
class ScoreWriter {
public:
    // Each section is appended to the same ItemWriter, and take() hands over the finished bytes.
    // Calling the write steps in a different order yields a different file, so the order here is
    // the format.
    std::string write()
    {
        // Room for the tables and the line texts; the cells grow it as needed
        // (most scores take a few kilobytes, and a block much larger than the
        // file is only cost).
        w_.reserve(2048 + 32 * static_cast<std::size_t>(std::max(lastLine_ + 1, 0)));
        // The version text comes first, so it is the first item of every file this writes.
        w_.string(currentScoreFileVersion.text).end();
        w_.string(h_.midiWorkName).string(h_.midiCopyright).string(h_.midiExtraInfo).end();
        writeHeader();
        writePageValues();
        writeLayoutBlock();
        writeVoiceBlocks();
        writeSectionTable();
        writeLineTable();
        writePansAndTexts();
        writeCells();
        return w_.take();
    }

private:
    void writeHeader()
    {
        // The voice count is stored as a single, not a whole. It is the same count that bounds the
        // voice blocks written later.
        w_.single(static_cast<float>(voices_));
        for (int index : {S::layoutCentreValue, S::tempo, S::octaveShift, S::beatsPerBar, S::beatUnit,
                          S::lastLineIndex})
            w_.single(s_[index]);
        w_.string(h_.composer).string(h_.lyricist).string(h_.reservedCreditText).string(h_.scoreTitle);
        // The layout values written here appear again, in the same order, at the start of
        // writePageValues.
        w_.whole(h_.groupBarLinesJoined)
            .whole(g_.lastColumn())
            .whole(g_.firstNoteColumn())
            .single(h_.columnStep)
            .whole(h_.reservedLayoutD)
            .whole(g_.firstColumn())
            .whole(h_.lineWidth);
        // A fixed number of zero wholes, L::zeroItems of them, sit between the line width and the
        // import flag.
        for (int i = 0; i < L::zeroItems; ++i)
            w_.whole(0);
        w_.whole(h_.fromMidiImport).end();
    }

    void writePageValues()
    {
        w_.whole(g_.lastColumn())
            .whole(g_.firstNoteColumn())
            .single(h_.columnStep)
            .single(h_.columnStepBase)
            .whole(h_.reservedLayoutD)
            .whole(g_.firstColumn())
            .whole(h_.lineWidth)
            .whole(h_.reservedLayoutA)
            .whole(h_.lineWidthBase)
            .whole(h_.pageLeftMargin2)
            .whole(h_.pageHeight)
            .whole(h_.pageWidth)
            .string(h_.reservedLayoutText)
            .whole(h_.reservedLayoutB)
            .whole(h_.pageTopMargin)
            .whole(h_.reservedLayoutC)
            .string(h_.pageOrientation)
            .whole(h_.pageLeftMargin)
            .end();
    }

    void writeLayoutBlock()
    {
        // Each layout value is paired with the instrument mark at the same index, written
        // alternately rather than as two runs.
        for (int k = 0; k < L::layoutValueCount; ++k) {
            w_.single(s_[S::scoreStyleValues + k]).end();
            w_.string(t_.instrumentMarks[k]).end();
        }
        w_.whole(StoredFirstLineIndent()).end();
        if (h_.backgroundPicture.empty())
            w_.empty().end();
        else
            w_.string(h_.backgroundPicture).end();
        for (int slot = 1; slot <= L::storedFontSlots; ++slot) {
            const FontSlot& f = h_.font(slot);
            w_.string(f.name).end();
            // Font slot 4 stores its size as an even-rounded whole; every other slot stores the
            // size as a single.
            if (slot == 4)
                w_.whole(roundEven(f.size)).end();
            else
                w_.single(f.size).end();
            w_.whole(f.bold).end();
        }
    }

    void writeVoiceBlocks()
    {
        // The loop runs from 0 through voices_ inclusive, so voices_ = 4 writes five blocks of
        // seven items: six singles and one notation kind.
        for (int v = 0; v <= voices_; ++v) {
            for (float value : {s_.voiceProgram(v), s_.voiceVolume(v), s_.scoreBeatVelocity(v), s_.voiceStyle(v),
                                s_.voicePercussion(v), s_.voiceGrouping(v)})
                w_.single(value).end();
            w_.whole(t_.notationKind(v)).end();
        }
    }

    void writeSectionTable()
    {
        // Looked at read-only first: the table stores only the records a score uses.
        const auto& stored = t_.sections;
        auto inUse = [&](int n) { return stored[n].v[0] == 1; };
        // When the top record is in use, the scan covers every record up to it. Otherwise it stops
        // at the last stored one. For example, with lastStored() = 7 and record maxSectionRecord
        // unused, records 0..7 are scanned.
        const int last = inUse(L::maxSectionRecord) ? L::maxSectionRecord
                                                    : std::min(stored.lastStored(), L::maxSectionRecord);
        int count = 0;
        for (int n = 0; n <= last; ++n)
            count += inUse(n) ? 1 : 0;
        // The count of records in use comes before the records themselves, so the reader knows how
        // many index-plus-body groups follow.
        w_.whole(count).end();
        for (int n = 0; n <= last; ++n) {
            if (!inUse(n))
                continue;
            SectionRecord& r = t_.sections[n];
            w_.whole(n).end();
            w_.whole(r.inUse()).whole(r.beatsPerBar()).whole(r.beatUnit()).whole(r.tempo()).whole(r.octaveShift()).end();
            for (int l = 0; l < L::voiceSlots; ++l) {
                for (std::int32_t value : {r.beatVelocity(l), r.voiceProgram(l), r.voiceStyle(l),
                                           r.voicePercussion(l), r.voiceVolume(l), r.voiceGrouping(l)})
                    w_.whole(value).end();
                // Drum keys, one per row from DrumMap::lowRow to highRow, are written only for
                // voice slots whose percussion value is exactly 1.
                if (r.voicePercussion(l) == 1)
                    for (int row = DrumMap::lowRow; row <= DrumMap::highRow; ++row) {
                        w_.whole(r.drumKey(row, l));
                        w_.endOpen();
                    }
            }
        }
    }

    void writeLineTable()
    {
        // Lines past the table's upper index are never read, even when lastLine_ is larger.
        int last = std::min(lastLine_, decltype(t_.lines)::high);
        int flagged = 0;
        for (int line = 0; line <= last; ++line)
            flagged += t_.lines[line].hasProperties == 1;
        // With no flagged lines, an empty item is written in place of a count of 0.
        if (flagged == 0)
            w_.empty().end();
        else
            w_.whole(flagged).end();
        for (int line = 0; line <= last; ++line) {
            const LineRecord& r = t_.lines[line];
            if (r.hasProperties != 1)
                continue;
            w_.whole(line).end();
            // spare20 is written as its 32-bit pattern through bit_cast, not as a converted
            // number.
            for (std::int32_t value : {r.staffCount, r.staffIndex, r.lineGrouping, r.ownGrouping, r.height,
                                       std::bit_cast<std::int32_t>(r.spare20), r.extraHeight, r.hidden})
                w_.whole(value).end();
        }
    }

    void writePansAndTexts()
    {
        // The number of pans is fixed by L::panCount and does not follow voices_.
        for (int v = 0; v < L::panCount; ++v)
            w_.single(s_.voicePan(v)).end();
        // One lyric string is written per line from 0 through lastLine_, empty ones included. When
        // lastLine_ is -1, none are written.
        for (int line = 0; line <= lastLine_; ++line)
            w_.string(t_.lineLyrics[line]).end();
    }

    // Every cell with a type, rows varying fastest. Column LastColumn is kept
    // too: notes may stand there, and readers take any column of the grid.
    // Each line is scanned in storage order (columns fastest), and what it
    // holds is then written in file order.
    void writeCells()
    {
        int last = std::min(lastLine_, g_.upperLine());
        const int first = g_.firstColumn(), width = g_.lastColumn() - first + 1;
        std::vector<std::pair<int, int>> used;  // (column, row)
        const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(ScoreCell);
        for (int line = 0; line <= last; ++line) {
            // Rows never handed out for writing are empty (all zero bytes).
            const std::uint64_t rows = g_.rowsTouched(line);
            // rowsTouched is a bit set of rows. A line with no bits set has no cells to write.
            if (rows == 0)
                continue;
            used.clear();
            for (int row = Row::ElementFirst; row <= Row::Structure; ++row) {
                if (!ScoreGrid::holdsRow(rows, row))
                    continue;
                // Because the row's cells are contiguous, AllZeroBytes can reject a whole empty
                // row with one test before the per-cell scan.
                const ScoreCell* cells = &g_.at(first, row, line);  // the row's columns lie side by side
                if (AllZeroBytes(cells, rowBytes))
                    continue;  // most rows of a line are wholly empty (all zero bytes)
                for (int k = 0; k < width; ++k)
                    if (cells[k].符号类别 != 0)
                        used.emplace_back(first + k, row);
            }
            // Sorting the (column, row) pairs turns the row-by-row scan into column order, with
            // rows varying fastest. For example, (5,3), (4,7), (5,1) becomes (4,7), (5,1), (5,3).
            std::sort(used.begin(), used.end());
            for (const auto& [column, row] : used) {
                const ScoreCell& c = g_.at(column, row, line);
                // Each cell record is six wholes, then its text, then ten more wholes, and one end
                // marks the record's close.
                w_.wholes({column, row, c.yingl, c.音符头, c.符号类别, line});
                w_.string(c.文本串.str());
                w_.wholes({c.升降记号, c.附点音符, c.增减时线, c.共组合标, c.共旋律号, c.高低音点, c.共颠倒标,
                           c.beamLevel, c.crossStaff, c.curveFlags});
                w_.end();
            }
        }
    }

    ItemWriter w_;
    // These references bind to the process-wide objects, so the writer reads live state in place
    // and copies none of it.
    SettingsArray& s_ = settings();
    ScoreTables& t_ = tables();
    const ScoreHeader& h_ = scoreHeader();
    const ScoreGrid& g_ = grid();
    // Loop bounds the file records in its header, so a reader finds as many blocks.
    int voices_ = s_.voices();
    // The stored last line index is clamped to the range from -1 to ScoreGrid::maxUpperLine - 17.
    // A negative or missing index becomes -1, which makes every per-line loop run zero times.
    int lastLine_ = static_cast<int>(std::clamp<long long>(s_.whole(S::lastLineIndex), -1, ScoreGrid::maxUpperLine - 17));
};

}  // namespace

// The scope object lives until the writer returns, so every layout value read during the write is
// the unzoomed one.
std::string WriteScoreBytes()
{
    // A file holds the unzoomed layout whatever the screen's zoom.
    UnzoomedLayoutScope unzoomed;
    return ScoreWriter().write();
}

ScoreFileResult SaveScoreFile(const std::string& path, FileAccess access)
{
    ScoreHeader& h = scoreHeader();
    const std::string title = TitleFromPath(path);
    const std::string titleBefore = h.scoreTitle;
    // The user is asked only when the score has no title and the file's title is not "temp". The
    // title changes only on a yes answer.
    if (h.scoreTitle.empty() && title != "temp")
        if (AskYesNoCancel("是否需要将文件名设置为曲名？", "取名同步") == BoxAnswer::yes)
            h.scoreTitle = title;

    std::string error;
    struct stat before{};
    // The existence check happens before the write, so the failure message can say the earlier
    // file was left unchanged only when there was one.
    const bool existed = ::stat(path.c_str(), &before) == 0;
    // The bytes are produced inside the call, so a title just taken from the path is already part
    // of what gets written.
    if (!writeFileAtomically(path, WriteScoreBytes(), &error, nullptr, FileKind::usersFile, access)) {
        h.scoreTitle = titleBefore;  // the title goes with the file only once it is written
        return ScoreFileResult::failure("保存文件失败：" + path + "（" + error + "）。" +
                                        (existed ? "原来的文件没有改动。" : std::string()));
    }
    return ScoreFileResult::success();
}

}  // namespace sonorel
