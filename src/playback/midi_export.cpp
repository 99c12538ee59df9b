#include "playback/midi_export.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "model/cell_ops.h"
#include "model/key_clef.h"
#include "model/score_cell.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "platform/file_places.h"
#include "platform/text_codec.h"
#include "playback/channel_map.h"
#include "playback/compile_pass.h"
#include "playback/midi_bytes.h"
#include "playback/play_walk.h"
#include "playback/section_settings.h"
#include "playback/settings_at_jump.h"

namespace sonorel {
namespace {

constexpr int drumChannel = 9;

int clamp7(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, 0, 127));
}

double positiveOr(double value, double fallback)
{
    return std::isfinite(value) && value > 0 ? value : fallback;
}

void metaText(MidiBytes& b, int type, std::string_view text)
{
    b.byte(0);
    b.byte(0xFF);
    b.byte(type);
    b.varLength(text.size());
    b.bytes(text);
}

void tempoEvent(MidiBytes& b, double tempo)
{
    const std::uint32_t u = MidiTempoMicroseconds(tempo);
    b.byte(0xFF);
    b.byte(0x51);
    b.byte(3);
    b.byte(static_cast<int>(u >> 16));
    b.byte(static_cast<int>(u >> 8));
    b.byte(static_cast<int>(u));
}

// The key signature's sharps (+) or flats (-) of the first line: a staff
// line keeps them in its key cell's accidental field, a numbered line names
// its key by key code.
int firstLineSharps()
{
    const ScoreGrid& g = grid();
    const ScoreCell* key = g.find(g.firstColumn(), Row::KeyCell, 0);
    if (!key || key->符号类别 != Sym::Key)
        return 0;
    if (IsStaffLine(0))
        return static_cast<std::int8_t>(key->升降记号 & 0xFF);
    return KeyCodeToMidiSharps(key->音符头).value_or(0);
}

// The compiled notes by grid position.
class NoteIndex {
public:
    explicit NoteIndex(const CompiledScore& score)
    {
        const ScoreGrid& g = grid();
        firstColumn_ = g.firstColumn();
        columns_ = std::max(1, g.lastColumn() - firstColumn_ + 1);
        int lines = 0;
        for (const CompiledNote& n : score.notes)
            lines = std::max(lines, n.line + 1);
        cells_.resize(static_cast<std::size_t>(lines) * static_cast<std::size_t>(columns_));
        for (const CompiledNote& n : score.notes)
            if (auto* cell = slot(n.column, n.line))
                cell->push_back(&n);
    }

    const std::vector<const CompiledNote*>& at(int column, int line) const
    {
        static const std::vector<const CompiledNote*> none;
        const auto* cell = const_cast<NoteIndex*>(this)->slot(column, line);
        return cell ? *cell : none;
    }

private:
    std::vector<const CompiledNote*>* slot(int column, int line)
    {
        const int k = column - firstColumn_;
        if (k < 0 || k >= columns_ || line < 0)
            return nullptr;
        const std::size_t i = static_cast<std::size_t>(line) * static_cast<std::size_t>(columns_) +
                              static_cast<std::size_t>(k);
        return i < cells_.size() ? &cells_[i] : nullptr;
    }

    int firstColumn_ = 0, columns_ = 1;
    std::vector<std::vector<const CompiledNote*>> cells_;
};

// One voice's track: its reading of the score turned into events at the
// ticks the walk reaches them.
class VoiceTrack {
public:
    VoiceTrack(int voice, const SettingsArray& start, const NoteIndex& notes, const CompiledScore& score,
               const SectionsInWrittenOrder& sections)
        : v_(voice), s_(start), startSettings_(start), notes_(notes), score_(score), sections_(sections)
    {
        const ChannelMap map = BuildChannelMap(s_);
        channel_ = map.channel[static_cast<std::size_t>(v_)];
        program_ = map.program[static_cast<std::size_t>(v_)];
        tempo_ = MidiTempoMicroseconds(s_[S::tempo]);  // the one the first track sets at the start
        start_ = b_.beginChunk("MTrk");
        event(0);
        b_.byte(0xC0 + channel_);
        b_.byte(program_);
        event(0);
        b_.byte(0xB0 + channel_);
        b_.byte(10);
        b_.byte(clamp7(roundEven(s_.voicePan(v_ - 1))));
    }

    void column(const PlayStep& step)
    {
        const ScoreGrid& g = grid();
        if (g.get(step.column, Row::Counter, step.line).符号类别 == 0)
            return;
        if (step.landed)
            land(step);
        if (g.get(step.column, Row::Structure, step.line).符号类别 != 0) {
            section(step);
            return;
        }
        notes(step);
    }

