#pragma once
// Text at the file boundary. Files of the program hold GB18030 (a superset of
// GBK: every GBK file reads the same, and no character is lost on writing);
// in memory text is UTF-8.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sonorel {

// GB18030 bytes to UTF-8; nothing when the bytes are not valid GB18030.
std::optional<std::string> decodeGb18030(std::string_view bytes);
// GB18030 bytes to UTF-8, each invalid byte replaced by U+FFFD.
std::string decodeGb18030Lossy(std::string_view bytes);
// GB18030 bytes as text to quote in a message: the first run of printable
// characters (control characters and invalid bytes before it skipped; the
// run ends at the next one, since bytes of a program or picture read as
// text give only stray characters after it), at most `limit` characters
// and "…" when the text goes on beyond them.
std::string printableGb18030(std::string_view bytes, std::size_t limit);
// UTF-8 to GB18030 bytes (every Unicode character has a GB18030 form).
// Invalid UTF-8 bytes are replaced by "?".
std::string encodeGb18030(std::string_view utf8);
// Length in bytes of the text once encoded (lengths that file formats count).
std::size_t gb18030Length(std::string_view utf8);

}  // namespace sonorel
