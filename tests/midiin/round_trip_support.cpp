#include "round_trip_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <tuple>

#include "midi_test_support.h"
#include "midiin/midi_import.h"
#include "midiin/smf_core.h"
#include "model/settings.h"
#include "platform/message_box.h"
#include "playback/midi_export.h"

namespace sonorel::test {
namespace {

// Time in the generator runs in 32nd notes.
constexpr int unitsPerBeat = 8;

struct Slot {
    int units = 0;
    std::vector<int> keys;  // empty: a rest
    bool tiedOn = false;    // continues the notes of the slot before, over the bar line
};

// The largest power of two that divides the value, at most a beat: where a
// value may start (a dotted quarter on an eighth, a dotted half on a beat).
int alignment(int units)
{
    return std::min(units & -units, unitsPerBeat);
}

void sortNotes(std::vector<BeatNote>& notes)
{
    std::stable_sort(notes.begin(), notes.end(), [](const BeatNote& a, const BeatNote& b) {
        return std::tie(a.beat, a.key) < std::tie(b.beat, b.key);
    });
}

// ---- accidentals ----
// Figures that the writing of accidentals must get right, drawn from a
// stream of their own so that the lengths, rests and ties of a seed's piece
// stay as they are.

std::mt19937 accidentalStream(unsigned seed)
{
    return std::mt19937(seed ^ 0x5A17u);
}

bool inMajorScale(int key, int tonic)
{
    static constexpr int steps[7] = {0, 2, 4, 5, 7, 9, 11};
    const int degree = ((key - tonic) % 12 + 12) % 12;
    return std::find(std::begin(steps), std::end(steps), degree) != std::end(steps);
}

// Gives a slot new keys, and the slots tied on to it too.
void setSlotKeys(std::vector<Slot>& voice, std::size_t i, std::vector<int> keys)
{
    voice[i].keys = std::move(keys);
    for (std::size_t j = i + 1; j < voice.size() && voice[j].tiedOn; ++j)
        voice[j].keys = voice[i].keys;
}

// Some bars of a voice take, on their single notes, a key outside the scale
// and the scale's key a semitone above (the same letter without the flat)
// in turn, or a chromatic run up or down; keys stay within low..high.
void writeAccidentalFigures(std::vector<Slot>& voice, int barUnits, int tonic, int low, int high, std::mt19937& rng)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    std::vector<std::vector<std::size_t>> bars;  // the single notes of each bar
    int position = 0;
    for (std::size_t i = 0; i < voice.size(); ++i) {
        const std::size_t bar = static_cast<std::size_t>(position / barUnits);
        if (bars.size() <= bar)
            bars.resize(bar + 1);
        if (voice[i].keys.size() == 1 && !voice[i].tiedOn)
            bars[bar].push_back(i);
        position += voice[i].units;
    }
    for (const std::vector<std::size_t>& notes : bars) {
        if (notes.size() < 2 || !chance(0.3))
            continue;
        if (notes.size() < 3 || chance(0.5)) {
            std::vector<int> flats;  // keys outside the scale with the scale's key above
            for (int k = low; k < high; ++k)
                if (!inMajorScale(k, tonic) && inMajorScale(k + 1, tonic))
                    flats.push_back(k);
            const int flat = flats[static_cast<std::size_t>(pick(0, static_cast<int>(flats.size()) - 1))];
            const std::size_t first = static_cast<std::size_t>(pick(0, static_cast<int>(notes.size()) - 2));
            const std::size_t count = std::min<std::size_t>(notes.size() - first, static_cast<std::size_t>(pick(2, 4)));
            for (std::size_t n = 0; n < count; ++n)
                setSlotKeys(voice, notes[first + n], {n % 2 == 0 ? flat : flat + 1});
        } else {
            const int length = std::min(static_cast<int>(notes.size()), high - low + 1);
            const bool up = chance(0.5);
            int key = up ? pick(low, high - length + 1) : pick(low + length - 1, high);
            for (int n = 0; n < length; ++n, key += up ? 1 : -1)
                setSlotKeys(voice, notes[static_cast<std::size_t>(n)], {key});
        }
    }
}

// The keys of a chord are sent in any order.
void shuffleChordKeys(std::vector<Slot>& voice, std::mt19937& rng)
{
    for (Slot& s : voice)
        if (s.keys.size() > 1 && !s.tiedOn)
            std::shuffle(s.keys.begin(), s.keys.end(), rng);
}

// A note-on or note-off of a generated voice; at one tick the note-offs
// (order 0) come before the note-ons (order 1).
struct GeneratedEvent {
    long tick;
    int order;
    int status, key, velocity;
    long anchor = -1;  // a release moved near its onset: the onset's tick, whose shift it takes
};

void sortEvents(std::vector<GeneratedEvent>& events)
{
    std::stable_sort(events.begin(), events.end(), [](const GeneratedEvent& a, const GeneratedEvent& b) {
        return std::tie(a.tick, a.order) < std::tie(b.tick, b.order);
    });
}

// How a piece is played in time, drawn apart from its notes (with random
// numbers of its own, so that a seed keeps its notes): very short chords
// before a rest, onsets a few ticks late or early, and the tempo set at the
// start and again just before the first note (and changed later on), after a
// silence.
struct TimingPlan {
    std::mt19937 rng;
    bool shortChords = false;  // a chord at a bar's end before a rest sounds a few ticks only
    int lateTicks = 0;         // onsets up to this many ticks late
    int earlyTicks = 0;        // or early
    long leadIn = 0;           // ticks of silence before the music (a bar)
    int tempoKind = 0;         // 0: one tempo; 1: 120, then the piece's, both at tick 0;
                               // 2: 120, the piece's just before the first note; 3: as 2, and a change later
};

TimingPlan planTiming(unsigned seed, int barTicks)
{
    TimingPlan plan{std::mt19937(seed * 2654435761u + 97u)};
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(plan.rng); };
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(plan.rng) < p; };
    plan.shortChords = chance(0.5);
    if (chance(0.4))
        plan.lateTicks = pick(1, 3);
    if (chance(0.3))
        plan.earlyTicks = pick(1, 3);
    plan.tempoKind = pick(0, 3);
    plan.leadIn = plan.tempoKind >= 2 ? barTicks : 0;
    return plan;
}

