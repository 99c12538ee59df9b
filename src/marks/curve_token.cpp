/*
 * Writes, finds, replaces and removes the fixed-width curve tokens in cell text. parseBody accepts
 * a body only when every separator and field sits at its fixed offset in its fixed form, and
 * FormatCurveToken clamps and rounds each value to its field's width. BuildCurveToken and
 * RemoveCurveToken use tokenExtent to learn how many bytes an existing token takes, so the text
 * around it survives. NextCurveId keeps its counter in the score header.
 */
#include "marks/curve_token.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/score_header.h"
#include "model/text_helpers.h"

namespace sonorel {
namespace {

// Byte layout after the prefix: "~dddd~D~sd.dd~d.dd~sd.dd~d.dd" (29 ASCII bytes).
constexpr std::size_t BodyBytes = 29;
// Offsets count from the '~' right after the prefix. In "~0001~U~+5.95~0.38~+0.33~0.38" the id
// takes bytes 1 to 4, the direction byte 6, a1 bytes 8 to 12 and r2 bytes 25 to 28.
constexpr std::size_t IdAt = 1, DirectionAt = 6, A1At = 8, R1At = 14, A2At = 19, R2At = 25;
constexpr std::size_t SeparatorAt[] = {0, 5, 7, 13, 18, 24};

bool isDigit(char c)
{
    // The cast to unsigned char keeps the prefix's UTF-8 bytes, which are negative as char, valid
    // input to isdigit.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// "d.dd"
bool isRatioField(std::string_view f)
{
    return f.size() == 4 && isDigit(f[0]) && f[1] == '.' && isDigit(f[2]) && isDigit(f[3]);
}

// "+d.dd" or "-d.dd"
bool isAngleField(std::string_view f)
{
    return f.size() == 5 && (f[0] == '+' || f[0] == '-') && isRatioField(f.substr(1));
}

double readNumber(std::string_view f)
{
    return std::strtod(std::string(f).c_str(), nullptr);
}

std::optional<CurveFields> parseBody(std::string_view body)
{
    if (body.size() < BodyBytes)
        return std::nullopt;
    for (std::size_t at : SeparatorAt)
        if (body[at] != '~')
            return std::nullopt;
    std::string_view id = body.substr(IdAt, 4);
    if (!std::all_of(id.begin(), id.end(), isDigit))
        return std::nullopt;
    char dir = body[DirectionAt];
    // Any ASCII byte but '~' is accepted as the direction here, though FormatCurveToken writes
    // only U, S or X.
    if (dir == '~' || static_cast<unsigned char>(dir) >= 0x80)
        return std::nullopt;
    std::string_view a1 = body.substr(A1At, 5), r1 = body.substr(R1At, 4);
    std::string_view a2 = body.substr(A2At, 5), r2 = body.substr(R2At, 4);
    if (!isAngleField(a1) || !isRatioField(r1) || !isAngleField(a2) || !isRatioField(r2))
        return std::nullopt;
    CurveFields f;
    f.id = std::atoi(std::string(id).c_str());
    f.direction = dir;
    f.a1 = readNumber(a1);
    f.r1 = readNumber(r1);
    f.a2 = readNumber(a2);
    f.r2 = readNumber(r2);
    return f;
}

// The bytes a token of this kind takes at `pos` (where its prefix starts):
// the fixed length when it is well formed; for a foreign token with
// overlong fields, its "~"-separated fields up to the end of the last
// number; the prefix alone when even that shape is missing.
std::size_t tokenExtent(std::string_view text, std::size_t pos, std::string_view prefix)
{
    std::string_view body = text.substr(pos + prefix.size());
    if (parseBody(body))
        return prefix.size() + BodyBytes;
    // This fallback walks the six '~'-led fields: the first five must each end at a next '~', and
    // the last runs over digits, '.', '+' and '-'. For example, "~12345~U~+5.95~0.38~+0.33~0.38x"
    // gives 30 bytes after the prefix, so the trailing 'x' is kept.
    std::size_t i = 0;
    for (int field = 0; field < 6; ++field) {
        if (i >= body.size() || body[i] != '~')
            return prefix.size();
        std::size_t end = body.find('~', i + 1);
        if (field < 5) {
            if (end == std::string_view::npos)
                return prefix.size();
            i = end;
        } else {
            std::size_t j = i + 1;
            while (j < body.size() && (isDigit(body[j]) || body[j] == '.' || body[j] == '+' || body[j] == '-'))
                ++j;
            i = j;
        }
    }
    return prefix.size() + i;
}

double clampFinite(double v, double lo, double hi)
{
    // NaN and the infinities become 0, since std::clamp would return a NaN unchanged.
    if (!std::isfinite(v))
        return 0;
    return std::clamp(v, lo, hi);
}

}  // namespace

std::string FormatCurveToken(std::string_view prefix, const CurveFields& f)
{
    // Ids wrap into 1..9999, so 10000 becomes 1 and 10001 becomes 2. Zero and below write 0000,
    // which FindCurveToken treats as absent.
    int id = f.id <= 0 ? 0 : static_cast<int>((f.id - 1) % CurveIdMax + 1);
    char dir = (f.direction == 'S' || f.direction == 'X') ? f.direction : 'U';
    // Rounded to the two decimals written, so that the sign follows the written
    // value: 0.004 is written "-0.00", as zero is.
    auto twoDecimals = [](double v) { return std::nearbyint(v * 100) / 100; };
    double a1 = twoDecimals(clampFinite(f.a1, -CurveAngleLimit, CurveAngleLimit));
    double a2 = twoDecimals(clampFinite(f.a2, -CurveAngleLimit, CurveAngleLimit));
    double r1 = twoDecimals(clampFinite(f.r1, 0, CurveRatioLimit));
    double r2 = twoDecimals(clampFinite(f.r2, 0, CurveRatioLimit));
    char body[64];
    std::snprintf(body, sizeof body, "~%04d~%c~%s~%.2f~%s~%.2f", id, dir,
                  FormatSigned(a1, "0.00").c_str(), r1, FormatSigned(a2, "0.00").c_str(), r2);
    return std::string(prefix) + body;
}

std::optional<CurveFields> FindCurveToken(std::string_view text, std::string_view prefix)
{
    std::size_t pos = text.find(prefix);
    if (pos == std::string_view::npos)
        return std::nullopt;
    auto f = parseBody(text.substr(pos + prefix.size()));
    if (f && f->id == 0)
        return std::nullopt;
    return f;
}

bool ParseCurveToken(std::string_view text, std::string_view prefix, CurveFields& out)
{
    if (text.find(prefix) == std::string_view::npos)
        return false;
    // The result is true whenever the prefix occurs, even when the token is malformed, and out is
    // left untouched in that case.
    if (auto f = FindCurveToken(text, prefix))
        out = *f;
    return true;
}

std::string BuildCurveToken(std::string_view text, std::string_view prefix, const CurveFields& f)
{
    CurveFields g = f;
    if (g.direction == 0)
        g.direction = 'U';
    std::string token = FormatCurveToken(prefix, g);
    std::string result(text);
    std::size_t pos = result.find(prefix);
    if (pos == std::string::npos)
        return result + token;
    // The extent is measured on the original text, which is still identical up to pos. The old
    // token, well formed or not, is replaced where it stands, and a later token of the same kind
    // is left alone.
    result.replace(pos, tokenExtent(text, pos, prefix), token);
    return result;
}

std::string RemoveCurveToken(std::string_view text, std::string_view prefix)
{
    std::string result(text);
    std::size_t pos = result.find(prefix);
    if (pos != std::string::npos)
        result.erase(pos, tokenExtent(text, pos, prefix));
    return result;
}

long NextCurveId()
{
    std::int32_t& counter = scoreHeader().curveIdCounter;
    // Any counter outside 1..9998, including 0 and 9999, restarts at 1, so ids run from 1 to 9999
    // and then wrap.
    counter = (counter >= 1 && counter < CurveIdMax) ? counter + 1 : 1;
    return counter;
}

int CurveTokenId(std::string_view text)
{
    int id = 0;
    // Every kind is tried and later finds overwrite earlier ones. A cell holding a slur head and a
    // tie tail therefore reports the tie tail's id.
    for (std::string_view prefix : CurvePrefix::ReadOrder)
        if (auto f = FindCurveToken(text, prefix))
            id = f->id;
    return id;
}

}  // namespace sonorel
