#include "marks/curve_flags.h"

#include <algorithm>
#include <limits>
#include <string>

#include "marks/curve_token.h"
#include "model/process_state.h"
#include "model/score_grid.h"

namespace sonorel {
namespace {

bool holds(const std::string& text, std::string_view prefix)
{
    return text.find(prefix) != std::string::npos;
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
        s.tupletValue = cell.yingl;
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
