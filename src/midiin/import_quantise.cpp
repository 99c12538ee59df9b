// Bar splitting, note-value quantising, long rests, bar ends and beat groups.

#include "midiin/import_passes.h"

#include <vector>

#include "midiin/import_onsets.h"
#include "midiin/midi_import_state.h"

namespace sonorel {
namespace {

std::int64_t T()
{
    return midiImport().TicksPerQuarter;
}

std::int64_t barLength()
{
    return midiImport().ImportBeatsPerBar * T();
}

EventNode* head(int t)
{
    return midiImport().TrackLists.at(static_cast<std::size_t>(t));
}

// The part of a node past a bar line that is shorter than a 32nd (a note
// held or started a tick late) is no note: a rest, untied, that keeps the
// bar's time and that the quantising gives no length. As a note of no
// length it would sound beside the next bar's first note.
void makeSliverRest(EventNode* n)
{
    n->类别 = 8;
    n->延长 = 0;
}

// A look-ahead for a beat group ends after this many nodes: a beat holds a
// handful of nodes, and a file of thousands of simultaneous notes must not
// make the pass quadratic.
constexpr int GroupLookAheadLimit = 4096;

}  // namespace

void CopyNoteToNext(EventNode* x)
{
    EventNode* n = x->下节点;
    n->类别 = x->类别;
    n->音高 = x->音高;
    n->力度 = x->力度;
    n->指令 = x->指令;
}

void FillNextNode(EventNode* x, std::int32_t length)
{
    EventNode* n = x->下节点;
    n->标志 = x->标志;
    n->类别 = x->类别;
    n->力度 = x->力度;
    n->音高 = x->音高;
    n->指令 = x->指令;
    n->时间 = length;
}

std::int64_t FittingValueExcess(std::int64_t L, std::int64_t q)
{
    const std::int64_t t = T();
    const std::int64_t b = midiImport().ImportBeatsPerBar;
    // A length at most a 128th short of a value is that value: the node
    // after it starts a few ticks early, and gives those ticks back.
    const std::int64_t values[] = {RoundHalfEven(t, 4), RoundHalfEven(t, 2), RoundHalfEven(3 * t, 4), t,
                                   RoundHalfEven(3 * t, 2), 2 * t, (b - 1) * t, b * t};
    for (std::int64_t value : values)
        if (value > L && 32 * (value - L) <= t)
            return L - value;
    std::int64_t fit = 0;
    if (L >= b * t)
        fit = b * t;
    else if (L >= (b - 1) * t)
        fit = (b - 1) * t;
    else if (L >= 2 * t)
        fit = 2 * t;
    else if (2 * L >= 3 * t)
        fit = RoundHalfEven(3 * t, 2);
    else if (L >= t)
        fit = t;
    else if (4 * L >= 3 * t)
        fit = RoundHalfEven(3 * t, 4);
    else if (2 * L >= t)
        fit = RoundHalfEven(t, 2);
    else if (4 * L >= t)
        fit = RoundHalfEven(t, 4);
    else if (8 * L >= t)
        fit = (2 * q < 7 * t) ? RoundHalfEven(t, 4) : 0;
    return L - fit;
}

namespace {

// The sixteenth nearest to a position `ticks` into the bar, in ticks; a
// position halfway between two goes to the later one.
std::int64_t onGrid(std::int64_t ticks)
{
    const std::int64_t t = T();
    const std::int64_t sixteenths = (8 * ticks + t) / (2 * t);
    return RoundHalfEven(sixteenths * t, 4);
}

// Whether a note other than a tied part of `last` starts with the node after
// it (the first onset of the next bar).
bool noteStartsNextBar(const EventNode* last)
{
    for (const EventNode* y = last->下节点; y->isEvent(); y = y->下节点) {
        if (y->isNote() && y->延长 != 2 && y->延长 != 3)
            return true;
        if (y->时间 != 0)
            break;
    }
    return false;
}

// The largest standard value that fits in L (L itself when L is one).
std::int64_t fittingValue(std::int64_t L)
{
    const std::int64_t fit = L - FittingValueExcess(L, 0);
    return fit > L ? L : fit;
}

// Gives node z the length L, starting `at` ticks into its bar. A length that
// is no standard value is cut into values, a part ending at the next beat
// when it starts off the beat: a rest into rests, a note (the last of its
// chord) into parts tied to each other, so that the node after them keeps
// its place. Returns the number of nodes inserted.
int setLength(EventNode* z, std::int64_t at, std::int64_t L)
{
    const std::int64_t t = T();
    if (L <= 0 || fittingValue(L) == L) {
        z->时间 = static_cast<std::int32_t>(L);
        return 0;
    }
    std::vector<std::int64_t> parts;
    for (std::int64_t left = L; left > 0;) {
        std::int64_t part = fittingValue(left);
        const std::int64_t beatEnd = (at / t + 1) * t;
        if (at % t != 0 && at + part > beatEnd)
            part = beatEnd - at;
        if (part <= 0)
            part = left;
        parts.push_back(part);
        at += part;
        left -= part;
    }
    z->时间 = static_cast<std::int32_t>(parts.front());
    if (parts.size() == 1)
        return 0;
    const std::uint8_t tie = z->延长;
    if (z->isNote())
        z->延长 = static_cast<std::uint8_t>((tie & 2) | 1);
    EventNode* x = z;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        x->插入为下一节点();
        FillNextNode(x, static_cast<std::int32_t>(parts[i]));
        x = x->下节点;
        x->延长 = 0;
        if (z->isNote())
            x->延长 = static_cast<std::uint8_t>(i + 1 < parts.size() ? 3 : (2 | (tie & 1)));
    }
    return static_cast<int>(parts.size()) - 1;
}

}  // namespace

