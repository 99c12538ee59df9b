#pragma once
// Reads a MIDI file back with an independent reader, the midicsv program
// (Debian package midicsv): its CSV lines, and the notes they hold.

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace sonorel::test {

struct ReadNote {
    int track = 0;  // midicsv's numbering: 1 is the first track
    int channel = 0, key = 0, velocity = 0;
    long start = 0;
    long end = -1;  // -1: never ended

    auto tie() const { return std::tie(track, start, channel, key, velocity, end); }
    bool operator<(const ReadNote& o) const { return tie() < o.tie(); }
    bool operator==(const ReadNote& o) const { return tie() == o.tie(); }
};

inline std::ostream& operator<<(std::ostream& os, const ReadNote& n)
{
    return os << "track " << n.track << " ch" << n.channel << " key " << n.key << " vel " << n.velocity << " "
              << n.start << ".." << n.end;
}

// midicsv's output for the file; empty when the program failed.
inline std::string MidiCsv(const std::string& path)
{
    const std::string command = "midicsv '" + path + "' 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n = 0;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        if (pclose(p) != 0)
            out.insert(0, "midicsv failed: ");
    }
    return out;
}

// The CSV split into records of fields (blanks after commas dropped).
inline std::vector<std::vector<std::string>> CsvRecords(const std::string& csv)
{
    std::vector<std::vector<std::string>> records;
    std::istringstream in(csv);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::string field;
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '"')
                quoted = !quoted;
            if (c == ',' && !quoted) {
                fields.push_back(field);
                field.clear();
                while (i + 1 < line.size() && line[i + 1] == ' ')
                    ++i;
            } else {
                field += c;
            }
        }
        fields.push_back(field);
        records.push_back(fields);
    }
    return records;
}

// The notes of the CSV: a note-on with a velocity starts a note; a note-off,
// or a note-on of velocity 0, ends the oldest sounding note of its key and
// channel in its track (one with nothing sounding ends nothing).
inline std::vector<ReadNote> NotesOfCsv(const std::string& csv)
{
    std::vector<ReadNote> notes;
    std::map<std::tuple<int, int, int>, std::vector<std::size_t>> sounding;
    for (const auto& r : CsvRecords(csv)) {
        if (r.size() < 6 || (r[2] != "Note_on_c" && r[2] != "Note_off_c"))
            continue;
        const int track = std::stoi(r[0]);
        const long time = std::stol(r[1]);
        const int channel = std::stoi(r[3]), key = std::stoi(r[4]), velocity = std::stoi(r[5]);
        auto& open = sounding[{track, channel, key}];
        if (r[2] == "Note_on_c" && velocity > 0) {
            open.push_back(notes.size());
            notes.push_back({track, channel, key, velocity, time, -1});
        } else if (!open.empty()) {
            notes[open.front()].end = time;
            open.erase(open.begin());
        }
    }
    return notes;
}

// The tempo map of the CSV (tempo events of every track, as a player merges
// them) and its division: the time of a tick in milliseconds.
class TempoMap {
public:
    explicit TempoMap(const std::string& csv)
    {
        for (const auto& r : CsvRecords(csv)) {
            if (r.size() >= 6 && r[2] == "Header")
                division_ = std::stol(r[5]);
            else if (r.size() >= 4 && r[2] == "Tempo")
                changes_.emplace(std::stol(r[1]), std::stol(r[3]));
        }
    }

    double ms(long tick) const
    {
        double ms = 0;
        long at = 0, us = 500000;  // 120 a minute until a tempo event
        for (auto [t, u] : changes_) {
            if (t >= tick)
                break;
            ms += static_cast<double>(t - at) * us / 1000.0 / division_;
            at = t;
            us = u;
        }
        return ms + static_cast<double>(tick - at) * us / 1000.0 / division_;
    }

private:
    long division_ = 96;
    std::multimap<long, long> changes_;  // tick -> microseconds a quarter (the last one at a tick wins)
};

// The program in force on each note of a track: the last program change of
// the track at or before the note's start, in file order; -1 when none.
inline std::vector<int> ProgramsOfNotes(const std::string& csv, int track)
{
    std::vector<std::pair<long, int>> changes;
    for (const auto& r : CsvRecords(csv))
        if (r.size() >= 5 && r[2] == "Program_c" && std::stoi(r[0]) == track)
            changes.emplace_back(std::stol(r[1]), std::stoi(r[4]));
    std::vector<int> programs;
    for (const ReadNote& n : NotesOfCsv(csv)) {
        if (n.track != track)
            continue;
        int program = -1;
        for (auto [tick, p] : changes)
            if (tick <= n.start)
                program = p;
        programs.push_back(program);
    }
    return programs;
}

}  // namespace sonorel::test
