/*
 * Compiles the score grid into a CompiledScore: notes with keys, lengths, velocities and bar
 * positions, plus marks, settings sections, jump-table entries and filled rests. CompileRun walks
 * each voice's lines in turn (voice v takes lines v - 1, v - 1 + voices, and so on) column by
 * column over filled cells only. act() sends each cell to the note, dot, accidental, key,
 * articulation, octave and mark handlers, which share running state: bar position, octave base,
 * span flags, accidental memory and tie merging. The first restarting bar mark of a voice measures
 * the pickup, and the line is then rolled back and walked again. The kind decides the rest: the
 * MIDI-file pass times notes in fixed units and merges ties, the layout pass writes bar-emptiness
 * bytes into the grid, and playback can fill empty bars with whole rests.
 */
#include "playback/compile_pass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "marks/curve_token.h"
#include "marks/tuplet_notes.h"
#include "model/accidental_memory.h"
#include "model/cell_ops.h"
#include "model/jianpu_note_pitch.h"
#include "model/pitch.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "playback/channel_map.h"
#include "playback/fermata_hold.h"
#include "playback/measure_repeat.h"
#include "playback/section_settings.h"
#include "playback/tie_merge.h"

namespace sonorel {
namespace {

// Per-row state covers rows -5..49 (the walk uses -3..45).
constexpr int rowLow = -5, rowHigh = 49;
constexpr std::size_t rowCount = rowHigh - rowLow + 1;
// Index of a row in a PerRow array: row -5 maps to 0, row -3 to 2 and row 45 to 50, within
// rowCount (55).
constexpr std::size_t ri(int row) { return static_cast<std::size_t>(row - rowLow); }
template <class T>
using PerRow = std::array<T, rowCount>;

// Marks numbered per voice stop at the jump table's last number.
constexpr int lastMarkNumber = JumpTable::sizeB - 1;
// The jump table has three passes; run() gives all three their default entries, and this pass
// writes only into pass 1.
constexpr int compilePassIndex = 1;

// Tags in a numbered note's text that open or close a span on that note. They are compared whole,
// while staff notes carry curve tokens that holds() finds inside longer text.
constexpr std::string_view TupletHeadTag = "357头", TupletTailTag = "357尾";
constexpr std::string_view SlurHeadTag = "圆滑头", SlurTailTag = "圆滑尾";
constexpr std::string_view TieHeadTag = "延音头", TieTailTag = "延音尾";

// Numbered notes count only on these rows, which are six apart; act() ignores a numbered note on
// any other row.
bool isChordRow(int row)
{
    return row == 23 || row == 17 || row == 11 || row == 5 || row == -1;
}

bool isAnyNote(int type)
{
    return IsNumberedNoteType(type) || type == Sym::StaffNote;
}

// Matches the prefix anywhere in the text, so one cell text carrying several curve tokens can
// answer for each of them.
bool holds(const std::string& text, std::string_view prefix)
{
    return text.find(prefix) != std::string::npos;
}

// Time factor of a tuplet by its note count; none (written value) otherwise.
double tupletRatio(int count)
{
    // A triplet (3) gives 2/3, so a written beat plays as 2/3 of a beat, and a duplet gives 3/2.
    // Any other count, including 0 when no tail was found, plays at the written value.
    switch (count) {
    case 2: return 3.0 / 2;
    case 3: return 2.0 / 3;
    case 4: return 3.0 / 4;
    case 5: return 4.0 / 5;
    case 6: return 4.0 / 6;
    case 7: return 4.0 / 7;
    default: return 1.0;
    }
}

// Holds a key to the MIDI range 0..127, e.g. 130 becomes 127 and -4 becomes 0.
int clampKey(long long key)
{
    return static_cast<int>(std::clamp<long long>(key, 0, 127));
}

// One compilation over the grid. s_ is the run's own copy of the settings, which section marks
// change as the walk goes, and it is reset from start_ at each voice. Everything else is running
// state of the voice and line being walked.
class CompileRun {
public:
    // Fill rests apply only to playback, even when requested for another kind. The tie merger is
    // told whether this is the MIDI-file pass.
    explicit CompileRun(const CompileOptions& o)
        : g_(grid()),
          midi_(o.kind == CompileKind::MidiFile),
          printing_(o.kind == CompileKind::Layout),
          fillRests_(o.fillRests && o.kind == CompileKind::Playback),
          s_(settings()),
          drums_(tables().drumMap),
          ties_(o.kind == CompileKind::MidiFile)
    {
        out_.kind = o.kind;
    }

    CompiledScore run();

private:
    // Settings of the run; a tempo, beat unit or bar length of 0 counts as the
    // default (100, 4, 4).
    double tempo() const { return s_[S::tempo] > 0 ? s_[S::tempo] : 100.0; }
    double beatUnit() const { return s_[S::beatUnit] > 0 ? s_[S::beatUnit] : 4.0; }
    float beatsPerBar() const { return s_[S::beatsPerBar] > 0 ? s_[S::beatsPerBar] : 4.0f; }
    bool percussion(int voiceFrom0) const { return s_.isOne(S::voicePercussion + voiceFrom0); }
    int lineVoice(int line) const { return ((line % voices_) + voices_) % voices_; }

    void startVoice();
    void restartLine();
    void compileLine(int voice, int line);
    bool walkLine(int voice, int line);
    bool act(int voice, int column, int row, int line, const ScoreCell& cell);

    void trackSpans(int column, int row, int line);
    void staffHeads(int column, int row, int line, const std::string& text);
    void staffTails(int column, int row, int line, const std::string& text);
    int numberedTupletCount(int column, int line) const;
    int staffTupletCount(const std::string& text, int column, int line) const;

    int numberedKey(int voice, int column, int row, int line, const ScoreCell& cell);
    int staffKey(int column, int row, int line);

    void note(int voice, int column, int row, int line, const ScoreCell& cell, bool staff, int key);
    void dotStep(int column, int row, int line);
    void octaveLine(int step);

    bool mark(int voice, int column, int row, int line, const ScoreCell& cell);
    void barCheck(int column, int row, int line, CompiledMark* m);
    void staffNoteCheck(int column, int line);
    void fillRest(int column, int line);
    void applySection(int voice, int column, int row, int line, CompiledMark& m);
    int nextNumber(int counter);
    int pairRepeatEnd();
    void setJump(int kind, int number, int voice, int column, int row, int line);

