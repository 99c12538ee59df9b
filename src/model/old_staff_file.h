#pragma once
// Old staff files ("daz#2.5", written by the older staff program): staff
// notes on lines of 81 columns, with clefs, key signatures, dots, beams and
// stems as symbol codes of their own. Reading one converts it into today's
// cell model and refits it to today's line width; saving the converted score
// under a new name is the file commands' part.

#include <string>
#include <string_view>

#include "model/score_file.h"

namespace sonorel {

inline constexpr std::string_view OldStaffVersionText = "daz#2.5";
// The column count of a line in old staff files.
inline constexpr int OldStaffLastColumn = 81;

// 1 when the file's first item is "daz#2.5", else 0; also 0 for a file that
// cannot be read.
int IsOldStaffFile(const std::string& path);
bool IsOldStaffBytes(std::string_view bytes);

// The code tables of old staff files: the cell type, beam-group mark (1
// first, 2 inner, 3 last) and stem direction of an old symbol code.
int MapOldNoteCode(int code);
int MapOldBeamMark(int code);
int MapOldStemCode(int code);

// Reads an old staff file into the score, converts its codes and refits it
// to today's width (through layoutRefitServices().adaptOldStaffLayout; with
// no refit the score keeps its 81 columns). The title becomes the file name.
// All or nothing: on any failure the score is as before and the result says
// why. `path` only names the score.
ScoreFileResult ReadOldStaffBytes(std::string_view bytes, std::string_view path);
ScoreFileResult ReadOldStaffFile(const std::string& path);

// The name the converted score is saved under: "Tolvik" before the
// extension of the file name ("a/Song.mus" gives "a/SongTolvik.mus",
// "Song.MUS" "SongTolvik.MUS"); a name without extension gets "Tolvik.mus".
// Folders are never changed.
std::string OldStaffConvertedPath(const std::string& path);

}  // namespace sonorel
