#include "playback/play_walk.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>

#include "model/score_cell.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "platform/short_message.h"
#include "playback/section_settings.h"
#include "playback/settings_at_jump.h"

namespace sonorel {

namespace {

constexpr int passIndex = 1;  // the playback pass's column of the jump table

// The compiled notes and marks of one column of one line.
struct Column {
    std::vector<const CompiledNote*> notes;  // by row
    const CompiledMark* structure = nullptr;  // row 45
    const CompiledMark* volta = nullptr;      // row 16, a volta start
    const CompiledMark* measureRepeat = nullptr;
};

// Pass counters of one volta start, fresh for every walk.
struct VoltaVisits {
    int arrivals = 0;
    int repeatPass = 0;
    int dsJumps = 0;
    int dcJumps = 0;
};

struct VoicePos {
    int column = 0;
    int systemStart = 0;
    int line = 0;
    bool done = false;
    double timeMs = 0;
    int stepCount = 0;
    // The voice was put on a volta end that its pass has already played up
    // to: the notes of that column are not played again.
    bool atPlayedVoltaEnd = false;
    // The tie the voice holds: its first note, the note of it the walk
    // played last (none once the tie is over), the last one the walk comes
    // to before it leaves the tie, and how far into the tie the walk stands
    // (the first note's units).
    const CompiledNote* tieHead = nullptr;
    const CompiledNote* tieAt = nullptr;
    const CompiledNote* tieLast = nullptr;
    double tieDone = 0;
    // The voice starts, or has jumped, here: its settings are to be those in
    // force at this place of the written score.
    bool landed = true;
    // A measure repeat under way: the sign (the walk goes on after it once
    // its columns are played), the next of its columns, and the one the
    // voice stands at.
    const MeasureReplay* replay = nullptr;
    std::size_t replayAt = 0;
    const ReplayedColumn* replayed = nullptr;
};

struct StepNotes {
    std::vector<std::pair<int, int>> keys;  // key, velocity
    std::vector<std::uint32_t> programs;    // program changes a section sends as the step starts
};

class Walker {
public:
    Walker(const CompiledScore& score, const PlayWalkFrame& frame) : score_(score), frame_(frame)
    {
        columns_.reserve(score.notes.size() + score.marks.size());
        for (const CompiledNote& n : score.notes)
            columns_[ColumnPlaceKey(n.column, n.line)].notes.push_back(&n);
        for (auto& [key, col] : columns_)
            std::stable_sort(col.notes.begin(), col.notes.end(),
                             [](const CompiledNote* a, const CompiledNote* b) { return a->row < b->row; });
        for (const CompiledMark& m : score.marks) {
            Column& col = columns_[ColumnPlaceKey(m.column, m.line)];
            if (m.row == Row::Structure)
                col.structure = &m;
            else if (m.type == Sym::VoltaStart && m.row == Row::VoltaText)
                col.volta = &m;
            else if (m.type == Sym::MeasureRepeat)
                col.measureRepeat = &m;
        }
        for (const auto& t : frame.voltaTexts)
            voltaTexts_[ColumnPlaceKey(t.column, t.line)] = t.text;
        for (const MeasureReplay& r : score.measureReplays)
            replays_[ColumnPlaceKey(r.column, r.line)] = &r;
        std::vector<SectionPlace> places;
        for (std::size_t i = 0; i < frame.sectionChanges.size(); ++i) {
            const auto& c = frame.sectionChanges[i];
            sectionChanges_[ColumnPlaceKey(c.column, c.line)] = &c;
            places.push_back({c.column, c.line, i});
        }
        sectionsInOrder_ = std::make_unique<SectionsInWrittenOrder>(std::move(places), score.voices);
        map_ = score.channels;
        if (frame.voiceSetupKnown) {
            setup_ = frame.voiceSetup;
        } else {
            for (std::size_t v = 1; v < setup_.program.size(); ++v) {
                setup_.program[v] = map_.program[v];
                setup_.percussion[v] = map_.channel[v] == drumChannel;
            }
        }
        startSetup_ = setup_;
        const auto programs = map_.programChanges();
        for (int v = 1; v <= score.voices && v <= ChannelMap::voiceCount; ++v)
            programOn_[channelOf(programs[static_cast<std::size_t>(v - 1)])] =
                programs[static_cast<std::size_t>(v - 1)];
    }

    PlayWalk run(int maxSteps)
    {
        begin();
        while (sweep(maxSteps)) {
        }
        return finish();
    }

    // The walk in pieces: begin() once, then sweep() until it returns
    // false, calling settle() after any number of sweeps.
    void begin()
    {
        const int voices = std::max(0, score_.voices);
        pos_.assign(static_cast<std::size_t>(voices) + 1, {});
        const int s = std::max(1, frame_.startLine);
        for (int v = 1; v <= voices; ++v) {
            VoicePos& p = pos_[static_cast<std::size_t>(v)];
            p.column = frame_.firstColumn - 1;
            p.systemStart = voices * ((s - 1) / voices);
        }
        // Each column is met about once: room for that many steps up front
        // (repeats add a little).
        const std::size_t expected = score_.notes.size() + score_.marks.size() + 16;
        steps_.reserve(expected);
        stepNotes_.reserve(expected);
        latest_.assign(pos_.size(), -1);
        lastSettled_.assign(pos_.size(), false);
        left_ = voices > 0;
    }

