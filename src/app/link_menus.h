#pragma once
// The menu items that lead out of the program: the web items (shown and
// enabled by the addresses of links.ini), the 切换 menu with the two
// companion programs (shown when one is configured), the MIDI-output hint
// and the two ways of MIDI-keyboard input.

#include <functional>
#include <string>

class QAction;
class QUrl;

namespace sonorel {

class MainWindow;

struct LinkServices {
    // Opens an address in the default browser (QDesktopServices::openUrl
    // when empty); false when nothing opened it.
    std::function<bool(const QUrl& url)> openUrl;
};
LinkServices& linkServices();

// The text of the MIDI-output item's box.
inline constexpr const char* MidiOutputHint =
    "本程序默认使用内置的软件合成器发声；要改用外部 MIDI 设备，请在用户数据目录的 midiout.ini 中写入它的端口名称。";

// Sets the shown and enabled states of the web items and the 切换 menu
// from linkSettings().
void ApplyLinkMenus(const std::function<QAction*(const std::string&)>& item);

// Runs the items above; false for any other item.
bool RunLinkItem(const std::string& name, MainWindow& window);

// Opens a web item's page; false (after saying why) when it has no address
// or nothing opened it.
bool OpenWebItem(const std::string& item, MainWindow& window);

// The companion programs: "wxpzq" (staff) closes the MIDI output and the
// MIDI-keyboard input first; "wytq" (piano) leaves them open.
void StartCompanionProgram(const std::string& item, MainWindow& window);

}  // namespace sonorel
