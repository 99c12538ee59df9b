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

}  // namespace sonorel::test
