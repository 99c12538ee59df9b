/*
 * Places the playback cursor for a step on the shown lines, and scrolls the view in steps of as
 * many lines as there are voices when the step's line lies outside them. Positions come from two
 * maps in tables(): lineMap2 turns a line into its display position, and lineMap turns a position
 * back into a line. Drawing, scrolling and the marker refresh go through the process-wide
 * PlayCursorServices callbacks, each called only when it is set. FollowPlayStep may scroll, while
 * PlacePlayCursors only redraws each voice's current step.
 */
#include "playback/play_cursors.h"

#include <cmath>

#include "model/layout_coordinates.h"
#include "model/process_state.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "playback/play_walk.h"
#include "playback/playback_engine.h"

namespace sonorel {
namespace {

long displayPosition(long line)
{
    auto& map = tables().lineMap2;
    // Gives -1 when the line has no display position, and callers treat that as not shown.
    return map.contains(line) ? static_cast<long>(map[line]) : -1;
}

long lineAtPosition(long position)
{
    auto& map = tables().lineMap;
    return map.contains(position) ? static_cast<long>(map[position]) : -1;
}

bool cursorAllowed(const PlayStep& step)
{
    // Column 0 and bar columns never get a cursor, and a line absent from the lines table counts
    // as shown.
    if (step.column == 0 || step.barColumn)
        return false;
    auto& lines = tables().lines;
    return !lines.contains(step.line) || lines[step.line].hidden == 0;
}

bool followingOff()
{
    return settings()[S::followPlaybackOff] != 0;
}

// The cursor index of a step on a shown line, -1 when its line is not shown.
int shownCursor(const PlayStep& step)
{
    const long first = settings().whole(S::firstVisibleLine);
    const long position = displayPosition(step.line);
    if (position < 0)
        return -1;
    const long p = position - first;
    return p >= 0 && p < CurrentLineCount() ? static_cast<int>(p) : -1;
}

void setCursor(int index, const PlayStep& step, FollowResult& r)
{
    r.cursor = index;
    r.x = ColumnToX(step.column, step.line);
    if (playCursorServices().setCursor)
        playCursorServices().setCursor(index, r.x);
}

long floorDiv(long a, long b)
{
    // Rounds toward minus infinity: floorDiv(-3, 2) is -2, where -3 / 2 gives -1, so a negative
    // offset lands in the earlier group.
    return static_cast<long>(std::floor(static_cast<double>(a) / static_cast<double>(b)));
}

}  // namespace

PlayCursorServices& playCursorServices()
{
    return processState<PlayCursorServices>();
}

FollowResult FollowPlayStep(const PlayStep& step)
{
    FollowResult r;
    if (followingOff())
        return r;
    const bool draw = cursorAllowed(step);
    if (const int p = shownCursor(step); p >= 0) {
        if (draw)
            setCursor(p, step, r);
        return r;
    }
    // Below or above the shown lines: scroll by whole systems.
    const SettingsArray& s = settings();
    const long voices = s.voices();
    const long first = s.whole(S::firstVisibleLine);
    const long position = displayPosition(step.line);
    if (position < 0 || s[S::pageSwitching] != 0 || step.barColumn)
        return r;
    const long a = position - voices * (first / voices);
    const long b = step.line - voices * (lineAtPosition(first) / voices);
    if (a >= 0 && b < voices)
        return r;  // the line lies in the first shown system
    // With 2 voices and first 5, a counts from position 4, so positions 4 and 5 give a of 0 or 1
    // and stop here without scrolling.
    if (voices * floorDiv(a, voices) == 0)
        return r;
    const long target = displayPosition(voices * floorDiv(b, voices) + lineAtPosition(first));
    if (target < 0)
        return r;
    // Back up too: after a D.C. or a repeat the view returns with the music.
    if (target != first) {
        r.scrolledTo = static_cast<int>(target);
        if (playCursorServices().scrollTo)
            playCursorServices().scrollTo(static_cast<int>(target));
    }
    if (playCursorServices().refreshLineMarkers)
        playCursorServices().refreshLineMarkers();
    if (draw) {
        // After the scroll the step's line is shown: its own cursor, or the first.
        const int p = shownCursor(step);
        // If the step's line is still not shown after the scroll, cursor 0 takes it.
        setCursor(p >= 0 ? p : 0, step, r);
    }
    return r;
}

void PlacePlayCursors(const PlaybackEngine& engine)
{
    if (followingOff())
        return;
    const int voices = engine.voiceCount();
    const int known = engine.stepCount();
    for (int v = 1; v <= voices; ++v) {
        const int index = engine.currentStep(v);
        if (index < 0 || index >= known)
            continue;
        const PlayStep step = engine.stepAt(index);
        FollowResult r;
        if (const int p = shownCursor(step); p >= 0 && cursorAllowed(step))
            setCursor(p, step, r);
    }
}

}  // namespace sonorel