// Writes the plan's tempo events for a piece of `bpm`; returns the tempo in
// force at the first note.
int writeGeneratedTempos(TrackBuilder& conductor, TimingPlan& plan, int bpm)
{
    auto micro = [](int b) { return static_cast<std::uint32_t>(60000000 / b); };
    switch (plan.tempoKind) {
    case 1:
        conductor.tempo(0, micro(120));
        conductor.tempo(0, micro(bpm));
        break;
    case 2:
    case 3: {
        const long before = std::uniform_int_distribution<long>(0, 3)(plan.rng);
        conductor.tempo(0, micro(120));
        conductor.tempo(static_cast<std::uint32_t>(plan.leadIn - before), micro(bpm));
        if (plan.tempoKind == 3)
            conductor.tempo(static_cast<std::uint32_t>(before + plan.leadIn), micro(bpm >= 100 ? bpm - 40 : bpm + 40));
        break;
    }
    default: conductor.tempo(0, micro(bpm)); break;
    }
    return bpm;
}

// The chords that end at a bar line where the voice rests (no onset there)
// sound a few ticks only, each with an even chance; a single note gets one
// or two notes below it.
void shortenChordsBeforeRests(std::vector<GeneratedEvent>& events, TimingPlan& plan, int barTicks, int division)
{
    auto pick = [&](long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(plan.rng); };
    std::vector<long> onsets;
    for (const GeneratedEvent& e : events)
        if (e.order == 1 && (onsets.empty() || onsets.back() != e.tick))
            onsets.push_back(e.tick);
    for (long at : onsets) {
        std::vector<std::size_t> ons, offs;
        for (std::size_t k = 0; k < events.size(); ++k)
            if (events[k].order == 1 && events[k].tick == at)
                ons.push_back(k);
        long release = -1;
        bool together = true;
        for (std::size_t on : ons)
            for (std::size_t k = 0; k < events.size(); ++k)
                if (events[k].order == 0 && events[k].key == events[on].key && events[k].tick > at) {
                    together = together && (release < 0 || events[k].tick == release);
                    release = events[k].tick;
                    offs.push_back(k);
                    break;
                }
        bool restFollows = together && offs.size() == ons.size() && release % barTicks == 0;
        for (const GeneratedEvent& e : events)
            restFollows = restFollows && !(e.order == 1 && e.tick == release);
        if (!restFollows || pick(0, 1) == 0)
            continue;
        const long end = at + pick(1, std::max(1, division * 15 / 100));
        for (std::size_t k : offs) {
            events[k].tick = end;
            events[k].anchor = at;
        }
        if (ons.size() == 1) {
            // Sent before the note, the lowest first, as the chords of the piece are.
            const GeneratedEvent top = events[ons.front()];
            const long more = pick(1, 2);
            std::vector<GeneratedEvent> below;
            for (long k = more; k >= 1; --k) {
                const int key = std::max(top.key - 3 * static_cast<int>(k) - static_cast<int>(pick(0, 1)), 24);
                if (below.empty() || below.back().key < key)
                    below.push_back({at, 1, top.status, key, top.velocity});
            }
            events.insert(events.begin() + static_cast<std::ptrdiff_t>(ons.front()), below.begin(), below.end());
            for (const GeneratedEvent& n : below)
                events.push_back({end, 0, top.status & 0xEF, n.key, 0, at});
        }
    }
    sortEvents(events);
}