    // The closing note-off of a voice that writes none of its own.
    void closingNoteOff()
    {
        event(at_);
        b_.byte(0x80 + channel_);
        b_.byte(0);
        b_.byte(0);
    }

    int style() const { return static_cast<int>(s_.whole(S::voiceStyle + v_ - 1)); }

    MidiBytes finish()
    {
        event(at_);
        b_.byte(0xFF);
        b_.byte(0x2F);
        b_.byte(0);
        b_.endChunk(start_);
        return std::move(b_);
    }

private:
    // The delta from the track's last event to one at `tick` (never before
    // it); note-offs due by then go first.
    void event(std::uint64_t tick)
    {
        for (std::size_t i = 0; i < offs_.size() && offs_[i].tick <= tick; ++i) {
            writeDelta(offs_[i].tick);
            b_.byte(0x80 + offs_[i].channel);
            b_.byte(offs_[i].key);
            b_.byte(0);
        }
        std::erase_if(offs_, [&](const NoteOff& o) { return o.tick <= tick; });
        writeDelta(tick);
    }
    void writeDelta(std::uint64_t tick)
    {
        tick = std::max(tick, written_);
        b_.varLength(tick - written_);
        written_ = tick;
    }

    // Where a step stands: within a tie, as far into it as the walk says
    // (the tie's first note was written last), else where the walk has come.
    std::uint64_t tickOf(const PlayStep& step) const
    {
        if (step.intoTie < 0)
            return at_;
        return std::min(at_, noteStart_ + MidiDeltaTicks(step.intoTie * ticksPerUnit_));
    }

    // The settings just changed at the step: within a note the track holds,
    // the changes are written at their tick; else before the next note (so
    // that none comes after the last note).
    void changedAt(const PlayStep& step)
    {
        const std::uint64_t tick = tickOf(step);
        if (tick < at_)
            writeChanges(tick);
        else
            changed_ = true;
    }

    // A structure mark whose section record is in force: its settings, with
    // the voice's program and the section's tempo, from here on.
    void section(const PlayStep& step)
    {
        if (ApplySettingsMark(s_, grid(), step.column, Row::Structure, step.line, SectionScope::AllVoices, true))
            changedAt(step);
    }

    // Where the walk lands after a jump: the settings in force at that place
    // of the written score. A section mark at the place itself puts its own
    // in force as the walk reads it.
    void land(const PlayStep& step)
    {
        const CompiledMark* here = score_.markAt(step.column, Row::Structure, step.line);
        if (here && here->section >= 0)
            return;
        SettingsArray s = startSettings_;
        for (std::size_t id : sections_.before(v_, step.column, step.line)) {
            const CompiledMark& m = score_.marks[id];
            ApplySettingsMark(s, grid(), m.column, Row::Structure, m.line, SectionScope::AllVoices, true);
        }
        s_ = s;
        changedAt(step);
    }

    // At `tick`: the program (on the channel the voice played on so far) and
    // the tempo now in force, where they differ from those the track last
    // wrote. So the track holds the changes a listener hears, at the tick
    // they take effect, and none after its last note.
    void writeChanges(std::uint64_t tick)
    {
        changed_ = false;
        const ChannelMap map = BuildChannelMap(s_);
        const auto v = static_cast<std::size_t>(v_);
        if (map.program[v] != program_ || map.channel[v] != channel_) {
            event(tick);
            b_.byte(0xC0 + channel_);
            b_.byte(map.program[v]);
            program_ = map.program[v];
            channel_ = map.channel[v];
        }
        if (MidiTempoMicroseconds(s_[S::tempo]) != tempo_) {
            tempo_ = MidiTempoMicroseconds(s_[S::tempo]);
            event(tick);
            tempoEvent(b_, s_[S::tempo]);
        }
    }

