// The keyboard's settings file, layouts and recent list in the user data
// folder: exact bytes, range checks, partial files, the shipped layouts.

#include <fstream>
#include <set>

#include "keyboard_fixture.h"

#include "instruments/keyboard_files.h"
#include "instruments/keyboard_keys.h"
#include "model/keyboard_defaults.h"
#include "model/recent_lists.h"
#include "model/settings.h"
#include "platform/file_places.h"
#include "support/test_env.h"

namespace sonorel::test {
namespace {

// Reads the file in binary so CRLF endings compare exactly; a missing file gives an empty string.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeUserFile(const std::string& name, const std::string& bytes)
{
    ASSERT_TRUE(writeFileAtomically(userDataFile(name), bytes));
}

struct KeyboardFiles : ::testing::Test {
    // Each test starts from a fresh keyboard model.
    void SetUp() override { startKeyboardModel(); }
};

TEST_F(KeyboardFiles, TheDefaultSettingsFileIsOneLineOfSixteenValues)
{
    ASSERT_TRUE(saveinidzq());
    // Sixteen fields ending in CRLF. In the order the reading test checks them: ten velocities,
    // the window colour, a flag, tempo 72, the quoted picture path, the sound mode and pan 64.
    EXPECT_EQ(readAll(userDataFile("dzqj.ini")), "127,127,107,127,117,107,127,107,117,97,12632256,0,72,\"\",0,64\r\n");
}

TEST_F(KeyboardFiles, ReadingTakesEveryValueInItsRange)
{
    SettingsArray& s = settings();
    writeUserFile("dzqj.ini", "100,101,102,103,104,105,106,107,108,109,255,1,120,\"/nonexistent.bmp\",1,30\r\n");
    // Each field lands in its own place; the path names no readable picture, so the picture path
    // is left empty.
    loadinidzq();
    EXPECT_EQ(s[889], 100);
    EXPECT_EQ(s[904], 109);
    EXPECT_EQ(keyboardWindowValues().windowColour, 255);
    EXPECT_EQ(s[S::velocityIgnoresBeat], 1);
    EXPECT_EQ(s[S::keyboardTempo], 120);
    EXPECT_EQ(keyboardWindowValues().picturePath, "");  // not a picture file: not used
    EXPECT_EQ(s[S::keyboardSoundMode], 1);
    EXPECT_EQ(s[S::keyboardPan], 30);
}

TEST_F(KeyboardFiles, AShortOrBadFileKeepsTheValuesItDoesNotGive)
{
    struct Case {
        const char* bytes;
        int taken;
    };
    const Case cases[] = {
        {"1,2,3,4,5,6,7,8,9,10", 10},                       // only the velocities
        {"1,2,3,4,5,6,7,8,9,10,12632256,0,900,\"\",0,64", 12},      // tempo out of range
        {"1,2,3,4,5,6,7,8,9,10,12632256,0,72,\"\",2,64", 14},       // sound mode 2
        {"1,2,3,200,5", 3},                                  // velocity 200
        {"", 0},
    };
    // ApplyKeyboardSettings stops at the first field that is missing or out of range and returns
    // how many it took. "1,2,3,200,5" takes three, and with tempo 900 the valid fields after it
    // are not taken either.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Defaults are restored each case so every case starts from the same values.
        SetKeyboardDefaults();
        EXPECT_EQ(ApplyKeyboardSettings(c.bytes), c.taken);
        EXPECT_EQ(settings()[S::keyboardTempo], 72);
        EXPECT_EQ(settings()[S::keyboardSoundMode], 0);
        EXPECT_EQ(keyboardWindowValues().windowColour, 12632256);
    }
}

TEST_F(KeyboardFiles, TheShippedLayoutsPlayLetterRowsAndAUserFileWins)
{
    SettingsArray& s = settings();
    // A shipped layout loads and reports 51 codes read.
    ASSERT_EQ(LoadKeyLayout(1), 51);
    // Layout 1: Z is C3, comma C4, Q F4, the digit 2 F#4.
    struct Case {
        int code, note;
    };
    for (Case c : {Case{'Z', 48}, Case{188, 60}, Case{'Q', 65}, Case{'2', 66}, Case{'S', 49}, Case{221, 84}}) {
        s[S::lastKeyCode] = static_cast<float>(c.code);
        dokey();
        // KeyboardNote plus 24 gives the note number; Z maps to 48.
        EXPECT_EQ(KeyboardNote() + 24, c.note) << c.code;
    }
    ASSERT_EQ(LoadKeyLayout(2), 51);
    s[S::lastKeyCode] = 'A';
    dokey();
    EXPECT_EQ(KeyboardNote() + 24, 60);
    // Every shipped layout gives each code to one key only.
    for (int n : {1, 2}) {
        LoadKeyLayout(n);
        std::set<int> codes;
        for (int i = 0; i < KeyboardKeyCount; ++i)
            if (int code = static_cast<int>(s[S::keyCodes + i])) {
                EXPECT_TRUE(codes.insert(code).second) << "layout " << n << " code " << code;
            }
    }
    // A user file zdy1 takes the place of shipped layout 1; only its two lines load, and the other
    // codes keep their current values.
    writeUserFile("zdy1", "65\r\n66\r\n");
    EXPECT_EQ(LoadKeyLayout(1), 2);
    EXPECT_EQ(s[S::keyCodes + 0], 65);
    EXPECT_EQ(s[S::keyCodes + 2], 0);  // the rest as before (layout 2 had no code there)
}

TEST_F(KeyboardFiles, AMissingOrBadLayoutKeepsTheCodes)
{
    SettingsArray& s = settings();
    LoadKeyLayout(1);
    const float before = s[S::keyCodes + 10];
    // Layout 3 has neither a user nor a shipped file, so loading returns -1 and changes nothing.
    EXPECT_EQ(LoadKeyLayout(3), -1);
    EXPECT_EQ(s[S::keyCodes + 10], before);
    writeUserFile("zdy4", "1\r\n2\r\n300\r\n4\r\n");
    // The load stops at the out-of-range 300 and reports the two codes before it.
    EXPECT_EQ(LoadKeyLayout(4), 2);
    EXPECT_EQ(s[S::keyCodes + 2], 0);
}

TEST_F(KeyboardFiles, SavedLayoutsReadBack)
{
    SettingsArray& s = settings();
    // Codes 0, 5, 10 and so on, so key 50 gets 250.
    for (int i = 0; i < KeyboardKeyCount; ++i)
        s[S::keyCodes + i] = static_cast<float>(i * 5);
    ASSERT_TRUE(SaveKeyLayout(3));
    for (int i = 0; i < KeyboardKeyCount; ++i)
        s[S::keyCodes + i] = 0;
    EXPECT_EQ(LoadKeyLayout(3), 51);
    EXPECT_EQ(s[S::keyCodes + 50], 250);
    // The saved file holds one code per CRLF-ended line.
    EXPECT_EQ(readAll(userDataFile("zdy3")).substr(0, 9), "0\r\n5\r\n10\r");
}

TEST_F(KeyboardFiles, TheRecentListShiftsAndKeepsSixPlaces)
{
    for (const char* p : {"/a.pan", "/b.pan", "/c.pan", "/d.pan", "/e.pan"})
        savefilechange2(p);
    // Opening the third entry: it leaves place 3 and lands on top.
    savefilechange2("/c.pan");
    std::vector<std::string> shown;
    for (int k = 0; k < 5; ++k)
        shown.push_back(keyboardRecentCaption(k));
    EXPECT_EQ(shown, (std::vector<std::string>{"/c.pan", "/e.pan", "/d.pan", "/b.pan", "/a.pan"}));
    EXPECT_EQ(readAll(userDataFile("savefil2j.ini")),
              "\"/c.pan\"\r\n\"/e.pan\"\r\n\"/d.pan\"\r\n\"/b.pan\"\r\n\"/a.pan\"\r\n");
    // A longer file fills six places at most.
    writeUserFile("savefil2j.ini", "\"1\"\r\n\"2\"\r\n\"3\"\r\n\"4\"\r\n\"5\"\r\n\"6\"\r\n\"7\"\r\n");
    // Seven lines are offered; index 6 holds the sixth line.
    loadfilelistdzq();
    EXPECT_EQ(recentLists().keyboardFiles[6], "6");
    // The placeholder caption counts as empty whether or not a blank sits between its two
    // characters.
    EXPECT_TRUE(recentCaptionIsEmpty("空白"));
    EXPECT_TRUE(recentCaptionIsEmpty("空 白"));
    EXPECT_FALSE(recentCaptionIsEmpty("/x.pan"));
}

}  // namespace
}  // namespace sonorel::test