int QuantiseBar(EventNode* first, EventNode* last)
{
    // Every node starts at the sixteenth nearest to where it starts in the
    // file, whatever the lengths before it; its length runs to where the
    // next one starts. (When the bar is the piece's last, `last` may be the
    // head, which is not one of its nodes.)
    std::vector<EventNode*> nodes;
    std::vector<std::int64_t> positions, starts;
    std::int64_t position = 0;
    for (EventNode* z = first; z->isEvent(); z = z->下节点) {
        nodes.push_back(z);
        positions.push_back(position);
        starts.push_back(onGrid(position));
        position += z->时间;
        if (z == last)
            break;
    }
    positions.push_back(position);
    starts.push_back(onGrid(position));
    // Notes the file plays one after another keep a column each where the bar has room.
    if (!nodes.empty())
        SpreadCrowdedOnsets(nodes, positions, starts, noteStartsNextBar(nodes.back()));
    // A note released before a rest at a length that is no value sounds for
    // the largest value that fits; the rest starts there.
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        const std::int64_t L = starts[i + 1] - starts[i];
        if (nodes[i]->isNote() && nodes[i + 1]->isRest() && L > 0 && fittingValue(L) < L)
            starts[i + 1] = starts[i] + fittingValue(L);
    }
    int inserted = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        inserted += setLength(nodes[i], starts[i], starts[i + 1] - starts[i]);
    return inserted;
}

void SplitAtBarLines(int t)
{
    const std::int64_t bar = barLength();
    const std::int64_t tt = T();
    if (bar <= 0)
        return;
    EventNode* x = head(t)->下节点;
    while (x->isEvent()) {
        const std::int64_t d = x->时间;
        if (d >= bar) {
            if (d > bar) {
                x->时间 = static_cast<std::int32_t>(bar);
                const bool continued = x->延长 == 2 || x->延长 == 3;
                // A continuation cut again is a middle part of its tie, so
                // that the tie runs on to the last part.
                if (x->isNote())
                    x->延长 = continued ? 3 : 1;
                EventNode* n = x->插入为下一节点();
                n->时间 = static_cast<std::int32_t>(d - bar);
                n->标志 = 1;
                if (x->isNote())
                    n->延长 = 2;
                CopyNoteToNext(x);
                if (8 * (d - bar) < tt) {
                    if (x->isNote())
                        x->延长 = continued ? 2 : 0;
                    makeSliverRest(n);
                }
            }
            x = x->下节点;
            continue;
        }
        std::int64_t a = d;
        EventNode* y = x;
        EventNode* endOfBar = nullptr;
        while (true) {
            y = y->下节点;
            if (!y->isEvent()) {
                QuantiseBar(x, y);
                return;
            }
            if (y->时间 == 0)
                continue;
            a += y->时间;
            if (a == bar) {
                endOfBar = y;
                break;
            }
            if (a > bar) {
                const std::int64_t e = a - bar;
                y->时间 = static_cast<std::int32_t>(y->时间 - e);
                if (y->isNote() && y->延长 != 2 && y->延长 != 3)
                    y->延长 = 1;
                EventNode* n = y->插入为下一节点();
                n->时间 = static_cast<std::int32_t>(e);
                n->标志 = 1;
                if (y->isNote())
                    n->延长 = 2;
                CopyNoteToNext(y);
                if (8 * e < tt) {
                    if (y->isNote())
                        y->延长 = 0;
                    makeSliverRest(n);
                }
                endOfBar = y;
                break;
            }
        }
        // The nodes QuantiseBar inserts stand before the next bar's first.
        EventNode* nextBar = endOfBar->下节点;
        QuantiseBar(x, endOfBar);
        x = nextBar;
    }
}

