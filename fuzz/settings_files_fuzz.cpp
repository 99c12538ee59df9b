// Fuzzes the readers of the small settings files of the user data folder
// with arbitrary bytes: "kelv.ini" and "kelv2.ini" (option records),
// "midiout.ini" (the chosen output port) and "savefilew.ini" (the recent
// scores). Whatever each reader takes must write back in a form it reads
// again whole, from the defaults, to the same bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/settings_file.h"
#include "marks/bar_numbers.h"
#include "model/midi_output.h"
#include "model/option_defaults.h"
#include "model/process_state.h"
#include "model/recent_lists.h"
#include "model/score_header.h"
#include "model/settings.h"

namespace {

void check(bool ok, const char* file, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", file, what);
        std::abort();
    }
}

// The values the option records hold, as a first start leaves them.
void startFromDefaults()
{
    using namespace sonorel;
    SetOptionDefaults();
    processState<SeZiClass>() = SeZiClass{};
    settingsFileValues() = SettingsFileValues{};
    barNumberStyle() = BarNumberStyle{};
    settings()[S::sessionRunningMarker] = 0;
}

std::string currentRecord()
{
    using namespace sonorel;
    return settingsRecordBytes(static_cast<int>(settings().whole(S::sessionRunningMarker)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace sonorel;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    startFromDefaults();
    applySettingsRecord(bytes);
    const std::string record = currentRecord();
    startFromDefaults();
    check(applySettingsRecord(record) == SettingsRecordItems, "kelv.ini", "a written record does not read whole");
    check(currentRecord() == record, "kelv.ini", "a record read back writes differently");

    startFromDefaults();
    applyMoreSettingsRecord(bytes);
    const std::string more = moreSettingsRecordBytes();
    startFromDefaults();
    applyMoreSettingsRecord(more);
    check(moreSettingsRecordBytes() == more, "kelv2.ini", "a record read back writes differently");

    // Texts are compared as written: the writer stores a double quote as the full-width one.
    const std::string port = midiOutPortFileBytes(midiOutPortNameOf(bytes));
    check(midiOutPortFileBytes(midiOutPortNameOf(port)) == port, "midiout.ini", "a port name read back writes differently");

    RecentList list, again;
    ReadRecentList(list, bytes);
    const std::string listBytes = RecentListFileBytes(list);
    ReadRecentList(again, listBytes);
    check(RecentListFileBytes(again) == listBytes, "savefilew.ini", "a list read back writes differently");
    return 0;
}
