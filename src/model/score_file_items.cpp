/*
 * Turns the item text of the program's files into typed values, and typed values back into item
 * text. ItemReader walks a view of the bytes once. Each typed read takes short plain integers by a
 * direct scan and sends everything else through next(), which splits items at commas and line
 * ends. A value that does not fit throws ItemError, and only then is the text line counted from
 * the start. ItemWriter appends to one string and tracks whether a statement is open, so a comma
 * goes only between items. formatSingle and parseDecimal give the number forms that both sides
 * share.
 */
#include "model/score_file_items.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/text_codec.h"

namespace sonorel {
namespace {

bool isBlank(char c)
{
    // Only space and tab count as blanks; line ends are handled apart because they end an item.
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

std::string_view trimBlanks(std::string_view s)
{
    // An all-blank view comes out empty, which the typed reads take as an empty item.
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The text of a decimal number: [+-] digits [. digits] [(e|E) [+-] digits],
// at least one mantissa digit. Returns the text without a leading "+", or
// an empty view when the text is not such a number.
std::string_view checkedDecimal(std::string_view s)
{
    // A leading '+' is dropped because std::from_chars refuses it, while a '-' stays in the
    // returned text (i starts past it): "+3.5e2" gives "3.5e2", and "-.5" gives "-.5".
    std::string_view body = s;
    std::size_t i = 0;
    if (!body.empty() && body.front() == '+')
        body.remove_prefix(1);
    else if (!body.empty() && body.front() == '-')
        i = 1;
    std::size_t n = body.size();
    // Advances the shared index i over digits and returns how many it passed.
    auto digits = [&] {
        std::size_t start = i;
        while (i < n && body[i] >= '0' && body[i] <= '9')
            ++i;
        return i - start;
    };
    // Digits on both sides of the point count toward the mantissa, so ".5" and "5." pass but "."
    // alone or "-" alone fails.
    std::size_t mantissa = digits();
    if (i < n && body[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return {};
    // An exponent needs at least one digit: "1e" and "1e+" are refused.
    if (i < n && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < n && (body[i] == '+' || body[i] == '-'))
            ++i;
        if (digits() == 0)
            return {};
    }
    // Any character left over refuses the whole text, so "12x" and "1 2" give an empty view.
    return i == n ? body : std::string_view{};
}

// A short, printable form of an item for messages.
std::string shown(std::string_view text)
{
    return printableGb18030(text, 24);
}

// A number for a message when its text in the file is not at hand: plain
// decimals, never an exponent.
std::string numberText(double v)
{
    // 400 bytes hold any finite double in fixed form; DBL_MAX alone needs 309 integer digits.
    char buf[400];  // the longest fixed form of a double
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

}  // namespace

bool parseDecimal(std::string_view text, double& out)
{
    // The syntax check comes first, so text such as "inf", "nan" or hexadecimal, which from_chars
    // would accept, is refused.
    std::string_view s = checkedDecimal(text);
    if (s.empty())
        return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be consumed and the value finite; "1e999" sets an out-of-range error and
    // fails.
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

bool ItemReader::atEnd() const
{
    // Looks ahead without moving pos_, so blank lines after the last cell do not read as one more
    // item; the scan stops at the first other character.
    for (std::size_t i = pos_; i < data_.size(); ++i)
        if (!isBlank(data_[i]) && !isLineEnd(data_[i]))
            return false;
    return true;
}

void ItemReader::passItemEnd()
{
    // Takes exactly one terminator, whatever it is. CR LF counts as one, so a Windows line end
    // does not leave an empty item behind.
    if (pos_ < data_.size()) {
        const char c = data_[pos_++];
        if (c == '\r' && pos_ < data_.size() && data_[pos_] == '\n')
            ++pos_;
    }
}

Item ItemReader::next()
{
    // At the end of the data, itemStart_ is set to the data's size so that the error names the
    // last text line.
    if (pos_ >= data_.size()) {
        itemStart_ = data_.size();
        fail("文件在此处提前结束");
    }
    while (pos_ < data_.size() && isBlank(data_[pos_]))
        ++pos_;
    itemStart_ = pos_;
    Item item;
    // A quoted item runs to the next double quote, across commas and line breaks, and its text is
    // not trimmed.
    if (pos_ < data_.size() && data_[pos_] == '"') {
        std::size_t close = data_.find('"', pos_ + 1);
        if (close == std::string_view::npos)
            fail("引号中的文字没有结束（文件不完整）");
        item = {data_.substr(pos_ + 1, close - pos_ - 1), true};
        pos_ = close + 1;
        // Anything between the closing quote and the next comma or line end is skipped and
        // dropped: `"ab"x,` reads as "ab".
        while (pos_ < data_.size() && data_[pos_] != ',' && !isLineEnd(data_[pos_]))
            ++pos_;
    } else {
        // An unquoted item with no terminator after it runs to the end of the data.
        std::size_t end = data_.find_first_of(",\r\n", pos_);
        if (end == std::string_view::npos)
            end = data_.size();
        item = {trimBlanks(data_.substr(pos_, end - pos_)), false};
        pos_ = end;
    }
    passItemEnd();
    // Kept so that range errors and wholeWithin callers can quote the item as written.
    lastText_ = item.text;
    return item;
}

std::string ItemReader::readString()
{
    // Unquoted items are decoded too, so a bare word reads as a string.
    return decodeGb18030Lossy(next().text);
}

float ItemReader::readSingle(const char* what)
{
    Item item = next();
    // An empty item is 0 with no syntax check.
    if (item.text.empty())
        return 0;
    std::string_view s = checkedDecimal(item.text);
    float v = 0;
    // A syntax failure is reported as "not a number", kept apart from the range failure below.
    if (s.empty())
        fail(std::string(what) + "不是数字：" + shown(item.text));
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Values beyond float range, such as "1e39", set an error code from from_chars and are
    // reported as out of range.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        fail(std::string(what) + "超出范围：" + shown(item.text));
    return v;
}

float ItemReader::readSingleWithin(const char* what, long long lo, long long hi)
{
    const float v = readSingle(what);
    // The bound check runs on the float after rounding to float. An empty item reads as 0, so it
    // passes only when 0 lies within lo..hi.
    if (!(v >= static_cast<double>(lo) && v <= static_cast<double>(hi)))
        fail(std::string(what) + "超出范围（" + std::to_string(lo) + "～" + std::to_string(hi) + "）：" +
             shown(lastText_));
    return v;
}

bool ItemReader::takePlainWhole(long long lo, long long hi, long long& out)
{
    // Returns false at the end of the data, so next() raises the end-of-file error.
    if (pos_ >= data_.size())
        return false;
    const std::size_t start = pos_;
    // Only '-' is taken here; a '+', a blank or a quote first leaves the item to next().
    const bool negative = data_[start] == '-';
    std::size_t i = start + (negative ? 1 : 0);
    const std::size_t firstDigit = i;
    // At most 15 digits are taken. A 16th digit stops the loop short of a terminator, so endsItem
    // is false and the general path parses the item. 15 digits cannot overflow v.
    constexpr std::size_t maxDigits = 15;  // exact as a double too
    const std::size_t limit = std::min(data_.size(), firstDigit + maxDigits);
    long long v = 0;
    for (; i < limit; ++i) {
        // Subtracting '0' as unsigned makes every non-digit wrap above 9, which ends the loop.
        const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(data_[i])) - '0';
        if (digit > 9)
            break;
        v = v * 10 + digit;
    }
    if (negative)
        v = -v;
    const bool endsItem = i == data_.size() || data_[i] == ',' || isLineEnd(data_[i]);
    // Returns false without moving pos_ when there are no digits ("-", ""), when something else
    // follows ("1.5", "3 "), or when the value is out of range. The general path then reads or
    // reports the same item.
    if (i == firstDigit || !endsItem || v < lo || v > hi)
        return false;
    // These are set as next() would set them, so lastText() and line() stay right after a fast
    // read; "12," gives 12 and stops past the comma.
    itemStart_ = start;
    lastText_ = data_.substr(start, i - start);
    pos_ = i;
    passItemEnd();
    out = v;
    return true;
}

long long ItemReader::readWholeOr(const char* what, long long lo, long long hi, long long ifEmpty)
{
    long long plain = 0;
    // Out-of-range values also fall through here, so the refusal below quotes the item as written.
    if (takePlainWhole(lo, hi, plain))
        return plain;
    Item item = next();
    // `ifEmpty` is returned without a range check.
    if (item.text.empty())
        return ifEmpty;
    double v = 0;
    // parseDecimal accepts forms such as "3.0" and "1e2", which then round to whole numbers.
    if (!parseDecimal(item.text, v))
        fail(std::string(what) + "不是数字：" + shown(item.text));
    return wholeWithin(v, what, lo, hi, item.text);
}

long long ItemReader::wholeWithin(double value, const char* what, long long lo, long long hi,
                                  std::string_view written) const
{
    // Uses the current rounding mode, to nearest-even by default: 2.5 gives 2, and 3.5 gives 4.
    double w = std::nearbyint(value);  // half to even
    // The bound check comes before the cast, so a value such as 1e20 is refused rather than
    // converted out of range. The negated comparison also refuses NaN.
    if (!(w >= static_cast<double>(lo) && w <= static_cast<double>(hi)))
        fail(std::string(what) + "超出范围（" + std::to_string(lo) + "～" + std::to_string(hi) + "）：" +
             (written.empty() ? numberText(value) : shown(written)));
    return static_cast<long long>(w);
}

long long ItemReader::readWhole(const char* what, long long lo, long long hi)
{
    return readWholeOr(what, lo, hi, 0);
}

std::int32_t ItemReader::readLong(const char* what)
{
    // readWhole has already held the value to the type's range, so the narrowing cast keeps it
    // exactly.
    return static_cast<std::int32_t>(readWhole(what, INT32_MIN, INT32_MAX));
}

std::int16_t ItemReader::readInteger(const char* what)
{
    return static_cast<std::int16_t>(readWhole(what, INT16_MIN, INT16_MAX));
}

std::uint8_t ItemReader::readByte(const char* what)
{
    return static_cast<std::uint8_t>(readWhole(what, 0, 255));
}

int ItemReader::line() const
{
    int n = 1;
    for (std::size_t i = 0; i < itemStart_ && i < data_.size(); ++i)
        if (data_[i] == '\n' || (data_[i] == '\r' && (i + 1 >= data_.size() || data_[i + 1] != '\n')))
            ++n;
    return n;
}

void ItemReader::fail(const std::string& reason) const
{
    // Every reader failure leaves through here, with the line number put before the reason.
    throw ItemError("第 " + std::to_string(line()) + " 行：" + reason);
}

void ItemWriter::separate()
{
    // A comma goes before every item of a statement except the first.
    if (inStatement_)
        out_ += ',';
    inStatement_ = true;
}

ItemWriter& ItemWriter::string(std::string_view utf8)
{
    separate();
    out_ += '"';
    // ASCII text with no double quote is the same in UTF-8 and GB18030, so it is appended without
    // encoding.
    bool plain = true;  // ASCII without a double quote is stored as it is
    for (char c : utf8)
        plain = plain && static_cast<unsigned char>(c) < 0x80 && c != '"';
    if (plain) {
        out_.append(utf8);
        out_ += '"';
        return *this;
    }
    // The format has no escape: a double quote would end the item early, so it
    // is stored as the full-width quote.
    std::string text;
    text.reserve(utf8.size());
    for (char c : utf8) {
        if (c == '"')
            text += "\xEF\xBC\x82";  // U+FF02
        else
            text += c;
    }
    // Text outside ASCII is encoded into GB18030 before it is appended.
    out_ += encodeGb18030(text);
    out_ += '"';
    return *this;
}

ItemWriter& ItemWriter::single(float v)
{
    // A whole value below 10^7 is written as formatSingle writes it: its digits.
    if (v == std::trunc(v) && std::fabs(v) < 1e7f && v != 0)
        return whole(static_cast<long long>(v));
    separate();
    out_ += formatSingle(v);
    return *this;
}

ItemWriter& ItemWriter::whole(long long v)
{
    // One value is written through the batched path as a one-element list.
    return wholes({v});
}

ItemWriter& ItemWriter::wholes(std::initializer_list<long long> values)
{
    // Each value goes in with a "," after it; the last "," is taken back.
    // Most values of a score are single digits, written without to_chars.
    constexpr std::size_t perAppend = 16, itemRoom = 21;  // "," and the digits of any long long
    // Room for a leading comma plus 16 items of up to 21 characters each (19 digits, a sign and a
    // comma).
    char buf[1 + perAppend * itemRoom];
    const long long* v = values.begin();
    const long long* const end = values.end();
    while (v != end) {
        char* p = buf;
        *p = ',';
        p += inStatement_ ? 1 : 0;
        // Values go in chunks of at most 16, so the buffer never overflows whatever the list
        // length.
        const long long* const stop = end - v > static_cast<std::ptrdiff_t>(perAppend) ? v + perAppend : end;
        for (; v != stop; ++v) {
            // The unsigned cast turns negatives into huge values, so only 0..9 take the
            // one-character path; -3 goes through to_chars.
            if (static_cast<unsigned long long>(*v) < 10)
                *p++ = static_cast<char>('0' + *v);
            else
                p = std::to_chars(p, p + itemRoom, *v).ptr;
            *p++ = ',';
        }
        // The last comma is cut off. With an open statement and {1, 23}, the buffer ",1,23,"
        // appends ",1,23". An empty list appends nothing and leaves inStatement_ as it was.
        out_.append(buf, static_cast<std::size_t>(p - 1 - buf));
        inStatement_ = true;
    }
    return *this;
}

ItemWriter& ItemWriter::empty()
{
    // Writes only the separating comma, which the reader sees as an empty item.
    separate();
    return *this;
}

void ItemWriter::end()
{
    // The next item then starts the new line without a comma.
    out_ += "\r\n";
    inStatement_ = false;
}

void ItemWriter::endOpen()
{
    // Clearing inStatement_ stops the next item from adding a second comma. The reader ignores
    // line structure, so it sees the same item sequence.
    out_ += ',';
    inStatement_ = false;
}

std::string formatSingle(float v)
{
    // Non-finite values and both zeros are written as "0".
    if (!std::isfinite(v) || v == 0)
        return "0";
    char buf[32];
    // Shortest round-trip scientific form for a float, for example "1.5e+08" or "-3.75e-01".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    if (ec != std::errc())
        return "0";
    // Shortest digits that read back to v: "-3.75e-01" -> sign, "375", -1.
    std::string_view s(buf, static_cast<std::size_t>(end - buf));
    bool negative = s.front() == '-';
    if (negative)
        s.remove_prefix(1);
    std::size_t e = s.find('e');
    std::string digits;
    for (char c : s.substr(0, e))
        if (c != '.')
            digits += c;
    // Trailing zeros go, but one digit always stays, so "1e+03" keeps "1".
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    std::string_view es = s.substr(e + 1);
    if (!es.empty() && es.front() == '+')
        es.remove_prefix(1);
    std::from_chars(es.data(), es.data() + es.size(), exponent);

    std::string out = negative ? "-" : "";
    // Exponents of 7 and up, or below -5, use E notation with at least two exponent digits: 1.5e8
    // gives "1.5E+08", and 2e-6 gives "2E-06".
    if (exponent >= 7 || exponent < -5) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        int a = exponent < 0 ? -exponent : exponent;
        if (a < 10)
            out += '0';
        out += std::to_string(a);
    } else if (exponent >= 0) {
        std::size_t intLen = static_cast<std::size_t>(exponent) + 1;
        // Whole values are padded with zeros (1200 has digits "12" and exponent 3, giving "1200").
        // Otherwise the point goes after exponent+1 digits: 12.5 gives "12.5".
        if (digits.size() <= intLen)
            out += digits + std::string(intLen - digits.size(), '0');
        else
            out += digits.substr(0, intLen) + "." + digits.substr(intLen);
    } else {
        // Fractions have no leading zero. 0.375 (exponent -1) gives ".375", 0.00125 (exponent -3)
        // gives ".00125", and -0.5 gives "-.5".
        out += "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return out;
}

}  // namespace sonorel
