/*
 * Turns the last chosen MIDI input port into one line of bytes for the user data file and back.
 * FormatMidiPortIni and SaveMidiIni build and write the record. ParseMidiPortIni and LoadMidiIni
 * read and check it. The formatter replaces every character the parser would stop at, so a record
 * it wrote always parses back.
 */
#include "midiin/midi_port_ini.h"

#include <charconv>

#include "platform/file_places.h"
#include "platform/text_codec.h"

namespace sonorel {
namespace {

// Stands in for an ASCII double quote inside a name, because the parser ends the name at the first
// plain quote.
const std::string FullWidthQuote = "\xEF\xBC\x82";  // ＂

}  // namespace

std::string FormatMidiPortIni(long long index, const std::string& name)
{
    std::string safe;
    // For example, index 3 with the name A"B gives 3,"A then the replacement quote then B",
    // followed by CR LF. A line break in a name becomes a blank, so the record stays on one line.
    for (char c : name) {
        if (c == '"')
            safe += FullWidthQuote;
        else if (c == '\r' || c == '\n')
            safe += ' ';
        else
            safe += c;
    }
    return std::to_string(index) + ",\"" + encodeGb18030(safe) + "\"\r\n";
}

std::optional<MidiPortRecord> ParseMidiPortIni(std::string_view bytes)
{
    // Blanks before the number and around the comma are allowed.
    std::size_t at = 0;
    auto skipBlanks = [&] {
        while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t'))
            ++at;
    };
    // std::from_chars does not skip leading blanks, so they are passed over here first.
    skipBlanks();
    MidiPortRecord record;
    const char* first = bytes.data() + at;
    const char* last = bytes.data() + bytes.size();
    // from_chars accepts a leading minus sign, so a negative index parses. An index too large for
    // long long sets ec and is rejected.
    auto [end, ec] = std::from_chars(first, last, record.index);
    if (ec != std::errc() || end == first)
        return std::nullopt;
    at = static_cast<std::size_t>(end - bytes.data());
    skipBlanks();
    if (at >= bytes.size() || bytes[at] != ',')
        return std::nullopt;
    ++at;
    skipBlanks();
    if (at >= bytes.size() || bytes[at] != '"')
        return std::nullopt;
    ++at;
    // The first plain quote closes the name, because the formatter never leaves one inside it.
    const std::size_t close = bytes.find('"', at);
    if (close == std::string_view::npos)
        return std::nullopt;
    const std::string_view raw = bytes.substr(at, close - at);
    if (raw.find_first_of("\r\n") != std::string_view::npos)
        return std::nullopt;
    std::optional<std::string> name = decodeGb18030(raw);
    // A name that does not decode, or an empty name, makes the whole record invalid.
    if (!name || name->empty())
        return std::nullopt;
    record.name = *name;
    // Only a line end (or nothing) may follow the record.
    std::string_view rest = bytes.substr(close + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    // Any other text after the record, such as a second line, rejects the file.
    if (!rest.empty() && rest != "\r\n" && rest != "\n")
        return std::nullopt;
    return record;
}

bool SaveMidiIni(long long index, const std::vector<std::string>& ports, std::string* error)
{
    // Bounds are checked on the signed value before it is cast to size_t, so a negative index
    // cannot wrap to a huge one.
    if (index < 0 || index >= static_cast<long long>(ports.size()))
        return false;
    return writeUserDataFile(MidiPortIniName,
                               FormatMidiPortIni(index, ports[static_cast<std::size_t>(index)]), error,
                                FileKind::programsFile);
}

std::optional<MidiPortRecord> LoadMidiIni()
{
    // One record of a port name: a larger file is not one.
    std::optional<std::string> bytes = readUserDataFile(MidiPortIniName, 4096);
    // A failed or refused read ends here, and the parser never sees partial bytes.
    if (!bytes)
        return std::nullopt;
    return ParseMidiPortIni(*bytes);
}

}  // namespace sonorel
