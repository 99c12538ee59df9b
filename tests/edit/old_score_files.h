#pragma once
// Old score files built in memory for the refit tests: "jianpu#2.0" files and
// old staff files ("daz#2.5") of any size, and the sequence of non-empty
// cells of each voice that a refit must keep.

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel::test {

// One cell line: column, row, and four numbers (for 2.0: yingl, 音符头,
// type, then the line; for daz#2.5: value, units, code, then the line).
using OldCell = std::array<int, 6>;

inline std::string oldCellLines(const std::vector<OldCell>& cells)
{
    std::string out;
    for (const OldCell& c : cells)
        out += std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
               std::to_string(c[3]) + "," + std::to_string(c[4]) + "," + std::to_string(c[5]) + "\r\n";
    return out;
}

inline std::string jianpu20File(int voices, int lastLine, const std::vector<OldCell>& cells)
{
    std::string out = "\"jianpu#2.0\"\r\n\"\",\"\",\"\"\r\n" + std::to_string(voices) + ",0,96,0,3,4," +
                      std::to_string(lastLine) + ",\"\",\"\",\"\",\"T\",0,57,3,180,0,2,10000,0,0,0,0,0,0,0,0,0\r\n";
    for (int v = 0; v <= voices; ++v)
        out += "0\r\n100\r\n110\r\n0\r\n0\r\n";
    for (int p = 0; p < 16; ++p)
        out += "64\r\n";
    for (int l = 0; l <= lastLine; ++l)
        out += "\"\"\r\n";
    return out + oldCellLines(cells);
}

inline std::string oldStaffFile(int voices, int lastLine, const std::vector<OldCell>& cells)
{
    std::string out = "\"daz#2.5\"\r\n\"\",\"\",\"\"\r\n" + std::to_string(voices) + ",0,96,0,3,4," +
                      std::to_string(lastLine) + ",\"\",\"\",\"\",\"T\",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
    for (int v = 0; v <= voices; ++v)
        out += "0\r\n100\r\n110\r\n0\r\n0\r\n";
    for (int p = 0; p < 16; ++p)
        out += "64\r\n";
    for (int l = 0; l <= lastLine; ++l)
        out += "\"\"\r\n";
    return out + oldCellLines(cells);
}

// Every stored field of a non-empty cell, with its row.
using CellKey = std::tuple<int, int, int, int, int, int, int, int, std::string, int, int, int, int, int>;

// The non-empty cells of each voice, line by line, column by column (note
// columns only: FirstNoteColumn to LastColumn), rows -3 to 45.
inline std::vector<std::vector<CellKey>> voiceSequences()
{
    const ScoreGrid& g = grid();
    const int V = settings().voices();
    const int last = static_cast<int>(settings().whole(S::lastLineIndex));
    std::vector<std::vector<CellKey>> out(static_cast<std::size_t>(V));
    for (int v = 0; v < V; ++v)
        for (int line = v; line <= last; line += V)
            for (int c = g.firstNoteColumn(); c <= g.lastColumn(); ++c)
                for (int row = Row::ElementFirst; row <= Row::Structure; ++row) {
                    const ScoreCell& x = g.get(c, row, line);
                    if (x.符号类别 == 0)
                        continue;
                    out[static_cast<std::size_t>(v)].emplace_back(
                        row, x.符号类别, x.yingl, x.音符头, x.增减时线, x.共组合标, x.附点音符, x.升降记号,
                        x.文本串.str(), x.高低音点, x.共颠倒标, x.beamLevel, x.crossStaff, x.curveFlags);
                }
    return out;
}

inline int noteCount()
{
    int n = 0;
    for (const auto& voice : voiceSequences())
        for (const CellKey& k : voice)
            n += std::get<1>(k) == -1 || std::get<1>(k) == 5;
    return n;
}

}  // namespace sonorel::test
