#include "playback/fermata_hold.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "model/settings.h"

namespace sonorel {
namespace {

// One note column of a line, in unheld time from the line's start.
struct Span {
    int column;
    std::size_t front;  // its first note (the one the walk times the column by)
    double start, end;
};

struct Hold {
    int system;
    double at;
    double extra;
};

class Holder {
public:
    Holder(std::vector<CompiledNote>& notes, const std::vector<double>& beats, bool midi)
        : notes_(notes), beats_(beats), midi_(midi)
    {
        for (std::size_t i = 0; i < notes.size(); ++i)
            if (notes[i].tieNext >= 0 && static_cast<std::size_t>(notes[i].tieNext) < notes.size())
                previous_[static_cast<std::size_t>(notes[i].tieNext)] = static_cast<int>(i);
    }

    // The time a note's column takes in the walk (ms, or beats in the MIDI file pass).
    double own(std::size_t i) const
    {
        const CompiledNote& n = notes_[i];
        const double units = n.tiedOn ? n.ownMs : n.tieNext >= 0 ? n.tieMs : n.noteMs;
        return midi_ ? units / 1000 * beats_[i] : units;
    }

    // Lengthens a note (and its tie, from this note on) by `extra` (ms, or beats).
    void lengthen(std::size_t index, double extra)
    {
        auto units = [&](std::size_t i) {
            return midi_ ? (beats_[i] > 0 ? extra / beats_[i] * 1000 : 0) : extra;
        };
        const auto sound = static_cast<std::int32_t>(midi_ ? 0 : roundEven(extra));
        CompiledNote& n = notes_[index];
        if (!n.tiedOn && n.tieNext < 0) {
            n.noteMs += units(index);
            n.soundMs += sound;
            return;
        }
        std::size_t head = index;
        for (auto it = previous_.find(head); notes_[head].tiedOn && it != previous_.end(); it = previous_.find(head))
            head = static_cast<std::size_t>(it->second);
        notes_[head].noteMs += units(head);
        notes_[head].soundMs += sound;
        if (n.tiedOn) {
            n.ownMs += units(index);
            n.ownSoundMs += sound;
        }
        for (std::size_t i = index;;) {
            notes_[i].tieMs += units(head);
            notes_[i].tieSoundMs += sound;
            if (notes_[i].tieNext < 0 || static_cast<std::size_t>(notes_[i].tieNext) >= notes_.size())
                break;
            i = static_cast<std::size_t>(notes_[i].tieNext);
        }
    }

private:
    std::vector<CompiledNote>& notes_;
    const std::vector<double>& beats_;
    const bool midi_;
    std::unordered_map<std::size_t, int> previous_;
};

}  // namespace

void FermataHolds::dotted(std::size_t index, double factor, bool midiFile)
{
    for (Fermata& f : fermatas_)
        if (f.index == index)
            f.extra = midiFile ? 0 : f.extra * factor;
}

void FermataHolds::dropFrom(std::size_t index)
{
    std::erase_if(fermatas_, [&](const Fermata& f) { return f.index >= index; });
}

void FermataHolds::hold(std::vector<CompiledNote>& notes, const std::vector<double>& beats, int voices,
                        bool midi) const
{
    if (fermatas_.empty() || voices < 2)
        return;
    Holder holder(notes, beats, midi);
    // The extra time each note already has under its own fermata.
    std::unordered_map<std::size_t, double> ownExtra;
    for (const Fermata& f : fermatas_)
        if (f.index < notes.size() && f.extra > 0)
            ownExtra[f.index] = std::max(ownExtra[f.index], f.extra);
    auto extraOf = [&](std::size_t i) {
        auto it = ownExtra.find(i);
        return it == ownExtra.end() ? 0.0 : it->second;
    };
    // Each line's note columns in unheld time.
    std::map<int, std::vector<Span>> lines;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        std::vector<Span>& spans = lines[notes[i].line];
        if (!spans.empty() && spans.back().column == notes[i].column)
            continue;
        const double start = spans.empty() ? 0 : spans.back().end;
        spans.push_back({notes[i].column, i, start, start + std::max(0.0, holder.own(i) - extraOf(i))});
    }
    auto spanOf = [&](const CompiledNote& n) -> const Span* {
        for (const Span& sp : lines[n.line])
            if (sp.column == n.column)
                return &sp;
        return nullptr;
    };
    const double slack = midi ? 1e-3 : 1.0;
    auto same = [&](double a, double b) { return std::abs(a - b) < slack; };
    // Fermatas whose notes start together: one hold, where the first of them ends.
    std::vector<Hold> onsets;
    for (const Fermata& f : fermatas_) {
        if (f.index >= notes.size() || f.extra <= 0)
            continue;
        const CompiledNote& n = notes[f.index];
        const Span* sp = spanOf(n);
        if (!sp)
            continue;
        const int system = n.line / voices;
        auto it = std::find_if(onsets.begin(), onsets.end(),
                               [&](const Hold& o) { return o.system == system && same(o.at, sp->start); });
        if (it == onsets.end()) {
            onsets.push_back({system, sp->start, 0});
            it = onsets.end() - 1;
        }
        it->extra = std::max(it->extra, f.extra);
    }
    std::vector<Hold> holds;
    for (const Hold& o : onsets) {
        double end = -1;
        for (const Fermata& f : fermatas_) {
            if (f.index >= notes.size() || f.extra <= 0 || notes[f.index].line / voices != o.system)
                continue;
            const Span* sp = spanOf(notes[f.index]);
            if (sp && same(sp->start, o.at) && (end < 0 || sp->end < end))
                end = sp->end;
        }
        // Holds at one moment are one.
        auto it = std::find_if(holds.begin(), holds.end(),
                               [&](const Hold& h) { return h.system == o.system && same(h.at, end); });
        if (it == holds.end())
            holds.push_back({o.system, end, o.extra});
        else
            it->extra = std::max(it->extra, o.extra);
    }
    std::map<int, std::vector<Hold>> bySystem;
    for (const Hold& h : holds)
        bySystem[h.system].push_back(h);
    // Every note column sounding at a hold (started before it, ending at it or
    // later) is lengthened by it, less what its own fermata gave it.
    for (const auto& [line, spans] : lines) {
        auto system = bySystem.find(line / voices);
        if (system == bySystem.end())
            continue;
        for (const Span& sp : spans) {
            double held = 0;
            for (const Hold& h : system->second)
                if (h.at > sp.start + slack / 2 && h.at < sp.end + slack / 2)
                    held += h.extra;
            if (held <= 0)
                continue;
            for (std::size_t i = sp.front; i < notes.size() && notes[i].line == line && notes[i].column == sp.column;
                 ++i) {
                if (i != sp.front && (notes[i].tiedOn || notes[i].tieNext >= 0 || notes[i].noteMs == 0))
                    continue;
                const double add = held - extraOf(i);
                if (add > 0)
                    holder.lengthen(i, add);
            }
        }
    }
}

}  // namespace sonorel
