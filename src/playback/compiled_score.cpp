/*
 * Looks up compiled notes and marks by grid cell and prints a compiled score as text. noteAt and
 * markAt build two hash tables on first use, keyed by cellKey over line, column and row, and
 * return pointers into the notes and marks vectors. DumpCompiledScore walks the voices in turn,
 * merges each voice's notes and marks by position, and appends the section found at a mark's cell.
 */
#include "playback/compiled_score.h"

#include <cstdio>

namespace sonorel {
namespace {

std::int64_t cellKey(int column, int row, int line)
{
    return (static_cast<std::int64_t>(line) << 32) | (static_cast<std::int64_t>(column & 0xFFFF) << 16) |
           static_cast<std::int64_t>((row + 100) & 0xFFFF);
}

// Any type not listed here prints as plain "mark".
const char* markName(int type)
{
    switch (type) {
    case 4: return "bar";
    case 34: return "volta-start";
    case 35: return "volta-end";
    case 96: return "measure-repeat";
    case 241: return "repeat-start";
    case 242: return "repeat-end";
    case 243: return "first-pass-jump";
    case 244: return "fine";
    case 245: return "dal-segno";
    case 246: return "da-capo";
    case 247: return "segno";
    case 248: return "double-bar";
    case 249: return "repeat-both";
    case 250: return "bar-250";
    case 251: return "final-bar";
    case 253: return "score-start";
    default: return "mark";
    }
}

// Lengths as whole numbers when they are whole, else with two decimals.
std::string length(double value)
{
    char buffer[64];
    // The cast round trip detects whole values: 600.0 prints as "600" and 666.666 as "666.67".
    if (value == static_cast<double>(static_cast<long long>(value)))
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    else
        std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

}  // namespace

void CompiledScore::index() const
{
    // The stored values are positions in notes and marks, so the tables go stale once either list
    // changes.
    indexed_ = true;
    noteIndex_.clear();
    markIndex_.clear();
    noteIndex_.reserve(notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i)
        noteIndex_[cellKey(notes[i].column, notes[i].row, notes[i].line)] = static_cast<std::uint32_t>(i);
    for (std::size_t i = 0; i < marks.size(); ++i)
        markIndex_.emplace(cellKey(marks[i].column, marks[i].row, marks[i].line), static_cast<std::uint32_t>(i));
}

const CompiledNote* CompiledScore::noteAt(int column, int row, int line) const
{
    if (!indexed_)
        index();
    const auto it = noteIndex_.find(cellKey(column, row, line));
    // The pointer aims into notes and stays valid only while that vector is not reallocated.
    return it == noteIndex_.end() ? nullptr : &notes[it->second];
}

const CompiledMark* CompiledScore::markAt(int column, int row, int line) const
{
    if (!indexed_)
        index();
    const auto it = markIndex_.find(cellKey(column, row, line));
    return it == markIndex_.end() ? nullptr : &marks[it->second];
}

std::string DumpCompiledScore(const CompiledScore& score)
{
    std::string out;
    char buffer[256];
    // n and m carry over between voices: each voice's pass consumes the run of entries with that
    // voice, so both lists must be ordered voice by voice.
    std::size_t n = 0, m = 0;
    for (int v = 1; v <= score.voices; ++v) {
        std::snprintf(buffer, sizeof buffer, "voice %d\n", v);
        out += buffer;
        // Notes, marks and sections of the voice, merged in walk order (line, column, row).
        auto order = [](int line, int column, int row) {
            return (static_cast<long long>(line) << 32) | (static_cast<long long>(column) << 8) | (row + 100);
        };
        for (;;) {
            const bool hasNote = n < score.notes.size() && score.notes[n].voice == v;
            const bool hasMark = m < score.marks.size() && score.marks[m].voice == v;
            // Ends the voice once neither list's next entry belongs to it.
            if (!hasNote && !hasMark)
                break;
            const long long noteOrder =
                hasNote ? order(score.notes[n].line, score.notes[n].column, score.notes[n].row) : 0;
            const long long markOrder =
                hasMark ? order(score.marks[m].line, score.marks[m].column, score.marks[m].row) : 0;
            // At equal positions the note prints before the mark.
            if (hasNote && (!hasMark || noteOrder <= markOrder)) {
                const CompiledNote& x = score.notes[n++];
                std::snprintf(buffer, sizeof buffer, "%s L%d C%d R%d key %d vel %d time %s sound %d at %s%s\n",
                              x.rest ? "rest" : "note", x.line, x.column, x.row, x.key, x.velocity,
                              length(x.noteMs).c_str(), x.soundMs, length(x.barPosition).c_str(),
                              x.tiedOn ? " tied" : "");
                out += buffer;
                continue;
            }
            const CompiledMark& x = score.marks[m++];
            std::snprintf(buffer, sizeof buffer, "mark L%d C%d R%d %s", x.line, x.column, x.row, markName(x.type));
            out += buffer;
            // A start number of zero means unnumbered and is left out.
            if (x.startNumber)
                out += " start " + std::to_string(x.startNumber) + (x.startUsed ? " used" : "");
            if (x.type == 242 || x.type == 249)
                out += " end " + std::to_string(x.endNumber) + " to " + std::to_string(x.returnTo);
            if (x.type == 34 || x.type == 35)
                out += " number " + std::to_string(x.voltaNumber);
            if (x.type == 96)
                out += " repeats C" + std::to_string(x.targetColumn) + " L" + std::to_string(x.targetLine);
            // A flag of -1 means no bar check ran there, so nothing is printed.
            if (x.barFlag >= 0)
                out += " flag " + std::to_string(x.barFlag);
            if (x.section >= 0) {
                // A linear scan that takes the first section at the same voice and cell.
                for (const CompiledSection& c : score.sections) {
                    if (c.voice != v || c.column != x.column || c.row != x.row || c.line != x.line)
                        continue;
                    std::snprintf(buffer, sizeof buffer, " section %d tempo %d metre %d/%d octave %d", c.record,
                                  c.tempo, c.beatsPerBar, c.beatUnit, c.octaveShift);
                    out += buffer;
                    break;
                }
            }
            out += "\n";
        }
    }
    return out;
}

}  // namespace sonorel