// The plan played on one voice's events, laid on the beat.
void playTimingPlan(std::vector<GeneratedEvent>& events, TimingPlan& plan, int barTicks, int division)
{
    sortEvents(events);
    if (plan.shortChords)
        shortenChordsBeforeRests(events, plan, barTicks, division);
    if (plan.lateTicks > 0 || plan.earlyTicks > 0) {
        // One shift a tick, so that a release and the onset at its tick stay
        // together; a shortened release moves with its onset.
        std::map<long, long> shifts;
        auto shiftOf = [&](long tick) {
            auto [it, fresh] = shifts.try_emplace(tick, 0);
            const long earliest = tick == 0 ? 0 : -plan.earlyTicks;
            if (fresh)
                it->second = std::uniform_int_distribution<long>(earliest, plan.lateTicks)(plan.rng);
            return it->second;
        };
        for (GeneratedEvent& e : events)
            e.tick += shiftOf(e.anchor >= 0 ? e.anchor : e.tick);
    }
    for (GeneratedEvent& e : events)
        e.tick += plan.leadIn;
    sortEvents(events);
}

// The notes of a voice's events.
std::vector<BeatNote> notesOfEvents(const std::vector<GeneratedEvent>& events, int division)
{
    std::vector<BeatNote> notes;
    for (const GeneratedEvent& e : events)
        if (e.order == 1)
            notes.push_back({static_cast<double>(e.tick) / division, e.key});
    return notes;
}

}  // namespace