    // The step's notes; its length is the walk's (a tie the walk leaves
    // early ends there, a tied-on note it comes to alone sounds as written).
    void notes(const PlayStep& step)
    {
        const int line = step.line;
        chord_.clear();
        for (const CompiledNote* n : notes_.at(step.column, line))
            if (n->noteMs != 0)
                chord_.push_back(n);
        std::stable_sort(chord_.begin(), chord_.end(),
                         [](const CompiledNote* a, const CompiledNote* b) { return a->row < b->row; });
        const auto& all = notes_.at(step.column, line);
        const auto front = std::min_element(all.begin(), all.end(), [](const CompiledNote* a, const CompiledNote* b) {
            return a->row < b->row;
        });
        if (front != all.end() && (*front)->tiedOn && step.noteMs != 0) {
            alone_ = **front;
            alone_.velocity = alone_.ownVelocity;
            alone_.soundMs = alone_.ownSoundMs;
            chord_.insert(chord_.begin(), &alone_);
        }
        if (chord_.empty())
            return;
        const std::uint64_t start = at_;
        if (changed_)
            writeChanges(start);
        CompiledNote walked;
        if (step.noteMs != 0 && step.noteMs != chord_.front()->noteMs) {
            walked = *chord_.front();
            walked.noteMs = step.noteMs;
            chord_.front() = &walked;
        }

        const CompiledNote& first = *chord_.front();
        const ScoreCell& cell = grid().get(first.column, first.row, first.line);
        double beats = NoteBeats(cell.增减时线);
        const bool staffLine = IsStaffLine(line);
        if (staffLine && cell.音符头 == 2 && cell.增减时线 == 3)
            beats = positiveOr(s_[S::beatsPerBar], 4) * 4.0 / positiveOr(s_[S::beatUnit], 4);
        if (step.intoTie < 0) {
            noteStart_ = start;
            ticksPerUnit_ = MidiTicksPerQuarter * beats / 1000.0;
        }
        // The full value in ticks, and the part of it that sounds (eighths,
        // never more than the whole value).
        const double full = std::max(0.0, MidiTicksPerQuarter * beats * first.noteMs / 1000.0);
        const int style = this->style();
        const double fraction = style == 1 ? 1.0 : std::clamp(first.soundMs / 8.0, 0.0, 1.0);

        const int program = clamp7(s_.whole(S::voiceProgram + v_ - 1));
        auto keyOf = [&](const CompiledNote& n) {
            if (staffLine || channel_ != drumChannel)
                return n.key;
            return style == 0 ? program : clamp7(static_cast<long long>(n.key) + program - 60);
        };
        for (const CompiledNote* n : chord_) {
            event(start);
            b_.byte(0x90 + channel_);
            b_.byte(keyOf(*n));
            b_.byte(clamp7(n->velocity));
        }
        const std::uint64_t off = start + MidiDeltaTicks(full * fraction);
        at_ = off;
        if (style != 0)
            return;
        for (const CompiledNote* n : chord_)
            offs_.push_back({off, channel_, keyOf(*n)});
        at_ = off + MidiDeltaTicks(full * (1.0 - fraction));
    }

    int v_;
    SettingsArray s_;
    const SettingsArray startSettings_;
    const NoteIndex& notes_;
    const CompiledScore& score_;
    const SectionsInWrittenOrder& sections_;
    int channel_ = 0;
    // The program and tempo the track last wrote, and whether the settings
    // have changed since.
    int program_ = 0;
    std::uint32_t tempo_ = 0;
    bool changed_ = false;
    MidiBytes b_;
    std::size_t start_ = 0;
    // Ticks: of the track's last event, where the walk stands (the end of
    // the last note's value), where the last note outside a tie started and
    // the ticks of a unit of its noteMs.
    std::uint64_t written_ = 0, at_ = 0, noteStart_ = 0;
    double ticksPerUnit_ = 0;
    // The note-offs of the last notes, not yet written.
    struct NoteOff {
        std::uint64_t tick;
        int channel, key;
    };
    std::vector<NoteOff> offs_;
    std::vector<const CompiledNote*> chord_;
    CompiledNote alone_;
};

// True when the voice's reading ended at a FINE after a D.S. or D.C. (rather
// than past its last line).
bool endsAtFine(const std::vector<const PlayStep*>& steps)
{
    if (steps.empty())
        return false;
    const ScoreGrid& g = grid();
    auto markOf = [&](const PlayStep* s) { return static_cast<int>(g.get(s->column, Row::Structure, s->line).符号类别); };
    if (markOf(steps.back()) != Sym::Fine)
        return false;
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        const int m = markOf(steps[i]);
        if (m == Sym::DalSegno || m == Sym::DaCapo)
            return true;
    }
    return false;
}

}  // namespace

std::uint32_t MidiTempoMicroseconds(double tempo)
{
    const double t = positiveOr(tempo, 100);
    const long long u = roundEven(60000000.0 / t);
    return static_cast<std::uint32_t>(std::clamp<long long>(u, 1, 0xFFFFFF));
}

