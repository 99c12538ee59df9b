// Fuzzes the electronic keyboard's small file readers (settings, layout,
// recent list) with arbitrary bytes: whatever they take must lie in range.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "instruments/keyboard_files.h"
#include "instruments/keyboard_keys.h"
#include "model/keyboard_defaults.h"
#include "model/recent_lists.h"
#include "model/settings.h"

namespace {

// Ends the run with abort when a value read lies out of range, so the fuzzer keeps the input as a
// crash; the message names the failed check.
void require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "value out of range after reading: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace sonorel;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    SettingsArray& s = settings();

    // settings() is shared state, so each group of checks right after a reader sees what that
    // reader left in it.
    ApplyKeyboardSettings(bytes);
    for (int field : {889, 893, 894, 897, 898, 899, 901, 902, 903, 904})
        require(s[field] >= 0 && s[field] <= 127, "velocity");
    // Tempo may be 0 or from 20 to 500: 19 or 501 aborts.
    require(s[S::keyboardTempo] == 0 || (s[S::keyboardTempo] >= 20 && s[S::keyboardTempo] <= 500), "tempo");
    require(s[S::keyboardSoundMode] == 0 || s[S::keyboardSoundMode] == 1, "sound mode");
    require(s[S::keyboardPan] >= 0 && s[S::keyboardPan] <= 127, "pan");
    require(keyboardWindowValues().windowColour >= 0 && keyboardWindowValues().windowColour <= 0xFFFFFF, "colour");

    ApplyKeyLayout(bytes);
    // Every one of the KeyboardKeyCount key codes must fit in a byte, 0 to 255.
    for (int i = 0; i < KeyboardKeyCount; ++i)
        require(s[S::keyCodes + i] >= 0 && s[S::keyCodes + i] <= 255, "key code");

    RecentList list;
    // The recent list has no range check: reading it and writing it back only have to finish
    // without a crash or sanitizer report.
    ReadRecentList(list, bytes);
    (void)RecentListFileBytes(list);
    return 0;
}
