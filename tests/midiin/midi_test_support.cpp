/*
 * Builds Standard MIDI File bytes for tests and fills or reads the import's event lists directly.
 * varLen, smfHeader and addTrack compose a file, and smfFile writes the header with the track
 * count taken from the given list before appending each track chunk in order. setTrack puts a
 * fresh head node into the shared midiImport() state and chains nodes after it. trackNodes,
 * trackField and trackTimes walk that chain from the head's next node while isEvent() holds.
 * startImportModel readies the model that an import writes into.
 */
#include "midi_test_support.h"

#include <fstream>
#include <iterator>
#include <ostream>

#include "midiin/midi_import_state.h"
#include "model/cell_ops.h"
#include "model/new_score.h"
#include "model/startup_init.h"
#include "support/test_env.h"
#include "uitext/messages.h"

namespace sonorel::test {

Bytes varLen(std::uint32_t v)
{
    // The last byte holds the low 7 bits with the high bit clear, and each further 7-bit group
    // goes in front with the high bit set: 200 gives 0x81 0x48, and 0 gives a single 0x00.
    Bytes out{static_cast<std::uint8_t>(v & 0x7F)};
    while (v >>= 7)
        out.insert(out.begin(), static_cast<std::uint8_t>(0x80 | (v & 0x7F)));
    return out;
}

Bytes smfHeader(int format, int tracks, int division)
{
    // Each 16-bit field is stored big-endian, high byte first, so a division of 96 becomes 0x00
    // 0x60.
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, static_cast<std::uint8_t>(format >> 8), static_cast<std::uint8_t>(format),
            static_cast<std::uint8_t>(tracks >> 8), static_cast<std::uint8_t>(tracks),
            static_cast<std::uint8_t>(division >> 8), static_cast<std::uint8_t>(division)};
}

void addTrack(Bytes& file, const Bytes& data)
{
    const std::uint32_t n = static_cast<std::uint32_t>(data.size());
    // The chunk length is the data size in four big-endian bytes.
    file.insert(file.end(), {'M', 'T', 'r', 'k', static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                             static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
    file.insert(file.end(), data.begin(), data.end());
}

Bytes smfFile(int format, int division, std::initializer_list<Bytes> tracks)
{
    Bytes file = smfHeader(format, static_cast<int>(tracks.size()), division);
    for (const Bytes& t : tracks)
        addTrack(file, t);
    return file;
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes melodyTrack(std::initializer_list<std::pair<int, int>> notes, int channel)
{
    // The track opens at delta 0 with a track-name meta event whose text is "m".
    Bytes t = {0x00, 0xFF, 0x03, 0x01, 'm'};
    const std::uint8_t on = static_cast<std::uint8_t>(0x90 | channel), off = static_cast<std::uint8_t>(0x80 | channel);
    for (auto [pitch, ticks] : notes) {
        // Every note-on has delta 0, so each note starts where the previous note-off fell. The
        // note's length is carried as the variable-length delta of its note-off.
        t.insert(t.end(), {0x00, on, static_cast<std::uint8_t>(pitch), 80});
        Bytes d = varLen(static_cast<std::uint32_t>(ticks));
        t.insert(t.end(), d.begin(), d.end());
        t.insert(t.end(), {off, static_cast<std::uint8_t>(pitch), 0});
    }
    t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
    return t;
}

void startImportModel(int notationKind)
{
    SetMessageTexts();
    InitializeProgram();
    SetVoiceKinds(notationKind);
    ResetScoreDefaults();
}

void setTrack(int t, const std::vector<NodeSpec>& nodes)
{
    MidiImportState& st = midiImport();
    // The list is grown with null heads so that index t exists; any indices skipped stay null.
    if (st.TrackLists.size() <= static_cast<std::size_t>(t))
        st.TrackLists.resize(static_cast<std::size_t>(t) + 1, nullptr);
    EventNode* head = st.pool.make();
    st.TrackLists[static_cast<std::size_t>(t)] = head;
    // trackCount keeps the highest track index set so far, not the number of tracks set.
    st.trackCount = std::max(st.trackCount, t);
    EventNode* cur = head;
    for (const NodeSpec& n : nodes) {
        cur = cur->插入为下一节点();
        cur->类别 = static_cast<std::uint8_t>(n.kind);
        cur->音高 = static_cast<std::uint8_t>(n.pitch);
        cur->时间 = n.ticks;
        cur->延长 = static_cast<std::uint8_t>(n.tie);
        cur->标志 = 1;
    }
}

void setTrack(int t, std::initializer_list<NodeSpec> nodes)
{
    setTrack(t, std::vector<NodeSpec>(nodes));
}

std::vector<NodeSpec> trackNodes(int t)
{
    std::vector<NodeSpec> out;
    EventNode* h = midiImport().TrackLists.at(static_cast<std::size_t>(t));
    // The walk ends at the first node whose isEvent() is false, which the node chain supplies
    // after the last event.
    for (EventNode* x = h->下节点; x->isEvent(); x = x->下节点)
        out.push_back({x->类别, x->音高, x->时间, x->延长});
    return out;
}

std::vector<int> trackField(int t, std::uint8_t EventNode::*field)
{
    std::vector<int> out;
    EventNode* h = midiImport().TrackLists.at(static_cast<std::size_t>(t));
    for (EventNode* x = h->下节点; x->isEvent(); x = x->下节点)
        out.push_back(x->*field);
    return out;
}

std::vector<int> trackTimes(int t)
{
    std::vector<int> out;
    EventNode* h = midiImport().TrackLists.at(static_cast<std::size_t>(t));
    for (EventNode* x = h->下节点; x->isEvent(); x = x->下节点)
        out.push_back(x->时间);
    return out;
}

bool operator==(const NodeSpec& a, const NodeSpec& b)
{
    return a.kind == b.kind && a.pitch == b.pitch && a.ticks == b.ticks && a.tie == b.tie;
}

std::ostream& operator<<(std::ostream& o, const NodeSpec& n)
{
    return o << "{" << n.kind << "," << n.pitch << "," << n.ticks << "," << n.tie << "}";
}

Bytes readData(const std::string& name)
{
    std::ifstream in(dataPath(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace sonorel::test