    // One sweep; false when the walk is over.
    bool sweep(int maxSteps)
    {
        if (!left_ || swept_ >= maxSteps) {
            left_ = false;
            return false;
        }
        const int voices = std::max(0, score_.voices);
        bool anyLeft = false;
        for (int v = 1; v <= voices; ++v) {
            VoicePos& p = pos_[static_cast<std::size_t>(v)];
            if (p.done)
                continue;
            advance(v, p);
            if (fetch(v, p))
                ++swept_;
            anyLeft = anyLeft || !p.done;
        }
        left_ = anyLeft && swept_ < maxSteps;
        return left_;
    }

    // Appends to `out` the events and steps no later sweep can come before,
    // in the order finish() gives them. `settled` receives the time before
    // which everything has been handed out.
    void settle(PlayWalk& out, double& settled)
    {
        const bool complete = !left_;
        if (!programsQueued_) {
            programsQueued_ = true;
            const auto programs = score_.channels.programChanges();
            for (int v = 1; v <= score_.voices && v <= ChannelMap::voiceCount; ++v)
                pending_.push_back({{0, programs[static_cast<std::size_t>(v - 1)], -1}, 1, -1, v});
        }
        for (; seen_ < steps_.size(); ++seen_) {
            const auto v = static_cast<std::size_t>(steps_[seen_].voice);
            if (latest_[v] >= 0)
                queueOffs(static_cast<std::size_t>(latest_[v]), false);
            latest_[v] = static_cast<int>(seen_);
            queueOns(seen_);
            waitingSteps_.push_back(static_cast<int>(seen_));
            newIndex_.push_back(-1);
        }
        // A voice that is over (or every voice, once the walk is) knows its last step.
        settled = std::numeric_limits<double>::infinity();
        for (std::size_t v = 1; v < pos_.size(); ++v) {
            if (!complete && !pos_[v].done) {
                settled = std::min(settled, pos_[v].timeMs);
                continue;
            }
            if (latest_[v] >= 0 && !lastSettled_[v]) {
                lastSettled_[v] = true;
                queueOffs(static_cast<std::size_t>(latest_[v]), true);
            }
        }
        // Steps first, so the events' steps have their final indices.
        std::vector<int> ready;
        std::erase_if(waitingSteps_, [&](int i) {
            if (steps_[static_cast<std::size_t>(i)].startMs < settled) {
                ready.push_back(i);
                return true;
            }
            return false;
        });
        std::stable_sort(ready.begin(), ready.end(), [&](int a, int b) {
            return steps_[static_cast<std::size_t>(a)].startMs < steps_[static_cast<std::size_t>(b)].startMs;
        });
        for (int i : ready) {
            newIndex_[static_cast<std::size_t>(i)] = handedSteps_++;
            out.steps.push_back(steps_[static_cast<std::size_t>(i)]);
        }
        std::vector<Pending> due;
        std::erase_if(pending_, [&](const Pending& p) {
            if (p.e.atMs < settled) {
                due.push_back(p);
                return true;
            }
            return false;
        });
        std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
            if (a.e.atMs != b.e.atMs)
                return a.e.atMs < b.e.atMs;
            if (a.order != b.order)
                return a.order < b.order;
            if (a.rawStep != b.rawStep)
                return a.rawStep < b.rawStep;
            return a.sub < b.sub;
        });
        for (Pending& p : due) {
            if (p.rawStep >= 0)
                p.e.step = newIndex_[static_cast<std::size_t>(p.rawStep)];
            out.events.push_back(p.e);
        }
        if (complete)
            out.endMs = endMs();
    }

private:
    // An event waiting to be handed out, with finish()'s sort key: time,
    // kind (offs, programs, ons), then the order of making.
    struct Pending {
        PlayEvent e;
        int order;
        int rawStep;
        int sub;
    };

    // Sounding length of a step's notes as finish() takes it.
    double stepSoundMs(std::size_t i, bool last) const
    {
        const PlayStep& st = steps_[i];
        return std::max(0.0, last ? st.soundMs : std::min(st.soundMs, st.noteMs));
    }

    // Program changes and note-ons of a step. Whether a note sounds at all
    // depends on its step being the voice's last only when the step takes
    // no time; such notes wait for queueOffs.
    void queueOns(std::size_t i)
    {
        const PlayStep& st = steps_[i];
        const int raw = static_cast<int>(i);
        int sub = 0;
        for (std::uint32_t program : stepNotes_[i].programs)
            pending_.push_back({{st.startMs, program, raw}, 1, raw, sub++});
        if (st.noteMs <= 0)
            return;
        // A note shorter than its step ends at the same time either way.
        const bool offsKnown = offsKnownEarly(st);
        for (auto [key, velocity] : stepNotes_[i].keys) {
            if (st.soundMs > 0) {
                pending_.push_back({{st.startMs, packShortMessage(0x90 + st.channel, key, velocity), raw}, 2, raw, sub});
                if (offsKnown)
                    pending_.push_back(
                        {{st.startMs + st.soundMs, packShortMessage(0x90 + st.channel, key, 0), raw}, 0, raw, sub + 1});
            }
            sub += 2;
        }
    }

