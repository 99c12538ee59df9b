/*
 * Tests that the message table is empty until SetMessageTexts fills it. They also check that every
 * listed text then has content and joins its lines with carriage returns only, and that no text
 * names Windows-only items. Finally they cover the line shapes of two multi-line questions, the
 * title fallback for message boxes, and where MsgFontMissingFor puts the font name.
 */
#include "uitext/messages.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

namespace sonorel {
namespace {

using namespace Qt::StringLiterals;

// Every text of the table, with its name for failure messages.
std::vector<std::pair<const char*, QString>> allTexts()
{
    const MessageTexts& m = messages();
    // MsgFontMissingFor is a function rather than a field, so it enters the list with a sample
    // font name.
    std::vector<std::pair<const char*, QString>> all = {
        {"MsgNoPrinterDriver", m.MsgNoPrinterDriver},
        {"MsgSlurTieAdvice", m.MsgSlurTieAdvice},
        {"MsgAccidentalNoNote", m.MsgAccidentalNoNote},
        {"MsgDotPlacement", m.MsgDotPlacement},
        {"MsgLargeFonts", m.MsgLargeFonts},
        {"MsgCannotCloseNow", m.MsgCannotCloseNow},
        {"MsgUniversalPrint", m.MsgUniversalPrint},
        {"MsgNoHelp", m.MsgNoHelp},
        {"MsgRestartForMidiIn", m.MsgRestartForMidiIn},
        {"MsgNotInRootFolder", m.MsgNotInRootFolder},
        {"MsgFirstRun", m.MsgFirstRun},
        {"MsgPathHasSpaces", m.MsgPathHasSpaces},
        {"MsgFontMissingFor", MsgFontMissingFor(u"宋体"_s)},
        {"MsgNoMidiInDevice", m.MsgNoMidiInDevice},
        {"MsgSystemInfoInvalid", m.MsgSystemInfoInvalid},
        {"MsgContinue", m.MsgContinue},
        {"EditionCaption", m.EditionCaption},
        {"MsgRecovered", m.MsgRecovered},
        {"MsgSetupDone", m.MsgSetupDone},
        {"AppTitle", m.AppTitle},
        {"TextNormalInstrument", m.TextNormalInstrument},
        {"TextPercussion", m.TextPercussion},
        {"TextPlayingStyle", m.TextPlayingStyle},
        {"MsgFileExists", m.MsgFileExists},
        {"TitleStoreFile", m.TitleStoreFile},
        {"MsgVoiceCountChange", m.MsgVoiceCountChange},
        {"TitleWarning", m.TitleWarning},
        {"MsgSaveChanges[0]", m.MsgSaveChanges[0]},
        {"MsgSaveChanges[1]", m.MsgSaveChanges[1]},
        {"MsgSecondInstance", m.MsgSecondInstance},
        {"TextSpeed", m.TextSpeed},
        {"TextMetre", m.TextMetre},
        {"TextTotal", m.TextTotal},
        {"TextVoices", m.TextVoices},
        {"TextOrdinal", m.TextOrdinal},
        {"TextLine", m.TextLine},
        {"TitleOpenOld", m.TitleOpenOld},
        {"TitleOpenPicture", m.TitleOpenPicture},
        {"TitleConvertMidi", m.TitleConvertMidi},
        {"TitleSaveNew", m.TitleSaveNew},
        {"MsgSaveFailed", m.MsgSaveFailed},
        {"TextPage", m.TextPage},
        {"TextLyricistPrefix", m.TextLyricistPrefix},
        {"TextComposerPrefix", m.TextComposerPrefix},
    };
    return all;
}

TEST(MessageTexts, AreEmptyUntilSetAndThenEveryOneHasText)
{
    // These fields are empty before SetMessageTexts runs.
    EXPECT_TRUE(messages().MsgSaveFailed.isEmpty());
    EXPECT_TRUE(messages().AppTitle.isEmpty());

    SetMessageTexts();
    for (const auto& [name, text] : allTexts()) {
        EXPECT_FALSE(text.isEmpty()) << name;
        EXPECT_FALSE(text.contains(u'\n')) << name;  // lines join with CR alone
    }
    // TextTitleDefault is not in allTexts and stays empty even after the texts are set.
    EXPECT_TRUE(messages().TextTitleDefault.isEmpty());
}

TEST(MessageTexts, NameNoWindowsOnlyMenusOrProducts)
{
    SetMessageTexts();
    for (const auto& [name, text] : allTexts())
        for (const QString& windowsOnly : {u"控制面板"_s, u"office"_s, u"ＸＰ"_s, u"MPU-401"_s,
                                           u"只读属性"_s, u"安装目录下的setup.tmp"_s})
            EXPECT_FALSE(text.contains(windowsOnly, Qt::CaseInsensitive))
                << name << " names " << windowsOnly.toStdString();
}

TEST(MessageTexts, VoiceCountQuestionHasFourLinesJoinedByCarriageReturns)
{
    SetMessageTexts();
    // QChar(13) is a carriage return, so four pieces mean exactly three separators.
    const QStringList lines = messages().MsgVoiceCountChange.split(QChar(13));
    ASSERT_EQ(lines.size(), 4);
    for (const QString& line : lines)
        EXPECT_FALSE(line.isEmpty());
    EXPECT_TRUE(lines[0].endsWith(u' '));
}

TEST(MessageTexts, SecondInstanceQuestionHasFiveLinesAndAnEmptyOneBeforeTheFourth)
{
    SetMessageTexts();
    const QStringList lines = messages().MsgSecondInstance.split(QChar(13));
    // Splitting gives six pieces: five lines of text and an empty piece at index 3.
    ASSERT_EQ(lines.size(), 6);
    for (int i = 0; i < lines.size(); ++i) {
        if (i == 3) {
            EXPECT_TRUE(lines[i].isEmpty());
            continue;
        }
        EXPECT_TRUE(lines[i].startsWith(u' ')) << i;
        // Each non-empty line starts with exactly one space, never with two.
        EXPECT_FALSE(lines[i].startsWith(u"  ")) << i;
    }
    // The last line keeps its trailing blanks exactly as given.
    EXPECT_TRUE(lines[5].endsWith(u"。    "_s));
}

TEST(MessageTexts, MessageBoxWithoutItsOwnTitleShowsTheApplicationTitle)
{
    SetMessageTexts();
    // Calling with no argument and calling with an empty string both fall back to the application
    // title; a given title is passed through unchanged.
    EXPECT_EQ(messageBoxTitle(), u"Sonorel"_s);
    EXPECT_EQ(messageBoxTitle(QString()), u"Sonorel"_s);
    EXPECT_EQ(messageBoxTitle(messages().TitleWarning), messages().TitleWarning);
    EXPECT_EQ(messages().EditionCaption, messages().AppTitle);
}

TEST(MessageTexts, FontMissingNamesTheFontBetweenItsTwoPieces)
{
    // With an empty name the text is just the head followed directly by the tail.
    const QString unnamed = MsgFontMissingFor(QString());
    const QString head = u"无法找到字体"_s;
    ASSERT_TRUE(unnamed.startsWith(head));
    for (const QString& font : {u"楷体_GB2312"_s, u"Times New Roman"_s}) {
        const QString named = MsgFontMissingFor(font);
        // The tail is the unnamed text after the head. For "Times New Roman" the expected text is
        // head, then the font name, then that tail.
        EXPECT_EQ(named, head + font + unnamed.mid(head.size())) << font.toStdString();
    }
}

}  // namespace
}  // namespace sonorel
