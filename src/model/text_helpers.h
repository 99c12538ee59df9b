#pragma once
// Small text helpers shared by the file code, the renderers and the windows:
// "~"-separated fields, a score title from a file path, the multi-line texts
// of old files and signed numbers.
//
// Texts are UTF-8. Field lengths and offsets count bytes, so they index the
// std::string directly (a separator is ASCII and never part of a multi-byte
// character).

#include <string>
#include <string_view>

namespace sonorel {

// Length of the first n fields with their n separators: n times, everything
// up to and including the next separator is passed over (nothing when no
// separator is left).
int SkipFields(std::string_view text, std::string_view sep, int n);

// SkipFields(a) - SkipFields(b) - 1: with a = b + 1 the length of field b + 1.
// Never negative (0 when the field has no closing separator).
int FieldSpanLength(std::string_view text, std::string_view sep, int a, int b);

// Field k + 1 (k counted from 0): the FieldSpanLength(k + 1, k) bytes after
// the k-th separator.
std::string_view FieldText(std::string_view text, std::string_view sep, int k);

// The file name without folders and extension ("/a/my.song.mjp" gives "my");
// an empty path gives "新曲(存盘取名)". Folders end at "/" or "\".
std::string TitleFromPath(std::string_view path);

// The line without its leading marker: a line of fewer than 3 characters
// gives "", one that starts with a blank loses two characters, any other one.
std::string StripLineMarker(std::string_view line);

// Ten lines, each stripped of its marker and ended by CR LF; lines of the
// text after the tenth are dropped, missing ones are empty.
std::string NormaliseLines(std::string_view text);

// "+" when value > 0, else "-", followed by |value| formatted with `format`,
// a pattern of "0" digits with an optional decimal part ("0.00").
std::string FormatSigned(double value, std::string_view format);

}  // namespace sonorel
