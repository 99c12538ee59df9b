/*
 * Builds the table of file-writing routes: each entry names a route, gives the path it writes and
 * runs the write, returning success and filling `why` with the failure reason. Some entries add a
 * FileKind and extra flags. The table, the page picture and the port list are function-local
 * statics, built on first use and shared by every caller. expectNoEnglishReason checks a reason
 * text against four English system error phrases, so that reasons can be checked for them.
 */
#include "write_routes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>

#include "app/autosave.h"
#include "app/instance_lock.h"
#include "app/recent_files.h"
#include "app/settings_file.h"
#include "instruments/keyboard_files.h"
#include "instruments/piano_file.h"
#include "midiin/midi_port_ini.h"
#include "model/score_file.h"
#include "model/score_header.h"
#include "platform/file_places.h"
#include "playback/midi_export.h"
#include "render/page_outputs.h"
#include "render/page_pictures.h"
#include "support/test_env.h"

namespace sonorel::test {
namespace {

const QImage& pagePicture()
{
    // Built once: a 120×90 white RGB32 image shared by the GIF, BMP and PDF routes.
    static const QImage picture = [] {
        QImage image(120, 90, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }();
    return picture;
}

const std::vector<std::string>& midiPorts()
{
    // Two port names, one of them non-ASCII, for the MIDI input choice route.
    static const std::vector<std::string> ports = {"第一个输入端口", "second port"};
    return ports;
}

}  // namespace

void expectNoEnglishReason(const std::string& text)
{
    // Each phrase is searched for on its own, and a failure prints the whole text.
    for (const char* english : {"Unknown error", "No space", "File too large", "Permission denied"})
        EXPECT_EQ(text.find(english), std::string::npos) << text;
}

const std::vector<WriteRoute>& writeRoutes()
{
    static const std::vector<WriteRoute> routes = {
        {"Score", [] { return homePath() + "/乐曲.mjp"; },
         [](std::string& why) {
             scoreHeader().scoreTitle = "乐曲";  // no offer to take the file name as the title
             // The path is the same one the route's path function returns, so the file written can
             // be found again.
             const ScoreFileResult r = SaveScoreFile(homePath() + "/乐曲.mjp");
             why = r.reason;
             return r.ok;
         }},
        {"Autosave", [] { return autosavePath(); },
         [](std::string& why) {
             const ScoreFileResult r = WriteAutosave();
             why = r.reason;
             return r.ok;
         },
         FileKind::usersFile, true, true, true},
        {"Settings", [] { return userDataFile(SettingsFileName); }, [](std::string& why) { return Saveini(&why); },
         FileKind::programsFile, false, true},
        {"RecentScores", [] { return userDataFile(RecentFilesFileName); },
         [](std::string& why) {
             static int n = 0;  // each write puts another score at the top
             return Savefilechange(homePath() + "/乐曲" + std::to_string(++n) + ".mjp", &why);
         },
         FileKind::programsFile, false, true},
        {"MidiExport", [] { return homePath() + "/乐曲.mid"; },
         [](std::string& why) {
             const MidiExportResult r = WriteMidiFile(homePath() + "/乐曲.mid");
             why = r.reason;
             return r.ok;
         }},
        {"GifPicture", [] { return homePath() + "/乐曲1.gif"; },
         [](std::string& why) {
             return WritePagePicture(pagePicture(), homePath() + "/乐曲1.gif", PictureFormat::Gif, &why);
         }},
        {"BmpPicture", [] { return homePath() + "/乐曲1.bmp"; },
         [](std::string& why) {
             return WritePagePicture(pagePicture(), homePath() + "/乐曲1.bmp", PictureFormat::Bmp, &why);
         }},
        {"PdfFile", [] { return homePath() + "/乐曲.pdf"; },
         [](std::string& why) {
             // Prints the page picture to a high-resolution PDF printer aimed at the route's path;
             // PrintPicture's error text becomes the reason.
             QPrinter printer(QPrinter::HighResolution);
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(QString::fromStdString(homePath() + "/乐曲.pdf"));
             QString error;
             const bool printed = PrintPicture(printer, pagePicture(), &error);
             why = error.toStdString();
             return printed;
         }},
        {"KeyboardRecording", [] { return homePath() + "/演奏.pan"; },
         [](std::string& why) { return SAVEPIANO(homePath() + "/演奏.pan", &why); }},
        {"KeyboardSettings", [] { return userDataFile(KeyboardSettingsFileName); },
         [](std::string& why) { return saveinidzq(&why); }, FileKind::programsFile, false, true},
        {"KeyLayout", [] { return userDataFile("zdy3"); }, [](std::string& why) { return SaveKeyLayout(3, &why); },
         FileKind::programsFile, false, true},
        {"KeyboardRecentFiles", [] { return userDataFile(KeyboardRecentFileName); },
         [](std::string& why) {
             // This counter is separate from the recent-scores one, so the names run 演奏1.pan,
             // 演奏2.pan and so on on each call.
             static int n = 0;
             return savefilechange2(homePath() + "/演奏" + std::to_string(++n) + ".pan", &why);
         },
         FileKind::programsFile, false, true},
        {"MidiInputChoice", [] { return userDataFile(MidiPortIniName); },
         [](std::string& why) { return SaveMidiIni(0, midiPorts(), &why); }, FileKind::programsFile, false, true},
    };
    // Returns the same static table on every call.
    return routes;
}

}  // namespace sonorel::test
