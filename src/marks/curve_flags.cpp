#include "marks/curve_flags.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "marks/curve_token.h"
#include "marks/tuplet_notes.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel {
namespace {

bool holds(const std::string& text, std::string_view prefix)
{
    return text.find(prefix) != std::string::npos;
}

// The column of the tail token with this id on the line, from `from` on.
std::optional<int> tupletTailColumn(int id, int line, int from)
{
    const ScoreGrid& g = grid();
    for (int c = from; c <= g.highColumn(); ++c)
        for (int r = Row::ElementFirst; r <= Row::ElementLast; ++r) {
            const std::optional<CurveFields> tail = FindCurveToken(g.get(c, r, line).文本串.str(), CurvePrefix::TupletTail);
            if (tail && tail->id == id)
                return c;
        }
    return std::nullopt;
}

// The number of notes under the tuplet whose head token is in this cell: up
// to its tail on the same line, or on the same voice's line of the next
// system when the tuplet runs over the line end; 0 without a tail.
long tupletNoteCount(const std::string& headText, int column, int line)
{
    const std::optional<CurveFields> head = FindCurveToken(headText, CurvePrefix::TupletHead);
    if (!head)
        return 0;
    if (const std::optional<int> tail = tupletTailColumn(head->id, line, column))
        return CountTupletNotes(column, *tail, line);
    const int next = line + settings().voices();
    const int first = grid().firstNoteColumn();
    if (const std::optional<int> tail = tupletTailColumn(head->id, next, first))
        return CountTupletNotes(column, grid().highColumn(), line) + CountTupletNotes(first, *tail, next);
    return 0;
}

void headFlags(CurvePassState& s, int column, int row, int line)
{
    const ScoreCell& cell = grid().get(column, row, line);
    const std::string& text = cell.文本串;
    if (holds(text, CurvePrefix::SlurHead))
        s.slurOn = 1;
    if (holds(text, CurvePrefix::TieHead) && s.tiePending.contains(row))
        s.tiePending[row] = 1;
    if (holds(text, CurvePrefix::TupletHead)) {
        s.tupletOn = 1;
        // Counted here, not read from the score: the drawing never writes it into a cell.
        s.tupletValue = tupletNoteCount(text, column, line);
    }
}

void tailFlags(CurvePassState& s, int column, int row, int line, bool writeSoundMs)
{
    const std::string text = grid().get(column, row, line).文本串;
    if (holds(text, CurvePrefix::SlurTail))
        s.slurOn = 0;
    if (holds(text, CurvePrefix::TieTail) && s.tiePending.contains(row)) {
        s.tiePending[row] = 0;
        const TieRecord& t = s.tieRecords[row];
        if (t.namesNote()) {
            if (ScoreCell* first = grid().find(t.column, t.row, t.line)) {
                first->noteMs = static_cast<float>(t.summedNoteMs);
                first->velocity = static_cast<std::uint8_t>(std::clamp(t.velocity, 0, 255));
                if (writeSoundMs)
                    first->soundMs = static_cast<std::int16_t>(
                        std::clamp<std::int32_t>(t.summedSoundMs, std::numeric_limits<std::int16_t>::min(),
                                                 std::numeric_limits<std::int16_t>::max()));
            }
        }
    }
    if (holds(text, CurvePrefix::TupletTail))
        s.tupletOn = 0;
}

}  // namespace

CurvePassState& playbackCurveState()
{
    return processState<CurvePassStates>().playback;
}

CurvePassState& midiFileCurveState()
{
    return processState<CurvePassStates>().midiFile;
}

void CurveHeadFlagsForPlayback(int column, int row, int line)
{
    headFlags(playbackCurveState(), column, row, line);
}

void CurveTailFlagsForPlayback(int column, int row, int line)
{
    tailFlags(playbackCurveState(), column, row, line, true);
}

void CurveHeadFlagsForMidiFile(int column, int row, int line)
{
    headFlags(midiFileCurveState(), column, row, line);
}

void CurveTailFlagsForMidiFile(int column, int row, int line)
{
    tailFlags(midiFileCurveState(), column, row, line, false);
}

}  // namespace sonorel