    static bool offsKnownEarly(const PlayStep& st) { return st.noteMs > 0 && st.soundMs <= st.noteMs; }

    void queueOffs(std::size_t i, bool last)
    {
        const PlayStep& st = steps_[i];
        const int raw = static_cast<int>(i);
        if (offsKnownEarly(st))
            return;
        const double soundMs = stepSoundMs(i, last);
        int sub = static_cast<int>(stepNotes_[i].programs.size());
        for (auto [key, velocity] : stepNotes_[i].keys) {
            if (soundMs > 0) {
                if (st.noteMs <= 0)
                    pending_.push_back(
                        {{st.startMs, packShortMessage(0x90 + st.channel, key, velocity), raw}, 2, raw, sub});
                pending_.push_back(
                    {{st.startMs + soundMs, packShortMessage(0x90 + st.channel, key, 0), raw}, 0, raw, sub + 1});
            }
            sub += 2;
        }
    }

    // The end of the play, as finish() reckons it.
    double endMs() const
    {
        std::vector<int> lastStep(pos_.size(), -1);
        for (std::size_t i = 0; i < steps_.size(); ++i)
            lastStep[static_cast<std::size_t>(steps_[i].voice)] = static_cast<int>(i);
        double end = 0;
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            const PlayStep& st = steps_[i];
            const bool last = lastStep[static_cast<std::size_t>(st.voice)] == static_cast<int>(i);
            const double soundMs = stepSoundMs(i, last);
            if (soundMs > 0 && !stepNotes_[i].keys.empty())
                end = std::max(end, st.startMs + soundMs);
            const bool writtenEnd = st.voice >= 1 && st.voice <= ChannelMap::voiceCount &&
                                    setup_.style[static_cast<std::size_t>(st.voice)] == 1;
            const double lastMs = writtenEnd ? st.noteMs : st.soundMs;
            end = std::max(end, st.startMs + (last ? std::max(0.0, lastMs) : 0.0));
        }
        return end;
    }

    std::vector<Pending> pending_;
    std::vector<int> waitingSteps_;
    std::vector<int> newIndex_;
    std::vector<int> latest_;
    std::vector<bool> lastSettled_;
    std::size_t seen_ = 0;
    int handedSteps_ = 0;
    int swept_ = 0;
    bool left_ = false;
    bool programsQueued_ = false;

