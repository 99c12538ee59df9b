// "MidiPort.ini": its exact bytes, reading it back, and the files that must
// leave the stored choice alone.

#include <gtest/gtest.h>

#include <fstream>

#include "midiin/midi_port_ini.h"
#include "platform/file_places.h"

namespace sonorel {
namespace {

void writeIni(const std::string& bytes)
{
    std::ofstream(userDataFile(MidiPortIniName), std::ios::binary) << bytes;
}

TEST(MidiPortIni, GoldenBytesAndReadBack)
{
    const std::vector<std::string> ports = {"Midi Through:Midi Through Port-0 14:0", "键盘 \"USB\" 24:0"};
    ASSERT_TRUE(SaveMidiIni(0, ports));
    EXPECT_EQ(*readRegularFile(userDataFile(MidiPortIniName), SettingsFileSizeCap), "0,\"Midi Through:Midi Through Port-0 14:0\"\r\n");
    auto r = LoadMidiIni();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->index, 0);
    EXPECT_EQ(r->name, ports[0]);

    // A quote in a name is stored as a full-width quote; the name is GB18030 on disk.
    ASSERT_TRUE(SaveMidiIni(1, ports));
    EXPECT_EQ(*readRegularFile(userDataFile(MidiPortIniName), SettingsFileSizeCap),
              "1,\"\xBC\xFC\xC5\xCC \xA3\xA2USB\xA3\xA2 24:0\"\r\n");
    r = LoadMidiIni();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->index, 1);
    EXPECT_EQ(r->name, "键盘 ＂USB＂ 24:0");
}

TEST(MidiPortIni, AnIndexOutsideTheListKeepsTheStoredFile)
{
    ASSERT_TRUE(SaveMidiIni(0, {"A"}));
    EXPECT_FALSE(SaveMidiIni(1, {"A"}));
    EXPECT_FALSE(SaveMidiIni(-1, {"A"}));
    EXPECT_FALSE(SaveMidiIni(0, {}));
    EXPECT_EQ(*readRegularFile(userDataFile(MidiPortIniName), SettingsFileSizeCap), "0,\"A\"\r\n");
}

TEST(MidiPortIni, MissingEmptyAndGarbledFilesReadAsNothing)
{
    EXPECT_FALSE(LoadMidiIni()) << "missing";
    const char* bad[] = {"", "\r\n", "0", "0,", "0,\"", "0,\"\"\r\n", "x,\"A\"\r\n", "0 \"A\"\r\n",
                         "0,\"A\"junk\r\n", "0,\"A\r\nB\"\r\n", "99999999999999999999,\"A\"\r\n",
                         "0,\"\xFF\xFF\"\r\n"};
    for (const char* b : bad) {
        writeIni(b);
        EXPECT_FALSE(LoadMidiIni()) << b;
    }
    // An index out of any list's range is read; whoever uses it checks it.
    writeIni("300,\"A\"\r\n");
    auto r = LoadMidiIni();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->index, 300);
    writeIni(" 2 , \"B\"");
    r = LoadMidiIni();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->index, 2);
    EXPECT_EQ(r->name, "B");
}

}  // namespace
}  // namespace sonorel
