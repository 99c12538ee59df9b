#include "playback/measure_repeat.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/score_cell.h"
#include "playback/settings_at_jump.h"

namespace sonorel {
namespace {

// What one column of one line holds, as far as measures are concerned.
struct ColumnMarks {
    bool notes = false;
    bool bar = false;        // a structure mark: it bounds a measure
    bool repeatEnd = false;  // a repeat end or a both-sided repeat
    bool voltaStart = false, voltaEnd = false;
    int sign = -1;           // index of the measure-repeat sign here
};

// An entry of the measure before a sign: a note column, or another sign.
struct Found {
    int column = 0, line = 0;
    int sign = -1;
};

class Planner {
public:
    Planner(const CompiledScore& score, int firstColumn, int lastColumn)
        : first_(firstColumn), last_(lastColumn), voices_(std::max(1, score.voices))
    {
        for (const CompiledNote& n : score.notes)
            columns_[ColumnPlaceKey(n.column, n.line)].notes = true;
        for (const CompiledMark& m : score.marks) {
            ColumnMarks& k = columns_[ColumnPlaceKey(m.column, m.line)];
            if (m.row == Row::Structure) {
                k.bar = true;
                k.repeatEnd = k.repeatEnd || m.type == Sym::RepeatEnd || m.type == Sym::RepeatBoth;
            } else if (m.type == Sym::VoltaStart) {
                k.voltaStart = true;
            } else if (m.type == Sym::VoltaEnd) {
                k.voltaEnd = true;
            } else if (m.type == Sym::MeasureRepeat) {
                k.sign = static_cast<int>(signs_.size());
                signs_.push_back(&m);
            }
        }
        state_.assign(signs_.size(), 0);
        played_.resize(signs_.size());
    }

    const std::vector<const CompiledMark*>& signs() const { return signs_; }

    // The note columns sign `i` plays, in order.
    const std::vector<std::pair<int, int>>& played(int i)
    {
        const auto k = static_cast<std::size_t>(i);
        if (state_[k] == 0) {
            state_[k] = 1;  // a sign met again while it is worked out plays nothing there
            std::vector<std::pair<int, int>> out;
            for (const Found& f : measureBefore(*signs_[k])) {
                if (f.sign < 0) {
                    out.emplace_back(f.column, f.line);
                    continue;
                }
                if (state_[static_cast<std::size_t>(f.sign)] == 1)
                    continue;
                const auto& more = played(f.sign);
                out.insert(out.end(), more.begin(), more.end());
            }
            played_[k] = std::move(out);
            state_[k] = 2;
        }
        return played_[k];
    }

private:
    const ColumnMarks* at(int column, int line) const
    {
        auto it = columns_.find(ColumnPlaceKey(column, line));
        return it == columns_.end() ? nullptr : &it->second;
    }
    // One column back through the voice's lines; false before its start.
    bool back(int& column, int& line) const
    {
        if (--column < first_) {
            column = last_ - 1;
            line -= voices_;
        }
        return line >= 0;
    }
    bool holds(int column, int line, bool ColumnMarks::*what) const
    {
        const ColumnMarks* k = at(column, line);
        return k && k->*what;
    }

    // The measure written before the sign's, in written order.
    std::vector<Found> measureBefore(const CompiledMark& sign) const
    {
        int c = sign.column, l = sign.line;
        bool opensEnding = holds(c, l, &ColumnMarks::voltaStart);
        // The bar line that opens the sign's measure.
        do {
            if (!back(c, l))
                return {};
            opensEnding = opensEnding || holds(c, l, &ColumnMarks::voltaStart);
        } while (!holds(c, l, &ColumnMarks::bar));
        const bool afterEnding = opensEnding || holds(c, l, &ColumnMarks::repeatEnd);
        std::vector<Found> found;  // backwards
        bool atBar = true;         // (c, l) is the bar line closing the measure sought
        int skippedTo = -1, skippedToLine = -1;
        for (;;) {
            const ColumnMarks* k = at(c, l);
            if (k && k->voltaEnd && afterEnding && found.empty() && (c != skippedTo || l != skippedToLine)) {
                // An earlier ending closes here: the measure sought is the
                // one before it, which the pass reaching the sign played.
                while (!holds(c, l, &ColumnMarks::voltaStart))
                    if (!back(c, l))
                        return {};
                while (!holds(c, l, &ColumnMarks::bar))
                    if (!back(c, l))
                        return {};
                skippedTo = c;
                skippedToLine = l;
                atBar = true;
                continue;
            }
            if (!atBar && k) {
                if (k->bar)
                    break;
                if (k->sign >= 0)
                    found.push_back({c, l, k->sign});
                else if (k->notes)
                    found.push_back({c, l, -1});
            }
            atBar = false;
            if (!back(c, l))
                break;
        }
        std::reverse(found.begin(), found.end());
        return found;
    }

    int first_, last_, voices_;
    std::unordered_map<std::int64_t, ColumnMarks> columns_;
    std::vector<const CompiledMark*> signs_;
    std::vector<int> state_;  // 0 not worked out, 1 under way, 2 done
    std::vector<std::vector<std::pair<int, int>>> played_;
};

// The tempo each voice has in force at a place, by the section marks it
// passes in written order.
class TempoInForce {
public:
    TempoInForce(const CompiledScore& score, double startTempo)
        : score_(score), start_(startTempo > 0 ? startTempo : 100.0), order_(places(score), score.voices)
    {
    }

    // At (column, line), a section mark there included.
    double at(int column, int line) const
    {
        const int voices = std::max(1, score_.voices);
        const std::vector<std::size_t> passed = order_.before(line % voices + 1, column + 1, line);
        if (passed.empty())
            return start_;
        const int tempo = score_.sections[passed.back()].tempo;
        return tempo > 0 ? tempo : 100.0;
    }

private:
    static std::vector<SectionPlace> places(const CompiledScore& score)
    {
        std::vector<SectionPlace> places;
        for (std::size_t i = 0; i < score.sections.size(); ++i)
            places.push_back({score.sections[i].column, score.sections[i].line, i});
        return places;
    }

    const CompiledScore& score_;
    double start_;
    SectionsInWrittenOrder order_;
};

}  // namespace

void PlanMeasureRepeats(CompiledScore& score, int firstColumn, int lastColumn, double startTempo)
{
    score.measureReplays.clear();
    Planner planner(score, firstColumn, lastColumn);
    const TempoInForce tempo(score, startTempo);
    const bool timed = score.kind == CompileKind::Playback;
    for (std::size_t i = 0; i < planner.signs().size(); ++i) {
        const CompiledMark& sign = *planner.signs()[i];
        MeasureReplay r;
        r.voice = sign.voice;
        r.column = sign.column;
        r.line = sign.line;
        const double here = tempo.at(sign.column, sign.line);
        for (auto [column, line] : planner.played(static_cast<int>(i))) {
            ReplayedColumn c;
            c.column = column;
            c.line = line;
            if (timed)
                c.timeFactor = tempo.at(column, line) / here;
            r.columns.push_back(c);
        }
        score.measureReplays.push_back(std::move(r));
    }
}

}  // namespace sonorel
