#include "playback/fermata_hold.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "model/settings.h"

namespace sonorel {
namespace {

// One note column of a line as the walk plays it, in unheld time from the
// line's start: a written column, or one a measure-repeat sign plays.
struct Span {
    std::size_t front;  // its first note (the one the walk times the column by)
    double start, end;
    double fermata;     // the longest extra time of its fermatas
    // A column a sign plays: its entry, the entry that takes what the holds
    // add (a tie's first column, for the tie's later columns) and that
    // entry's first note, and the factor of its lengths.
    ReplayedColumn* replayed = nullptr;
    ReplayedColumn* heldTo = nullptr;
    std::size_t heldFront = 0;
    double factor = 1;
};

struct Hold {
    int system;
    double at;
    double extra;
};

class Holder {
public:
    Holder(std::vector<CompiledNote>& notes, bool midi) : notes_(notes), midi_(midi)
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
        return midi_ ? units / 1000 * n.beats : units;
    }

    // `extra` (ms, or beats) in the units of a note's noteMs.
    double units(std::size_t i, double extra) const
    {
        const double beats = notes_[i].beats;
        return midi_ ? (beats > 0 ? extra / beats * 1000 : 0) : extra;
    }

    // The note tied into note i, or -1.
    int previous(std::size_t i) const
    {
        auto it = previous_.find(i);
        return it == previous_.end() ? -1 : it->second;
    }

