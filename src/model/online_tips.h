#pragma once
// The tips table the title-bar marquee reads: 41 slots, the built-in texts
// in slots 0..32 and a copy of slot 27 in slot 37, and the tips list a user
// may have the program fetch (see link_settings.h). A fetched list only
// replaces tip texts: nothing in it changes a menu, a command or a file.

#include <optional>
#include <string>
#include <string_view>

namespace sonorel {

inline constexpr int TipSlots = 41;

// Fills the table with the built-in tips and sets marqueeTextLength to the
// length of slot 0.
void FillTips();

// A fetched list: entries each ended by ";", stored from slot 0 on; text
// after the last ";" is no entry. Each stored entry sets onlineTipsPresent.
// At the 41st entry the reading stops (slots 0..40 filled, the length kept);
// otherwise marqueeTextLength becomes the length of slot 0 at the end.
// Returns the number of entries stored.
int ApplyOnlineTips(std::string_view utf8Text);

// The text of a fetched reply: UTF-8 when the reply says so, GB18030
// otherwise; nothing when its bytes do not decode. Control characters become
// blanks.
std::optional<std::string> DecodeTipsReply(std::string_view bytes, bool utf8);

}  // namespace sonorel
