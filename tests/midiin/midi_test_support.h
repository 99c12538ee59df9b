#pragma once
// Building MIDI bytes and event lists in the tests.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "midiin/event_list_node.h"

namespace sonorel::test {

using Bytes = std::vector<std::uint8_t>;

Bytes varLen(std::uint32_t v);
// "MThd", length 6, format, track count, division.
Bytes smfHeader(int format, int tracks, int division);
// Appends "MTrk", the 4-byte length and the data.
void addTrack(Bytes& file, const Bytes& data);
// A whole file of one format with these track datas.
Bytes smfFile(int format, int division, std::initializer_list<Bytes> tracks);
// Joins byte runs.
Bytes cat(std::initializer_list<Bytes> parts);
// A track of notes one after another: (pitch, ticks) on channel 0, velocity 80,
// with a track name first and the end-of-track event last.
Bytes melodyTrack(std::initializer_list<std::pair<int, int>> notes, int channel = 0);

// The notation kinds an import writes in.
constexpr int NumberedKind = 1, StaffKind = 2;

// The model as the program starts it, with every voice in `notationKind` (1 numbered, 2 staff).
void startImportModel(int notationKind = 1);

// Event lists built directly: nodes (类别, 音高, 时间) after a new head as track t.
struct NodeSpec {
    int kind;   // 类别
    int pitch;  // 音高
    int ticks;  // 时间
    int tie = 0;
};
void setTrack(int t, std::initializer_list<NodeSpec> nodes);
void setTrack(int t, const std::vector<NodeSpec>& nodes);
// The event nodes of a track as (类别, 音高, 时间, 延长).
std::vector<NodeSpec> trackNodes(int t);
std::vector<int> trackField(int t, std::uint8_t EventNode::*field);
std::vector<int> trackTimes(int t);

bool operator==(const NodeSpec& a, const NodeSpec& b);
std::ostream& operator<<(std::ostream& o, const NodeSpec& n);

// A file of tests/data as bytes.
Bytes readData(const std::string& name);

}  // namespace sonorel::test