private:
    static constexpr int drumChannel = 9;
    static std::size_t channelOf(std::uint32_t message) { return message & 0x0F; }

    // A bar column's section: the voice (or every voice) takes its values.
    static void applySection(int v, const PlayWalkFrame::SectionChange& change, PlayWalkFrame::VoiceSetup& setup)
    {
        if (change.marker) {
            setup = change.setup;
        } else if (v >= 1 && v <= ChannelMap::voiceCount) {
            const auto i = static_cast<std::size_t>(v);
            setup.program[i] = change.setup.program[i];
            setup.percussion[i] = change.setup.percussion[i];
        }
    }

    // Where the voice lands: its program, drum flag and style become those
    // the sections before this place of the written score put in force.
    void settingsAt(int v, int column, int line)
    {
        if (v < 1 || v > ChannelMap::voiceCount)
            return;
        PlayWalkFrame::VoiceSetup setup = startSetup_;
        for (std::size_t id : sectionsInOrder_->before(v, column, line))
            applySection(v, frame_.sectionChanges[id], setup);
        const auto i = static_cast<std::size_t>(v);
        setup_.program[i] = setup.program[i];
        setup_.percussion[i] = setup.percussion[i];
        setup_.style[i] = setup.style[i];
    }

    // The channel map is built again; program changes go out for the
    // channels whose program changed.
    void sendPrograms(StepNotes& notes)
    {
        map_ = BuildChannelMap(setup_.percussion, setup_.program, std::max(1, score_.voices));
        const auto programs = map_.programChanges();
        for (int u = 1; u <= score_.voices && u <= ChannelMap::voiceCount; ++u) {
            const std::uint32_t m = programs[static_cast<std::size_t>(u - 1)];
            if (programOn_[channelOf(m)] != m) {
                programOn_[channelOf(m)] = m;
                notes.programs.push_back(m);
            }
        }
    }

    // The key a note sends: a percussion voice on a numbered line plays the
    // drum key chosen for the voice; with style 1 the written pitch moves it
    // (middle C gives the chosen drum).
    int soundingKey(int v, const CompiledNote& n) const
    {
        if (v < 1 || v > ChannelMap::voiceCount || n.staff ||
            map_.channel[static_cast<std::size_t>(v)] != drumChannel)
            return n.key;
        const auto i = static_cast<std::size_t>(v);
        const int key = setup_.style[i] == 0 ? setup_.program[i] : n.key + setup_.program[i] - 60;
        return std::clamp(key, 0, 127);
    }

    bool flag(int v, int kind, int number) const
    {
        auto it = flags_.find({v, kind, number});
        if (it != flags_.end())
            return it->second != 0;
        if (!JumpTable::contains(kind, number, passIndex, v))
            return false;
        return score_.jumps.at(kind, number, passIndex, v)[0] != 0;
    }
    void setFlag(int v, int kind, int number, int value) { flags_[{v, kind, number}] = value; }

    // Jumps to entry (kind, number); false when the entry holds no place.
    bool jumpTo(int v, VoicePos& p, int kind, int number)
    {
        if (!JumpTable::contains(kind, number, passIndex, v))
            return false;
        const JumpTable::Entry& e = score_.jumps.at(kind, number, passIndex, v);
        if (e[1] < frame_.firstColumn - 1 || e[3] < 0)
            return false;
        p.column = e[1];
        p.systemStart = e[3] - v + 1;
        p.line = e[3];
        p.landed = true;
        return true;
    }

    const Column* columnAt(int column, int line) const
    {
        auto it = columns_.find(ColumnPlaceKey(column, line));
        return it == columns_.end() ? nullptr : &it->second;
    }

    void advance(int v, VoicePos& p)
    {
        p.replayed = nullptr;
        if (p.replay) {
            if (nextReplayed(v, p))
                return;
            // The measure is played again: the walk goes on after the sign.
            p.column = p.replay->column;
            p.line = p.replay->line;
            p.systemStart = p.replay->line - v + 1;
            p.replay = nullptr;
        }
        const int voices = score_.voices;
        p.column += 1;
        if (p.column > frame_.lastColumn - 1) {
            p.column = frame_.firstColumn;
            p.systemStart += voices;
            if (p.systemStart + v - 1 > frame_.lastLineIndex)
                p.done = true;
        }
        p.line = p.systemStart + v - 1;
        const Column* col = columnAt(p.column, p.line);
        const bool volta = col && col->volta;
        const bool skipped = volta && voltaStep(v, p, *col->volta);
        if (!skipped && col && col->measureRepeat && replayMeasure(v, p))
            return;
        if (volta && !frame_.voltaColumnActsOnMark)
            return;
        col = columnAt(p.column, p.line);
        if (col && col->structure)
            structureMark(v, p, *col->structure);
    }

    // A measure-repeat sign: the measure it plays (measure_repeat.h) is
    // played as a bar of the sign's place, with the settings in force there,
    // and the walk goes on after the sign. False when it plays nothing.
    bool replayMeasure(int v, VoicePos& p)
    {
        auto it = replays_.find(ColumnPlaceKey(p.column, p.line));
        if (it == replays_.end() || it->second->columns.empty())
            return false;
        p.replay = it->second;
        p.replayAt = 0;
        return nextReplayed(v, p);
    }

    // Puts the voice on the next column of the measure it plays again.
    static bool nextReplayed(int v, VoicePos& p)
    {
        if (p.replayAt >= p.replay->columns.size())
            return false;
        const ReplayedColumn& at = p.replay->columns[p.replayAt++];
        p.column = at.column;
        p.line = at.line;
        p.systemStart = at.line - v + 1;
        p.replayed = &at;
        return true;
    }

    void repeatEnd(int v, VoicePos& p, int m, int k)
    {
        if (flag(v, 2, m))
            return;
        if (segnoFlag_ == 1)
            segnoFlag_ = 2;
        setFlag(v, 2, m, 1);
        jumpTo(v, p, 1, k);
        if (p.column == frame_.firstColumn && p.line == 0)
            ++repeatPassCount_;
    }

    void structureMark(int v, VoicePos& p, const CompiledMark& m)
    {
        switch (m.type) {
        case Sym::RepeatEnd:
        case Sym::RepeatBoth:
            repeatEnd(v, p, m.endNumber, m.returnTo);
            break;
        case Sym::Jump243:
            if (!flag(v, 3, 0)) {
                setFlag(v, 3, 0, 1);
                jumpTo(v, p, 2, 0);
            }
            break;
        case Sym::Fine:
            if (flag(v, 5, 0) || flag(v, 6, 0))
                p.done = true;
            break;
        case Sym::DalSegno:
        case Sym::DaCapo: {
            setFlag(v, 2, 0, 0);
            setFlag(v, 3, 0, 0);
            const int kind = m.type == Sym::DalSegno ? 5 : 6;
            if (flag(v, kind, 0))
                break;
            setFlag(v, kind, 0, 1);
            if (kind == 5) {
                jumpTo(v, p, 7, 0);
                ++dsJumpCount_;
            } else {
                p.column = frame_.firstColumn;
                p.systemStart = 0;
                p.line = v - 1;
                p.landed = true;
                ++dcJumpCount_;
            }
            break;
        }
        case Sym::Segno:
            if (segnoFlag_ != 2)
                segnoFlag_ = 1;
            break;
        default:
            break;
        }
    }

    // True when the voice skips the volta (it then stands at the volta's end).
    bool voltaStep(int v, VoicePos& p, const CompiledMark& volta)
    {
        VoltaVisits& c = voltas_[ColumnPlaceKey(p.column, p.line)];
        if (repeatPassCount_ != c.repeatPass) {
            c.repeatPass = repeatPassCount_;
            if (c.arrivals > 1)
                c.arrivals -= 1;
        }
        if (dsJumpCount_ != c.dsJumps) {
            c.dsJumps = dsJumpCount_;
            c.arrivals = 1;
        }
        if (dcJumpCount_ != c.dcJumps) {
            c.dcJumps = dcJumpCount_;
            c.arrivals = 1;
        }
        c.arrivals += 1;
        const int pass = c.arrivals - 1;
        auto it = voltaTexts_.find(ColumnPlaceKey(p.column, p.line));
        if (it == voltaTexts_.end())
            return false;
        const std::string& text = it->second;
        bool skip = false;
        for (std::size_t i = 0; i < 8 && i < text.size(); i += 2) {
            const char ch = text[i];
            const int number = ch >= '0' && ch <= '9' ? ch - '0' : 0;
            skip = skip || number == pass;
        }
        if (skip && volta.voltaNumber > 0 && !flag(v, 9, volta.voltaNumber) && jumpTo(v, p, 10, volta.voltaNumber)) {
            p.atPlayedVoltaEnd = true;
            return true;
        }
        return false;
    }

    // The jump state of the walk, taken aside while a voice's way is looked ahead.
    struct JumpState {
        std::map<std::tuple<int, int, int>, int> flags;
        std::unordered_map<std::int64_t, VoltaVisits> voltas;
        int repeatPass, ds, dc, segno;
    };
    JumpState saveJumps() const
    {
        return {flags_, voltas_, repeatPassCount_, dsJumpCount_, dcJumpCount_, segnoFlag_};
    }
    void restoreJumps(JumpState&& j)
    {
        flags_ = std::move(j.flags);
        voltas_ = std::move(j.voltas);
        repeatPassCount_ = j.repeatPass;
        dsJumpCount_ = j.ds;
        dcJumpCount_ = j.dc;
        segnoFlag_ = j.segno;
    }

    // What a unit of a note's lengths lasts, so that the lengths of the
    // notes of a tie add up: a MIDI file pass length is in thousandths of
    // the note's own written value.
    double unitOf(const CompiledNote& n) const { return score_.kind == CompileKind::MidiFile ? n.beats / 1000 : 1; }

    // Whether `next`, met where the voice stands, is the note after `at` in
    // the tie the voice holds: the note tied on in the score, or the first
    // note of a measure a sign plays again when that note is the end of a
    // tie of the same key (the tie into the sign's bar goes on there).
    bool continuesTie(const VoicePos& p, const CompiledNote& at, const CompiledNote& next) const
    {
        if (at.tieNext < 0)
            return false;
        if (&next == tiedOnto(at))
            return true;
        return next.tiedOn && next.key == at.key && p.replay && p.replayed == &p.replay->columns.front();
    }
    // The note tied onto `n` in the score, or nullptr.
    const CompiledNote* tiedOnto(const CompiledNote& n) const
    {
        const auto next = static_cast<std::size_t>(n.tieNext);
        return n.tieNext >= 0 && next < score_.notes.size() ? &score_.notes[next] : nullptr;
    }

    // A note's own part of a tie where the walk plays it (in a sign's bar at
    // the tempo ratio, with what the holds add there), in the units of the
    // tie's first note; the sounding part in ms (playback).
    double tiePart(const CompiledNote& n, const ReplayedColumn* r, const CompiledNote& head) const
    {
        const double own = n.tiedOn ? n.ownMs : n.tieMs;
        return (r ? own * r->timeFactor + r->held : own) * unitOf(n) / unitOf(head);
    }
    static double tieSoundPart(const CompiledNote& n, const ReplayedColumn* r)
    {
        const double own = n.tiedOn ? n.ownSoundMs : n.tieSoundMs;
        return r ? own * r->timeFactor + r->held : own;
    }

    // How far the voice plays the tie from `head`: the walk is looked ahead
    // (and put back) for as long as each next note column it meets goes on
    // with the tie. A tie the walk meets all in one place (the written
    // score, or one sign's bar) is timed by the merged lengths; one that
    // runs into or out of a sign's bar adds up its notes' own parts, each at
    // the tempo ratio of where it is played.
    struct TieReach {
        const CompiledNote* last;
        bool parted = false;  // met in more than one place
        double ms = 0, soundMs = 0;
    };
    TieReach tieReach(int v, const VoicePos& p, const CompiledNote& head)
    {
        JumpState saved = saveJumps();
        VoicePos q = p;
        TieReach reach{&head, false, tiePart(head, p.replayed, head), tieSoundPart(head, p.replayed)};
        const long long bound = 4LL * (frame_.lastColumn - frame_.firstColumn + 2);
        for (long long n = 0; n < bound && reach.last->tieNext >= 0 && !q.done; ++n) {
            advance(v, q);
            if (q.done)
                break;
            const Column* col = columnAt(q.column, q.line);
            const bool playedVoltaEnd = std::exchange(q.atPlayedVoltaEnd, false);
            if (!col || col->notes.empty() || col->structure || playedVoltaEnd)
                continue;
            const CompiledNote& next = *col->notes.front();
            if (!continuesTie(q, *reach.last, next))
                break;
            reach.parted = reach.parted || q.replay != p.replay || &next != tiedOnto(*reach.last);
            reach.ms += tiePart(next, q.replayed, head);
            reach.soundMs += tieSoundPart(next, q.replayed);
            reach.last = &next;
        }
        restoreJumps(std::move(saved));
        return reach;
    }

    // The tie the voice holds as it plays `front`: a tie's first note looks
    // ahead how far its tie is played and ends there (the tie's whole length
    // when the walk plays it to its end); a note that goes on with the tie
    // is silent. True when the step's lengths are those of where the walk
    // plays each note (a tie in and out of a sign's bar).
    bool followTie(int v, VoicePos& p, const CompiledNote& front, PlayStep& step)
    {
        if (p.tieAt && continuesTie(p, *p.tieAt, front)) {
            step.intoTie = p.tieDone;
            p.tieDone += tiePart(front, p.replayed, *p.tieHead);
            p.tieAt = &front == p.tieLast ? nullptr : &front;
            return false;
        }
        p.tieAt = nullptr;
        if (front.tiedOn || front.tieNext < 0)
            return false;
        const TieReach reach = tieReach(v, p, front);
        const bool sounds = score_.kind != CompileKind::MidiFile;
        if (reach.parted) {
            step.noteMs = reach.ms;
            if (sounds)
                step.soundMs = reach.soundMs;
        } else if (reach.last == &front || reach.last->tieNext >= 0) {
            step.noteMs = reach.last->tieMs;
            if (sounds)
                step.soundMs = reach.last->tieSoundMs;
        }
        if (reach.last != &front) {
            p.tieHead = p.tieAt = &front;
            p.tieLast = reach.last;
            p.tieDone = tiePart(front, p.replayed, front);
        }
        return reach.parted;
    }

    // Reads the column the voice stands at into a step; false when it yields none.
    bool fetch(int v, VoicePos& p)
    {
        const Column* col = columnAt(p.column, p.line);
        const bool playedVoltaEnd = std::exchange(p.atPlayedVoltaEnd, false);
        if (!col || (col->notes.empty() && !col->structure))
            return false;
        // A volta's bracket that ends on its last note: the walk goes on after it.
        if (playedVoltaEnd && !col->structure)
            return false;
        PlayStep step;
        step.voice = v;
        step.column = p.column;
        step.line = p.line;
        step.startMs = p.timeMs;
        step.voiceStepIndex = p.stepCount++;
        StepNotes notes;
        bool newSettings = false;
        if (std::exchange(p.landed, false)) {
            step.landed = true;
            settingsAt(v, p.column, p.line);
            newSettings = true;
        }
        if (col->structure) {
            auto it = sectionChanges_.find(ColumnPlaceKey(p.column, p.line));
            if (it != sectionChanges_.end()) {
                applySection(v, *it->second, setup_);
                newSettings = true;
            }
        }
        if (newSettings)
            sendPrograms(notes);
        if (col->structure) {
            step.barColumn = true;
            if (p.tieAt)
                step.intoTie = p.tieDone;
        } else {
            const CompiledNote* front = col->notes.front();
            step.noteMs = front->noteMs;
            step.soundMs = front->soundMs;
            // A tied-on note the walk comes to without its tie sounds as written.
            const bool alone = front->tiedOn && !(p.tieAt && continuesTie(p, *p.tieAt, *front));
            if (alone) {
                step.noteMs = front->ownMs;
                step.soundMs = front->ownSoundMs;
            }
            if (!followTie(v, p, *front, step) && p.replayed && step.noteMs > 0) {
                // A sign's bar: at the tempo of the sign's place, held with the system.
                const ReplayedColumn& r = *p.replayed;
                step.noteMs = step.noteMs * r.timeFactor + r.held;
                if (score_.kind != CompileKind::MidiFile)
                    step.soundMs = step.soundMs * r.timeFactor + r.held;
            }
            for (const CompiledNote* n : col->notes)
                if (!n->rest && !n->tiedOn && n->velocity > 0)
                    notes.keys.emplace_back(soundingKey(v, *n), n->velocity);
            if (alone && !front->rest && front->ownVelocity > 0)
                notes.keys.insert(notes.keys.begin(), {soundingKey(v, *front), front->ownVelocity});
        }
        step.channel = v >= 1 && v <= ChannelMap::voiceCount ? map_.channel[static_cast<std::size_t>(v)] : 0;
        p.timeMs += step.noteMs;
        steps_.push_back(step);
        stepNotes_.push_back(std::move(notes));
        return true;
    }

    PlayWalk finish()
    {
        PlayWalk out;
        // Note-offs come when the sounding length is over, at the latest when
        // the next step of the voice starts; the last step sounds its full length.
        std::vector<int> lastStep(pos_.size(), -1);
        for (std::size_t i = 0; i < steps_.size(); ++i)
            lastStep[static_cast<std::size_t>(steps_[i].voice)] = static_cast<int>(i);
        struct Ordered {
            PlayEvent e;
            int order;
            std::size_t seq;
        };
        std::vector<Ordered> events;
        events.reserve(2 * steps_.size() + 16);
        std::size_t seq = 0;
        const auto programs = score_.channels.programChanges();
        for (int v = 1; v <= score_.voices && v <= ChannelMap::voiceCount; ++v)
            events.push_back({{0, programs[static_cast<std::size_t>(v - 1)], -1}, 1, seq++});
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            const PlayStep& st = steps_[i];
            const bool last = lastStep[static_cast<std::size_t>(st.voice)] == static_cast<int>(i);
            const double soundMs = std::max(0.0, last ? st.soundMs : std::min(st.soundMs, st.noteMs));
            const int channel = st.channel;
            for (std::uint32_t program : stepNotes_[i].programs)
                events.push_back({{st.startMs, program, static_cast<int>(i)}, 1, seq++});
            for (auto [key, velocity] : stepNotes_[i].keys) {
                if (soundMs <= 0)
                    continue;
                events.push_back({{st.startMs, packShortMessage(0x90 + channel, key, velocity), static_cast<int>(i)},
                                  2, seq++});
                events.push_back({{st.startMs + soundMs, packShortMessage(0x90 + channel, key, 0),
                                   static_cast<int>(i)},
                                  0, seq++});
                out.endMs = std::max(out.endMs, st.startMs + soundMs);
            }
            // A voice's play is over when its last step (a rest too) has ended;
            // for a style-1 voice, when its written length is over.
            const bool writtenEnd = st.voice >= 1 && st.voice <= ChannelMap::voiceCount &&
                                    setup_.style[static_cast<std::size_t>(st.voice)] == 1;
            const double lastMs = writtenEnd ? st.noteMs : st.soundMs;
            out.endMs = std::max(out.endMs, st.startMs + (last ? std::max(0.0, lastMs) : 0.0));
        }
        // The order is total (seq breaks every tie): a plain sort keeps it.
        std::sort(events.begin(), events.end(), [](const Ordered& a, const Ordered& b) {
            if (a.e.atMs != b.e.atMs)
                return a.e.atMs < b.e.atMs;
            if (a.order != b.order)
                return a.order < b.order;
            return a.seq < b.seq;
        });
        out.events.reserve(events.size());
        for (const Ordered& o : events)
            out.events.push_back(o.e);
        // Steps in time order; event step indices follow the reordering.
        std::vector<int> order(steps_.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const PlayStep& x = steps_[static_cast<std::size_t>(a)];
            const PlayStep& y = steps_[static_cast<std::size_t>(b)];
            if (x.startMs != y.startMs)
                return x.startMs < y.startMs;
            return false;
        });
        std::vector<int> newIndex(steps_.size());
        out.steps.reserve(out.steps.size() + order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            newIndex[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
            out.steps.push_back(steps_[static_cast<std::size_t>(order[i])]);
        }
        for (PlayEvent& e : out.events)
            if (e.step >= 0)
                e.step = newIndex[static_cast<std::size_t>(e.step)];
        return out;
    }

    const CompiledScore& score_;
    const PlayWalkFrame& frame_;
    std::unordered_map<std::int64_t, Column> columns_;
    std::unordered_map<std::int64_t, std::string> voltaTexts_;
    std::unordered_map<std::int64_t, VoltaVisits> voltas_;
    std::unordered_map<std::int64_t, const PlayWalkFrame::SectionChange*> sectionChanges_;
    std::unique_ptr<SectionsInWrittenOrder> sectionsInOrder_;
    PlayWalkFrame::VoiceSetup startSetup_;
    PlayWalkFrame::VoiceSetup setup_;  // in force as the walk goes
    std::unordered_map<std::int64_t, const MeasureReplay*> replays_;  // by the sign's place
    ChannelMap map_;
    std::array<std::uint32_t, 16> programOn_{};  // the program change last sent on each channel
    std::map<std::tuple<int, int, int>, int> flags_;
    std::vector<VoicePos> pos_;
    std::vector<PlayStep> steps_;
    std::vector<StepNotes> stepNotes_;
    int repeatPassCount_ = 0;
    int dsJumpCount_ = 0;
    int dcJumpCount_ = 0;
    int segnoFlag_ = 0;
};

}  // namespace