void DropSilentTieParts(int t)
{
    EventNode* x = head(t)->下节点;
    while (x->isEvent()) {
        EventNode* next = x->下节点;
        if (x->isNote() && x->时间 == 0 && (x->延长 == 1 || x->延长 == 3) && next->isEvent() && next->isNote() &&
            next->音高 == x->音高 && (next->延长 == 2 || next->延长 == 3)) {
            // The continuation starts the tie where this part did.
            if (x->延长 == 1)
                next->延长 = next->延长 == 3 ? 1 : 0;
            x->删除本节点();
        }
        x = next;
    }
}

void SplitLongRests(int t)
{
    const std::int64_t tt = T();
    EventNode* x = head(t)->下节点;
    while (x->isEvent()) {
        if (x->isRest() && x->时间 > tt) {
            std::int64_t c = x->时间;
            while (c > tt) {
                c -= tt;
                x->插入为下一节点();
                FillNextNode(x, static_cast<std::int32_t>(tt));
            }
            x->时间 = static_cast<std::int32_t>(c);
        }
        x = x->下节点;
    }
}

void GiveRestsToSilentChords(int t)
{
    EventNode* x = head(t)->下节点;
    while (x->isEvent()) {
        EventNode* next = x->下节点;
        if (x->isRest() && x->时间 != 0) {
            EventNode* p = x->上节点;
            while (p->isEvent() && p->isRest() && p->时间 == 0)
                p = p->上节点;
            if (p->isEvent() && p->isNote() && p->时间 == 0) {
                while (p->下节点 != x)
                    p->下节点->删除本节点();
                p->时间 = x->时间;
                x->删除本节点();
            }
        }
        x = next;
    }
}

void MarkBarEnds(int t)
{
    const std::int64_t bar = barLength();
    if (bar <= 0)
        return;
    std::int64_t s = 0;
    for (EventNode* x = head(t)->下节点; x->isEvent(); x = x->下节点) {
        s += x->时间;
        if (s % bar == 0)
            x->后小节线 = 1;
    }
}

void MarkBeatGroups(int t)
{
    const std::int64_t tt = T();
    if (tt <= 0)
        return;
    std::int64_t p = 0, p0 = 0, s = 0;
    bool g = false;
    for (EventNode* x = head(t)->下节点; x->isEvent(); x = x->下节点) {
        p += x->时间;
        s += x->时间;
        if (x->延长 == 0 && p0 == 0 && p < tt) {
            std::int64_t sum = p;
            int steps = 0;
            for (EventNode* y = x->下节点; y->isEvent() && steps < GroupLookAheadLimit; y = y->下节点, ++steps) {
                sum += y->时间;
                if (sum == tt) {
                    if (x->isNote()) {
                        x->组合 = 1;
                        g = true;
                    }
                    break;
                }
                if (sum > tt)
                    break;
            }
        }
        if (x->延长 == 0 && p0 != 0 && p < tt && g)
            x->组合 = 3;
        if (x->延长 == 0 && p0 != 0 && p == tt) {
            if (g)
                x->组合 = 2;
            g = false;
        }
        if (s % tt == 0)
            p = 0;
        p0 = p;
    }
}

}  // namespace sonorel
