/*
 * Describes each item of the two settings records as a RecordItem table entry, so one writer
 * (recordBytes) and one reader (applyRecord) serve both files. For writing, valueOf fetches an
 * item's current value. For reading, assign stores a value once usable has checked its range and
 * wholeness, and the fallback replaces any value that fails. Reading stops at the first item that
 * cannot be read and returns how many items were taken. Loadini uses that count from the second
 * file to decide the bar-spacing default. The MIDI port file holds a single string item, handled
 * apart from the tables.
 */
#include "app/settings_file.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>

#include "marks/bar_numbers.h"
#include "model/midi_output.h"
#include "model/option_defaults.h"
#include "model/process_state.h"
#include "model/score_file_items.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "platform/file_places.h"
#include "platform/text_codec.h"

namespace sonorel {
namespace {

// How an item is written.
enum class Form { Single, Whole, Empty, Text };

// What an item holds.
enum class Holds {
    Field,           // a settings-array field
    CanvasColour,
    PicturePath,
    LineColour,      // the extended-line colour; taken only from a whole record
    RunningMarker,   // written as given, read into sessionRunningMarker
    BarNumberBoxed,
    GroupBarLines,
    StartupValue,
    BarNumbersShown,
    BarSpacingPicked,
    Nothing,         // read and discarded, written as 0 or nothing
};

// The form decides how recordBytes writes the item, and holds decides where valueOf reads it and
// assign stores it.
struct RecordItem {
    Form form;
    Holds holds;
    int field = 0;        // settings index for Holds::Field
    double lo = 0, hi = 0;  // the values the program can use
    bool whole = true;    // only whole numbers
    double fallback = 0;  // the default, taken for a value outside lo..hi
};

// Both colour items are checked against the range 0..colourMax, so a negative or larger colour
// takes its default.
constexpr double colourMax = 0xFFFFFF;

// A 0/1 settings field, written as a single; for example, flag(S::autoFlip, 0) reads 2 as out of
// range and stores 0.
constexpr RecordItem flag(int field, double fallback)
{
    return {Form::Single, Holds::Field, field, 0, 1, true, fallback};
}
constexpr RecordItem single(int field, double lo, double hi, bool whole, double fallback)
{
    return {Form::Single, Holds::Field, field, lo, hi, whole, fallback};
}
// These items are written as whole numbers, and only whole values in lo..hi are usable when read.
constexpr RecordItem wholeItem(Holds holds, double lo, double hi, double fallback)
{
    return {Form::Whole, holds, 0, lo, hi, true, fallback};
}
// It is written empty, and when read its item is still consumed by reader.next() but never parsed.
constexpr RecordItem discardedVariant{Form::Empty, Holds::Nothing};
// It is written as llround(0), that is 0. When read it must still parse as a number, or reading
// stops there, but assign sends the value nowhere.
constexpr RecordItem discardedWhole{Form::Whole, Holds::Nothing};

// "kelv.ini", in record order.
constexpr RecordItem settingsRecord[SettingsRecordItems] = {
    flag(S::clefAddingManual, 0),                                         // 1
    single(S::insertDeleteCount, 1, ScoreGrid::maxLastColumn, true, 1),   // 2
    single(S::velocityScale, 1, 2, false, 1),                             // 3
    single(S::staccatoLength, 1, 8, true, 3),                             // 4
    single(S::staccatoFraction, 0.125, 1, false, 0.375),                  // 5
    flag(S::saveStateOption, 0),                                          // 6
    single(S::normalNoteLength, 1, 8, true, 7),                           // 7
    single(S::normalNoteFraction, 0.125, 1, false, 0.875),                // 8
    wholeItem(Holds::CanvasColour, 0, colourMax, 16777215),               // 9
    discardedVariant,                                                     // 10
    {Form::Text, Holds::PicturePath},                                     // 11
    flag(S::slurProcessMany, 1),                                          // 12
    flag(S::slurColour, 0),                                               // 13
    flag(S::optimiseMemory, 0),                                           // 14
    single(S::accentFactor, 1, 2, false, 1.1),                            // 15
    single(S::fermataFactor, 1, 2, false, 1.5),                           // 16
    flag(S::showCover, 0),                                                // 17
    discardedVariant,                                                     // 18
    flag(S::referenceRuler, 0),                                           // 19
    flag(S::autoFlip, 0),                                                 // 20
    single(S::marqueeInterval, 0, 10000, true, 500),                      // 21
    flag(S::styleChoice, 1),                                              // 22
    wholeItem(Holds::LineColour, 0, colourMax, 12632256),                 // 23
    wholeItem(Holds::RunningMarker, 0, 1, 0),                             // 24
    flag(S::autosaveOff, 0),                                              // 25
    flag(S::scrollByVoices, 0),                                           // 26
    single(S::barsPerLine, -1, 2, true, 1),                               // 27
    wholeItem(Holds::BarNumberBoxed, 0, 1, 0),                            // 28
    discardedWhole,                                                       // 29
    flag(S::hideInstrumentNames, 1),                                      // 30
    wholeItem(Holds::GroupBarLines, 0, 1, 0),                             // 31
    flag(S::scrollByVoices, 0),                                           // 32
    flag(S::chordStack, 0),                                               // 33
    single(S::barsPerLine, -1, 2, true, 1),                               // 34
    wholeItem(Holds::BarNumberBoxed, 0, 1, 0),                            // 35
    wholeItem(Holds::StartupValue, INT32_MIN, INT32_MAX, 1),              // 36
    discardedWhole,                                                       // 37
    discardedWhole,                                                       // 38
    discardedWhole,                                                       // 39
};

// "kelv2.ini": options the record above has no place for. New items go at
// the end; a file written before they existed leaves them as they are.
constexpr RecordItem moreSettingsRecord[] = {
    wholeItem(Holds::BarNumbersShown, 0, 1, 0),
    wholeItem(Holds::BarSpacingPicked, 0, 1, 0),
};
// The item of moreSettingsRecord that says whether the bar spacing was picked.
constexpr int BarSpacingPickedItem = 2;

// The running marker comes from the caller rather than from settings, so Saveini writes 0 and
// Saveini1 writes 1 whatever sessionRunningMarker holds.
double valueOf(const RecordItem& item, int runningMarker)
{
    switch (item.holds) {
    case Holds::Field: return settings()[item.field];
    case Holds::CanvasColour: return programOptions().canvasBackColour;
    case Holds::LineColour: return processState<SeZiClass>().Value;
    case Holds::RunningMarker: return runningMarker;
    case Holds::BarNumberBoxed: return programOptions().barNumberBoxed;
    case Holds::GroupBarLines: return scoreHeader().groupBarLinesJoined;
    case Holds::StartupValue: return settingsFileValues().startupValue;
    case Holds::BarNumbersShown: return barNumberStyle().shown;
    case Holds::BarSpacingPicked: return programOptions().barSpacingPicked;
    case Holds::PicturePath:
    case Holds::Nothing: break;
    }
    return 0;
}

// lineColourRead is applyRecord's local copy, so a LineColour value reaches SeZiClass only after
// the whole record has been read.
void assign(const RecordItem& item, double v, std::int32_t& lineColourRead)
{
    auto whole = [v] { return static_cast<std::int32_t>(v); };  // v is a checked whole number
    switch (item.holds) {
    case Holds::Field: settings()[item.field] = static_cast<float>(v); break;
    case Holds::CanvasColour: programOptions().canvasBackColour = whole(); break;
    case Holds::LineColour: lineColourRead = whole(); break;
    case Holds::RunningMarker: settings()[S::sessionRunningMarker] = static_cast<float>(v); break;
    case Holds::BarNumberBoxed: programOptions().barNumberBoxed = whole(); break;
    case Holds::GroupBarLines: scoreHeader().groupBarLinesJoined = whole(); break;
    case Holds::StartupValue: settingsFileValues().startupValue = whole(); break;
    case Holds::BarNumbersShown: barNumberStyle().shown = static_cast<int>(whole()); break;
    case Holds::BarSpacingPicked: programOptions().barSpacingPicked = static_cast<int>(whole()); break;
    case Holds::PicturePath:
    case Holds::Nothing: break;
    }
}

// Example: staccatoLength has lo 1, hi 8 and whole set. A value of 3 passes, 3.5 fails the floor
// check and 9 fails hi, so both of the latter store the fallback 3.
bool usable(const RecordItem& item, double v)
{
    return v >= item.lo && v <= item.hi && (!item.whole || v == std::floor(v));
}

// A number item: empty reads as 0; anything but a number cannot be read.
double numberOf(const Item& item, const ItemReader& reader)
{
    double v = 0;
    // An unquoted empty item gives 0, which usable then judges like any other number; for
    // staccatoLength, 0 is below lo and stores 3.
    if (item.text.empty() && !item.quoted)
        return 0;
    // A quoted item where a number is expected counts as unreadable, as does text that
    // parseDecimal rejects.
    if (item.quoted || !parseDecimal(item.text, v))
        reader.fail("不是数字");
    return v;
}

// The background picture is kept only while it names a readable file.
std::string picturePathOf(const Item& item)
{
    if (!item.quoted)
        return {};
    // When the decoded path names no readable file, an empty path is stored, which drops the
    // picture.
    std::string path = decodeGb18030Lossy(item.text);
    return isReadableRegularFile(path) ? path : std::string();
}

std::string recordBytes(std::span<const RecordItem> record, int runningMarker)
{
    ItemWriter w;
    for (const RecordItem& item : record) {
        switch (item.form) {
        case Form::Single: w.single(static_cast<float>(valueOf(item, runningMarker))); break;
        // Whole items are rounded to the nearest integer, so a colour such as 16777215 is written
        // exactly. Single items go through float.
        case Form::Whole: w.whole(std::llround(valueOf(item, runningMarker))); break;
        case Form::Empty: w.empty(); break;
        // This is the only Text item in either table, so it always writes the background picture
        // path.
        case Form::Text: w.string(programOptions().backgroundPicture); break;
        }
    }
    w.end();
    return w.take();
}

// Takes the items in order until the record or the data ends, or an item
// cannot be read. The extended-line colour changes only with a whole record.
int applyRecord(std::span<const RecordItem> record, std::string_view bytes)
{
    ItemReader reader(bytes);
    // Starting from the current colour means a record without a LineColour item writes back the
    // same value at the end.
    std::int32_t lineColour = processState<SeZiClass>().Value;
    int taken = 0;
    try {
        for (const RecordItem& item : record) {
            Item read = reader.next();
            // The picture item is handled before the form check, and an unquoted item clears the
            // path.
            if (item.holds == Holds::PicturePath) {
                // The user's picture, shown until a score brings its own.
                programOptions().backgroundPicture = picturePathOf(read);
                // The score header gets the same path, so the picture shows at once.
                scoreHeader().backgroundPicture = programOptions().backgroundPicture;
            } else if (item.form != Form::Empty) {
                double v = numberOf(read, reader);
                assign(item, usable(item, v) ? v : item.fallback, lineColour);
            }
            // Empty and picture items count too, so taken equals the item's position in the
            // record.
            ++taken;
        }
    } catch (const ItemError&) {
        // The items before the failure keep their new values, but the line colour keeps its old
        // one. For example, a kelv.ini that ends after item 30 returns 30.
        return taken;
    }
    processState<SeZiClass>().Value = lineColour;
    return taken;
}

// Because of &&, kelv2.ini is not written when kelv.ini fails, and error then holds the first
// file's reason.
bool saveWithMarker(int runningMarker, std::string* error)
{
    return writeUserDataFile(SettingsFileName, settingsRecordBytes(runningMarker), error) &&
           writeUserDataFile(MoreSettingsFileName, moreSettingsRecordBytes(), error);
}

}  // namespace

SettingsFileValues& settingsFileValues()
{
    return processState<SettingsFileValues>();
}

std::string settingsRecordBytes(int runningMarker)
{
    return recordBytes(settingsRecord, runningMarker);
}

int applySettingsRecord(std::string_view bytes)
{
    return applyRecord(settingsRecord, bytes);
}

std::string moreSettingsRecordBytes()
{
    // moreSettingsRecord has no RunningMarker item, so the marker passed here is never written.
    return recordBytes(moreSettingsRecord, 0);
}

int applyMoreSettingsRecord(std::string_view bytes)
{
    return applyRecord(moreSettingsRecord, bytes);
}

bool Saveini(std::string* error)
{
    return saveWithMarker(0, error);
}

bool Saveini1(std::string* error)
{
    return saveWithMarker(1, error);
}

int Loadini()
{
    int moreTaken = 0;
    if (auto more = readUserDataFile(MoreSettingsFileName))
        moreTaken = applyMoreSettingsRecord(*more);
    // kelv.ini is read before the bar-spacing check below, because the check needs the barsPerLine
    // it brings. For example, a kelv2.ini holding only item 1 (moreTaken 1) and a barsPerLine of 2
    // mark the spacing as picked.
    auto bytes = readUserDataFile(SettingsFileName);
    // When the file is missing, every value keeps what it held before, and the count is 0.
    const int taken = bytes ? applySettingsRecord(*bytes) : 0;
    // Files written before the pick was kept: a spacing other than the
    // default can only have been picked.
    if (moreTaken < BarSpacingPickedItem)
        programOptions().barSpacingPicked = settings().whole(S::barsPerLine) != 1 ? 1 : 0;
    // Only kelv.ini's count is returned; kelv2.ini's count serves just the check above.
    return taken;
}

std::string loadMidiOutPortName()
{
    auto bytes = readUserDataFile(MidiOutPortFileName);
    return bytes ? midiOutPortNameOf(*bytes) : std::string();
}

std::string midiOutPortNameOf(std::string_view bytes)
{
    ItemReader reader(bytes);
    // An empty file and one whose first item is unreadable both give an empty name, meaning the
    // embedded synthesizer.
    if (reader.atEnd())
        return {};
    try {
        // Only the first item is read, and anything after it is ignored.
        return reader.readString();
    } catch (const ItemError&) {
        return {};
    }
}

std::string midiOutPortFileBytes(const std::string& portName)
{
    ItemWriter w;
    w.string(portName).end();
    return w.take();
}

bool saveMidiOutPortName(const std::string& portName, std::string* error)
{
    return writeUserDataFile(MidiOutPortFileName, midiOutPortFileBytes(portName), error);
}

}  // namespace sonorel