int ClampPlayStartLine(std::string_view text, int lastLineIndex)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        return 1;
    return static_cast<int>(std::clamp<long long>(value, 1, std::max(0, lastLineIndex) + 1LL));
}

PlayWalkFrame PlayWalkFrameFromScore(const CompiledScore& score, std::string_view startLineText)
{
    PlayWalkFrame f;
    const ScoreGrid& g = grid();
    f.firstColumn = g.firstColumn();
    f.lastColumn = g.lastColumn();
    f.lastLineIndex = static_cast<int>(settings().whole(S::lastLineIndex));
    f.startLine = ClampPlayStartLine(startLineText, f.lastLineIndex);
    const SettingsArray& s = settings();
    f.voiceSetupKnown = true;
    for (int v = 1; v <= ChannelMap::voiceCount; ++v) {
        const auto i = static_cast<std::size_t>(v);
        f.voiceSetup.program[i] = score.channels.program[i];
        f.voiceSetup.percussion[i] = s.isOne(S::voicePercussion + v - 1);
        f.voiceSetup.style[i] = static_cast<int>(s.whole(S::voiceStyle + v - 1));
    }
    for (const CompiledMark& m : score.marks) {
        if (m.row != Row::Structure || (m.column == g.firstColumn() && m.line == 0))
            continue;
        const int record = SectionRecordOfMark(g, m.column, m.row, m.line);
        if (record < 0)
            continue;
        const SectionRecord& r = tables().sections[record];
        PlayWalkFrame::SectionChange change;
        change.column = m.column;
        change.line = m.line;
        const SectionRecord* from = &r;
        if (r.v[0] == 1) {
            change.marker = true;
        } else if (r.v[0] == 0 && r.v[1] >= 0 && r.v[1] <= lastSectionRecord &&
                   tables().sections[r.v[1]].v[0] == 1) {
            // The bar refers to the section in force from an earlier bar.
            from = &tables().sections[r.v[1]];
        } else {
            continue;
        }
        change.setup = f.voiceSetup;
        for (int v = 1; v <= ChannelMap::voiceCount; ++v) {
            const auto i = static_cast<std::size_t>(v);
            change.setup.program[i] = std::clamp<int>(from->v[static_cast<std::size_t>(27 + v - 1)], 0, 127);
            change.setup.percussion[i] = from->v[static_cast<std::size_t>(69 + v - 1)] == 1;
            if (change.marker)
                change.setup.style[i] = from->v[static_cast<std::size_t>(48 + v - 1)];
        }
        f.sectionChanges.push_back(change);
    }
    for (const CompiledMark& m : score.marks)
        if (m.type == Sym::VoltaStart && m.row == Row::VoltaText) {
            const ScoreCell* c = g.find(m.column, m.row, m.line);
            if (c && !c->文本串.empty())
                f.voltaTexts.push_back({m.column, m.line, c->文本串.str()});
        }
    return f;
}

