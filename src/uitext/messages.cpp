/*
 * Fills and serves the process-wide table of message box, dialog and status-panel texts, and
 * composes the few texts that need a value or a fallback. SetMessageTexts assigns each field of
 * the table that messages() hands out read-only. MsgFontMissingFor and messageBoxTitle build their
 * text anew at each call.
 */
#include "uitext/messages.h"

#include <QStringList>
#include <initializer_list>

#include "model/process_state.h"

namespace sonorel {

using namespace Qt::StringLiterals;

namespace {

// Lines of a message joined by a carriage return alone.
QString lines(std::initializer_list<QString> parts)
{
    // Four parts give three CRs. An empty part leaves two CRs in a row, which shows as a blank
    // line.
    return QStringList(parts).join(QChar(13));
}

}  // namespace

const MessageTexts& messages()
{
    // This is the same object SetMessageTexts writes, handed out read-only.
    return processState<MessageTexts>();
}

void SetMessageTexts()
{
    MessageTexts& m = processState<MessageTexts>();
    m.MsgNoPrinterDriver = u"即使没有打印机,我们也建议您安装一个打印机驱动,否则,程序中可能会出现打印机错误消息!"_s;
    m.MsgSlurTieAdvice = u"系统检测到所连线音符是相同音高，目前的效果为圆滑线，如果想表示音的延长请用延音线（供参考）。延音线连相同音高的音表示音的时值的累加（延长），圆滑线表示音的平滑演奏。取消请按UNDO按钮"_s;
    m.MsgAccidentalNoNote = u"您输入的升降号无法修饰正常的音符，仅作符号使用（可用于产生自己的调号），不产生演奏效果，如果要修饰音符，请微调输入的位置（如鼠标指针直接点击在虚线上），按undo取消。"_s;
    m.MsgDotPlacement = u"附点音符需要放在音符的后面一格,您这样的输入可能导致演奏不正常"_s;
    m.MsgLargeFonts = u"无法正常显示，请在 系统设置—显示—缩放 中设置缩放比例为１００％，再启动本软件。如果仍不正常，请在系统设置的字体设置中，把ＤＰＩ设置调整到９６"_s;
    m.MsgCannotCloseNow = u"现在不能关闭程序"_s;
    m.MsgUniversalPrint = u"请在打印预览中使用万能打印功能，万能打印适合于有背景图的打印，也适合于精密打印不正常的情况，万能打印只打印当前页，打印下一页请按“下一页”按钮后打印。"_s;
    m.MsgNoHelp = u"无法显示帮助目录，该工程没有相关联的帮助。"_s;
    m.MsgRestartForMidiIn = u"选择好MIDI输入设备后，请关闭再打开“MIDI键盘输入”，新选的设备从下一次打开时起使用；如果还是有问题，请检查MIDI键盘是否已连接。"_s;
    m.MsgNotInRootFolder = u"请不要将软件安装在根目录下,这将导致软件运行不正常。"_s;
    m.MsgFirstRun = u"欢迎第一次运行Sonorel软件，运行前，请确保安装后您已经重新启动过电脑,否则程序将严重出错,如果您已经重启（非休眠和待机），且每次运行都有此提示，请删除用户数据目录下的setup.tmp即可。"_s;
    m.MsgPathHasSpaces = u"您的音乐文件所在目录或者文件名含有空格，超过了API函数的处理能力，请把此文件拷贝到一个不带空格的目录、或者改动文件名，按下确定终止终止此次操作。"_s;
    m.MsgNoMidiInDevice = u"没有ＭＩＤＩ输入设备，请到随心设置中选择ＭＩＤＩ输入设备"_s;
    m.MsgSystemInfoInvalid = u"此时系统信息无效"_s;
    m.MsgContinue = u"是否继续？"_s;
    m.EditionCaption = u"Sonorel"_s;
    m.MsgRecovered = u"很高兴又见到您，上次您没有正常退出，这是我为您保留的文件。"_s;
    m.MsgSetupDone = u"初始设置完成，请重新启动本程序。"_s;
    m.AppTitle = u"Sonorel"_s;
    m.TextNormalInstrument = u"普通乐器"_s;
    m.TextPercussion = u"打击乐器"_s;
    m.TextPlayingStyle = u"演奏方式"_s;
    m.MsgFileExists = u"同名文件已经存在，是否需要覆盖之"_s;
    m.TitleStoreFile = u"储存文件信息"_s;
    m.MsgVoiceCountChange = lines({
        u"所选声部数目与原曲不同 "_s,
        u"如此设置将删除一切小节线类符号，"_s,
        u"若要改变声部的数目请使用耐心转换功能"_s,
        u"您是否确实需要此功能？"_s,
    });
    m.TitleWarning = u"设置警报"_s;
    m.MsgSaveChanges = {u"文件已经修改，是否需要存盘?"_s, u"保存文件信息"_s};
    // Six parts with the fourth empty give five text lines and one blank line, joined by five CRs.
    m.MsgSecondInstance = lines({
        u" MIDI设备被占用或者不存在"_s,
        u" 或者您已经启动了本系统，"_s,
        u" 需要继续启动本系统吗？"_s,
        QString(),
        u" 注意：继续启动系统无声，"_s,
        u" 但可以用于多文件的对照。    "_s,
    });
    m.TextSpeed = u"速度:"_s;
    m.TextMetre = u"节奏:"_s;
    m.TextTotal = u"共"_s;
    m.TextVoices = u"个声部"_s;
    m.TextOrdinal = u"第"_s;
    m.TextLine = u"行"_s;
    m.TitleOpenOld = u"调入旧曲"_s;
    m.TitleOpenPicture = u"调入美景"_s;
    m.TitleConvertMidi = u"转换MIDI文件"_s;
    m.TitleSaveNew = u"存 新 文 件"_s;
    m.MsgSaveFailed = u"保存文件失败,您可能保存在了只读文件上，请在文件管理器中用鼠标右键-属性-权限-设为可读写。"_s;
    m.TextPage = u"页"_s;
    m.TextLyricistPrefix = u"作词："_s;
    m.TextComposerPrefix = u"作曲："_s;
    // Assigned explicitly, so a repeated call also clears any text placed here since.
    m.TextTitleDefault = QString();
}

// Composed when shown, so it names the font that was not found; a comma sets
// the name off from the advice.
QString MsgFontMissingFor(const QString& fontName)
{
    // For a font name X the text reads "无法找到字体X，如果…"; the comma is the first character of the
    // second literal.
    return u"无法找到字体"_s + fontName + u"，如果是办公软件下的字体建议安装相应的办公软件字库"_s;
}

QString messageBoxTitle(const QString& ownTitle)
{
    // Falls back to AppTitle only when ownTitle is empty; any non-empty title is used as given.
    return ownTitle.isEmpty() ? messages().AppTitle : ownTitle;
}

}  // namespace sonorel
