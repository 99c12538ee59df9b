#include "edit/measure_check.h"

#include <QApplication>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "edit/beam_grouping.h"
#include "edit/measure_bounds.h"
#include "edit/written_rows.h"
#include "model/cell_ops.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/startup_services.h"  // callService
#include "render/redraw_services.h"

namespace sonorel {
namespace {

constexpr int MelodicLayers = 6;

// The running count of one scan. Lengths are in whole notes.
struct BeatCount {
    double beat = 0;    // one beat
    double acc = 0;     // of the beat under way
    float total = 0;    // of the measure so far
    bool crossing = false;  // a note ran over the last beat boundary
    int rests = 0;          // rests in the beat under way

    // Counts a note of `beats` quarter-note beats at (column, row, line);
    // `group` is called when it completes a beat that may be grouped. The
    // check fields tell the grouping which notes form the beat.
    template <class Group>
    void add(int column, int row, int line, double beats, bool rest, const Group& group)
    {
        SettingsArray& s = settings();
        if (acc == 0) {
            s[S::checkFromColumn] = static_cast<float>(column);
            s[S::checkFromRow] = static_cast<float>(row);
            s[S::checkLine] = static_cast<float>(line);
        }
        if (rest)
            ++rests;
        const double length = beats / 4;
        acc += length;
        total = static_cast<float>(total + length);
        if (acc == beat) {
            s[S::checkToColumn] = static_cast<float>(column);
            s[S::checkToRow] = static_cast<float>(row);
            s[S::checkToLine] = static_cast<float>(line);
            if (!crossing && rests == 0)
                group();
        }
        if (acc >= beat) {
            acc -= beat;
            crossing = acc != 0;
            rests = 0;
        }
    }
};

// The beat of the current time signature in whole notes, 0 when the beat
// unit is unusable.
double beatLength()
{
    const SettingsArray& s = settings();
    const long long unit = s.whole(S::beatUnit);
    if (unit < 1)
        return 0;
    if (s.whole(S::beatsPerBar) == 6 && unit == 8)
        return 3.0 / 8;
    return 1.0 / static_cast<double>(unit);
}

// The text is made only when a panel shows it (an import silences it for every bar).
void showStatus(const MeasureCheckServices& sv, const char* text)
{
    if (sv.showStatus)
        sv.showStatus(QString::fromUtf8(text));
}

void reportMeasure(float total)
{
    const SettingsArray& s = settings();
    if (s[S::autoBarDuration] != 0)
        return;
    const MeasureCheckServices& sv = measureCheckServices();
    const float target = static_cast<float>(static_cast<double>(s.whole(S::beatsPerBar)) /
                                            static_cast<double>(s.whole(S::beatUnit)));
    if (target > total) {
        showStatus(sv, MeasureStatus::Short);
        return;
    }
    callService(sv.beep);
    showStatus(sv, target == total ? MeasureStatus::Full : MeasureStatus::Over);
}

bool filled(const ScoreGrid& g, int column, int line)
{
    return g.get(column, Row::Counter, line).符号类别 != 0;
}

// The highest of the chord rows -1, 5, 11, 17 and 23 that holds a numbered note.
int numberedColumnTopRow(const ScoreGrid& g, int column, int line)
{
    for (int row = -1; row < Row::Main; row += 6)
        if (IsNumberedNoteType(g.get(column, row, line).符号类别))
            return row;
    return Row::Main;
}

// The quarter beats a column of a numbered line lasts, counted from its top
// note, 0 when row 23 holds no numbered note. Playback and the export time
// the column by that note; a dot after it adds half.
double numberedColumnBeats(const ScoreGrid& g, int column, int line)
{
    if (!filled(g, column, line) || !IsNumberedNoteType(g.get(column, Row::Main, line).符号类别))
        return 0;
    const int top = numberedColumnTopRow(g, column, line);
    double beats = NoteBeats(column, top, line);
    if (g.get(column + 1, top, line).符号类别 == Sym::Dot)
        beats *= 1.5;
    return beats;
}

// The quarter beats of a staff note with its own dots.
double staffNoteBeats(const ScoreCell& note)
{
    double beats = NoteBeats(note.增减时线);
    if (note.附点音符 == 1)
        beats *= 1.5;
    else if (note.附点音符 == 2)
        beats *= 1.75;
    return beats;
}

}  // namespace

MeasureCheckServices::MeasureCheckServices()
    : autoGroup(AutoGroup),
      manualGroup(ManualGroup),
      clearGroupFlags(ClearGroupFlagsBetween),
      showStatus([](const QString& text) { callService(redrawServices().setStatusPanel, 1, text); }),
      beep([] { QApplication::beep(); })
{
}

MeasureCheckServices& measureCheckServices()
{
    return processState<MeasureCheckServices>();
}

void CheckMeasureDuration(int column, int row, int line)
{
    BeatCount count;
    count.beat = beatLength();
    if (count.beat == 0)
        return;
    const ScoreGrid& g = grid();
    const int end = FindMeasureEnd(column, row, line);
    const int start = FindMeasureStart(column, row, line);
    const auto group = [] { callService(measureCheckServices().autoGroup); };
    for (int i = start; i <= end; ++i)
        if (const double beats = numberedColumnBeats(g, i, line); beats != 0)
            count.add(i, Row::Main, line, beats, false, group);
    reportMeasure(count.total);
}

void CheckMeasureDurationAlt(int column, int row, int line)
{
    if (beatLength() == 0)
        return;
    CheckMeasureDurationAltBetween(FindMeasureStart(column, row, line), FindMeasureEnd(column, row, line), line);
}

void CheckMeasureDurationAltBetween(int start, int end, int line)
{
    const double beat = beatLength();
    if (beat == 0)
        return;
    // The grouping changes only beam marks and stems, never what the scans
    // read, so the measure and the first note of each layer in each column
    // are found once, for the clearing and all layers.
    callService(measureCheckServices().clearGroupFlags, start, end, line);
    const ScoreGrid& g = grid();
    const bool staff = IsStaffLine(line);
    constexpr std::int8_t none = -128;
    struct Column {
        int column;
        std::array<std::int8_t, MelodicLayers> row;
    };
    constexpr std::array<std::int8_t, MelodicLayers> emptyColumn = {none, none, none, none, none, none};
    // Rows never written hold no note.
    const std::uint64_t written = WrittenRows(g, line, Row::ElementFirst, Row::ElementLast);
    const LineColumns cells = ColumnsOfLine(g, line, start, end);
    // A measure spans a few dozen columns at most: the list stays on the stack
    // unless it is longer (the check runs for every bar of an import).
    std::array<Column, 80> onStack;
    std::vector<Column> onHeap;
    const std::size_t span =
        written && cells.to >= cells.from ? static_cast<std::size_t>(cells.to - cells.from) + 1 : 0;
    if (span > onStack.size())
        onHeap.resize(span);
    const std::span<Column> room = span > onStack.size() ? std::span<Column>(onHeap) : std::span<Column>(onStack);
    std::size_t used = 0;
    unsigned layers = 0;  // the layers holding a note in the measure (bit layer)
    for (int i = cells.from; span != 0 && i <= cells.to; ++i) {
        if (!cells.filled(i))
            continue;
        Column c{i, emptyColumn};
        for (std::uint64_t rows = written; rows;) {
            const int r = TakeFirstRow(rows, Row::ElementFirst);
            const ScoreCell& note = cells.cell(i, r);
            if (note.符号类别 == Sym::StaffNote && note.共旋律号 < MelodicLayers && c.row[note.共旋律号] == none) {
                c.row[note.共旋律号] = static_cast<std::int8_t>(r);
                layers |= 1u << note.共旋律号;
            }
        }
        if (c.row != emptyColumn)
            room[used++] = c;
    }
    const std::span<const Column> columns = room.first(used);
    float layer0Total = 0;
    for (int layer = 0; layer < MelodicLayers; ++layer) {
        if (!(layers & (1u << layer)))
            continue;  // nothing to count or group
        BeatCount count;
        count.beat = beat;
        const auto group = [&] {
            const MeasureCheckServices& sv = measureCheckServices();
            if (staff)
                callService(sv.manualGroup, layer);
            else
                callService(sv.autoGroup);
        };
        for (const Column& c : columns) {
            const int r = c.row[static_cast<std::size_t>(layer)];
            if (r == none)
                continue;
            // Read afresh: the grouping of the beat before ran in between.
            const ScoreCell& note = g.get(c.column, r, line);
            count.add(c.column, r, line, staffNoteBeats(note), note.音符头 == 2, group);
        }
        if (layer == 0)
            layer0Total = count.total;
    }
    reportMeasure(layer0Total);
}

double MeasureTimeBetween(int first, int last, int line)
{
    const ScoreGrid& g = grid();
    const bool staff = IsStaffLine(line);
    double beats = 0;
    for (int i = first; i <= last; ++i) {
        if (!g.contains(i, Row::Counter, line) || !filled(g, i, line))
            continue;
        if (!staff) {
            beats += numberedColumnBeats(g, i, line);
            continue;
        }
        for (int r = Row::ElementFirst; r <= Row::ElementLast; ++r) {
            const ScoreCell& note = g.get(i, r, line);
            if (note.符号类别 == Sym::StaffNote && note.共旋律号 == 0) {
                beats += staffNoteBeats(note);
                break;
            }
        }
    }
    return beats / 4;
}

}  // namespace sonorel