GeneratedPiece GeneratePiece(unsigned seed)
{
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };

    GeneratedPiece piece;
    piece.seed = seed;
    piece.voices = pick(1, 4);
    piece.beatsPerBar = chance(0.5) ? 4 : 3;
    piece.bars = pick(3, 8);
    piece.keySignature = chance(0.6);
    piece.keySharps = piece.keySignature ? pick(-4, 4) : 0;
    piece.scaleTonic = piece.keySignature ? ((7 * piece.keySharps) % 12 + 12) % 12 : pick(0, 11);
    const int division = chance(0.5) ? 96 : 480;
    const int tick = division / unitsPerBeat;
    const int barUnits = piece.beatsPerBar * unitsPerBeat;

    // The values the import writes: 16th, eighth, dotted eighth, quarter,
    // dotted quarter, half, dotted half, whole. (It rounds a 32nd up to a
    // 16th and a dotted 16th down to one, and the next note takes or gives
    // the difference.)
    const std::vector<int> values = {2, 4, 6, 8, 12, 16, 24, 32};
    const std::vector<int> weights = {6, 10, 4, 10, 4, 5, 3, 2};
    static constexpr int major[7] = {0, 2, 4, 5, 7, 9, 11};

    std::vector<TrackBuilder> tracks(1);
    TrackBuilder& conductor = tracks[0];
    conductor.ev(0, {0xFF, 0x58, 0x04, piece.beatsPerBar, 2, 24, 8});
    if (piece.keySignature)
        conductor.ev(0, {0xFF, 0x59, 0x02, piece.keySharps & 0xFF, 0});
    TimingPlan timing = planTiming(seed, barUnits * tick);
    piece.tempo = writeGeneratedTempos(conductor, timing, pick(60, 160));
    conductor.end();

    std::mt19937 accidentals = accidentalStream(seed);
    piece.notes.resize(static_cast<std::size_t>(piece.voices));
    for (int v = 0; v < piece.voices; ++v) {
        // Each voice keeps to its own register: the first highest.
        const int low = 72 - 9 * v, high = low + 14;
        int previous = pick(low, high);
        auto nextKey = [&] {
            int key = std::clamp(previous + pick(-4, 4), low, high);
            const int degree = ((key - piece.scaleTonic) % 12 + 12) % 12;
            const bool inScale = std::find(std::begin(major), std::end(major), degree) != std::end(major);
            if (!inScale && !chance(0.35))
                key += key + 1 <= high ? 1 : -1;  // mostly back into the scale
            previous = key;
            return key;
        };

        std::vector<Slot> written;
        bool anyNote = false;
        for (int bar = 0; bar < piece.bars; ++bar) {
            int position = 0;
            while (position < barUnits) {
                std::vector<int> fit, fitWeights;
                for (std::size_t i = 0; i < values.size(); ++i)
                    if (values[i] <= barUnits - position && position % alignment(values[i]) == 0) {
                        fit.push_back(values[i]);
                        fitWeights.push_back(weights[i]);
                    }
                std::discrete_distribution<std::size_t> which(fitWeights.begin(), fitWeights.end());
                Slot slot;
                slot.units = fit[which(rng)];
                const bool tie = position == 0 && !written.empty() && !written.back().keys.empty() && chance(0.35);
                // No rest after a rest (one silence of an odd length) nor after
                // a note tied over the bar line (the import lengthens a note
                // through its rest when the sum is a value, and the part of it
                // in the new bar may be none): the import rounds such lengths
                // to values.
                const bool restAllowed =
                    anyNote && !written.empty() && !written.back().keys.empty() && !written.back().tiedOn;
                if (tie) {
                    slot.keys = written.back().keys;
                    slot.tiedOn = true;
                } else if (!chance(0.2) || !restAllowed) {
                    slot.keys.push_back(nextKey());
                    if (chance(0.12)) {  // a chord of two or three
                        const int more = pick(1, 2);
                        for (int k = 1; k <= more; ++k)
                            slot.keys.push_back(std::max(slot.keys.front() - 3 * k - pick(0, 1), 24));
                    }
                    std::sort(slot.keys.begin(), slot.keys.end());
                    slot.keys.erase(std::unique(slot.keys.begin(), slot.keys.end()), slot.keys.end());
                    anyNote = true;
                }
                written.push_back(slot);
                position += slot.units;
            }
        }

        writeAccidentalFigures(written, barUnits, piece.scaleTonic, low, high, accidentals);
        shuffleChordKeys(written, accidentals);

        // Events: note-offs before note-ons at the same tick.
        using Event = GeneratedEvent;
        std::vector<Event> events;
        long at = 0;
        for (std::size_t i = 0; i < written.size(); ++i) {
            const Slot& s = written[i];
            if (!s.keys.empty() && !s.tiedOn) {
                long end = at + s.units * tick;
                for (std::size_t j = i + 1; j < written.size() && written[j].tiedOn; ++j)
                    end += written[j].units * tick;
                for (int key : s.keys) {
                    events.push_back({at, 1, 0x90 | v, key, 80});
                    events.push_back({end, 0, 0x80 | v, key, 0});
                }
            }
            at += s.units * tick;
        }
        std::stable_sort(events.begin(), events.end(),
                         [](const Event& a, const Event& b) { return std::tie(a.tick, a.order) < std::tie(b.tick, b.order); });
        playTimingPlan(events, timing, barUnits * tick, division);
        piece.notes[static_cast<std::size_t>(v)] = notesOfEvents(events, division);
        TrackBuilder track;
        track.ev(0, {0xFF, 0x03, 0x01, 'a' + v});
        track.ev(0, {0xC0 | v, 0});
        long last = 0;
        for (const Event& e : events) {
            track.ev(static_cast<std::uint32_t>(e.tick - last), {e.status, e.key, e.velocity});
            last = e.tick;
        }
        track.end();
        tracks.push_back(track);
        sortNotes(piece.notes[static_cast<std::size_t>(v)]);
    }
    piece.file = buildSmf(1, division, tracks);
    return piece;
}

