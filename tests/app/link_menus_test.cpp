// The items that lead out of the program, on the real main window: the web
// items and the 切换 menu by links.ini, the page handed to the opener, the
// manual on F1, the two ways of MIDI-keyboard input, and the hand-over to
// the jukebox.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QTextBrowser>
#include <QUrl>
#include <cstdio>

#include "app/help_window.h"
#include "app/link_menus.h"
#include "app/main_window.h"
#include "app_fixture.h"
#include "model/jukebox_hooks.h"
#include "model/link_settings.h"
#include "model/live_entry_state.h"
#include "model/online_tips.h"
#include "model/option_defaults.h"
#include "model/score_header.h"
#include "model/web_links.h"
#include "platform/current_midi_out.h"
#include "platform/message_box.h"
#include "platform/recording_midi_out.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

// Looks up a menu action by its item name; for a QAction, isVisible reflects setVisible, not
// whether a menu is open.
bool shown(MainWindow& w, const char* item)
{
    return w.menuItem(item)->isVisible();
}
bool enabled(MainWindow& w, const char* item)
{
    return w.menuItem(item)->isEnabled();
}

// With nothing in links.ini and no fetched tips, the three web items stay visible but greyed, and
// every switch-menu item is hidden.
TEST(LinkMenus, NothingSetShowsThreeDisabledWebItemsAndNoSwitchMenu)
{
    test::startModel();
    MainWindow w;
    for (const char* item : {"fwzyy", "xzyq", "sczp"}) {
        EXPECT_TRUE(shown(w, item)) << item;
        EXPECT_FALSE(enabled(w, item)) << item;
    }
    for (const char* item : {"fwzy", "yyjlts", "yyjlt", "cxzlt", "xzxb", "qxhr"})
        EXPECT_FALSE(shown(w, item)) << item;
}

// Builds 39 semicolon-ended entries, tip0; to tip35; then xxy36; to xxy38;, so the entries 36 to
// 38 carry a y, and the test expects no menu to change.
TEST(LinkMenus, AFetchedListWithYInEntries36To38ChangesNoMenu)
{
    test::startModel();
    FillTips();
    std::string list;
    for (int i = 0; i < 39; ++i)
        list += (i >= 36 ? "xxy" : "tip") + std::to_string(i) + ";";
    ApplyOnlineTips(list);
    MainWindow w;
    for (const char* item : {"fwzy", "yyjlts", "yyjlt", "cxzlt", "xzxb", "qxhr"})
        EXPECT_FALSE(shown(w, item)) << item;
    EXPECT_FALSE(enabled(w, "xzyq"));
}

TEST(LinkMenus, ConfiguredSitesAndProgramsShowTheirItemsAndOpenTheirPages)
{
    test::startModel();
    // A site address and a program line: the site shows yyjlts and enables the web items, and the
    // program line shows qxhr and wytq.
    linkSettings() = ParseLinkSettings("\"site\",\"https://example.org/s/\"\n\"piano\",\"/bin/true\"\n");
    std::vector<std::string> opened;
    bool browserWorks = true;
    // Every address goes to this recorder instead of a browser; its return value decides whether
    // opening succeeded.
    linkServices().openUrl = [&](const QUrl& url) {
        opened.push_back(url.toString().toStdString());
        return browserWorks;
    };
    MainWindow w;
    EXPECT_TRUE(shown(w, "yyjlts") && enabled(w, "yyjlts"));
    EXPECT_FALSE(shown(w, "fwzy"));
    EXPECT_TRUE(shown(w, "qxhr"));
    EXPECT_TRUE(shown(w, "wytq"));
    EXPECT_FALSE(shown(w, "wxpzq"));
    w.runMenuItem("yyjlts");
    w.runMenuItem("fwzyy");
    // The chat item appends chat.htm to the site address; fwzyy opens the address itself.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/s/chat.htm", "https://example.org/s/"}));
    // No browser: the message names the address and the setting.
    browserWorks = false;
    MessageBoxAnswerer& boxes = answerMessageBoxes();
    w.runMenuItem("sczp");
    ASSERT_EQ(boxes.asked.size(), 1u);
    // With the opener failing, one message box appears, naming the full upload.htm address and
    // links.ini.
    EXPECT_NE(boxes.asked[0].text.find("https://example.org/s/upload.htm"), std::string::npos);
    EXPECT_NE(boxes.asked[0].text.find("links.ini"), std::string::npos);
}