    ScoreGrid& g_;
    const bool midi_, printing_, fillRests_;
    SettingsArray s_;
    SettingsArray start_;
    DrumMap drums_, startDrums_;
    CompiledScore out_;
    int voices_ = 1;
    int voice_ = 1;

    int octaveBase_ = 0, octaveLineShift_ = 0, savedOctaveBase_ = 0;
    int markShift_ = 0;  // one-note octave mark for the next note
    int keyTransposition_ = 0;
    float barPos_ = 0, barPosCopy_ = 0, noteValue_ = 0;
    bool tenuto_ = false, staccato_ = false, fermata_ = false;
    bool tupletOn_ = false, slurOn_ = false;
    int tupletValue_ = 0;
    TieMerge ties_;
    int lastNoteColumn_ = 0, lastNoteLine_ = 0;
    float columnStartPos_ = 0;
    float columnEndPos_ = 0, columnEndCopy_ = 0;  // where the column's first note took the position
    int columnFirstNote_ = -1;                    // the index of that note
    float columnNoteValue_ = 0;                   // and its value
    int staffLayer_ = 0;
    // Each fermata's extra time on its note (ms, or beats in the MIDI file pass).
    FermataHolds fermatas_;
    AccidentalMemory accidentals_;
    std::array<int, 12> counts_{};
    std::array<int, JumpTable::sizeB> startMarks_{};  // repeat-start number -> mark index + 1
    int pickupState_ = 1;
    float pickupFill_ = 0;
    // Bar memory: the last bar line (0) and the one before it (1).
    std::array<std::pair<int, int>, 2> bars_{};
    // The last note compiled on each row of the line: column and index.
    PerRow<std::pair<int, int>> lastNoteAtRow_{};
    bool staffLine_ = false;
    int liveOctaveSemitones_ = 0;
    // The line being walked: where each of its rows -3..45 starts (at
    // FirstColumn), and per column a bit for each filled row.
    std::array<ScoreCell*, Row::Structure - Row::ElementFirst + 1> rowCells_{};
    std::vector<std::uint64_t> filled_;
    ScoreCell& cellAt(int column, int row) const
    {
        return rowCells_[static_cast<std::size_t>(row - Row::ElementFirst)][column - g_.firstColumn()];
    }
};

CompiledScore CompileRun::run()
{
    voices_ = s_.voices();
    out_.voices = voices_;
    // Voice settings are loaded into the run's copy before the channel map is built from that
    // copy, so the map follows what was loaded.
    LoadVoiceSettings(s_, drums_, true, !printing_);
    out_.channels = BuildChannelMap(s_);
    // Every entry of kinds 0..8, numbers 0..32, passes 0..2 and voices 1..16 starts at the first
    // column of line v - 1, the voice's first line. An entry that no mark sets therefore still
    // names a column and line.
    for (int kind = 0; kind <= 8; ++kind)
        for (int number = 0; number <= 32; ++number)
            for (int pass = 0; pass <= 2; ++pass)
                for (int v = 1; v <= 16; ++v) {
                    JumpTable::Entry& e = out_.jumps.at(kind, number, pass, v);
                    e[1] = static_cast<std::int16_t>(g_.firstColumn());
                    e[3] = static_cast<std::int16_t>(v - 1);
                }
    // Snapshot of the settings and drum map after loading. Each voice starts again from it, since
    // marks met in one voice change s_ and drums_.
    start_ = s_;
    startDrums_ = drums_;
    savedOctaveBase_ = static_cast<int>(roundEven(s_[S::octaveShift]));
    // The live octave offset in semitones, e.g. octave shift 1 gives 12. staffKey takes it back
    // out of staff pitches so that only the run's own octave base counts.
    liveOctaveSemitones_ = static_cast<int>(roundEven(static_cast<double>(settings()[S::octaveShift]) * 12.0));
    const long long lastLine = s_.whole(S::lastLineIndex);
    for (int v = 1; v <= voices_; ++v) {
        voice_ = v;
        s_ = start_;
        drums_ = startDrums_;
        startVoice();
        for (long long k = 0; k <= lastLine; k += voices_) {
            const long long line = v - 1 + k;
            if (line > g_.upperLine())
                break;
            compileLine(v, static_cast<int>(line));
        }
        // A tie still open at the voice's end lost its tail: its notes sound as written.
        ties_.voiceEnd(out_.notes);
    }
    // The layout pass skips measure-repeat planning and fermata holds, since it only needs the bar
    // bytes written into the grid.
    if (!printing_) {
        PlanMeasureRepeats(out_, g_.firstColumn(), g_.lastColumn(), start_[S::tempo]);
        fermatas_.hold(out_.notes, voices_, midi_, out_.measureReplays);
    }
    return std::move(out_);
}

// Resets every piece of per-voice state. The octave base goes back to the rounded octave shift
// taken at the run's start, and pickupState_ 1 makes the voice's first restarting bar mark measure
// a pickup.
void CompileRun::startVoice()
{
    keyTransposition_ = 0;
    octaveBase_ = savedOctaveBase_;
    octaveLineShift_ = 0;
    markShift_ = 0;
    barPos_ = barPosCopy_ = 0;
    pickupState_ = 1;
    pickupFill_ = 0;
    tupletOn_ = slurOn_ = tenuto_ = fermata_ = staccato_ = false;
    tupletValue_ = 0;
    staffLayer_ = 0;
    lastNoteColumn_ = lastNoteLine_ = 0;
    columnStartPos_ = 0;
    ties_.clear();
    accidentals_.clear();
    counts_.fill(0);
    startMarks_.fill(0);
    bars_ = {};
}

// Prepares the second walk of a line after the pickup was measured. The bar position starts at
// pickupFill_, so the pickup's notes end the bar, e.g. in 4/4 a one-beat pickup starts at beat 3.
// State 0 then lets repeat marks be numbered.
void CompileRun::restartLine()
{
    ties_.clear();
    accidentals_.clear();
    counts_.fill(0);
    startMarks_.fill(0);
    octaveLineShift_ = 0;
    lastNoteColumn_ = lastNoteLine_ = 0;
    columnStartPos_ = 0;
    barPos_ = pickupFill_;
    pickupState_ = 0;
}

// walkLine returns true only when a bar mark has just measured the pickup. pickupState_ goes from
// 1 to 2 to 0 and never back within a voice, so at most one line per voice is walked twice.
void CompileRun::compileLine(int voice, int line)
{
    staffLine_ = IsStaffLine(line);
    for (;;) {
        // noteValue_ starts each walk at 0, which dotStep treats as no column note value.
        noteValue_ = 0;
        if (pickupState_ == 2)
            restartLine();
        const std::size_t notes = out_.notes.size(), marks = out_.marks.size(),
                          sections = out_.sections.size();
        // Index -1 marks a row with no note yet on this walk, so a dot cell there lengthens
        // nothing.
        lastNoteAtRow_.fill({0, -1});
        if (!walkLine(voice, line))
            return;
        // The pickup is measured: walk the line again from its start.
        out_.notes.resize(notes);
        // The first walk's notes, fermata extras, marks and sections are dropped so that the
        // second walk does not add them twice.
        fermatas_.dropFrom(notes);
        out_.marks.resize(marks);
        out_.sections.resize(sections);
    }
}

// The grid keeps the cells of one row of a line side by side (the column
// varies fastest), so the line is first swept row by row, in memory order,
// to find its filled cells; the walk then goes column by column over those
// only.
bool CompileRun::walkLine(int voice, int line)
{
    const int first = g_.firstColumn(), last = g_.lastColumn();
    for (int r = Row::ElementFirst; r <= Row::Structure; ++r)
        rowCells_[static_cast<std::size_t>(r - Row::ElementFirst)] = &g_.at(first, r, line);
    const ScoreCell* counters = &g_.at(first, Row::Counter, line);
    // One 64-bit word per column of the line, with one bit per row from ElementFirst to Structure,
    // set where that row's cell is filled.
    filled_.assign(static_cast<std::size_t>(last - first), 0);
    for (int r = Row::ElementFirst; r <= Row::Structure; ++r) {
        const ScoreCell* cells = rowCells_[static_cast<std::size_t>(r - Row::ElementFirst)];
        const std::uint64_t bit = std::uint64_t{1} << (r - Row::ElementFirst);
        for (int k = 0; k < last - first; ++k)
            if (counters[k].符号类别 != 0 && cells[k].符号类别 != Sym::Empty)
                filled_[static_cast<std::size_t>(k)] |= bit;
    }
    // Playback starts every numbered voice in the key of line 0 (when line 0
    // is numbered too), without writing it into the voice's key cell.
    const bool line0Key = !midi_ && voice > 1 && !staffLine_ && !IsStaffLine(0) && line == voice - 1;
    // Setting the key bit on the first column makes the walk visit the key cell even when this
    // voice's own key cell is empty.
    constexpr std::uint64_t keyBit = std::uint64_t{1} << (Row::KeyCell - Row::ElementFirst);
    constexpr std::uint64_t structureBit = std::uint64_t{1} << (Row::Structure - Row::ElementFirst);
    for (int c = first; c < last; ++c) {
        const std::size_t k = static_cast<std::size_t>(c - first);
        if (counters[k].符号类别 == 0)
            continue;
        std::uint64_t rows = filled_[k];
        if (line0Key && c == first)
            rows |= keyBit;
        const bool spans = (rows & ~structureBit) != 0;  // anything in rows -3..44
        for (int r = Row::ElementFirst; r <= Row::Structure; ++r) {
            // Span heads are checked when the walk reaches row 0, and tails at the structure row,
            // after the column's note rows. A span that ends in a column therefore still covers
            // that column's notes.
            if (spans && (r == 0 || r == Row::Structure))
                trackSpans(c, r, line);
            if (!(rows >> (r - Row::ElementFirst) & 1))
                continue;
            const ScoreCell& cell = cellAt(c, r);
            if (line0Key && c == first && r == Row::KeyCell) {
                ScoreCell key = cell;
                const ScoreCell& firstKey = g_.at(c, r, 0);
                key.符号类别 = firstKey.符号类别;
                key.音符头 = firstKey.音符头;
                // True here means the pickup was just measured: the walk stops at once so that
                // compileLine can restart the line.
                if (key.符号类别 != Sym::Empty && act(voice, c, r, line, key))
                    return true;
                continue;
            }
            if (cell.符号类别 != Sym::Empty && act(voice, c, r, line, cell))
                return true;
        }
    }
    return false;
}

// Returns true only when mark() measures the pickup; every other cell returns false.
bool CompileRun::act(int voice, int c, int r, int line, const ScoreCell& cell)
{
    const int type = cell.符号类别;
    if (IsNumberedNoteType(type)) {
        if (!isChordRow(r))
            return false;
        accidentals_.ownAccidental(r, cell.升降记号, c < g_.firstNoteColumn());
        note(voice, c, r, line, cell, false, numberedKey(voice, c, r, line, cell));
        return false;
    }
    switch (type) {
    case Sym::StaffNote: {
        // The first staff note of a bar with layer 0..2 chooses the layer played, stored plus one
        // so that 0 means none chosen yet. E.g. a first note of layer 1 stores 2; after that only
        // layer-1 notes and layer-5 notes play. barCheck clears the choice.
        const int layer = cell.共旋律号;
        if (staffLayer_ == 0 && layer <= 2)
            staffLayer_ = layer + 1;
        if (layer != staffLayer_ - 1 && layer != 5)
            return false;
        accidentals_.ownAccidental(r, cell.升降记号, c < g_.firstNoteColumn());
        note(voice, c, r, line, cell, true, staffKey(c, r, line));
        if (printing_)
            staffNoteCheck(c, line);
        return false;
    }
    case Sym::Dot:
        dotStep(c, r, line);
        return false;
    case Sym::Sharp: case Sym::Flat: case Sym::DoubleFlat: case Sym::Natural: case Sym::DoubleSharp:
        accidentals_.sign(type, r, c < g_.firstNoteColumn());
        return false;
    case Sym::Key:
        // 音符头 2 means no transposition; the key's own accidentals are forgotten when a new key
        // starts.
        keyTransposition_ = cell.音符头 - 2;
        accidentals_.clearKey();
        return false;
    case Sym::Accent:
        // The scale lasts for the next note only, since note() sets it back to 1 after using it.
        // The MIDI-file pass always uses 1.1.
        s_[S::velocityScale] = midi_ ? 1.1f : s_[S::accentFactor];
        return false;
    case Sym::Staccato:
        // Staccato and tenuto cancel each other, so the last one written before a note wins.
        staccato_ = true;
        tenuto_ = false;
        return false;
    case Sym::Tenuto:
        tenuto_ = true;
        staccato_ = false;
        return false;
    case Sym::Fermata:
        fermata_ = true;
        return false;
    case Sym::OctaveLineDown:
        octaveLine(-1);
        return false;
    case Sym::OctaveLineUp:
        octaveLine(1);
        return false;
    case Sym::NoteOctaveUp:
        // One-note octave marks shift only the next note; numberedKey and staffKey clear them
        // after use.
        markShift_ = 1;
        return false;
    case Sym::NoteOctaveDown:
        markShift_ = -1;
        return false;
    case Sym::TieStart:
        ties_.head(out_.notes, r);
        return false;
    case Sym::TieEnd:
        ties_.tail(out_.notes, r);
        return false;
    case Sym::BarLine: case Sym::VoltaStart: case Sym::VoltaEnd: case Sym::MeasureRepeat: case Sym::ScoreStart:
        return mark(voice, c, r, line, cell);
    default:
        if (type >= Sym::RepeatStart && type <= Sym::FinalBar)
            return mark(voice, c, r, line, cell);
        return false;
    }
}

void CompileRun::octaveLine(int step)
{
    // The octave base is the rounded octave shift plus the running count of octave lines. Outside
    // the MIDI-file pass the count is kept within -3..4; in the MIDI-file pass the base itself is
    // capped, at -3 going down and 4 going up.
    const int shift = static_cast<int>(roundEven(s_[S::octaveShift]));
    octaveLineShift_ += step;
    octaveBase_ = shift + octaveLineShift_;
    if (!midi_) {
        octaveLineShift_ = std::clamp(octaveLineShift_, -3, 4);
    } else {
        if (step < 0 && octaveBase_ < -3)
            octaveBase_ = -3;
        if (step > 0 && octaveBase_ > 4)
            octaveBase_ = 4;
    }
}

// ---- spans ----

void CompileRun::trackSpans(int c, int r, int line)
{
    // Numbered lines open and close tuplets and slurs with their own cells. On staff lines a
    // slur-start or slur-end cell carries curve tokens in its text, which staffHeads and
    // staffTails read.
    const bool head = r == 0;
    for (int i = Row::ElementFirst; i <= Row::ElementLast; ++i) {
        const ScoreCell& cell = cellAt(c, i);
        const int type = cell.符号类别;
        if (type == Sym::Empty)
            continue;
        if (head && type == Sym::TupletStart) {
            tupletOn_ = true;
            tupletValue_ = numberedTupletCount(c, line);
        } else if (head && type == Sym::SlurStart) {
            if (staffLine_)
                staffHeads(c, i, line, cell.文本串);
            else
                slurOn_ = true;
        } else if (!head && type == Sym::TupletEnd) {
            tupletOn_ = false;
        } else if (!head && type == Sym::SlurEnd) {
            if (staffLine_)
                staffTails(c, i, line, cell.文本串);
            else
                slurOn_ = false;
        }
    }
}

void CompileRun::staffHeads(int c, int r, int line, const std::string& text)
{
    // Text may hold several tokens at once, so each kind of span is checked independently rather
    // than as alternatives.
    if (text.empty())
        return;
    if (holds(text, CurvePrefix::SlurHead))
        slurOn_ = true;
    if (holds(text, CurvePrefix::TieHead))
        ties_.head(out_.notes, r);
    if (holds(text, CurvePrefix::TupletHead)) {
        tupletOn_ = true;
        tupletValue_ = staffTupletCount(text, c, line);
    }
}

void CompileRun::staffTails(int, int r, int, const std::string& text)
{
    if (text.empty())
        return;
    if (holds(text, CurvePrefix::SlurTail))
        slurOn_ = false;
    if (holds(text, CurvePrefix::TieTail))
        ties_.tail(out_.notes, r);
    if (holds(text, CurvePrefix::TupletTail))
        tupletOn_ = false;
}

// Notes from a numbered tuplet's head column to its tail (a tuplet-end cell
// or a note tagged as the tail), on this line or, over the line end, on the
// voice's next line. 0 when no tail is found.
int CompileRun::numberedTupletCount(int column, int line) const
{
    // Looks for the tail on line l from column `from`, passing over columns whose counter cell is
    // 0, as the walk does.
    auto tailOn = [&](int l, int from) -> std::optional<int> {
        for (int c = from; c < g_.lastColumn(); ++c) {
            if (g_.get(c, Row::Counter, l).符号类别 == 0)
                continue;
            for (int r = Row::ElementFirst; r <= Row::ElementLast; ++r) {
                const ScoreCell& cell = g_.get(c, r, l);
                if (cell.符号类别 == Sym::TupletEnd)
                    return c;
                if (IsNumberedNoteType(cell.符号类别) && cell.文本串 == TupletTailTag)
                    return c;
            }
        }
        return std::nullopt;
    };
    if (const auto tail = tailOn(line, column))
        return static_cast<int>(CountTupletNotes(column, *tail, line));
    // The voice's next line is voices_ lines further on. Past the grid's upper line the tuplet has
    // no tail, so it counts 0 notes and plays at written value.
    const int next = line + voices_;
    if (next > g_.upperLine())
        return 0;
    if (const auto tail = tailOn(next, g_.firstNoteColumn()))
        return static_cast<int>(CountTupletNotes(column, g_.lastColumn() - 1, line) +
                                CountTupletNotes(g_.firstNoteColumn(), *tail, next));
    return 0;
}

int CompileRun::staffTupletCount(const std::string& text, int column, int line) const
{
    // A staff tuplet without a head token counts 0 notes. Its tail must carry the same id as the
    // head, so overlapping tuplets on one line pair up correctly.
    const std::optional<CurveFields> head = FindCurveToken(text, CurvePrefix::TupletHead);
    if (!head)
        return 0;
    auto tailOn = [&](int l, int from) -> std::optional<int> {
        // Unlike the numbered search, this one runs to the grid's highest column and does not
        // consult the counter cells.
        for (int c = from; c <= g_.highColumn(); ++c)
            for (int r = Row::ElementFirst; r <= Row::ElementLast; ++r) {
                const std::string& t = g_.get(c, r, l).文本串;
                if (t.empty())
                    continue;
                const std::optional<CurveFields> tail = FindCurveToken(t, CurvePrefix::TupletTail);
                if (tail && tail->id == head->id)
                    return c;
            }
        return std::nullopt;
    };
    if (const auto tail = tailOn(line, column))
        return static_cast<int>(CountTupletNotes(column, *tail, line));
    const int next = line + voices_;
    if (next > g_.upperLine())
        return 0;
    if (const auto tail = tailOn(next, g_.firstNoteColumn()))
        return static_cast<int>(CountTupletNotes(column, g_.highColumn(), line) +
                                CountTupletNotes(g_.firstNoteColumn(), *tail, next));
    return 0;
}

// ---- accidentals and keys ----

int CompileRun::numberedKey(int voice, int c, int r, int line, const ScoreCell& cell)
{
    const bool drums = percussion(voice - 1);
    int unaltered = JianpuNotePitch(g_, c, r, line, octaveBase_, keyTransposition_, drums, markShift_);
    int base = unaltered;  // the one-note octave mark is in it once
    // A percussion voice ignores the written degree: its key is the octave base times 12 plus 59,
    // e.g. 59 at base 0, or 71 with a one-note octave-up mark.
    if (drums) {
        unaltered = octaveBase_ * 12 + 59;
        base = unaltered + 12 * markShift_;
    }
    const int key =
        accidentals_.key(r, base, base, unaltered, g_.get(c - 1, r, line).符号类别, true, cell.升降记号);
    markShift_ = 0;
    return clampKey(key);
}

int CompileRun::staffKey(int c, int r, int line)
{
    const ScoreCell& keyCell = g_.get(g_.firstColumn(), Row::KeyCell, line);
    const int v = lineVoice(line);
    long long base, natural;
    if (percussion(v)) {
        // A percussion staff takes the drum map's key for the row, or 0 when the map has no entry
        // for that row.
        base = natural = DrumMap::contains(v, r) ? drums_.at(v, r) : 0;
    } else {
        // The staff position's pitch without the live octave offset, then the
        // run's own octave base (offset and octave lines) once. An accidental
        // counts from the row's letter, not from the key signature's note.
        const long long octave = 12LL * octaveBase_ - liveOctaveSemitones_;
        base = StaffPositionToPitch(keyCell.音符头, keyCell.升降记号, r) + octave;
        natural = StaffPositionToPitch(keyCell.音符头, 0, r) + octave;
    }
    auto withMark = [&](long long key) {
        // The bound of ±1000 keeps the sum within int before clampKey brings it into 0..127.
        return static_cast<int>(std::clamp<long long>(key + 12LL * markShift_, -1000, 1000));
    };
    const int plain = withMark(base);
    const int key = accidentals_.key(r, plain, withMark(natural), plain, g_.get(c - 1, r, line).符号类别, false, 0);
    markShift_ = 0;
    return clampKey(key);
}

// ---- notes ----

void CompileRun::note(int voice, int c, int r, int line, const ScoreCell& cell, bool staff, int key)
{
    const std::string& text = cell.文本串;
    // Span heads.
    if (staff) {
        staffHeads(c, r, line, text);
    } else if (!text.empty()) {
        if (text == TupletHeadTag) {
            tupletOn_ = true;
            tupletValue_ = numberedTupletCount(c, line);
        } else if (text == SlurHeadTag) {
            slurOn_ = true;
        } else if (text == TieHeadTag) {
            ties_.head(out_.notes, r);
        }
    }
    const double written = NoteBeats(cell.增减时线);
    double beats = written;
    // The value is beatsPerBar * 4 / beatUnit, e.g. 3/4 gives 3 beats and 6/8 gives 6 * 4 / 8 = 3.
    if (staff && cell.音符头 == 2 && cell.增减时线 == 3 && beatsPerBar() > 0)
        beats = beatsPerBar() * 4.0 / beatUnit();  // a whole rest fills the bar

    CompiledNote n;
    n.voice = voice;
    n.column = c;
    n.row = r;
    n.line = line;
    n.staff = staff;
    n.key = key;
    n.beats = beats;
    const double fraction = s_[S::normalNoteFraction];
    // Beats are counted in quarters, e.g. one beat at tempo 100 lasts 1 / 4 * 240000 / 100 = 600
    // ms.
    const double plainMs = beats / 4.0 * 240000.0 / tempo();
    if (!midi_) {
        n.noteMs = plainMs;
        n.soundMs = static_cast<std::int32_t>(roundEven(n.noteMs * fraction));
    } else {
        // In the MIDI-file pass noteMs is thousandths of the written value: 1000 for a plain note,
        // then scaled by tuplets, dots and fermatas.
        n.noteMs = 1000;
        n.soundMs = static_cast<std::int32_t>(roundEven(s_[S::normalNoteLength]));
    }
    // noteValue_ is the note's division of a whole, e.g. 4 for a quarter and 2 for a half, and the
    // position advances by beatUnit / noteValue_: a quarter is 1 beat in unit 4 and 2 beats in
    // unit 8.
    noteValue_ = static_cast<float>(4.0 / beats);
    if (tupletOn_) {
        const double ratio = tupletRatio(tupletValue_);
        // E.g. a quarter in a triplet gives 4 / 1 / (2 / 3) = 6, so in unit 4 it advances the
        // position by 0.667 beats.
        noteValue_ = static_cast<float>(4.0 / beats / ratio);
        if (!midi_) {
            n.noteMs = plainMs * ratio;
            n.soundMs = static_cast<std::int32_t>(roundEven(beats / 4.0 * fraction * 240000.0 / tempo() * ratio));
        } else {
            n.noteMs = 1000 * ratio;
        }
    }
    double fermataExtra = 0;
    if (fermata_) {
        // Playback stretches both lengths. The MIDI-file pass sets the unit length to factor *
        // 1000 and takes the note value back to the written one.
        const double factor = s_[S::fermataFactor];
        const double plain = n.noteMs;
        if (!midi_) {
            n.soundMs = static_cast<std::int32_t>(roundEven(n.soundMs * factor));
            n.noteMs *= factor;
        } else {
            noteValue_ = static_cast<float>(4.0 / beats);
            n.noteMs = factor * 1000;
        }
        // The extra time is in ms for playback and in beats for the MIDI file, e.g. factor 2 on a
        // one-beat note: (2000 - 1000) / 1000 * 1 = 1 beat.
        fermataExtra = midi_ ? (n.noteMs - plain) / 1000 * beats : n.noteMs - plain;
        fermata_ = false;
    }
    if (slurOn_)
        n.soundMs = midi_ ? 8 : static_cast<std::int32_t>(roundEven(n.noteMs));
    if (tenuto_) {
        // Tenuto lasts one note. In the MIDI-file pass it also ends a pending staccato, and
        // staccato below does the same for tenuto.
        n.soundMs = midi_ ? 8 : static_cast<std::int32_t>(roundEven(n.noteMs));
        tenuto_ = false;
        if (midi_)
            staccato_ = false;
    }
    if (staccato_) {
        n.soundMs = midi_ ? static_cast<std::int32_t>(roundEven(s_[S::staccatoLength]))
                          : static_cast<std::int32_t>(roundEven(n.noteMs * s_[S::staccatoFraction]));
        staccato_ = false;
        if (midi_)
            tenuto_ = false;
    }
    // A further note of a chord starts where the first one did.
    const bool furtherChordNote = c == lastNoteColumn_ && line == lastNoteLine_;
    if (furtherChordNote)
        barPos_ = columnStartPos_;
    lastNoteColumn_ = c;
    lastNoteLine_ = line;
    // Kept so that a later note in the same column restarts from this same position.
    columnStartPos_ = barPos_;
    n.barPosition = barPos_;
    // Velocity by beat position; positions past the table take its last beat.
    const int beat = barPos_ < 0 ? 0 : static_cast<int>(std::min(std::floor(barPos_), 16.0f));
    const double velocity = s_[S::voiceVolume + voice - 1] * s_[S::scoreBeatVelocity + beat] / 120.0 *
                            s_[S::velocityScale];
    // E.g. volume 100 and a beat velocity of 120 at scale 1 give 100 * 120 / 120 = 100, held
    // within 0..127.
    n.velocity = static_cast<int>(std::clamp<long long>(roundEven(velocity), 0, 127));
    // Advance.
    const float bar = beatsPerBar();
    barPos_ = static_cast<float>(beatUnit() / noteValue_ + barPos_);
    // barPosCopy_ keeps the position before wrapping: a full 4/4 bar leaves barPos_ at 0 but
    // barPosCopy_ at 4, which barCheck compares with the bar length.
    barPosCopy_ = barPos_;
    if (barPos_ >= bar) {
        barPos_ -= bar;
        // Outside the MIDI-file pass a long note can wrap twice, e.g. in a bar of 2 from 1.5 a
        // whole rest gives 5.5, then 3.5, then 1.5.
        if (!midi_ && barPos_ >= bar)
            barPos_ -= bar;
    }
    // Ends an accent, so only the one note after it is louder.
    s_[S::velocityScale] = 1.0f;
    n.rest = staff ? cell.音符头 == 2 : cell.音符头 == RestBit;
    if (n.rest)
        n.velocity = 0;

    // Dot count in the note cell itself: one dot multiplies the length by 1.5 and two by 1.75. It
    // works on the note just pushed, and adds beatUnit * (factor - 1) / noteValue_ to the
    // position, e.g. half a beat for a dotted quarter in unit 4.
    auto dots = [&] {
        const int count = cell.附点音符;
        if (count != 1 && count != 2)
            return;
        CompiledNote& m = out_.notes.back();
        const double factor = count == 1 ? 1.5 : 1.75;
        if (!midi_) {
            m.noteMs *= factor;
            m.soundMs = static_cast<std::int32_t>(roundEven(m.soundMs * factor));
        } else {
            m.noteMs = count == 1 ? 1500 : 1750;
        }
        fermatas_.dotted(out_.notes.size() - 1, factor, midi_);
        barPos_ = static_cast<float>(barPos_ + beatUnit() * (factor - 1.0) / noteValue_);
        barPosCopy_ = barPos_;
    };

    out_.notes.push_back(n);
    const std::size_t index = out_.notes.size() - 1;
    if (fermataExtra != 0)
        fermatas_.add(index, fermataExtra);
    // Remembered so that a dot cell in the next column of this row can find and lengthen this
    // note.
    lastNoteAtRow_[ri(r)] = {c, static_cast<int>(index)};
    // The note's own dots come before the tie, so that a tied note's time
    // counts them in the merged time, as it counts its dot cells.
    dots();
    // The column lasts as long as its first note, the one playback and the
    // export time it by: a further note of the chord leaves the position where
    // the first one took it.
    if (furtherChordNote) {
        barPos_ = columnEndPos_;
        barPosCopy_ = columnEndCopy_;
    } else {
        columnEndPos_ = barPos_;
        columnEndCopy_ = barPosCopy_;
        columnFirstNote_ = static_cast<int>(index);
        columnNoteValue_ = noteValue_;
    }
    double dotCells = 0;
    // Dot cells to the right of the note add half or three quarters of its written value to the
    // tied time that the tie merger counts.
    if (g_.get(c + 1, r, line).符号类别 == Sym::Dot)
        dotCells = g_.get(c + 2, r, line).符号类别 == Sym::Dot ? 0.75 : 0.5;
    ties_.note(out_.notes, index, r, written, dotCells);
    // Tails are read after the note is compiled, so the tail note itself is still inside its
    // tuplet or slur.
    if (staff)
        staffTails(c, r, line, text);
    else if (text == TupletTailTag)
        tupletOn_ = false;
    else if (text == SlurTailTag)
        slurOn_ = false;
    else if (text == TieTailTag)
        ties_.tail(out_.notes, r);
}

void CompileRun::dotStep(int c, int r, int line)
{
    // A dot cell in the column right after a note on its row lengthens that note. A second dot
    // cell at c + 1 makes the factor 1.75; when the walk reaches that second dot, c - 1 holds a
    // dot rather than a note, so it does nothing.
    if (c - 1 < g_.firstColumn())
        return;
    const auto [column, index] = lastNoteAtRow_[ri(r)];
    if (index < 0 || column != c - 1)
        return;
    CompiledNote& n = out_.notes[static_cast<std::size_t>(index)];
    // A note with noteMs 0 is left as it is.
    if (n.noteMs == 0)
        return;
    const bool twoDots = g_.get(c + 1, r, line).符号类别 == Sym::Dot;
    const double factor = twoDots ? 1.75 : 1.5;
    if (!midi_) {
        n.noteMs *= factor;
        n.soundMs = static_cast<std::int32_t>(roundEven(n.soundMs * factor));
    } else {
        n.noteMs = twoDots ? 1750 : 1500;
    }
    fermatas_.dotted(static_cast<std::size_t>(index), factor, midi_);
    // The column plays as long as its first note, the top one: a dot after
    // another note of a chord lengthens that note alone.
    if (index != columnFirstNote_)
        return;
    // Only the column's first note moves the bar position, with that note's own value, e.g. a dot
    // on a quarter in unit 4 adds 0.5 beats.
    if (columnNoteValue_ != 0)
        barPos_ = static_cast<float>(barPos_ + beatUnit() * (factor - 1.0) / columnNoteValue_);
    barPosCopy_ = barPos_;
}

// ---- marks ----

int CompileRun::nextNumber(int counter)
{
    // Counter 1 numbers repeat starts, 2 repeat ends, 9 volta starts and 10 volta ends. Numbers
    // run from 1 and start over at each voice and each restarted line; once lastMarkNumber is
    // reached, further marks get 0.
    int& count = counts_[static_cast<std::size_t>(counter)];
    if (count >= lastMarkNumber)
        return 0;  // past the table: the mark stays unnumbered
    return ++count;
}

int CompileRun::pairRepeatEnd()
{
    // Pairs an end with the latest numbered start not yet used, e.g. with starts 1 and 2 open the
    // first end returns to 2 and the next to 1. It gives 0 when every start is used.
    for (int k = counts_[1]; k >= 1; --k) {
        const int index = startMarks_[static_cast<std::size_t>(k)] - 1;
        if (index < 0 || static_cast<std::size_t>(index) >= out_.marks.size())
            continue;
        CompiledMark& start = out_.marks[static_cast<std::size_t>(index)];
        if (!start.startUsed) {
            start.startUsed = true;
            return k;
        }
    }
    return 0;
}

void CompileRun::setJump(int kind, int number, int voice, int column, int row, int line)
{
    // A negative number or one outside the table is ignored, so an unnumbered mark leaves the
    // default entry in place.
    if (number < 0 || !JumpTable::contains(kind, number, compilePassIndex, voice))
        return;
    JumpTable::Entry& e = out_.jumps.at(kind, number, compilePassIndex, voice);
    e[0] = 0;
    e[1] = static_cast<std::int16_t>(column);
    e[2] = static_cast<std::int16_t>(row);
    e[3] = static_cast<std::int16_t>(line);
}

void CompileRun::applySection(int voice, int c, int r, int line, CompiledMark& m)
{
    // ApplySettingsMark returns 0 when the cell applies no settings; then no section is recorded.
    if (ApplySettingsMark(s_, g_, c, r, line, SectionScope::AllVoices, !printing_) == 0)
        return;
    // A new octave shift takes effect at once, together with the octave lines already counted on
    // this line.
    octaveBase_ = static_cast<int>(roundEven(s_[S::octaveShift])) + octaveLineShift_;
    m.section = SectionRecordOfMark(g_, c, r, line);
    CompiledSection sec;
    sec.voice = voice;
    sec.column = c;
    sec.row = r;
    sec.line = line;
    sec.record = m.section;
    sec.beatsPerBar = static_cast<int>(s_.whole(S::beatsPerBar));
    sec.beatUnit = static_cast<int>(s_.whole(S::beatUnit));
    sec.tempo = static_cast<int>(s_.whole(S::tempo));
    sec.octaveShift = static_cast<int>(s_.whole(S::octaveShift));
    out_.sections.push_back(sec);
}

bool CompileRun::mark(int voice, int c, int r, int line, const ScoreCell& cell)
{
    const int type = cell.符号类别;
    const bool barMark = type == Sym::BarLine || type == Sym::RepeatStart || type == Sym::RepeatEnd ||
                         (type >= Sym::Fine && type <= Sym::FinalBar);
    // RepeatBoth restarts only outside the MIDI-file pass.
    const bool restarts = type == Sym::BarLine || type == Sym::RepeatStart || type == Sym::Fine ||
                          type == Sym::Segno || type == Sym::DoubleBar || type == Sym::Bar250 ||
                          type == Sym::FinalBar || (type == Sym::RepeatBoth && !midi_);
    // The first restarting bar mark of a voice measures the pickup: the beats missing from the
    // bar, e.g. in 4/4 a one-beat pickup leaves barPos_ at 1, so the fill is 3. Returning true
    // stops the walk so that the line is walked again.
    if (barMark && restarts && pickupState_ == 1) {
        pickupFill_ = beatsPerBar() - barPos_;
        pickupState_ = 2;
        return true;
    }
    CompiledMark m;
    m.voice = voice;
    m.column = c;
    m.row = r;
    m.line = line;
    m.type = type;
    const std::size_t index = out_.marks.size();
    if (barMark) {
        // barCheck must run before the position is reset, since it reads barPosCopy_.
        barCheck(c, r, line, &m);
        barPos_ = barPosCopy_ = 0;
        accidentals_.clearBar();
        switch (type) {
        case Sym::BarLine:
            // Bar-line memory shifts: entry 0 is the latest bar line and entry 1 the one before.
            // Kind 12, numbers 1 and 2, point at their columns and lines.
            bars_[1] = bars_[0];
            bars_[0] = {c, line};
            for (int number = 1; number <= 2; ++number) {
                JumpTable::Entry& e = out_.jumps.at(12, number, compilePassIndex, voice);
                e[1] = static_cast<std::int16_t>(bars_[static_cast<std::size_t>(number - 1)].first);
                e[3] = static_cast<std::int16_t>(bars_[static_cast<std::size_t>(number - 1)].second);
            }
            break;
        case Sym::RepeatStart:
            // Repeats are numbered only once the pickup has been measured (state 0); a mark met
            // while the pickup is still being measured stays unnumbered.
            if (pickupState_ == 0) {
                m.startNumber = nextNumber(1);
                if (m.startNumber > 0) {
                    startMarks_[static_cast<std::size_t>(m.startNumber)] = static_cast<int>(index) + 1;
                    setJump(1, m.startNumber, voice, c, r, line);
                }
            }
            break;
        case Sym::RepeatEnd:
            if (pickupState_ == 0) {
                m.returnTo = pairRepeatEnd();
                m.endNumber = nextNumber(2);
                if (m.endNumber > 0)
                    setJump(2, m.endNumber, voice, c, r, line);
            }
            break;
        case Sym::Fine: setJump(4, 0, voice, c, r, line); break;
        case Sym::DalSegno: setJump(5, 0, voice, c, r, line); break;
        case Sym::DaCapo: setJump(6, 0, voice, c, r, line); break;
        case Sym::Segno:
            setJump(7, 0, voice, c, r, line);
            // The run's segno flag is cleared at the segno.
            s_[S::segnoFlag] = 0;
            break;
        case Sym::RepeatBoth:
            // Its section is applied before the repeat numbering, while other bar marks apply
            // theirs after it.
            applySection(voice, c, r, line, m);
            if (pickupState_ == 0) {
                // The end part is numbered first, so it pairs with an earlier start and never with
                // the start this same mark opens.
                m.returnTo = pairRepeatEnd();
                m.endNumber = nextNumber(2);
                if (m.endNumber > 0)
                    setJump(2, m.endNumber, voice, c, r, line);
                m.startNumber = nextNumber(1);
                if (m.startNumber > 0) {
                    startMarks_[static_cast<std::size_t>(m.startNumber)] = static_cast<int>(index) + 1;
                    setJump(1, m.startNumber, voice, c, r, line);
                }
            }
            break;
        default:
            break;
        }
        if (type != Sym::RepeatBoth)
            applySection(voice, c, r, line, m);
        out_.marks.push_back(m);
        return false;
    }
    switch (type) {
    case Sym::Jump243:
        if (midi_) {
            staffLayer_ = 0;
        } else {
            // Flag 1 when the jump falls mid-bar, neither at 0 nor at a full bar; it goes into the
            // mark and the grid cell's velocity byte.
            const int flag = barPosCopy_ != beatsPerBar() && barPosCopy_ != 0 ? 1 : 0;
            m.barFlag = flag;
            g_.at(c, r, line).velocity = static_cast<std::uint8_t>(flag);
            barPosCopy_ = 0;
            accidentals_.clearBar();
        }
        setJump(3, 0, voice, c, r, line);
        break;
    case Sym::ScoreStart:
        if (midi_)
            staffLayer_ = 0;
        applySection(voice, c, r, line, m);
        break;
    case Sym::VoltaStart:
        m.voltaNumber = nextNumber(9);
        if (m.voltaNumber > 0)
            setJump(9, m.voltaNumber, voice, c, r, line);
        break;
    case Sym::VoltaEnd:
        m.voltaNumber = nextNumber(10);
        if (m.voltaNumber > 0)
            setJump(10, m.voltaNumber, voice, c, r, line);
        break;
    case Sym::MeasureRepeat:
        // A measure repeat replays the bar before the previous bar line, taken from the bar-line
        // memory.
        m.targetColumn = bars_[1].first;
        m.targetLine = bars_[1].second;
        // The voice's second bar: the bar before it starts at the voice's beginning.
        if (bars_[0].first != 0 && bars_[1].first == 0) {
            m.targetColumn = g_.firstColumn() - 1;
            m.targetLine = voice - 1;
        }
        break;
    default:
        break;
    }
    out_.marks.push_back(m);
    return false;
}

void CompileRun::barCheck(int c, int r, int line, CompiledMark* m)
{
    // Each bar mark ends the staff layer choice; the MIDI-file pass does nothing more here.
    staffLayer_ = 0;
    if (midi_)
        return;
    ScoreCell& cell = g_.at(c, r, line);
    if (!printing_) {
        // Playback stores 1 when the bar is not exactly full, e.g. 3 beats written in 4/4. A
        // flagged bar with a position of 0 holds no note, and may get a whole rest when filling is
        // on.
        const int flag = barPosCopy_ != beatsPerBar() ? 1 : 0;
        cell.velocity = static_cast<std::uint8_t>(flag);
        if (m)
            m->barFlag = flag;
        if (flag == 1 && barPosCopy_ == 0 && fillRests_)
            fillRest(c, line);
        return;
    }
    ScoreCell* marker = g_.find(g_.firstColumn() - 1, Row::Structure, line);
    // The first bar of the score (bar number 1) always counts as full.
    if (barPosCopy_ == 0 && g_.get(c, Row::Structure, line).noteMs != 1) {
        // The layout pass writes 2 for a bar with no note and 0 otherwise. The line's marker
        // becomes 1 once any bar has notes and then keeps 1, since 2 is written only over values
        // other than 1.
        cell.velocity = 2;
        if (marker && marker->velocity != 1)
            marker->velocity = 2;
    } else {
        cell.velocity = 0;
        if (marker)
            marker->velocity = 1;
    }
    if (m)
        m->barFlag = cell.velocity;
}

// While pages are laid out, each compiled staff note runs the bar check for
// its line's marker.
void CompileRun::staffNoteCheck(int c, int line)
{
    // The layout pass clears the staff layer choice after every staff note.
    staffLayer_ = 0;
    ScoreCell* marker = g_.find(g_.firstColumn() - 1, Row::Structure, line);
    if (!marker)
        return;
    if (barPosCopy_ == 0 && g_.get(c, Row::Structure, line).noteMs != 1) {
        if (marker->velocity != 1)
            marker->velocity = 2;
    } else {
        marker->velocity = 1;
    }
}

// A whole-bar rest two columns before the bar line of an empty bar: only in
// the bar's own note area, and never over a note or another symbol.
void CompileRun::fillRest(int c, int line)
{
    // The rest goes two columns before the bar line, and only when that column lies in the note
    // area.
    const int column = c - 2;
    if (column < g_.firstNoteColumn())
        return;
    for (int col = column; col < c; ++col)
        if (IsStructureMark(g_.get(col, Row::Structure, line).符号类别))
            return;
    // The main row cell must exist and be empty; a missing cell or any symbol there leaves the bar
    // as it is.
    ScoreCell* rest = g_.find(column, Row::Main, line);
    if (!rest || rest->符号类别 != Sym::Empty)
        return;
    for (int r = Row::ElementFirst; r <= Row::ElementLast; ++r)
        if (isAnyNote(g_.get(column, r, line).符号类别))
            return;
    // Head 2 with 增减时线 3 is the whole rest that note() stretches to fill the bar.
    rest->符号类别 = Sym::StaffNote;
    rest->音符头 = 2;
    rest->yingl = 0;
    rest->增减时线 = 3;
    rest->共旋律号 = 0;
    // The counter is raised so that walks of the grid count the column as filled; the rest is also
    // listed in filledRests.
    ++g_.at(column, Row::Counter, line).符号类别;
    out_.filledRests.push_back({column, Row::Main, line});
}

}  // namespace

// Each call builds a new run, which reads the grid and the settings as they are at that moment.
CompiledScore CompileScore(const CompileOptions& options)
{
    CompileRun run(options);
    return run.run();
}

CompiledScore CompileScoreForPlayback()
{
    return CompileScore({CompileKind::Playback, false});
}

CompiledScore CompileScoreForMidiFile()
{
    return CompileScore({CompileKind::MidiFile, false});
}

// The playback compile that also writes whole rests into the grid's empty bars.
CompiledScore CompileScoreFillingRests()
{
    return CompileScore({CompileKind::Playback, true});
}

}  // namespace sonorel