namespace {

struct ReadTrack {
    std::vector<BeatNote> notes;
    bool drumsOnly = true;
};

// Every track of a file with its notes (note-ons of a velocity above 0),
// those of the drum channel left out when `dropDrums` is set.
std::vector<ReadTrack> readTracks(const Bytes& file, bool dropDrums, int* format = nullptr)
{
    std::vector<ReadTrack> tracks;
    const MidiBytes bytes(file.data(), file.size());
    const SmfHeaderResult header = ReadSmfHeader(bytes);
    if (!header.header)
        return tracks;
    if (format)
        *format = header.header->format;
    const double division = header.header->division;
    std::uint64_t expected = 14;
    for (int t = 0; t < header.header->trackCount; ++t) {
        const auto chunk = FindTrackChunk(bytes, expected);
        if (!chunk)
            break;
        expected = chunk->next;
        SmfTrackReader reader(chunk->data);
        SmfEvent e;
        long tick = 0;
        ReadTrack track;
        while (reader.next(e)) {
            tick += e.delta;
            if ((e.status & 0xF0) == 0x90 && e.dataCount == 2 && e.data[1] > 0) {
                const bool drum = (e.status & 0x0F) == 9;
                if (!drum || !dropDrums)
                    track.notes.push_back({tick / division, e.data[0]});
                track.drumsOnly = track.drumsOnly && drum;
            }
        }
        sortNotes(track.notes);
        tracks.push_back(std::move(track));
    }
    return tracks;
}

}  // namespace

VoiceNotes ImportVoicesOfFile(const Bytes& file)
{
    VoiceNotes voices;
    int format = 1;
    for (ReadTrack& t : readTracks(file, true, &format)) {
        if (t.notes.empty() || (t.drumsOnly && format != 0))
            continue;
        voices.push_back(std::move(t.notes));
        if (voices.size() == 16)
            break;
    }
    return voices;
}

namespace {

// The notes in the order of their onsets at the quantum's resolution (the
// keys of one onset rising): a 32nd the import writes a 32nd later does
// not reorder a chord.
std::vector<BeatNote> inQuantumOrder(std::vector<BeatNote> notes)
{
    auto bin = [](const BeatNote& n) { return std::floor(n.beat / RoundTripQuantum + 0.5); };
    std::stable_sort(notes.begin(), notes.end(), [&](const BeatNote& x, const BeatNote& y) {
        return std::make_tuple(bin(x), x.key, x.beat) < std::make_tuple(bin(y), y.key, y.beat);
    });
    return notes;
}

}  // namespace

VoiceFigures CompareVoice(const std::vector<BeatNote>& originalNotes, const std::vector<BeatNote>& exportedNotes)
{
    const std::vector<BeatNote> a = inQuantumOrder(originalNotes), b = inQuantumOrder(exportedNotes);
    VoiceFigures f;
    f.notes = static_cast<int>(a.size());
    const std::size_t n = a.size(), m = b.size();
    if (n == 0 || m == 0) {
        f.pitchAgreement = n == m ? 1.0 : 0.0;
        return f;
    }
    // The longest common pitch sequence; among those, the one whose pairs
    // lie nearest in time.
    struct Best {
        int matches = 0;
        double distance = 0;
        bool operator<(const Best& o) const
        {
            return matches != o.matches ? matches < o.matches : distance > o.distance;
        }
    };
    std::vector<std::vector<Best>> l(n + 1, std::vector<Best>(m + 1));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;) {
            Best best = std::max(l[i + 1][j], l[i][j + 1]);
            if (a[i].key == b[j].key) {
                Best take = l[i + 1][j + 1];
                take.matches += 1;
                take.distance += std::abs(a[i].beat - b[j].beat);
                best = std::max(best, take);
            }
            l[i][j] = best;
        }
    f.pitchAgreement = static_cast<double>(l[0][0].matches) / static_cast<double>(std::max(n, m));
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        Best take;
        if (a[i].key == b[j].key) {
            take = l[i + 1][j + 1];
            take.matches += 1;
            take.distance += std::abs(a[i].beat - b[j].beat);
        }
        if (a[i].key == b[j].key && !(take < l[i][j]) && !(l[i][j] < take))
            pairs.emplace_back(i++, j++);
        else if (!(l[i + 1][j] < l[i][j]) && !(l[i][j] < l[i + 1][j]))
            ++i;
        else
            ++j;
    }
    f.matched = static_cast<int>(pairs.size());
    constexpr double slack = 1e-6;
    for (auto [i, j] : pairs)
        if (std::abs(b[j].beat - a[i].beat) <= RoundTripQuantum + slack)
            ++f.onsetsInPlace;
    if (!pairs.empty()) {
        const auto [i0, j0] = pairs.front();
        const auto [i1, j1] = pairs.back();
        f.drift = (b[j1].beat - a[i1].beat) - (b[j0].beat - a[i0].beat);
        f.outOfStep = std::abs(f.drift) > RoundTripQuantum + slack;
    }
    return f;
}