TEST(LinkMenus, F1ShowsTheManualAndAMissingManualSaysSo)
{
    test::startModel();
    MainWindow w;
    QAction* help = w.menuItem("ZQXTBZ");
    EXPECT_EQ(help->shortcut().toString(), "F1");
    w.runMenuItem("ZQXTBZ");
    HelpWindow* manual = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* h = dynamic_cast<HelpWindow*>(top); h && h->isVisible())
            manual = h;
    ASSERT_NE(manual, nullptr);
    EXPECT_TRUE(manual->browser()->isReadOnly());
    EXPECT_NE(manual->browser()->toPlainText().indexOf("links.ini"), -1) << "the manual says how to set addresses";
    manual->close();

    // With the manual gone: MsgNoHelp.
    const std::string path = HelpManualPath();
    const std::string moved = path + ".away";
    ASSERT_EQ(std::rename(path.c_str(), moved.c_str()), 0);
    MessageBoxAnswerer& boxes = answerMessageBoxes();
    w.runMenuItem("ZQXTBZ");
    // The manual is put back before the assertions, so a failing ASSERT does not leave it missing
    // for later tests.
    std::rename(moved.c_str(), path.c_str());
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, messages().MsgNoHelp.toStdString());
}

TEST(LinkMenus, StepInputItemsSetTheModeAndTheirCheckMarks)
{
    test::startModel();
    MainWindow w;
    // qssr is checked from the start; running either input item checks it and unchecks the other,
    // as the step input mode switches between 1 and 0.
    EXPECT_TRUE(w.menuItem("qssr")->isChecked());
    w.runMenuItem("dbsr");
    EXPECT_EQ(liveEntryState().StepInputMode, 1);
    EXPECT_TRUE(w.menuItem("dbsr")->isChecked());
    EXPECT_FALSE(w.menuItem("qssr")->isChecked());
    w.runMenuItem("qssr");
    EXPECT_EQ(liveEntryState().StepInputMode, 0);
    EXPECT_TRUE(w.menuItem("qssr")->isChecked());
    EXPECT_FALSE(w.menuItem("dbsr")->isChecked());
    MessageBoxAnswerer& boxes = answerMessageBoxes();
    w.runMenuItem("xzMIDIsc");
    ASSERT_EQ(boxes.asked.size(), 1u);
    // This item sets no mode; it shows the MIDI output hint once.
    EXPECT_EQ(boxes.asked[0].text, MidiOutputHint);
}

TEST(LinkMenus, TheJukeboxTakesOverTheWindowAndGivesItBack)
{
    test::startModel();
    RecordingMidiOut& out = useRecordingMidiOut();
    MainWindow w;
    w.show();
    w.setTimerRunning(true);
    std::function<void()> closeJukebox;
    bool timerWhileOpen = true, shownWhileOpen = true;
    // The hook stands in for the jukebox window: it records the state of the main window at
    // hand-over and keeps the callback that reports the jukebox closed.
    jukeboxHooks().showJukebox = [&](std::function<void()> closed) {
        closeJukebox = std::move(closed);
        timerWhileOpen = w.timerRunning();
        shownWhileOpen = w.isVisible();
    };
    w.runMenuItem("m31");
    EXPECT_FALSE(timerWhileOpen);
    EXPECT_FALSE(shownWhileOpen);
    EXPECT_TRUE(out.isOpen()) << "the jukebox plays on the same output";
    // The output stays open for the jukebox, and the recorded messages are non-empty, from
    // silencing the notes.
    EXPECT_FALSE(out.packed().empty()) << "every note was silenced";
    ASSERT_TRUE(closeJukebox);
    // Calling the close callback must restart the timer and show the main window again.
    closeJukebox();
    EXPECT_TRUE(w.timerRunning());
    EXPECT_TRUE(w.isVisible());
}

TEST(LinkMenus, CancellingTheBackgroundPictureEmptiesTheStoredPath)
{
    test::startModel();
    MainWindow w;
    scoreHeader().backgroundPicture = "/some/old/picture.png";
    programOptions().backgroundPicture = "/some/old/picture.png";
    // Rejects the dialog that m32 opens, as a user cancelling it would; both stored picture paths
    // must then be empty.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    w.runMenuItem("m32");
    EXPECT_TRUE(scoreHeader().backgroundPicture.empty());
    EXPECT_TRUE(programOptions().backgroundPicture.empty());
}

}  // namespace
}  // namespace sonorel
