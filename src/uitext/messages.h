#pragma once
// The texts of message boxes, file dialogs, status panels and a few dialog
// fields: one process-wide table, filled once at start-up by SetMessageTexts()
// and only read afterwards.
//
//   QMessageBox::warning(parent, messageBoxTitle(), messages().MsgSaveFailed);
//
// A text of more than one line joins its lines with a single carriage return
// (character 13), never with a line feed.

#include <QString>
#include <array>

namespace sonorel {

struct MessageTexts {
    QString MsgNoPrinterDriver;
    QString MsgSlurTieAdvice;
    QString MsgAccidentalNoNote;
    QString MsgDotPlacement;
    QString MsgLargeFonts;
    QString MsgCannotCloseNow;
    QString MsgUniversalPrint;
    QString MsgNoHelp;
    QString MsgRestartForMidiIn;
    QString MsgNotInRootFolder;
    QString MsgFirstRun;
    QString MsgPathHasSpaces;
    // The missing-font message names the font: see MsgFontMissingFor().
    QString MsgNoMidiInDevice;
    QString MsgSystemInfoInvalid;
    QString MsgContinue;
    QString EditionCaption;  // the title of the MsgContinue question
    QString MsgRecovered;
    QString MsgSetupDone;
    QString AppTitle;  // the application title and the main window's base caption
    QString TextNormalInstrument;
    QString TextPercussion;
    QString TextPlayingStyle;
    QString MsgFileExists;
    QString TitleStoreFile;       // the title of the MsgFileExists question
    QString MsgVoiceCountChange;  // four lines
    QString TitleWarning;         // the title of the MsgVoiceCountChange question
    std::array<QString, 2> MsgSaveChanges;  // [0] the question, [1] its title
    QString MsgSecondInstance;  // five lines, an empty line before the fourth
    QString TextSpeed;
    QString TextMetre;
    QString TextTotal;
    QString TextVoices;
    QString TextOrdinal;
    QString TextLine;
    QString TitleOpenOld;
    QString TitleOpenPicture;
    QString TitleConvertMidi;
    QString TitleSaveNew;
    QString MsgSaveFailed;
    QString TextPage;
    QString TextLyricistPrefix;
    QString TextComposerPrefix;
    QString TextTitleDefault;  // empty by design: the credits dialog starts with no title
};

// The table. Every text is empty until SetMessageTexts() has run.
const MessageTexts& messages();

// Fills the table. Start-up calls it first, before any window exists.
void SetMessageTexts();

// The message shown when the font `fontName` is not installed.
QString MsgFontMissingFor(const QString& fontName);

// The title bar text of a message box: its own title, or the application
// title when it has none.
QString messageBoxTitle(const QString& ownTitle = {});

}  // namespace sonorel
