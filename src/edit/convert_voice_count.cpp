#include "edit/convert_voice_count.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "edit/bar_line_setup.h"
#include "edit/block_edit.h"
#include "edit/line_count.h"
#include "edit/line_maps.h"
#include "edit/set_up_voices.h"
#include "model/cell_ops.h"
#include "model/key_cells.h"
#include "model/key_clef.h"
#include "model/layout_metrics.h"
#include "model/modified_mark.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/toolbar_model.h"
#include "model/undo_rings.h"
#include "model/view_hooks.h"

namespace sonorel {
namespace {

// Writes a key cell (type, key or clef code, sharps or flats) into an added
// line, counting the cell when it was empty.
void writeKeyCell(ScoreGrid& g, int column, int row, int line, const ScoreCell& key)
{
    ScoreCell* to = g.find(column, row, line);
    ScoreCell* counter = g.find(column, Row::Counter, line);
    if (!to || !counter)
        return;
    if (to->符号类别 == 0)
        counter->符号类别 += 1;
    to->符号类别 = Sym::Key;
    to->音符头 = key.音符头;
    to->升降记号 = key.升降记号;
}

// Whether a voice's lines are staff lines, as IsStaffLine reads them once
// the voice is in the score.
bool isStaffVoice(int voice)
{
    return tables().notationKind(voice) != 1;
}

// What the added lines of the other kind than voice 0 read as their key,
// taken from the old score before anything moves. A system is numbered by
// its index k; its old lines are o * k .. o * k + o - 1.
class OtherKindKeys {
public:
    OtherKindKeys(const ScoreGrid& g, int o, int systems) : g_(g), o_(o)
    {
        // A percussion staff's key cell need not show the key.
        for (int v = o - 1; v >= 0; --v)
            if (!isStaffVoice(v))
                numberedVoice_ = v;
            else if (!IsPercussionClef(lineKey(v).音符头))
                staffVoice_ = v;
        if (isStaffVoice(0)) {
            // Voice 0 is a staff: each system's key signature is its own,
            // that of the first staff that is no drum staff.
            const int keyVoice = std::max(staffVoice_, 0);
            for (int k = 0; k < systems; ++k) {
                const ScoreCell& key = lineKey(o * k + keyVoice);
                counts_.push_back(key.符号类别 == Sym::Key ? key.升降记号 : 0);
            }
            return;
        }
        // Voice 0 is numbered: its key carries from line to line, as note
        // entry and playback read it (1=C until a key symbol says otherwise).
        // A staff line shows the key in force at its first note, a key
        // change in the note's own column included; a line without notes,
        // the one in force at FirstNoteColumn.
        int keyCode = 2;
        for (int k = 0; k < systems; ++k) {
            const int line = o * k;
            int atStart = -1, atFirstNote = -1;
            for (int c = g.firstColumn(); c <= g.lastColumn(); ++c) {
                if (g.get(c, Row::Counter, line).符号类别 != 0) {
                    bool note = false;
                    for (int r = Row::ElementFirst; r <= Row::ElementLast; ++r) {
                        const ScoreCell& cell = g.get(c, r, line);
                        if (cell.符号类别 == Sym::Key)
                            keyCode = cell.音符头;
                        note = note || cell.符号类别 == Sym::JianpuNote;
                    }
                    if (note && atFirstNote < 0)
                        atFirstNote = keyCode;
                }
                if (c == g.firstNoteColumn())
                    atStart = keyCode;
            }
            if (atFirstNote >= 0)
                atStart = atFirstNote;
            counts_.push_back(KeyCodeToMidiSharps(atStart < 0 ? keyCode : atStart).value_or(0));
        }
    }

    // The key signature of an added staff line of system k: that of the
    // system's own staff voice when it has one, else the numbered key in force.
    int staffCount(int k) const
    {
        if (staffVoice_ >= 0)
            if (const ScoreCell& key = lineKey(o_ * k + staffVoice_); key.符号类别 == Sym::Key)
                return key.升降记号;
        return counts_[static_cast<std::size_t>(k)];
    }

