// Metre set-up, event clean-up and voice selection of the MIDI import.

#include <algorithm>
#include <limits>

#include "midiin/import_passes.h"
#include "midiin/midi_import_state.h"
#include "model/settings.h"

namespace sonorel {
namespace {

std::int64_t T()
{
    return midiImport().TicksPerQuarter;
}

EventNode* head(int t)
{
    auto& lists = midiImport().TrackLists;
    if (t < 0 || static_cast<std::size_t>(t) >= lists.size())
        return nullptr;
    return lists[static_cast<std::size_t>(t)];
}

// Removes a node; the head is never removed.
void removeNode(EventNode* n)
{
    if (n->isEvent())
        n->删除本节点();
}

// Backward searches for a chord's sounding note stop after this many nodes:
// real chords have a handful of members, and a file of thousands of
// simultaneous notes must not make the pass quadratic.
constexpr int BackwardSearchLimit = 4096;

}  // namespace

std::int64_t RoundHalfEven(std::int64_t num, std::int64_t den)
{
    std::int64_t q = num / den, r = num % den;
    if (r < 0) {
        r += den;
        --q;
    }
    if (2 * r > den || (2 * r == den && (q & 1)))
        ++q;
    return q;
}

bool TrackHasNote(int t)
{
    EventNode* h = head(t);
    if (!h)
        return false;
    for (EventNode* x = h->下节点; x->isEvent(); x = x->下节点)
        if (x->isNote())
            return true;
    return false;
}

int CountImportVoices(int n)
{
    const MidiImportState& st = midiImport();
    int v = 0;
    for (int t = 1; t <= n && v < ImportMaxVoices; ++t)
        if (st.info.drumTrack[static_cast<std::size_t>(t)] == 0 && TrackHasNote(t))
            ++v;
    return v;
}

std::int64_t TrackLength(int t)
{
    EventNode* h = head(t);
    if (!h)
        return 0;
    std::int64_t sum = h->时间;
    for (EventNode* x = h->下节点; x->isEvent(); x = x->下节点)
        sum += x->时间;
    return sum;
}

std::int64_t ExactNoteValue(std::int64_t L)
{
    const std::int64_t t = T();
    const std::int64_t b = midiImport().ImportBeatsPerBar;
    // L = t * num / den, compared as L * den = t * num.
    static constexpr int fractions[][2] = {{1, 8}, {3, 16}, {1, 4}, {3, 8}, {1, 2}, {3, 4},
                                           {1, 1}, {3, 2},  {2, 1}};
    for (const auto& f : fractions)
        if (L * f[1] == t * f[0])
            return L;
    if (L == (b - 1) * t || L == b * t)
        return L;
    return 0;
}

void UseFileMetre()
{
    MidiImportState& st = midiImport();
    settings()[S::beatsPerBar] = st.info.timeSigNumerator;
    settings()[S::beatUnit] = st.info.timeSigDenominator;
    st.ImportBeatsPerBar = st.info.timeSigNumerator;
}

void UseChosenMetre()
{
    MidiImportState& st = midiImport();
    settings()[S::beatsPerBar] = st.options.chosenBeats;
    settings()[S::beatUnit] = st.options.chosenBeatUnit;
    st.ImportBeatsPerBar = st.options.chosenBeats;
}

void InsertStartRest(int n)
{
    const std::int64_t length = midiImport().options.startBeat * T();
    for (int t = 1; t <= n; ++t) {
        EventNode* h = head(t);
        // After the first event (a name or program event), unless that is a
        // note: the rest must come before the music, not after its first note.
        EventNode* at = (h->下节点->isEvent() && !h->下节点->isNote()) ? h->下节点 : h;
        EventNode* r = at->插入为下一节点();
        r->类别 = 8;
        r->时间 = static_cast<std::int32_t>(length);
        r->标志 = 1;
    }
}

void PadTrackEnds(int n)
{
    std::int64_t m = 0;
    for (int t = 1; t <= n; ++t)
        m = std::max(m, TrackLength(t));
    for (int t = 1; t <= n; ++t) {
        EventNode* h = head(t);
        EventNode* r = h->上节点->插入为下一节点();
        r->类别 = 8;
        r->标志 = 1;
        r->时间 = static_cast<std::int32_t>(m - TrackLength(t));
    }
}

void FoldLeadingEvents(int t)
{
    EventNode* h = head(t);
    // The ticks before the track's first event: a rest, so the music keeps its place.
    if (h->时间 != 0) {
        EventNode* r = h->插入为下一节点();
        r->类别 = 8;
        r->标志 = 1;
        r->时间 = h->时间;
        h->时间 = 0;
    }
    EventNode* a = h->下节点;
    EventNode* c = a->下节点;
    if (c->isNote()) {
        // A note is never turned into a rest: a leading event keeps its time as a rest.
        if (a->isEvent() && a->isOther()) {
            if (a->时间 != 0)
                a->类别 = 8;
            else
                removeNode(a);
        }
        return;
    }
    c->类别 = 8;
    if (a->isEvent() && a->isOther()) {
        c->时间 += a->时间;
        removeNode(a);
    }
}

void DropOtherEvents(int t)
{
    EventNode* h = head(t);
    EventNode* x = h->下节点;
    while (x->isEvent()) {
        EventNode* next = x->下节点;
        if (x->isOther()) {
            if (x->时间 != 0)
                x->上节点->时间 += x->时间;
            removeNode(x);
        }
        x = next;
    }
}

void MergeExactRests(int t)
{
    EventNode* h = head(t);
    EventNode* x = h->下节点;
    while (x->isEvent()) {
        EventNode* p = x->上节点;
        if (x->isRest() && p->isEvent() && x->音高 == p->音高 &&
            (p->isNote() || (p->isRest() && p->时间 != 0))) {
            const std::int64_t s = std::int64_t{p->时间} + x->时间;
            if (ExactNoteValue(s) != 0) {
                p->时间 = static_cast<std::int32_t>(s);
                p->标志 = 2;
                EventNode* g = x->下节点;
                removeNode(x);
                // At the end of the list the walk looks at the merged node once more.
                x = g->isEvent() ? g->下节点 : p;
                continue;
            }
        } else if (x->isRest() && p->isEvent() && p->isRest() && p->时间 == 0) {
            EventNode* q = p->上节点;
            int steps = 0;
            while (q->isEvent() && steps++ < BackwardSearchLimit) {
                if (q->isRest() && q->时间 != 0)
                    break;
                if (q->isNote() && q->时间 != 0)
                    break;
                q = q->上节点;
            }
            if (q->isEvent() && q->isNote() && q->时间 != 0) {
                const std::int64_t s = std::int64_t{q->时间} + x->时间;
                if (ExactNoteValue(s) != 0) {
                    q->时间 = static_cast<std::int32_t>(s);
                    q->标志 = 2;
                    removeNode(p);
                    removeNode(x);
                    x = q->下节点;
                    continue;
                }
            }
        }
        x = x->下节点;
    }
}

void AlignChordOnsets(int t)
{
    const std::int64_t tt = T();
    EventNode* x = head(t)->下节点;
    // Where x starts now, and of the notes that start there, how far the
    // furthest sounds as 2 × its start in the file + its sounding length: a
    // note that starts in the file at s is played together with them when
    // that is beyond 2 × s (one of them still sounds at s for longer than
    // it sounded before s), else one after another.
    std::int64_t at = 0;
    std::int64_t reach = std::numeric_limits<std::int64_t>::min();
    auto sounds = [&reach](const EventNode* n, std::int64_t start) {
        if (n->isNote())
            reach = std::max(reach, 2 * start + n->发音);
    };
    auto moveOn = [&] {
        if (x->时间 != 0) {
            at += x->时间;
            reach = std::numeric_limits<std::int64_t>::min();
        }
        x = x->下节点;
        sounds(x, at);
    };
    sounds(x, at);
    while (x->isEvent()) {
        if (x->isNote() && x->下节点->isNote() && x->时间 > 0 && 8 * std::int64_t{x->时间} <= tt) {
            while (true) {
                EventNode* n = x->下节点;
                if (!n->isEvent() || !n->isNote())
                    break;
                if (4 * (std::int64_t{n->时间} + x->时间) < tt) {
                    // n goes into the chord at x; one played after its notes is told.
                    const std::int64_t start = at + x->时间;
                    if (reach <= 2 * start)
                        n->叠放 = 1;
                    sounds(n, start);
                    n->时间 += x->时间;
                    x->时间 = 0;
                }
                if (4 * std::int64_t{x->时间} > tt)
                    break;
                moveOn();
            }
        }
        moveOn();
    }
}

void AbsorbForeignReleases(int t)
{
    const std::int64_t tt = T();
    EventNode* h = head(t);
    EventNode* x = h->下节点;
    while (x->isEvent()) {
        if (x->isNote()) {
            x = x->下节点;
            continue;
        }
        EventNode* p = x->上节点;
        EventNode* y = x;
        if (p->isEvent() && p->isNote() && x->时间 <= 2 * tt && p->时间 <= tt && x->音高 != p->音高) {
            p->时间 += x->时间;
            removeNode(x);
            y = p;
        }
        // A release of the note just before it, of no time, ends there. (A
        // note of that pitch stays: the chord pass keeps one of the two.)
        EventNode* r = y->上节点;
        if (r->isEvent() && r->isNote() && !y->isNote() && y->音高 == r->音高 && r->时间 == 0 && y->isEvent()) {
            r->时间 += y->时间;
            removeNode(y);
            y = r;
        }
        x = y->下节点;
    }
}

void DropZeroRests(int t)
{
    EventNode* h = head(t);
    EventNode* x = h->下节点;
    while (x->isEvent()) {
        EventNode* next = x->下节点;
        if (x->isRest() && x->时间 == 0)
            removeNode(x);
        x = next;
    }
}

void AbsorbShortRests(int t)
{
    const std::int64_t tt = T();
    EventNode* h = head(t);
    EventNode* x = h->下节点;
    while (x->isEvent()) {
        EventNode* p = x->上节点;
        EventNode* cur = x;
        if (!x->isNote() && p->isEvent() && p->isNote() && 4 * std::int64_t{p->时间} < tt && x->时间 < tt) {
            p->时间 += x->时间;
            removeNode(x);
            cur = p;
        }
        x = cur->下节点;
    }
}

void QuantiseImportTracks(int n)
{
    MidiImportState& st = midiImport();
    UseFileMetre();
    if (st.options.chosenBeats != 0)
        UseChosenMetre();
    if (st.ImportBeatsPerBar <= 0)
        st.ImportBeatsPerBar = 4;
    if (st.options.startBeat != 0)
        InsertStartRest(n);
    PadTrackEnds(n);
    // Only the tracks the voice selection can keep are worked on: a
    // percussion track or one without notes (no pass makes a note out of
    // anything else) is never written, nor is any track after the first
    // ImportMaxVoices that still hold notes. Padded to the length of the
    // piece, each of them would otherwise be cut into a rest a beat.
    int kept = 0;
    for (int t = 1; t <= n && kept < ImportMaxVoices; ++t) {
        if (st.info.drumTrack[static_cast<std::size_t>(t)] != 0 || !TrackHasNote(t))
            continue;
        FoldLeadingEvents(t);
        DropOtherEvents(t);
        MergeExactRests(t);
        AlignChordOnsets(t);
        AbsorbForeignReleases(t);
        DropZeroRests(t);
        AbsorbShortRests(t);
        SplitAtBarLines(t);
        DropSilentTieParts(t);
        SplitLongRests(t);
        GiveRestsToSilentChords(t);
        MarkBarEnds(t);
        MarkBeatGroups(t);
        if (TrackHasNote(t))
            ++kept;
    }
}

void SelectImportVoices(int n)
{
    MidiImportState& st = midiImport();
    int v = -1;
    st.notesPastLastVoice = 0;
    for (int t = 1; t <= n; ++t) {
        if (st.info.drumTrack[static_cast<std::size_t>(t)] != 0 || !TrackHasNote(t))
            continue;
        if (v >= ImportMaxVoices - 1) {
            // No voice is left for the track: its notes are not written.
            for (EventNode* x = head(t)->下节点; x->isEvent(); x = x->下节点)
                st.notesPastLastVoice += x->isNote() ? 1 : 0;
            continue;
        }
        ++v;
        st.TrackLists[static_cast<std::size_t>(v)] = st.TrackLists[static_cast<std::size_t>(t)];
        st.info.trackProgram[static_cast<std::size_t>(v)] = st.info.trackProgram[static_cast<std::size_t>(t)];
        st.info.drumTrack[static_cast<std::size_t>(v)] = st.info.drumTrack[static_cast<std::size_t>(t)];
    }
    st.ImportLastVoice = v;
}

}  // namespace sonorel
