#pragma once
// The item encoding of the program's text files (scores, settings, lists).
//
// A file is a sequence of items. Within one statement items are separated by
// ","; a statement ends with CR LF. A String item stands between double
// quotes with no escaping; numbers are decimal text with "." as separator;
// an empty item is nothing at all. On disk text is GB18030, in memory UTF-8.
//
// Reading takes the items in order, whatever the line breaks: a quoted item
// runs to its closing quote, an unquoted one to the next "," or line end,
// with surrounding blanks dropped. Every typed read checks its value and
// throws ItemError (with the text line) when the item does not fit.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sonorel {

class ItemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Item {
    std::string_view text;  // raw file bytes, without quotes and surrounding blanks
    bool quoted = false;
};

class ItemReader {
public:
    // The reader only views the bytes: they must outlive it.
    explicit ItemReader(std::string_view bytes) : data_(bytes) {}
    explicit ItemReader(const char* bytes) : data_(bytes) {}
    explicit ItemReader(std::string&&) = delete;

    // True when nothing but blanks and line ends is left.
    bool atEnd() const;
    // The next item; throws ItemError at the end of the data.
    Item next();

    // Typed reads. `what` names the value in error messages.
    std::string readString();         // decoded to UTF-8
    float readSingle(const char* what);
    // A Single within lo..hi as written (an empty item reads as 0).
    float readSingleWithin(const char* what, long long lo, long long hi);
    std::int32_t readLong(const char* what);
    std::int16_t readInteger(const char* what);
    std::uint8_t readByte(const char* what);
    // A whole number within lo..hi (an empty item reads as 0).
    long long readWhole(const char* what, long long lo, long long hi);
    // As readWhole, but an empty item gives `ifEmpty`.
    long long readWholeOr(const char* what, long long lo, long long hi, long long ifEmpty);

    // The value rounded to a whole number (half to even), which must lie
    // within lo..hi; for values read as another type first. A refusal
    // quotes `written`, the value's text in the file, when given.
    long long wholeWithin(double value, const char* what, long long lo, long long hi,
                          std::string_view written = {}) const;

    // The text of the last item read (raw file bytes, as Item::text).
    std::string_view lastText() const { return lastText_; }

    // Throws ItemError naming the text line of the last item read.
    [[noreturn]] void fail(const std::string& reason) const;
    // The text line (from 1) where the last item read starts.
    int line() const;

private:
    // Most items of a score are short plain integers ("12", "-3") standing
    // right at the reading position: those are taken here in one pass.
    // Anything else (blanks, quotes, fractions, out of lo..hi) is left for
    // the general way, and false returned. Kept out of line: the fuzz
    // build leaves this loop out of its coverage (fuzz/coverage_ignore.txt).
    [[gnu::noinline]] bool takePlainWhole(long long lo, long long hi, long long& out);
    // Steps over the "," or line end (CR LF, CR or LF) that ends an item.
    void passItemEnd();

    std::string_view data_;
    std::size_t pos_ = 0;
    std::size_t itemStart_ = 0;
    std::string_view lastText_;
};

class ItemWriter {
public:
    // One item of the current statement.
    ItemWriter& string(std::string_view utf8);
    ItemWriter& single(float v);
    ItemWriter& whole(long long v);
    // Several whole items in turn, as whole() for each, in one append.
    ItemWriter& wholes(std::initializer_list<long long> values);
    ItemWriter& empty();
    // Ends the statement with CR LF.
    void end();
    // Ends the statement with "," and no line end: the next statement goes on on the same line.
    void endOpen();

    const std::string& bytes() const { return out_; }
    std::string take() { return std::move(out_); }
    void reserve(std::size_t n) { out_.reserve(n); }

private:
    void separate();
    std::string out_;
    bool inStatement_ = false;
};

// Decimal text of a Single that reads back to the same value: whole values
// without ".0", fractions without a leading zero (".375", "-.5"), very large
// or small values as "1.5E+08".
std::string formatSingle(float v);

// Parses the decimal text of a number (sign, digits, ".", exponent; a leading
// "." is fine). False for anything else, infinity and NaN included.
bool parseDecimal(std::string_view text, double& out);

}  // namespace sonorel