PlayWalk WalkScore(const CompiledScore& score, const PlayWalkFrame& frame, int maxSteps)
{
    return Walker(score, frame).run(maxSteps);
}

struct PlayWalkStream::Impl {
    Impl(CompiledScore s, PlayWalkFrame f, int max) : score(std::move(s)), frame(std::move(f)), maxSteps(max) {}
    CompiledScore score;
    PlayWalkFrame frame;
    int maxSteps;
    Walker walker{score, frame};
    bool begun = false;
    bool complete = false;
    double settled = 0;
};

PlayWalkStream::PlayWalkStream(CompiledScore score, PlayWalkFrame frame, int maxSteps)
    : impl_(std::make_unique<Impl>(std::move(score), std::move(frame), maxSteps))
{
}

PlayWalkStream::~PlayWalkStream() = default;

bool PlayWalkStream::walkOn(PlayWalk& out, int sweeps)
{
    Impl& d = *impl_;
    if (d.complete)
        return true;
    if (!d.begun) {
        d.begun = true;
        d.walker.begin();
    }
    for (int i = 0; i < sweeps; ++i)
        if (!d.walker.sweep(d.maxSteps))
            break;
    d.walker.settle(out, d.settled);
    if (d.settled == std::numeric_limits<double>::infinity()) {
        // Every voice is over: the next sweep finds nothing, and the end is known.
        d.walker.sweep(d.maxSteps);
        d.walker.settle(out, d.settled);
        d.complete = true;
    }
    return d.complete;
}

