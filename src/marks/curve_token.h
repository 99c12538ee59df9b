#pragma once
// Curve tokens: how a slur, tie or tuplet on a staff line is stored. The
// head cell's text holds a head token and the tail cell's text a tail token
// with the same id. A token is exactly 33 characters (Unicode characters:
// each Chinese character of the prefix counts one):
//
//   ~圆滑头~0001~U~+5.95~0.38~+0.33~0.38
//   prefix ~ id ~ direction ~ a1 ~ r1 ~ a2 ~ r2
//
// The prefix is four characters, everything after it is ASCII, so in the
// program's UTF-8 strings a token is 39 bytes. Fields sit at fixed offsets
// after the prefix; the writer keeps every field within its width (id
// 1..9999, angles -9.99..9.99, ratios 0..9.99) and the reader rejects a token
// whose fields do not have their fixed form, so a shifted field is never read.
//
// A cell text may hold one token of each of the six kinds, anywhere in it;
// each kind is found by the first occurrence of its prefix.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace sonorel {

namespace CurvePrefix {
inline constexpr std::string_view SlurHead = "~圆滑头";
inline constexpr std::string_view SlurTail = "~圆滑尾";
inline constexpr std::string_view TieHead = "~延音头";
inline constexpr std::string_view TieTail = "~延音尾";
inline constexpr std::string_view TupletHead = "~连音头";
inline constexpr std::string_view TupletTail = "~连音尾";
// The order in which the token readers look for the kinds.
inline constexpr std::array<std::string_view, 6> ReadOrder = {SlurHead, TieHead, TupletHead,
                                                              SlurTail, TieTail, TupletTail};
}  // namespace CurvePrefix

inline constexpr int CurveTokenCharacters = 33;  // counted in Unicode characters
inline constexpr int CurveIdMax = 9999;          // four digits
inline constexpr double CurveAngleLimit = 9.99;  // "+9.99" fills the five places of an angle
inline constexpr double CurveRatioLimit = 9.99;  // "9.99" fills the four places of a ratio

// The fields of one token.
struct CurveFields {
    int id = 0;
    char direction = 'U';  // 'U' automatic, 'S' above the notes, 'X' below
    double a1 = 0, r1 = 0, a2 = 0, r2 = 0;
    friend bool operator==(const CurveFields&, const CurveFields&) = default;
};

// The 33-character token for the fields, each kept within its width: the id
// wraps into 1..9999 (0 and below write "0000"), angles are clamped to
// -9.99..9.99, ratios to 0..9.99, a direction other than U, S or X becomes U.
std::string FormatCurveToken(std::string_view prefix, const CurveFields& f);

// The usable token of this kind in the text: nothing when the prefix does
// not occur, when what follows it is not a token of the fixed form, or when
// its id is 0.
std::optional<CurveFields> FindCurveToken(std::string_view text, std::string_view prefix);

// True when the prefix occurs in the text. The fields are written only when
// the token is usable (FindCurveToken); otherwise they keep what the caller
// gave them.
bool ParseCurveToken(std::string_view text, std::string_view prefix, CurveFields& out);

// The cell text with the token of this kind set to the fields: a token of the
// same kind already in the text is replaced where it stands, anything else in
// the text (tokens of other kinds, free text) is kept; without one the token
// is added at the end. An empty direction (0) becomes 'U'.
std::string BuildCurveToken(std::string_view text, std::string_view prefix, const CurveFields& f);

// The cell text without the token of this kind (its first occurrence);
// everything else in the text stays. Without one the text is returned as it is.
std::string RemoveCurveToken(std::string_view text, std::string_view prefix);

// The id for a new curve head: the score's curve id counter plus one, stored
// back. After CurveIdMax ids start again at 1: a tail finds its head among
// the few heads still open, so an id reused after 9999 newer curves never
// pairs wrongly.
long NextCurveId();

// The id of the last kind found in the read order (slur, tie, tuplet heads,
// then the tails), 0 when the text holds no usable token.
int CurveTokenId(std::string_view text);

}  // namespace sonorel
