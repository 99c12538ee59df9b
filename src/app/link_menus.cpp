/*
 * Handles the menu items that lead out of the program: web items, two companion programs, a
 * MIDI-output notice and the choice between two keyboard input modes. ApplyLinkMenus sets the
 * items' states from linkSettings() through a lookup callback. RunLinkItem dispatches a clicked
 * item's name to OpenWebItem, StartCompanionProgram or handling of its own, and returns false for
 * names it does not handle. linkServices() holds an optional URL opener that takes the place of
 * QDesktopServices.
 */
#include "app/link_menus.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QUrl>

#include "app/companion_programs.h"
#include "app/main_window.h"
#include "commands/midi_keyboard_keys.h"
#include "midiin/midi_input_session.h"
#include "model/link_settings.h"
#include "model/live_entry_state.h"
#include "model/process_state.h"
#include "model/settings.h"
#include "model/web_links.h"
#include "platform/current_midi_out.h"
#include "platform/message_box.h"

namespace sonorel {

LinkServices& linkServices()
{
    // There is one instance per process, kept by processState.
    return processState<LinkServices>();
}

void ApplyLinkMenus(const std::function<QAction*(const std::string&)>& item)
{
    const LinkSettings& s = linkSettings();
    for (const WebItem& w : webItems()) {
        // Items that the lookup does not return are skipped.
        if (QAction* a = item(w.item)) {
            const WebItemState state = webItemState(s, w);
            a->setVisible(state.shown);
            a->setEnabled(state.enabled);
        }
    }
    const bool staff = s.staffProgram.configured(), piano = s.pianoProgram.configured();
    // The menu that holds both companion programs is shown while either one of them is configured.
    if (QAction* a = item("qxhr"))
        a->setVisible(staff || piano);
    if (QAction* a = item("wxpzq"))
        a->setVisible(staff);
    if (QAction* a = item("wytq"))
        a->setVisible(piano);
}

bool OpenWebItem(const std::string& name, MainWindow& window)
{
    const WebItem* item = findWebItem(name);
    if (!item)
        return false;
    const WebItemState state = webItemState(linkSettings(), *item);
    // This is the name of the settings key that the messages ask the user to set.
    const std::string setting = item->secondSite ? "site2" : "site";
    if (state.address.empty()) {
        window.showStatus(QString::fromStdString("没有设置网址：请在用户数据目录的 " +
                                                 std::string(LinkSettingsFileName) + " 中设置 \"" + setting + "\"。"));
        return false;
    }
    const QUrl url(QString::fromStdString(state.address));
    // An installed openUrl is used in place of QDesktopServices. In either case, a false result
    // leads to the message box.
    const bool opened = linkServices().openUrl ? linkServices().openUrl(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        messageBox("无法打开网页 " + state.address + "\n请检查是否装有网页浏览器，或在用户数据目录的 " +
                   LinkSettingsFileName + " 中修改 \"" + setting + "\" 一行。");
        return false;
    }
    return true;
}

void StartCompanionProgram(const std::string& item, MainWindow& window)
{
    const bool staff = item == "wxpzq";
    if (staff) {
        // The staff program takes over the MIDI devices; the next play opens the output again.
        midiOut().close();
        // The keyboard input is toggled only while it is on, so the toggle turns it off.
        if (settings().isOne(S::midiKeyboardInput))
            ToggleMidiKeyboardInput();
    }
    const LinkSettings& s = linkSettings();
    CompanionLauncher& launcher = staff ? staffProgramLauncher() : pianoProgramLauncher();
    std::string message;
    const CompanionLauncher::Outcome outcome =
        launcher.start(staff ? s.staffProgram : s.pianoProgram, staff ? "staff" : "piano", message);
    // Only a failed outcome opens a box; the message appears in the status panel in every case.
    if (outcome == CompanionLauncher::Outcome::failed)
        messageBox(message);
    window.showStatus(QString::fromStdString(message));
}

bool RunLinkItem(const std::string& name, MainWindow& window)
{
    if (findWebItem(name)) {
        OpenWebItem(name, window);
    } else if (name == "wxpzq" || name == "wytq") {
        StartCompanionProgram(name, window);
    } else if (name == "xzMIDIsc") {
        messageBox(MidiOutputHint);
    } else if (name == "qssr" || name == "dbsr") {
        // The two items act as a pair: StepInputMode is 1 for "dbsr" and 0 for "qssr", and the two
        // checkmarks are set to match.
        const bool step = name == "dbsr";
        liveEntryState().StepInputMode = step ? 1 : 0;
        if (QAction* a = window.menuItem("qssr"))
            a->setChecked(!step);
        if (QAction* a = window.menuItem("dbsr"))
            a->setChecked(step);
    } else {
        return false;
    }
    return true;
}

}  // namespace sonorel
