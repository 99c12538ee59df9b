/*
 * Parses and writes the jukebox's disc files. ReadDiscBytes splits the bytes into lines, skips
 * blank ones, cuts each into comma fields with splitFields, decodes the first two from GB18030 and
 * stops at DiscCapacity. DiscRecordLine writes the quoted form the parser reads.
 * DiscRecordStorable rejects characters that would not read back.
 */
#include "instruments/disc_file.h"

#include "platform/file_places.h"
#include "platform/text_codec.h"

namespace sonorel {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The fields of one line (without its line end).
std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (true) {
        while (i < n && isBlank(line[i]))
            ++i;
        std::string_view field;
        // A quoted field ends at the next quote, so a comma inside stays in it; an unclosed quote
        // takes the rest of the line.
        if (i < n && line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            const std::size_t end = close == std::string_view::npos ? n : close;
            field = line.substr(i + 1, end - i - 1);
            i = close == std::string_view::npos ? n : close + 1;
            // Whatever stands between the closing quote and the comma is dropped.
            const std::size_t comma = line.find(',', i);
            i = comma == std::string_view::npos ? n : comma;
        } else {
            const std::size_t comma = line.find(',', i);
            const std::size_t end = comma == std::string_view::npos ? n : comma;
            std::size_t last = end;
            // Trailing blanks are trimmed here, leading ones were skipped above: " a , b" gives
            // "a" and "b".
            while (last > i && isBlank(line[last - 1]))
                --last;
            field = line.substr(i, last - i);
            i = end;
        }
        fields.push_back(field);
        // A line ending in a comma still yields a final empty field, since the loop stops only
        // once no comma is left.
        if (i >= n)
            break;
        ++i;  // the comma
    }
    return fields;
}

}  // namespace

DiscReadResult ReadDiscBytes(std::string_view bytes)
{
    DiscReadResult result;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end;
        // CR LF counts as one line end, and a lone CR or LF also ends a line; LF CR leaves an
        // empty line that is skipped.
        if (pos < bytes.size() && bytes[pos] == '\r')
            ++pos;
        if (pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
        bool blank = true;
        for (char c : line)
            blank = blank && isBlank(c);
        if (blank)
            continue;
        // Checked before the next nonblank line is parsed, so overfull means at least one record
        // beyond the capacity existed.
        if (static_cast<int>(result.records.size()) >= DiscCapacity) {
            result.overfull = true;
            break;
        }
        const auto fields = splitFields(line);
        DiscRecord r;
        // splitFields always returns at least one field; a line without a comma leaves fileName
        // empty.
        r.folder = decodeGb18030Lossy(fields[0]);
        if (fields.size() > 1)
            r.fileName = decodeGb18030Lossy(fields[1]);
        result.records.push_back(std::move(r));
    }
    return result;
}

bool DiscRecordStorable(const DiscRecord& record)
{
    // A quote or line break would end the field or line early on read-back; commas need no check
    // since both fields are quoted.
    auto ok = [](const std::string& s) { return s.find_first_of("\"\r\n") == std::string::npos; };
    return ok(record.folder) && ok(record.fileName);
}

std::string DiscRecordLine(const DiscRecord& record)
{
    // E.g. folder "/a" and file "b.mid" give "/a","b.mid" in quotes, then CR LF.
    return "\"" + encodeGb18030(record.folder) + "\",\"" + encodeGb18030(record.fileName) + "\"\r\n";
}

std::string DiscFileName(int disc)
{
    // E.g. disc 3 gives "midi3"; the number is not range-checked here.
    return "midi" + std::to_string(disc);
}

std::string DiscFilePath(int disc)
{
    return userDataFile(DiscFileName(disc));
}

}  // namespace sonorel
