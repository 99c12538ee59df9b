/*
 * Holds the print and picture export texts in a table built once on first use. It also composes
 * the messages that carry a reason, page, path, line range or time. FormatSeconds groups the
 * digits left of the point in threes for MsgSavedIn.
 */
#include "uitext/print_messages.h"

#include <QRegularExpression>
#include <cmath>

namespace sonorel {

using namespace Qt::StringLiterals;

namespace {

PrintTexts makeTexts()
{
    PrintTexts t;
    t.MsgPrintCancelled = u"打印被取消，请不要再次取消！"_s;
    t.MsgInstallPrinter = u"请至少要安装一个打印机驱动程序！系统设置-》打印机-》添加打印机"_s;
    t.TitlePageNumber = u"指定页码"_s;
    t.PromptPageNumber = u"指定打印页码（默认为0）如要将多曲打印为一连续页码可用此选项"_s;
    t.TitlePdfFile = u"打印到PDF文件"_s;
    t.FilterPdf = u"PDF文件 (*.pdf)"_s;
    t.TitlePictureFile = u"输出图片"_s;
    t.FilterGif = u"GIF图片 (*.gif)"_s;
    t.FilterBmp = u"BMP图片 (*.bmp)"_s;
    t.PictureBaseName = u"作曲图片"_s;
    t.AskPictureFormat = u"选“是”保存为GIF格式,选“否”保存为BMP格式"_s;
    t.TitlePictureFormat = u"保存格式选择"_s;
    t.MsgGifHint =
        u"请耐心等待 “已经保留到......” 的出现，否则可能输出来不完全。如果图片在有些编辑器中显示不正常（也可用文字处理软件的“插入-图片”显示），请输出BMP格式。"_s;
    t.MsgSaved = u"保存成功！"_s;
    t.TextTime = u"时间："_s;
    t.MsgSaveFailed = u"保存失败！"_s;
    t.MsgSavedTo = u"已经保留到"_s;
    t.MsgCopyFailed = u"图片没有复制到剪贴板。"_s;
    t.MsgNoOutputDevice = u"没有可以打印的设备。"_s;
    t.MsgPrinterError = u"打印机没有接受这一页。"_s;
    t.MsgNoDescriptorNames = u"系统没有挂载 /proc 文件系统，无法安全地写入PDF文件，请挂载 /proc 后再试"_s;
    return t;
}

}  // namespace

const PrintTexts& printTexts()
{
    // makeTexts runs only on the first call, and every caller shares the one table.
    static const PrintTexts texts = makeTexts();
    return texts;
}

QString MsgPrintFailed(const QString& reason, std::optional<long> page)
{
    if (!page)
        return u"打印出错，没有完成打印："_s + reason;
    return u"打印出错，已停止打印（第 %1 页）："_s.arg(*page) + reason;
}

QString MsgLinesNotPrinted(long firstLine, long lastLine, long pageCount)
{
    return u"乐谱超过了 %1 页：第 %2 行到第 %3 行没有打印。"_s.arg(pageCount).arg(firstLine + 1).arg(lastLine + 1);
}

QString MsgCannotWrite(const QString& path, const QString& reason)
{
    return u"无法写入文件 %1：%2"_s.arg(path, reason);
}

QString FormatSeconds(double seconds)
{
    QString text = QString::number(std::fabs(seconds), 'f', 4);
    // Inserts a comma every three digits left of the point: 1234567.5 gives "1,234,567.5000". With
    // fewer than four whole digits the loop does not run.
    for (qsizetype i = text.indexOf(u'.') - 3; i > 0; i -= 3)
        text.insert(i, u',');
    // The minus sign is kept only when a nonzero digit remains, so -0.00001 gives "0.0000" and
    // -2.5 gives "-2.5000".
    return seconds < 0 && text.contains(QRegularExpression(u"[1-9]"_s)) ? u"-"_s + text : text;
}

QString MsgSavedIn(double seconds)
{
    // The two parts are joined by a CR, like the table's other multi-line texts.
    return printTexts().MsgSaved + QChar(13) + printTexts().TextTime + FormatSeconds(seconds);
}

}  // namespace sonorel