    // The old line whose key cells an added numbered line of system k copies
    // (a numbered voice of the system), or -1 when there is none.
    int numberedSource(int k) const { return numberedVoice_ >= 0 ? o_ * k + numberedVoice_ : -1; }

    // The key code an added numbered line of system k holds when no numbered
    // voice gives it one: that of the staff key signature, on the first
    // system and where the signature changes; empty elsewhere (the key
    // carries from the line before).
    std::optional<int> numberedKeyCode(int k) const
    {
        const int count = counts_[static_cast<std::size_t>(k)];
        if (k > 0 && count == counts_[static_cast<std::size_t>(k - 1)])
            return std::nullopt;
        return MidiSharpsToKeyCode(count);
    }

private:
    const ScoreCell& lineKey(int line) const { return g_.get(g_.firstColumn(), Row::KeyCell, line); }

    const ScoreGrid& g_;
    int o_;
    int staffVoice_ = -1, numberedVoice_ = -1;  // the first old voice of each kind
    std::vector<int> counts_;                   // per system: the key signature in force
};

// Gives added line t (voice w, system k) of the other kind than voice 0 its
// key: a staff line its voice's clef and the key signature in force; a
// numbered line the key cells of a numbered voice of the system, or else 1=X
// of the staff key where numbered lines hold it.
void writeOtherKindKey(ScoreGrid& fresh, const ScoreGrid& g, const OtherKindKeys& keys, int k, int t, int w)
{
    const int first = g.firstColumn();
    if (isStaffVoice(w)) {
        ScoreCell key;
        key.音符头 = static_cast<std::uint8_t>(tables().voiceClefs[w] & 0xFF);
        key.升降记号 = static_cast<std::int16_t>(keys.staffCount(k));
        writeKeyCell(fresh, first, Row::KeyCell, t, key);
        return;
    }
    if (const int source = keys.numberedSource(k); source >= 0) {
        for (int c = first; c <= g.lastColumn(); ++c)
            if (g.get(c, Row::Counter, source).符号类别 != 0)
                for (int r = BlockBuffer::firstRow; r <= BlockBuffer::lastRow; ++r)
                    if (const ScoreCell& kept = g.get(c, r, source); kept.符号类别 == Sym::Key)
                        writeKeyCell(fresh, c, r, t, kept);
        return;
    }
    if (const auto keyCode = keys.numberedKeyCode(k)) {
        ScoreCell key;
        key.音符头 = static_cast<std::uint8_t>(*keyCode);
        writeKeyCell(fresh, first, Row::KeyCell, t, key);
    }
}

}  // namespace

bool ConvertVoiceCount(double oldCount, int newCount)
{
    SettingsArray& s = settings();
    ScoreGrid& g = grid();
    const int o = static_cast<int>(std::lround(oldCount));
    const int n = newCount;
    if (o < 1 || n <= o || n > 16)
        return false;
    const int L = std::max(0, LastLineIndex());
    const int systems = L / o + 1;
    const int newLast = n * systems - 1;
    if (newLast > MaxLastLineIndex) {
        ShowStatusText("转换到 " + std::to_string(n) + " 个声部需要 " + std::to_string(newLast + 1) +
                       " 行，超过了乐谱最多的 " + std::to_string(MaxLastLineIndex + 1) + " 行，乐谱没有改变。");
        return false;
    }
    // The cells move into a fresh grid of the new size (its pages are
    // cleared lazily), so nothing is moved twice or copied in place.
    // Sized for the line count after the trim below (whole blocks of 16 lines),
    // so the trim never has to grow it again.
    const int blockLast = (newLast / 16 + 1) * 16 - 1;
    ScoreGrid fresh;
    if (!fresh.allocate(g.firstColumn(), g.lastColumn(), blockLast + 17)) {
        ShowStatusText("内存不足，无法转换声部，乐谱没有改变。");
        return false;
    }
    fresh.setFirstNoteColumn(g.firstNoteColumn());
    // The spare lines before the score stay as they are.
    const std::size_t lineCells = static_cast<std::size_t>(g.columnCount()) * ScoreGrid::rowCount;
    for (int l = ScoreGrid::lowLine; l < 0; ++l) {
        std::memcpy(static_cast<void*>(&fresh.at(g.lowColumn(), ScoreGrid::lowRow, l)),
                    &g.at(g.lowColumn(), ScoreGrid::lowRow, l), lineCells * sizeof(ScoreCell));
        fresh.touchLine(l);  // every row of the line came over
    }
    RequestVerticalScroll(-1, newLast + 1);
    CreateUndoPool();

    // An added voice of voice 0's kind takes voice 0's key cells; one of the
    // other kind takes the key as its own kind holds it.
    bool likeVoice0[16] = {};
    bool otherKind = false;
    for (int w = o; w < n; ++w) {
        likeVoice0[w] = isStaffVoice(w) == isStaffVoice(0);
        otherKind = otherKind || !likeVoice0[w];
    }
    std::optional<OtherKindKeys> otherKeys;
    if (otherKind)
        otherKeys.emplace(g, o, systems);

    auto& texts = tables().lineLyrics;
    auto& records = tables().lines;
    for (int k = systems - 1; k >= 0; --k) {
        const int firstAdded = n * k + o, lastAdded = n * k + n - 1;
        if (otherKind)
            for (int t = firstAdded; t <= lastAdded; ++t)
                if (const int w = t - n * k; !likeVoice0[w])
                    writeOtherKindKey(fresh, g, *otherKeys, k, t, w);
        for (int source = o * k + o - 1; source >= o * k; --source) {
            const int v = source - o * k;
            const int d = n * k + v;
            for (int c = g.lastColumn(); c >= g.firstColumn(); --c) {
                if (g.get(c, Row::Counter, source).符号类别 == 0)
                    continue;
                // The system's bar-line marks go to the added lines too.
                if (v == o - 1)
                    if (const ScoreCell& mark = g.get(c, Row::Structure, source); mark.符号类别 != 0)
                        for (int t = firstAdded; t <= lastAdded; ++t) {
                            CopyStoredFields(fresh.at(c, Row::Structure, t), mark);
                            fresh.at(c, Row::Counter, t).符号类别 += 1;
                        }
                for (int r = BlockBuffer::firstRow; r <= BlockBuffer::lastRow; ++r) {
                    const ScoreCell& kept = g.get(c, r, source);
                    if (kept.符号类别 == 0)
                        continue;
                    // Each voice keeps its own key cell; added voices of
                    // its kind take voice 0's.
                    if (kept.符号类别 == Sym::Key && v == 0)
                        for (int t = firstAdded; t <= lastAdded; ++t)
                            if (likeVoice0[t - n * k])
                                writeKeyCell(fresh, c, r, t, kept);
                    CopyStoredFields(fresh.at(c, r, d), kept);
                }
            }
            if (d != source) {
                texts[d] = texts[source];
                texts[source].clear();
                if (records.contains(d) && records.contains(source)) {
                    records[d] = records[source];
                    records[source] = LineRecord{};
                }
            }
        }
    }
    g.swap(fresh);

    s[S::voicesPerSystem] = static_cast<float>(n);
    SetLastLineIndex(newLast);
    callService(setUpVoicesHooks().markVoiceCount);
    if (n == 16)
        ApplyPercussionDefault(n);
    setDocumentModified(true);
    if (s.isOne(S::copyMarksShown)) {
        s[S::copyMarksShown] = 0;
        ClearColumnSelection();
    }
    TrimLineCount();
    // Every line is laid out afresh: the moved line records keep their own
    // extra height, and the added lines get the line spacing.
    BuildLineMaps();
    CalcLineExtents();
    RequestRedraw();
    return true;
}

}  // namespace sonorel