bool PlayWalkStream::complete() const { return impl_->complete; }

std::size_t PlayWalkStream::expectedSteps() const { return impl_->score.notes.size() + impl_->score.marks.size() + 16; }

std::size_t PlayWalkStream::expectedEvents() const { return 2 * impl_->score.notes.size() + 16; }

double PlayWalkStream::settledMs() const { return impl_->settled; }

std::string DumpPlayEvents(const PlayWalk& walk)
{
    std::string out;
    char buf[96];
    for (const PlayEvent& e : walk.events) {
        const int status = static_cast<int>(e.message & 0xFF);
        const int d1 = static_cast<int>((e.message >> 8) & 0xFF);
        const int d2 = static_cast<int>((e.message >> 16) & 0xFF);
        const int channel = status & 0x0F;
        if ((status & 0xF0) == 0x90 && d2 > 0)
            std::snprintf(buf, sizeof buf, "%g on ch%d %d %d\n", e.atMs, channel, d1, d2);
        else if ((status & 0xF0) == 0x90)
            std::snprintf(buf, sizeof buf, "%g off ch%d %d\n", e.atMs, channel, d1);
        else if ((status & 0xF0) == 0xC0)
            std::snprintf(buf, sizeof buf, "%g prog ch%d %d\n", e.atMs, channel, d1);
        else
            std::snprintf(buf, sizeof buf, "%g msg %u\n", e.atMs, e.message);
        out += buf;
    }
    return out;
}

}  // namespace sonorel