std::uint32_t MidiTimeSignature(double beatsPerBar, double beatUnit)
{
    const double unit = positiveOr(beatUnit, 4);
    int power = 0;
    for (double x = unit; x >= 2 && power < 7; x /= 2)
        ++power;
    const int nn = static_cast<int>(std::clamp<long long>(roundEven(beatsPerBar), 0, 255));
    const int cc = static_cast<int>(std::clamp<long long>(roundEven(96.0 / unit), 1, 255));
    return static_cast<std::uint32_t>(nn) << 24 | static_cast<std::uint32_t>(power) << 16 |
           static_cast<std::uint32_t>(cc) << 8 | 8u;
}

std::uint64_t MidiDeltaTicks(double ticks)
{
    if (!std::isfinite(ticks) || ticks <= 0)
        return 0;
    return static_cast<std::uint64_t>(roundEven(std::min(ticks, static_cast<double>(MidiBytes::maxVarLength))));
}

MidiExportTexts ScoreMidiTexts()
{
    const ScoreHeader& h = scoreHeader();
    return {h.midiWorkName, h.midiCopyright, h.midiExtraInfo};
}

std::string BuildMidiFile(const MidiExportTexts& texts)
{
    // The run's own settings: the score-start section in force.
    SettingsArray s = settings();
    DrumMap drums = tables().drumMap;
    LoadVoiceSettings(s, drums, true, true);
    const int voices = s.voices();

    MidiBytes file;
    const std::size_t header = file.beginChunk("MThd");
    file.u16(1);
    file.u16(static_cast<std::uint32_t>(voices + 1));
    file.u16(MidiTicksPerQuarter);
    file.endChunk(header);

    const std::size_t first = file.beginChunk("MTrk");
    metaText(file, 0x03, encodeGb18030(texts.workName));
    metaText(file, 0x02, encodeGb18030(texts.copyright) + std::string(MidiExportBanner));
    metaText(file, 0x01, encodeGb18030(texts.extraInfo));
    file.byte(0);
    file.byte(0xFF);
    file.byte(0x58);
    file.byte(4);
    file.u32(MidiTimeSignature(s[S::beatsPerBar], s[S::beatUnit]));
    file.byte(0);
    file.byte(0xFF);
    file.byte(0x59);
    file.byte(2);
    file.byte(firstLineSharps());
    file.byte(0);
    file.byte(0);
    tempoEvent(file, s[S::tempo]);
    file.varLength(4 * MidiTicksPerQuarter);
    file.byte(0xFF);
    file.byte(0x2F);
    file.byte(0);
    file.endChunk(first);

    const CompiledScore score = CompileScoreForMidiFile();
    PlayWalkFrame frame = PlayWalkFrameFromScore(score, "1");
    frame.voltaColumnActsOnMark = true;
    const PlayWalk walk = WalkScore(score, frame);

    const NoteIndex notes(score);
    std::vector<SectionPlace> sectionMarks;
    for (std::size_t i = 0; i < score.marks.size(); ++i)
        if (score.marks[i].row == Row::Structure && score.marks[i].section >= 0)
            sectionMarks.push_back({score.marks[i].column, score.marks[i].line, i});
    const SectionsInWrittenOrder sections(std::move(sectionMarks), voices);
    std::vector<std::vector<const PlayStep*>> steps(static_cast<std::size_t>(voices) + 1);
    for (const PlayStep& st : walk.steps)
        if (st.voice >= 1 && st.voice <= voices)
            steps[static_cast<std::size_t>(st.voice)].push_back(&st);
    for (int v = 1; v <= voices; ++v) {
        auto& mine = steps[static_cast<std::size_t>(v)];
        std::stable_sort(mine.begin(), mine.end(),
                         [](const PlayStep* a, const PlayStep* b) { return a->voiceStepIndex < b->voiceStepIndex; });
        VoiceTrack track(v, s, notes, score, sections);
        for (const PlayStep* st : mine)
            track.column(*st);
        // A voice that writes no note-offs ends its last note when it has
        // read past its last line.
        if (track.style() == 1 && !endsAtFine(mine))
            track.closingNoteOff();
        file.bytes(track.finish().data());
    }
    return file.take();
}

MidiExportResult WriteMidiFile(const std::string& path)
{
    MidiExportResult result;
    const std::string bytes = BuildMidiFile(ScoreMidiTexts());
    result.bytes = bytes.size();
    result.ok = writeFileNamingFault(path, bytes, &result.reason);
    return result;
}

}  // namespace sonorel
