/*
 * Reads a standard MIDI file's bytes into the process-wide import state. After the size and header
 * checks, each track chunk is walked event by event. Every event becomes a node on that track's
 * list, its delta converted to the import resolution, and meta events feed tempo, metre and key
 * into MidiImportInfo. Once a track is read, same-tick releases are moved ahead of its note-ons,
 * then each note is paired with its release for a sounding length. ReadMidiBytes must run first:
 * it resets the state and creates the heads that readTrack appends to.
 */
#include "midiin/midi_file_reader.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "midiin/midi_import_state.h"
#include "model/key_clef.h"

namespace sonorel {

std::string MidiFileTooLargeReason()
{
    // The cap in whole mebibytes: the 8 MiB cap gives 8.
    return "文件太大（超过" + std::to_string(MidiFileSizeCap / (1024 * 1024)) + " MB），不是乐曲的MIDI文件。";
}

int ImportTicksPerQuarter(int division)
{
    // Examples: 480 stays 480 and 120 stays 120, while 100 (not a multiple of 4) and 48 (below 96)
    // both become 96.
    return division % 4 != 0 || division < 96 ? 96 : division;
}

std::optional<int> FileTempoToBpm(std::uint32_t microseconds)
{
    if (microseconds == 0)
        return std::nullopt;
    // Integer division plus remainder rounds half to even. For 500000 µs, remainder 0 gives 120.
    // For 40000000 µs, 1.5 becomes 2. For 24000000 µs, 2.5 stays 2. The 64-bit values keep 2 * rem
    // from overflowing for any 32-bit input.
    const std::uint64_t num = 60000000;
    std::uint64_t bpm = num / microseconds;
    const std::uint64_t rem = num % microseconds;
    if (2 * rem > microseconds || (2 * rem == microseconds && (bpm & 1)))
        ++bpm;
    return static_cast<int>(bpm);
}

void CreateTrackLists(int n)
{
    MidiImportState& st = midiImport();
    // Slot 0 stays null, so track t is TrackLists[t] for t in 1..n, each with a fresh head from
    // the pool.
    st.TrackLists.assign(static_cast<std::size_t>(n) + 1, nullptr);
    for (int t = 1; t <= n; ++t)
        st.TrackLists[static_cast<std::size_t>(t)] = st.pool.make();
    st.trackCount = n;
}

namespace {

// Links a new node after `current` and moves the cursor onto it. Because the cursor is passed by
// reference, each call continues where the last one ended.
EventNode* append(EventNode*& current, int code, int kind, MidiReaderRegisters& regs)
{
    EventNode* n = current->插入为下一节点();
    current = n;
    n->类别 = static_cast<std::uint8_t>(kind);
    n->指令 = static_cast<std::uint8_t>(code);
    n->音高 = static_cast<std::uint8_t>(regs.first);
    // A second data byte above 128 is reset in regs itself, so later events that reuse the
    // register also get 100. Velocity 64 is stored as 164.
    if (regs.second > 128)
        regs.second = 0;
    n->力度 = static_cast<std::uint8_t>(100 + regs.second);
    n->标志 = 1;
    return n;
}

}  // namespace

EventNode* AppendEvent(EventNode*& current, int code, MidiReaderRegisters& regs)
{
    // readTrack uses code 9 here only for note-ons of velocity 0, so codes 8 and 9 both mark
    // releases that isRelease later finds by 指令.
    return append(current, code, (code == 8 || code == 9) ? 8 : 0, regs);
}

EventNode* AppendNoteOn(EventNode*& current, int code, MidiReaderRegisters& regs)
{
    // readTrack calls this only for note-ons with velocity above 0, the nodes isNote later counts.
    return append(current, code, (code == 8 || code == 9) ? 1 : 0, regs);
}

void ReadMetaEvent(int type, MidiBytes payload, std::int64_t tick)
{
    MidiImportState& st = midiImport();
    MidiImportInfo& info = st.info;
    switch (type) {
    case 0x51: {
        if (payload.size() < 3)
            return;
        // A 24-bit big-endian count of microseconds per quarter note.
        const std::uint32_t us = (std::uint32_t{payload[0]} << 16) | (std::uint32_t{payload[1]} << 8) | payload[2];
        const std::optional<int> bpm = FileTempoToBpm(us);
        if (!bpm)
            return;  // a tempo of no length has no speed
        // TempoCount starts at -1, so the first tempo fills slot 0. From slot 100 on, each further
        // tempo overwrites slot 100.
        if (st.TempoCount < ImportTrackSlots - 1)
            ++st.TempoCount;
        // tempoList holds the value clamped to 20..600, while tempoChanges keeps the file's own
        // value for choosing the music's tempo.
        info.tempoList[static_cast<std::size_t>(st.TempoCount)] =
            static_cast<std::uint16_t>(std::clamp(*bpm, ImportTempoMin, ImportTempoMax));
        st.tempoChanges.emplace_back(tick, *bpm);
        return;
    }
    case 0x58: {
        if (payload.empty())
            return;
        const int nn = payload[0];
        // Any numerator other than 2, 3 or 4 becomes 4. The denominator is set to 4 whatever the
        // file says.
        info.timeSigNumerator = static_cast<std::uint8_t>((nn == 2 || nn == 3 || nn == 4) ? nn : 4);
        info.timeSigDenominator = 4;
        return;
    }
    case 0x59: {
        if (payload.empty())
            return;
        // The byte is signed: 0xFD reads as -3, three flats.
        const int count = static_cast<std::int8_t>(payload[0]);
        auto code = MidiSharpsToKeyCode(count);
        if (!code)
            return;  // not a key signature: -7..7 only
        // C major sets only cMajorFound, so a key read earlier stays in keyCode and keySharps.
        if (count == 0) {
            info.cMajorFound = 1;
            return;
        }
        info.keyCode = static_cast<std::uint8_t>(*code);
        info.keyFound = 1;
        info.keySharps = static_cast<std::int16_t>(count);
        return;
    }
    default: return;
    }
}

namespace {

bool isRelease(const EventNode* n)
{
    return n->isRest() && (n->指令 == 8 || n->指令 == 9);
}

// At one tick, the releases of notes that sound from before it count before
// the tick's note-ons: a file that sends a new note before the note-offs of
// the notes it follows (notes that ring into each other) has the new note
// start as the others end, not while they still sound.
void releasesBeforeNoteOns(EventNode* head)
{
    // Per key, the note-ons not yet released before the tick being looked at.
    std::array<int, 128> sounding{};
    std::vector<EventNode*> group, moved, kept;
    for (EventNode* x = head->下节点; x->isEvent();) {
        // The nodes of one tick: all but the last have no time.
        group.clear();
        for (; x->isEvent(); x = x->下节点) {
            group.push_back(x);
            if (x->时间 != 0)
                break;
        }
        // Steps past the tick's last node, the one that carries the time to the next tick.
        if (x->isEvent())
            x = x->下节点;
        moved.clear();
        kept.clear();
        // A release moves only if a note-on came earlier in the tick and its key sounded before
        // the tick. Each move uses up one such note, so a release answering a same-tick note-on
        // stays. Example: key 60 sounds, and the tick holds on 62 then off 60, so off 60 is moved
        // ahead of on 62.
        std::array<int, 128> before = sounding;
        bool noteOnSeen = false;
        for (EventNode* n : group) {
            int& held = before[n->音高 & 0x7F];
            if (isRelease(n) && noteOnSeen && held > 0) {
                --held;
                moved.push_back(n);
            } else {
                if (isRelease(n) && held > 0)
                    --held;
                kept.push_back(n);
            }
            noteOnSeen = noteOnSeen || n->isNote();
        }
        // The counts are brought forward by the whole tick only after the decisions, which all use
        // the state before it.
        for (EventNode* n : group) {
            int& s = sounding[n->音高 & 0x7F];
            if (n->isNote())
                ++s;
            else if (isRelease(n) && s > 0)
                --s;
        }
        if (moved.empty())
            continue;
        // The moved releases go before the tick's first note-on; the last
        // node of the tick keeps the time to the next one.
        const std::int32_t toNext = group.back()->时间;
        std::vector<EventNode*> order;
        std::size_t k = 0;
        // Non-note nodes ahead of the tick's first note-on keep their place; the moved releases
        // follow them.
        while (k < kept.size() && !kept[k]->isNote())
            order.push_back(kept[k++]);
        order.insert(order.end(), moved.begin(), moved.end());
        order.insert(order.end(), kept.begin() + static_cast<std::ptrdiff_t>(k), kept.end());
        // The reordered nodes are relinked between the tick's old neighbours. Every time is set to
        // 0 except the last, so the tick totals do not change.
        EventNode* prev = group.front()->上节点;
        EventNode* next = group.back()->下节点;
        for (EventNode* n : order) {
            n->时间 = 0;
            prev->下节点 = n;
            n->上节点 = prev;
            prev = n;
        }
        prev->下节点 = next;
        next->上节点 = prev;
        prev->时间 = toNext;
    }
}

// Gives each note of the track how long it sounds: until the release of its
// key (the first note of a key struck twice is released first).
void noteSoundingLengths(EventNode* head)
{
    // Per key, the notes struck in order with their ticks; first[key] indexes the oldest note
    // still unreleased, so releases pair first in, first out.
    std::array<std::vector<std::pair<EventNode*, std::int64_t>>, 128> open;
    std::array<std::size_t, 128> first{};
    // The head's time is the gap before the first event, so counting starts there.
    std::int64_t tick = head->时间;
    for (EventNode* x = head->下节点; x->isEvent(); x = x->下节点) {
        const std::size_t key = x->音高 & 0x7F;
        if (x->isNote()) {
            // A note that never finds a release keeps the int32 maximum as its length.
            x->发音 = std::numeric_limits<std::int32_t>::max();
            open[key].emplace_back(x, tick);
        } else if (isRelease(x) && first[key] < open[key].size()) {
            const auto [note, on] = open[key][first[key]++];
            // A note on at 96 and released at 288 gets 192; the min also keeps longer spans within
            // int32.
            note->发音 = static_cast<std::int32_t>(std::min<std::int64_t>(tick - on, note->发音));
        }
        tick += x->时间;
    }
}

// The tick of the import's resolution at `tick` of the file's (see
// ImportTicksPerQuarter), rounded half up; no further than ImportTickCap.
std::int64_t importTick(std::int64_t tick, int division)
{
    // A file already at the import resolution keeps its ticks as they are.
    if (division == ImportTicksPerQuarter(division))
        return tick;
    // At division 64, file tick 1 is 1.5 import ticks: (2·1·96 + 64) / 128 = 2.
    const std::int64_t scaled = (2 * tick * ImportTicksPerQuarter(division) + division) / (2 * division);
    return std::min(scaled, ImportTickCap);
}

void readTrack(int t, MidiBytes data, int division)
{
    MidiImportState& st = midiImport();
    EventNode* current = st.TrackLists[static_cast<std::size_t>(t)];
    MidiReaderRegisters regs;
    bool drumNotes = false, otherNotes = false;
    SmfTrackReader reader(data);
    SmfEvent e;
    std::int64_t fileTick = 0, tick = 0;
    while (reader.next(e)) {
        // The absolute file tick is converted each time, so rounding never builds up over many
        // deltas.
        fileTick += e.delta;
        const std::int64_t next = importTick(fileTick, division);
        // The gap goes on the node before the new event (the head for the first one), which is
        // where the list keeps the time to the next node.
        current->时间 = static_cast<std::int32_t>(next - tick);
        tick = next;
        const std::uint8_t s = e.status;
        // An event without data bytes leaves the registers as they were, so its node repeats the
        // last values.
        if (e.dataCount >= 1)
            regs.first = e.data[0];
        if (e.dataCount >= 2)
            regs.second = e.data[1];
        const int kind = s >> 4;
        // Channel 10 is low nibble 9 of a channel status.
        const bool drumChannel = s >= 0x80 && s < 0xF0 && (s & 0x0F) == 9;
        if (s == 0) {
            AppendEvent(current, 15, regs);
        } else if ((kind == 0x8 || kind == 0x9) && drumChannel) {
            // A percussion note: kept as an event of no pitch, so its time stays.
            drumNotes = drumNotes || kind == 0x9;
            // The state's count covers drum note-ons of velocity above 0 across all tracks, while
            // the local flag is set by any drum note-on.
            st.drumNotes += (kind == 0x9 && e.data[1] > 0) ? 1 : 0;
            AppendEvent(current, 15, regs);
        } else if (kind == 0x8) {
            AppendEvent(current, 8, regs);
        } else if (kind == 0x9) {
            // A note-on of velocity 0 also counts, so such a track is not marked as percussion.
            otherNotes = true;
            if (e.data[1] > 0) {
                AppendNoteOn(current, 9, regs);
                // In import ticks, the earliest across all tracks.
                if (st.firstNoteTick < 0 || tick < st.firstNoteTick)
                    st.firstNoteTick = tick;
            } else
                AppendEvent(current, 9, regs);
        } else if (kind == 0xA) {
            AppendEvent(current, 15, regs);
        } else if (kind == 0xB) {
            AppendEvent(current, 10, regs);
        } else if (kind == 0xC) {
            AppendEvent(current, 11, regs);
            // The last program change of the track is the one kept.
            st.info.trackProgram[static_cast<std::size_t>(t)] = e.data[0];
        } else if (kind == 0xD) {
            AppendEvent(current, 12, regs);
        } else if (kind == 0xE) {
            AppendEvent(current, 13, regs);
        } else {
            if (s == 0xFF)
                ReadMetaEvent(e.metaType, e.payload, tick);
            AppendEvent(current, 14, regs);
            if (e.isEndOfTrack())
                break;  // what follows in the chunk is not the track's
        }
    }
    // Only drum note-ons with no other note-on mark a track as percussion; note-offs on other
    // channels do not count.
    st.info.drumTrack[static_cast<std::size_t>(t)] = (drumNotes && !otherNotes) ? 1 : 0;
    // The reordering runs first, so the lengths are measured on the final order of each tick.
    releasesBeforeNoteOns(st.TrackLists[static_cast<std::size_t>(t)]);
    noteSoundingLengths(st.TrackLists[static_cast<std::size_t>(t)]);
}

}  // namespace

MidiReadResult ReadMidiBytes(MidiBytes bytes)
{
    MidiImportState& st = midiImport();
    // Reset comes before any check, so even a refused file leaves nothing of the previous import.
    st.reset();
    MidiReadResult result;
    if (bytes.size() > MidiFileSizeCap) {
        result.fault = MidiFileTooLargeReason();
        return result;
    }
    SmfHeaderResult h = ReadSmfHeader(bytes);
    if (!h.header) {
        result.fault = h.fault;
        return result;
    }
    const int n = h.header->trackCount;
    st.TicksPerQuarter = ImportTicksPerQuarter(h.header->division);
    CreateTrackLists(n);
    // The first track chunk is searched from just past the 14-byte header chunk.
    std::uint64_t p = 14;
    int found = 0;
    auto addDamage = [&result](const std::string& what) {
        result.damage += (result.damage.empty() ? "" : "；") + what;
    };
    // The first missing chunk ends the loop; the tracks read before it stay.
    for (int t = 1; t <= n; ++t) {
        auto chunk = FindTrackChunk(bytes, p);
        if (!chunk)
            break;
        ++found;
        if (chunk->lengthPastFileEnd)
            addDamage("第" + std::to_string(t) + "音轨的长度超出了文件末尾");
        // A chunk running past the file end is still read, as far as its data goes.
        readTrack(t, chunk->data, h.header->division);
        p = chunk->next;
    }
    // The music's tempo: the last one at or before the first note (at the
    // same tick, the one read later).
    std::int64_t tempoTick = -1;
    // Tempos are visited in read order, and >= lets a later one at the same tick win. With no note
    // (firstNoteTick -1), none qualifies and musicTempo stays 0.
    for (const auto& [tick, bpm] : st.tempoChanges)
        if (tick <= st.firstNoteTick && tick >= tempoTick) {
            st.musicTempoInFile = bpm;
            st.musicTempo = std::clamp(bpm, ImportTempoMin, ImportTempoMax);
            tempoTick = tick;
        }
    if (found < n)
        addDamage("文件头写明有" + std::to_string(n) + "个音轨，只找到" + std::to_string(found) + "个");
    // A numerator of 0 means no time-signature event was read, so 4/4 is assumed.
    if (st.info.timeSigNumerator == 0) {
        st.info.timeSigNumerator = 4;
        st.info.timeSigDenominator = 4;
    }
    result.ok = true;
    return result;
}

}  // namespace sonorel