    // Lengthens a note (and its tie, from this note on) by `extra` (ms, or beats).
    void lengthen(std::size_t index, double extra)
    {
        auto units = [&](std::size_t i) { return this->units(i, extra); };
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

void FermataHolds::hold(std::vector<CompiledNote>& notes, int voices, bool midi,
                        std::vector<MeasureReplay>& replays) const
{
    if (fermatas_.empty() || voices < 2)
        return;
    Holder holder(notes, midi);
    // The extra time each note already has under its own fermata.
    std::unordered_map<std::size_t, double> ownExtra;
    for (const Fermata& f : fermatas_)
        if (f.index < notes.size() && f.extra > 0)
            ownExtra[f.index] = std::max(ownExtra[f.index], f.extra);
    auto extraOf = [&](std::size_t i) {
        auto it = ownExtra.find(i);
        return it == ownExtra.end() ? 0.0 : it->second;
    };
    // The first note of each note column, and the fermata of each column.
    std::unordered_map<std::int64_t, std::size_t> fronts;
    std::unordered_map<std::int64_t, double> fermataOf;
    for (std::size_t i = 0; i < notes.size(); ++i)
        fronts.emplace(ColumnPlaceKey(notes[i].column, notes[i].line), i);
    for (const auto& [index, extra] : ownExtra) {
        double& f = fermataOf[ColumnPlaceKey(notes[index].column, notes[index].line)];
        f = std::max(f, extra);
    }
    auto fermataAt = [&](int column, int line) {
        auto it = fermataOf.find(ColumnPlaceKey(column, line));
        return it == fermataOf.end() ? 0.0 : it->second;
    };
    // Each line's note columns and signs in column order; a sign that plays
    // a measure takes the place of its own column.
    struct Item {
        int column;
        std::size_t front;
        MeasureReplay* replay;
    };
    std::map<int, std::vector<Item>> items;
    for (const auto& [key, front] : fronts)
        items[notes[front].line].push_back({notes[front].column, front, nullptr});
    for (MeasureReplay& r : replays)
        if (!r.columns.empty())
            items[r.line].push_back({r.column, 0, &r});
    std::map<int, std::vector<Span>> lines;
    for (auto& [line, list] : items) {
        std::sort(list.begin(), list.end(), [](const Item& a, const Item& b) {
            return a.column != b.column ? a.column < b.column : a.replay && !b.replay;
        });
        std::vector<Span>& spans = lines[line];
        double at = 0;
        int signColumn = -1;
        for (const Item& item : list) {
            if (!item.replay) {
                if (item.column == signColumn)
                    continue;
                const double length = std::max(0.0, holder.own(item.front) - extraOf(item.front));
                spans.push_back(
                    {item.front, at, at + length, fermataAt(item.column, line), nullptr, nullptr, item.front, 1});
                at += length;
                continue;
            }
            signColumn = item.column;
            const std::size_t first = spans.size();
            for (ReplayedColumn& rc : item.replay->columns) {
                auto it = fronts.find(ColumnPlaceKey(rc.column, rc.line));
                if (it == fronts.end())
                    continue;
                const std::size_t i = it->second;
                const double f = rc.timeFactor;
                const double length = std::max(0.0, holder.own(i) - extraOf(i)) * f;
                Span sp{i, at, at + length, fermataAt(rc.column, rc.line) * f, &rc, &rc, i, f};
                // A tied-on note the walk plays with its tie: the tie's first
                // column takes the time.
                if (spans.size() > first && notes[i].tiedOn &&
                    holder.previous(i) == static_cast<int>(spans.back().front)) {
                    sp.heldTo = spans.back().heldTo;
                    sp.heldFront = spans.back().heldFront;
                }
                spans.push_back(sp);
                at += length;
            }
        }
    }
    const double slack = midi ? 1e-3 : 1.0;
    auto same = [&](double a, double b) { return std::abs(a - b) < slack; };
    // Fermatas whose notes start together: one hold, where the first of them ends.
    std::vector<Hold> onsets;
    for (const auto& [line, spans] : lines) {
        const int system = line / voices;
        for (const Span& sp : spans) {
            if (sp.fermata <= 0)
                continue;
            auto it = std::find_if(onsets.begin(), onsets.end(),
                                   [&](const Hold& o) { return o.system == system && same(o.at, sp.start); });
            if (it == onsets.end()) {
                onsets.push_back({system, sp.start, 0});
                it = onsets.end() - 1;
            }
            it->extra = std::max(it->extra, sp.fermata);
        }
    }
    std::vector<Hold> holds;
    for (const Hold& o : onsets) {
        double end = -1;
        for (const auto& [line, spans] : lines) {
            if (line / voices != o.system)
                continue;
            for (const Span& sp : spans)
                if (sp.fermata > 0 && same(sp.start, o.at) && (end < 0 || sp.end < end))
                    end = sp.end;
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
    // The time the holds of its system add to a column (started before a
    // hold, ending at it or later), and what the column's own fermata
    // already gave it.
    auto heldAt = [&](int line, const Span& sp) {
        double held = 0;
        auto system = bySystem.find(line / voices);
        if (system != bySystem.end())
            for (const Hold& h : system->second)
                if (h.at > sp.start + slack / 2 && h.at < sp.end + slack / 2)
                    held += h.extra;
        return held;
    };
    // Written columns are lengthened in place, less what their own fermata
    // gave them; what each column's first note takes is kept for the
    // columns a sign plays again.
    std::unordered_map<std::size_t, double> lengthened;
    for (const auto& [line, spans] : lines) {
        for (const Span& sp : spans) {
            if (sp.replayed)
                continue;
            const double held = heldAt(line, sp);
            if (held <= 0)
                continue;
            for (std::size_t i = sp.front; i < notes.size() && notes[i].line == line &&
                                           notes[i].column == notes[sp.front].column;
                 ++i) {
                if (i != sp.front && (notes[i].tiedOn || notes[i].tieNext >= 0 || notes[i].noteMs == 0))
                    continue;
                const double add = held - extraOf(i);
                if (add <= 0)
                    continue;
                holder.lengthen(i, add);
                if (i == sp.front)
                    lengthened[i] = add;
            }
        }
    }
    // A column a sign plays comes with the lengths of its written place,
    // holds included: it takes the holds of the sign's bar instead.
    for (const auto& [line, spans] : lines) {
        for (const Span& sp : spans) {
            if (!sp.replayed)
                continue;
            auto it = lengthened.find(sp.front);
            double add = std::max(0.0, heldAt(line, sp) - extraOf(sp.front) * sp.factor);
            if (it != lengthened.end())
                add -= it->second * sp.factor;
            if (add != 0)
                sp.heldTo->held += holder.units(sp.heldFront, add);
        }
    }
}

}  // namespace sonorel
