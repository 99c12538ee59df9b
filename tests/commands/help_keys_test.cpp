// The help's table of computer keys says what the program's own shortcut
// table does: every key it lists runs the button whose tool tip (or release
// command) the row names, and every key of the table is in the help.

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

#include <set>

#include "commands/live_entry_keys.h"
#include "model/tool_bar_keys.h"
#include "platform/key_codes.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

QString HelpText()
{
    QFile file(QString::fromStdString(test::dataPath("../../data/help/index.html")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The code of a key written in the help: a letter, a digit or a
// punctuation key of a US layout, whose Qt key is its upper-case character.
int CodeOfKeyText(const QString& text)
{
    if (text.size() != 1)
        return 0;
    return KeyCodeForQtKey(static_cast<int>(text.at(0).toUpper().unicode()));
}

// A button's tool tip without the shortcut it names in brackets.
std::string ToolTipOf(const std::string& key)
{
    for (const ToolBarKeys& bar : toolBarKeys())
        for (const ToolKeyDef& button : bar.buttons)
            if (button.key == key)
                return button.toolTip.substr(0, button.toolTip.find("(快捷键"));
    return {};
}

TEST(HelpKeys, TheNumberedKeyTableMatchesTheShortcuts)
{
    const QString help = HelpText();
    ASSERT_FALSE(help.isEmpty());
    const qsizetype start = help.indexOf(QStringLiteral("<table id=\"numbered-keys\">"));
    const qsizetype end = help.indexOf(QStringLiteral("</table>"), start);
    ASSERT_GE(start, 0);
    ASSERT_GT(end, start);
    const QString table = help.mid(start, end - start);

    static const QRegularExpression row(QStringLiteral("<tr><td>(.*?)</td><td>(.*?)</td></tr>"));
    static const QRegularExpression kbd(QStringLiteral("<kbd>(.*?)</kbd>"));
    std::set<int> listed;
    for (auto rows = row.globalMatch(table); rows.hasNext();) {
        const QRegularExpressionMatch r = rows.next();
        const std::string says = r.captured(2).toStdString();
        for (auto keys = kbd.globalMatch(r.captured(1)); keys.hasNext();) {
            const QString text = keys.next().captured(1);
            SCOPED_TRACE(text.toStdString() + ": " + says);
            const int code = CodeOfKeyText(text);
            ASSERT_NE(code, 0);
            listed.insert(code);
            const std::optional<ShortcutKey> shortcut = ShortcutFor(code, false);
            ASSERT_TRUE(shortcut.has_value());
            // A release command is named by itself, a button by its tool tip.
            const std::string name = shortcut->bar < 0 ? shortcut->key : ToolTipOf(shortcut->key);
            ASSERT_FALSE(name.empty());
            EXPECT_NE(says.find(name), std::string::npos);
        }
    }
    // Every letter, digit and punctuation key of the table is explained.
    for (int code = 0; code < 256; ++code) {
        if (ShortcutFor(code, false)) {
            EXPECT_TRUE(listed.contains(code)) << "key code " << code << " is not in the help";
        }
    }
}

}  // namespace
}  // namespace sonorel
