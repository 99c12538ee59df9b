/*
 * Reads and writes the keyboard's settings file, its key layouts and its recent-file list through
 * ItemWriter, ItemReader and the user data folder helpers. Each writer emits settings-array values
 * in a fixed order, and the matching Apply function reads them back in that order with range
 * checks, counting how many it stored. An ItemError stops the reading but keeps what was already
 * stored, so a short or partly bad file still applies its valid beginning.
 */
#include "instruments/keyboard_files.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "instruments/keyboard_keys.h"
#include "model/background_picture.h"
#include "model/keyboard_defaults.h"
#include "model/recent_lists.h"
#include "model/score_file_items.h"
#include "model/settings.h"
#include "platform/file_places.h"

namespace sonorel {
namespace {

// The settings array places of the ten velocities, in file order.
constexpr int velocityFields[10] = {889, 893, 894, 897, 898, 899, 901, 902, 903, 904};

std::string layoutName(int n)
{
    return "zdy" + std::to_string(n);
}

}  // namespace

std::string KeyboardSettingsBytes()
{
    const SettingsArray& s = settings();
    ItemWriter w;
    // This order must match ApplyKeyboardSettings value for value; swapping two writes would load
    // each value into the other's field.
    for (int field : velocityFields)
        w.single(s[field]);
    w.whole(keyboardWindowValues().windowColour);
    w.single(s[S::velocityIgnoresBeat]);
    w.single(s[S::keyboardTempo]);
    w.string(keyboardWindowValues().picturePath);
    w.single(s[S::keyboardSoundMode]);
    w.single(s[S::keyboardPan]);
    w.end();
    return w.take();
}

int ApplyKeyboardSettings(std::string_view bytes)
{
    SettingsArray& s = settings();
    ItemReader r(bytes);
    // Counts the values stored. For example, a file whose colour and velocityIgnoresBeat fit but
    // whose tempo is 600 returns 12: ten velocities, the colour and the flag.
    int taken = 0;
    try {
        for (int field : velocityFields) {
            s[field] = static_cast<float>(r.readWhole("velocity", 0, 127));
            ++taken;
        }
        keyboardWindowValues().windowColour = static_cast<std::int32_t>(r.readWhole("colour", 0, 0xFFFFFF));
        ++taken;
        s[S::velocityIgnoresBeat] = static_cast<float>(r.readWhole("velocityIgnoresBeat", 0, 1));
        ++taken;
        s[S::keyboardTempo] = static_cast<float>(r.readWhole("keyboardTempo", 20, 500));
        ++taken;
        std::string picture = r.readString();
        // A picture is used only when it names a usable picture file.
        keyboardWindowValues().picturePath = IsUsableBackgroundPicture(picture) ? picture : std::string();
        ++taken;
        s[S::keyboardSoundMode] = static_cast<float>(r.readWhole("keyboardSoundMode", 0, 1));
        ++taken;
        s[S::keyboardPan] = static_cast<float>(r.readWhole("keyboardPan", 0, 127));
        ++taken;
    } catch (const ItemError&) {
        // the values read so far stand
    }
    return taken;
}

bool saveinidzq(std::string* error)
{
    return writeUserDataFile(KeyboardSettingsFileName, KeyboardSettingsBytes(), error,
                                FileKind::programsFile);
}

void loadinidzq()
{
    if (auto bytes = readUserDataFile(KeyboardSettingsFileName))
        ApplyKeyboardSettings(*bytes);
}

int ApplyKeyLayout(std::string_view bytes)
{
    SettingsArray& s = settings();
    ItemReader r(bytes);
    int taken = 0;
    try {
        // The loop also stops at the end of the input, so a short layout file leaves the remaining
        // key codes untouched instead of raising an error.
        for (int i = 0; i < KeyboardKeyCount && !r.atEnd(); ++i) {
            s[S::keyCodes + i] = static_cast<float>(r.readWhole("key code", 0, 255));
            ++taken;
        }
    } catch (const ItemError&) {
        // the codes read so far stand
    }
    return taken;
}

int LoadKeyLayout(int n)
{
    // Layout numbers outside 1..4 are refused with -1 before any file is touched.
    if (n < 1 || n > 4)
        return -1;
    // The user's own file of the data folder, as every file there is read;
    // where there is none, the one shipped with the program.
    FileReadFault fault = FileReadFault::none;
    std::optional<std::string> bytes = readUserDataFile(layoutName(n), SettingsFileSizeCap, &fault);
    // The shipped copy is tried only when the user file's fault is notRegularFile, and only for
    // layouts 1 and 2; any other read fault returns -1 with the key codes unchanged.
    if (!bytes && fault == FileReadFault::notRegularFile && n <= 2)
        bytes = readRegularFile(programDataDir() + "/keyboard/" + layoutName(n), SettingsFileSizeCap);
    return bytes ? ApplyKeyLayout(*bytes) : -1;
}

std::string KeyLayoutBytes()
{
    const SettingsArray& s = settings();
    ItemWriter w;
    for (int i = 0; i < KeyboardKeyCount; ++i) {
        // Each code gets its own line, the one-code-a-line form that ApplyKeyLayout reads back.
        w.whole(s.whole(S::keyCodes + i));
        w.end();
    }
    return w.take();
}

bool SaveKeyLayout(int n, std::string* error)
{
    if (n < 1 || n > 4)
        return false;
    return writeUserDataFile(layoutName(n), KeyLayoutBytes(), error, FileKind::programsFile);
}

void loadfilelistdzq()
{
    if (auto bytes = readUserDataFile(KeyboardRecentFileName))
        ReadRecentList(recentLists().keyboardFiles, *bytes);
}

bool savefilechange2(const std::string& path, std::string* error)
{
    RecentList& list = recentLists().keyboardFiles;
    // The list is reordered in memory before the write, so a failed write still leaves the new
    // order in use.
    MoveToTopOfRecentList(list, path);
    return writeUserDataFile(KeyboardRecentFileName, RecentListFileBytes(list), error,
                                FileKind::programsFile);
}

std::string keyboardRecentCaption(int k)
{
    // Caption k reads slot k + 1, so k = 0 reads slot 1; an empty slot shows EmptyRecentEntry.
    const std::string& entry = recentLists().keyboardFiles[k + 1];
    return entry.empty() ? std::string(EmptyRecentEntry) : entry;
}

bool recentCaptionIsEmpty(const std::string& caption)
{
    // The empty string and the plain "空白" also count as empty, as well as EmptyRecentEntry.
    return caption.empty() || caption == EmptyRecentEntry || caption == "空白";
}

}  // namespace sonorel
