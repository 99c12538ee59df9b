#include "instruments/piano_file.h"

#include <algorithm>

#include "model/score_file_items.h"
#include "model/settings.h"
#include "platform/file_places.h"

namespace sonorel {
namespace {

constexpr long long int32Max = 2147483647LL;
constexpr long long int32Min = -2147483648LL;

}  // namespace

PianoReadResult ReadPianoFile(std::string_view bytes)
{
    PianoReadResult result;
    PianoRecording& rec = result.recording;
    ItemReader r(bytes);
    try {
        rec.blocksA = static_cast<int>(r.readWhole("press blocks", 0, MaxPianoFileBlocks));
        rec.blocksB = static_cast<int>(r.readWhole("message blocks", 0, MaxPianoFileBlocks));
        for (int i = 0; i < 10; ++i)
            r.readWhole("header", int32Min, int32Max);
        // The header's capacity bounds the rows; the lists hold just the rows
        // read (the keyboard grows them to the capacity as it records), so a
        // large header on a short file costs nothing.
        const int capA = recordCapacity(rec.blocksA), capB = recordCapacity(rec.blocksB);
        rec.lists.presses.dimension(0);
        rec.lists.messages.dimension(0);

        // Press rows up to the end row (time 0), or to the end of the file.
        // The end row takes no place in the list: a recording that filled its
        // capacity saves one row more than that and still opens.
        int k = 0;
        bool ended = false;
        while (!r.atEnd()) {
            KeyRecord e;
            e.note = static_cast<std::int16_t>(r.readWhole("note", 0, 127));
            e.keyCode = static_cast<std::int16_t>(r.readWhole("key code", 0, 255));
            e.time = static_cast<std::int32_t>(r.readWhole("time", 0, int32Max));
            if (e.time == 0) {
                ended = true;
                break;
            }
            if (k + 1 > capA)
                r.fail("按键行超过文件头给出的容量");
            rec.lists.presses.grow(++k);
            rec.lists.presses[k] = e;
        }
        // Without an end row the last press row is read but not counted.
        rec.countA = ended ? k : std::max(k - 1, 0);

        int m = 0;
        while (!r.atEnd()) {
            KeyRecord e;
            e.time = static_cast<std::int32_t>(r.readWhole("time", 0, int32Max));
            e.message = static_cast<std::int32_t>(r.readWhole("message", int32Min, int32Max));
            if (m + 1 > capB)
                r.fail("消息行超过文件头给出的容量");
            rec.lists.messages.grow(++m);
            rec.lists.messages[m] = e;
        }
        rec.countB = m;
    } catch (const ItemError& e) {
        result.error = e.what();
        return result;
    } catch (const std::out_of_range& e) {
        result.error = e.what();
        return result;
    }
    result.ok = true;
    return result;
}

std::string PianoFileBytes()
{
    const SettingsArray& s = settings();
    KeyboardRecords& lists = keyboardRecords();
    ItemWriter w;
    w.whole(s.whole(S::recordCapacityA)).whole(s.whole(S::recordCapacityB));
    for (int i = 0; i < 10; ++i)
        w.whole(0);
    w.end();
    for (int i = 1; i <= lists.presses.high() && lists.presses[i].time != 0; ++i) {
        const KeyRecord& e = lists.presses[i];
        w.whole(e.note).whole(e.keyCode).whole(e.time).end();
    }
    w.whole(0).whole(0).whole(0).end();
    for (int i = 1; i <= lists.messages.high() && lists.messages[i].time != 0; ++i) {
        const KeyRecord& e = lists.messages[i];
        w.whole(e.time).whole(e.message).end();
    }
    return w.take();
}

bool SAVEPIANO(const std::string& path, std::string* error)
{
    return writeFileNamingFault(path, PianoFileBytes(), error);
}

bool loadpiano(const std::string& path, std::string* error)
{
    FileReadFault fault = FileReadFault::none;
    const std::optional<std::string> bytes = readRegularFile(path, PianoFileSizeCap, &fault);
    if (!bytes) {
        if (error)
            *error = (fault == FileReadFault::tooLarge ? "文件太大，不是电子琴演奏文件：" : "无法读取文件 ") + path;
        return false;
    }
    PianoReadResult read = ReadPianoFile(*bytes);
    if (!read.ok) {
        if (error)
            *error = path + ": " + read.error;
        return false;
    }
    SettingsArray& s = settings();
    keyboardRecords() = std::move(read.recording.lists);
    s[S::recordCapacityA] = static_cast<float>(read.recording.blocksA);
    s[S::recordCapacityB] = static_cast<float>(read.recording.blocksB);
    s[S::recordCountA] = static_cast<float>(read.recording.countA);
    s[S::recordCountB] = static_cast<float>(read.recording.countB);
    return true;
}

void NewRecording()
{
    SettingsArray& s = settings();
    keyboardRecords().presses.dimension(3000);
    keyboardRecords().messages.dimension(3000);
    s[S::recordCapacityA] = s[S::recordCapacityB] = 0;
    s[S::recordCountA] = s[S::recordCountB] = 0;
}

}  // namespace sonorel
