/*
 * Merges tied notes of a compiled voice row by row. Each row's state goes from none to head marked
 * (head), then to merging (note), and back to none at tail or undo. While merging, every note is
 * silenced and linked through tieNext, and its own values are saved; the row's Tie sums time and
 * sound and keeps the peak velocity. Tail writes these sums into the head note, and undo restores
 * each linked note.
 */
#include "playback/tie_merge.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "model/settings.h"

namespace sonorel {
namespace {

constexpr long long exportTieCap = 32000;

std::int32_t clamp32(long long value)
{
    return static_cast<std::int32_t>(
        std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void TieMerge::clear()
{
    state_.fill(0);
    ties_.fill(Tie{});
}

void TieMerge::head(std::vector<CompiledNote>& notes, int row)
{
    if (!inRange(row))
        return;
    // A second head while merging means the earlier tie lost its tail.
    if (state_[ri(row)] == 2)
        undo(notes, row);
    state_[ri(row)] = 1;
}

void TieMerge::note(std::vector<CompiledNote>& notes, std::size_t index, int row, double beats, double k)
{
    if (!inRange(row))
        return;
    CompiledNote& n = notes[index];
    Tie& t = ties_[ri(row)];
    int& state = state_[ri(row)];
    if (state == 2) {
        // The note's own values, dot cells included, for a walk that comes to it alone.
        n.ownMs = !midi_ ? n.noteMs * (1 + k) : k == 0 ? n.noteMs : 1000 + 1000 * k;
        n.ownSoundMs = !midi_ ? static_cast<std::int32_t>(roundEven(n.soundMs * (1 + k))) : n.soundMs;
        n.ownVelocity = n.velocity;
        if (!midi_) {
            t.timeSum = roundEven(n.noteMs + static_cast<double>(t.timeSum));
            t.soundSum += n.soundMs;
            if (k != 0) {
                t.timeSum = roundEven(n.noteMs * k + static_cast<double>(t.timeSum));
                t.soundSum = roundEven(n.soundMs * k + static_cast<double>(t.soundSum));
            }
        } else {
            // Converts to the head's written value: a 1-beat note tied to a 2-beat head gives q 2,
            // so noteMs 500 adds 250, and the sum never passes 32000.
            const double q = t.headBeats / beats;
            t.timeSum = std::min<long long>(roundEven(n.noteMs / q + static_cast<double>(t.timeSum)), exportTieCap);
            if (k != 0)
                t.timeSum =
                    std::min<long long>(roundEven(n.noteMs * k / q + static_cast<double>(t.timeSum)), exportTieCap);
        }
        t.peak = std::max(t.peak, n.velocity);
        n.noteMs = 0;
        n.soundMs = 0;
        n.velocity = 0;
        n.tiedOn = true;
        // Links the previous note of the tie to this one, building the chain that undo walks.
        if (t.last >= 0 && static_cast<std::size_t>(t.last) < notes.size())
            notes[static_cast<std::size_t>(t.last)].tieNext = static_cast<int>(index);
        t.last = static_cast<int>(index);
        n.tieMs = static_cast<double>(t.timeSum);
        // In the MIDI file pass the head's own sounding length is kept rather than a sum.
        n.tieSoundMs = !midi_ ? clamp32(std::max(0LL, t.soundSum)) : notes[static_cast<std::size_t>(t.head)].soundMs;
    } else if (state == 1) {
        t = Tie{};
        t.head = static_cast<int>(index);
        t.headBeats = beats;
        t.timeSum = roundEven(n.noteMs);
        t.soundSum = n.soundMs;
        t.peak = n.velocity;
        state = 2;
        if (k != 0) {
            if (!midi_) {
                t.timeSum = roundEven(n.noteMs * k + static_cast<double>(t.timeSum));
                t.soundSum = roundEven(n.soundMs * k + static_cast<double>(t.soundSum));
            } else {
                // The MIDI file pass adds a fixed 750 for two dot cells and 500 for one, not a
                // scaled length.
                t.timeSum += k == 0.75 ? 750 : 500;
            }
        }
        t.last = t.head;
        n.tieMs = static_cast<double>(t.timeSum);
        n.tieSoundMs = !midi_ ? clamp32(std::max(0LL, t.soundSum)) : n.soundMs;
    }
}

void TieMerge::tail(std::vector<CompiledNote>& notes, int row)
{
    if (!inRange(row))
        return;
    // The state ends even without an open tie; ties_ keeps its values, which is why a lone tail
    // rewrites the last tie.
    state_[ri(row)] = 0;
    const Tie& t = ties_[ri(row)];
    if (t.head < 0 || static_cast<std::size_t>(t.head) >= notes.size())
        return;
    CompiledNote& head = notes[static_cast<std::size_t>(t.head)];
    head.noteMs = static_cast<double>(t.timeSum);
    if (!midi_)
        head.soundMs = clamp32(t.soundSum);
    head.velocity = std::clamp(t.peak, 0, 127);
}

void TieMerge::voiceEnd(std::vector<CompiledNote>& notes)
{
    for (int r = rowLow; r <= rowHigh; ++r)
        if (state_[ri(r)] == 2)
            undo(notes, r);
}

// A tie with no tail: the head keeps its own values (it took the merged ones
// only at the tail) and every note merged into it gets its own back.
void TieMerge::undo(std::vector<CompiledNote>& notes, int row)
{
    state_[ri(row)] = 0;
    Tie& t = ties_[ri(row)];
    // Walks from the head along tieNext and stops after the last merged note, or when an index
    // leaves the vector.
    for (int i = t.head; i >= 0 && static_cast<std::size_t>(i) < notes.size();) {
        CompiledNote& n = notes[static_cast<std::size_t>(i)];
        const int next = n.tieNext;
        if (n.tiedOn) {
            n.noteMs = n.ownMs;
            n.soundMs = n.ownSoundMs;
            n.velocity = n.ownVelocity;
            n.tiedOn = false;
        }
        n.tieNext = -1;
        n.tieMs = 0;
        n.tieSoundMs = 0;
        if (i == t.last)
            break;
        i = next;
    }
    t = Tie{};
}

}  // namespace sonorel