RoundTripResult RunRoundTrip(const Bytes& file, const VoiceNotes& original, int notationKind)
{
    RoundTripResult result;
    startImportModel(notationKind);
    answerMessageBoxes();  // the import's notes on bars it cannot group
    const MidiImportResult imported = ImportMidiBytes(MidiBytes(file.data(), file.size()));
    if (!imported.ok) {
        result.why = "refused: " + imported.reason;
        return result;
    }
    result.imported = true;
    result.unwritten = imported.unwritten;
    result.unwrittenCount = imported.unwrittenCount;
    result.warning = imported.warning;
    result.tempo = static_cast<int>(settings().whole(S::tempo));
    const std::string exported = BuildMidiFile(ScoreMidiTexts());
    // The export's first track is the conductor's; voice v is its track v + 1.
    std::vector<ReadTrack> tracks = readTracks(Bytes(exported.begin(), exported.end()), false);
    if (tracks.empty()) {
        result.why = "the export cannot be read back";
        return result;
    }
    for (std::size_t t = 1; t < tracks.size(); ++t)
        result.exported.push_back(std::move(tracks[t].notes));
    for (std::size_t v = 0; v < original.size(); ++v)
        result.voices.push_back(CompareVoice(original[v], v < result.exported.size() ? result.exported[v]
                                                                                      : std::vector<BeatNote>{}));
    return result;
}

std::string RoundTripSummary::text() const
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "median pitch agreement %.3f, onsets in place %.1f%%, voices out of step %d of %d",
                  medianPitchAgreement, 100.0 * onsetsInPlace, outOfStep, voices);
    return buf;
}

RoundTripSummary Summarise(const std::vector<VoiceFigures>& voices)
{
    RoundTripSummary s;
    s.voices = static_cast<int>(voices.size());
    if (voices.empty())
        return s;
    std::vector<double> agreements;
    long notes = 0, inPlace = 0;
    for (const VoiceFigures& v : voices) {
        agreements.push_back(v.pitchAgreement);
        notes += v.notes;
        inPlace += v.onsetsInPlace;
        s.outOfStep += v.outOfStep ? 1 : 0;
    }
    std::sort(agreements.begin(), agreements.end());
    const std::size_t k = agreements.size();
    s.medianPitchAgreement = k % 2 ? agreements[k / 2] : (agreements[k / 2 - 1] + agreements[k / 2]) / 2;
    s.onsetsInPlace = notes > 0 ? static_cast<double>(inPlace) / static_cast<double>(notes) : 1.0;
    return s;
}

Bytes timedImportFile(int division, const std::vector<std::pair<long, int>>& tempos,
                      const std::vector<TimedImportNote>& notes, bool onsFirst)
{
    TrackBuilder conductor;
    conductor.ev(0, {0xFF, 0x58, 0x04, 4, 2, 24, 8});
    long last = 0;
    for (auto [tick, bpm] : tempos) {
        conductor.tempo(static_cast<std::uint32_t>(tick - last), static_cast<std::uint32_t>(60000000 / bpm));
        last = tick;
    }
    conductor.end();
    struct Event {
        long tick;
        int order, status, key;
    };
    std::vector<Event> events;
    for (const TimedImportNote& n : notes) {
        events.push_back({n.tick, onsFirst ? 0 : 1, 0x90, n.key});
        events.push_back({n.tick + n.length, onsFirst ? 1 : 0, 0x80, n.key});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return std::tie(a.tick, a.order) < std::tie(b.tick, b.order);
    });
    TrackBuilder track;
    last = 0;
    for (const Event& e : events) {
        track.ev(static_cast<std::uint32_t>(e.tick - last), {e.status, e.key, e.status == 0x90 ? 80 : 0});
        last = e.tick;
    }
    track.end();
    return test::buildSmf(1, division, {conductor, track});
}


std::vector<std::pair<double, int>> PlayedByExport(const Bytes& file, int kind)
{
    const VoiceNotes original = ImportVoicesOfFile(file);
    const RoundTripResult r = RunRoundTrip(file, original, kind);
    EXPECT_TRUE(r.imported && r.why.empty()) << r.why;
    std::vector<std::pair<double, int>> out;
    if (!r.exported.empty())
        for (const BeatNote& n : r.exported[0])
            out.emplace_back(n.beat, n.key);
    return out;
}


}  // namespace sonorel::test
