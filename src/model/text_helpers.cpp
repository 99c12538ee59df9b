/*
 * Splits separator-delimited text into fields by byte offsets, derives a title from a file path,
 * trims line markers, rebuilds text as ten CRLF lines, and formats signed numbers from a zero
 * pattern. Character counts step over UTF-8 sequences by their lead byte, so trimming moves by
 * whole characters in valid UTF-8.
 */
#include "model/text_helpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "model/utf8_length.h"

namespace sonorel {
namespace {

// Byte length of the UTF-8 character that starts at text[i].
std::size_t charLength(std::string_view text, std::size_t i)
{
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Lead byte 110xxxxx gives 2, 1110xxxx gives 3, 11110xxx gives 4; ASCII and stray continuation
    // bytes count as 1.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // Clamped so a sequence cut short at the end never steps past the text.
    return std::min(n, text.size() - i);
}

// The text without its first `count` characters.
std::string_view dropChars(std::string_view text, int count)
{
    std::size_t i = 0;
    for (int k = 0; k < count && i < text.size(); ++k)
        i += charLength(text, i);
    return text.substr(i);
}

}  // namespace

int SkipFields(std::string_view text, std::string_view sep, int n)
{
    if (sep.empty())
        return 0;
    std::string_view rest = text;
    for (int k = 0; k < n; ++k) {
        std::size_t p = rest.find(sep);
        if (p == std::string_view::npos)
            break;
        rest.remove_prefix(p + sep.size());
    }
    // The offset just past the nth separator; with fewer separators it stops after the last one
    // found, and n = 0 gives 0. Example: "a,b,c" with "," and n = 2 gives 4.
    return static_cast<int>(text.size() - rest.size());
}

int FieldSpanLength(std::string_view text, std::string_view sep, int a, int b)
{
    // Example: "a,b,c" with a = 2 and b = 1 gives 4 - 2 - 1 = 1, the length of "b"; a negative
    // difference gives 0.
    return std::max(0, SkipFields(text, sep, a) - SkipFields(text, sep, b) - 1);
}

std::string_view FieldText(std::string_view text, std::string_view sep, int k)
{
    std::size_t start = static_cast<std::size_t>(SkipFields(text, sep, k));
    // Example: k = 1 on "a,b,c" starts at offset 2 and takes 1 byte, giving "b".
    return text.substr(start, static_cast<std::size_t>(FieldSpanLength(text, sep, k + 1, k)));
}

std::string TitleFromPath(std::string_view path)
{
    if (path.empty())
        return "新曲(存盘取名)";
    std::size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Keeps the name up to its first dot, so "song.v2.mid" gives "song".
    return std::string(name.substr(0, name.find('.')));
}

std::string StripLineMarker(std::string_view line)
{
    // A line of fewer than three characters becomes empty; otherwise one marker character is
    // dropped, or two when the line begins with a space.
    if (Utf8CharacterCount(line) < 3)
        return {};
    return std::string(dropChars(line, line.front() == ' ' ? 2 : 1));
}

std::string NormaliseLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::string_view rest = text;
    // Splits at most ten CRs; text after the tenth is pushed as an eleventh piece, which the
    // output loop never reaches.
    for (std::size_t cr; lines.size() < 10 && (cr = rest.find('\r')) != std::string_view::npos;) {
        lines.push_back(rest.substr(0, cr));
        rest = dropChars(rest.substr(cr), 2);  // past CR LF
    }
    lines.push_back(rest);
    std::string out;
    for (std::size_t i = 0; i < 10; ++i) {
        if (i < lines.size())
            out += StripLineMarker(lines[i]);
        // Every one of the ten output lines ends in CRLF, and lines beyond the input are left
        // empty.
        out += "\r\n";
    }
    return out;
}

std::string FormatSigned(double value, std::string_view format)
{
    std::size_t point = format.find('.');
    int decimals = point == std::string_view::npos
                       ? 0
                       : static_cast<int>(std::count(format.begin() + static_cast<std::ptrdiff_t>(point),
                                                     format.end(), '0'));
    int minDigits = static_cast<int>(
        std::count(format.begin(), format.begin() + static_cast<std::ptrdiff_t>(std::min(point, format.size())), '0'));
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, decimals);
    // A failed conversion falls back to the digits "0".
    std::string digits = ec == std::errc() ? std::string(buf, end) : std::string("0");
    std::size_t intDigits = std::min(digits.find('.'), digits.size());
    if (static_cast<int>(intDigits) < minDigits)
        digits.insert(0, static_cast<std::size_t>(minDigits) - intDigits, '0');
    return (value > 0 ? "+" : "-") + digits;
}

}  // namespace sonorel
