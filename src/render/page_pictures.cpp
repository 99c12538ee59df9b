/*
 * Names, proposes and writes pictures of a printed page, and copies one to the clipboard. The
 * score's file, taken from the print services and possibly empty, decides both the base name and
 * the proposed folder. ExportPagePicture is the interactive path: it asks for the format, then the
 * file (proposing ProposedPagePicture), writes through WritePagePicture (the GIF writer or the
 * in-memory BMP encoder) and reports the outcome in message boxes.
 */
#include "render/page_pictures.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <chrono>

#include "model/score_header.h"
#include "model/text_helpers.h"
#include "platform/file_places.h"
#include "platform/message_box.h"
#include "render/canvas.h"
#include "render/gif_writer.h"
#include "render/print_score.h"
#include "uitext/print_messages.h"

namespace sonorel {
namespace {

// The whole picture is encoded into memory first, so a null or unencodable picture fails before
// anything is written; the bytes then go to writeFileNamingFault, which fills error when the write
// fails.
bool WriteBmp(const QImage& picture, const std::string& path, std::string* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, "BMP")) {
        if (error)
            *error = "图片无法编码为BMP格式";
        return false;
    }
    return writeFileNamingFault(path, bytes.toStdString(), error);
}

// Empty when no scoreFile service is set, as well as when the service gives no file.
std::string scoreFile()
{
    const auto& file = printServices().scoreFile;
    return file ? file() : std::string();
}

}  // namespace

QString PagePictureName(long page, PictureFormat format)
{
    const std::string file = scoreFile();
    const std::string& title = scoreHeader().scoreTitle;
    // Precedence: a saved score gives its file's title, an unsaved one with a title gives that
    // title, otherwise the default base name; page 2 then appends the blank-signed number and
    // extension.
    const QString name = !file.empty()    ? QString::fromStdString(TitleFromPath(file))
                         : !title.empty() ? QString::fromStdString(title)
                                          : printTexts().PictureBaseName;
    return name + FormatPrintedNumber(static_cast<double>(page)) +
           (format == PictureFormat::Gif ? QStringLiteral(".gif") : QStringLiteral(".bmp"));
}

std::string ProposedPagePicture(long page, PictureFormat format)
{
    const QString name = PagePictureName(page, format);
    const std::string file = scoreFile();
    if (file.empty())
        return name.toStdString();
    // The name is joined to the absolute folder of the score's file, so a score in folder D
    // proposes D/name.
    return QFileInfo(QString::fromStdString(file)).absoluteDir().filePath(name).toStdString();
}

bool WritePagePicture(const QImage& picture, const std::string& path, PictureFormat format, std::string* error)
{
    if (format == PictureFormat::Gif)
        return saveImageAsGif(picture, path, error);
    return WriteBmp(picture, path, error);
}

void ExportPagePicture(const QImage& picture, long page)
{
    const PrintTexts& t = printTexts();
    const int answer = TellUser(t.AskPictureFormat, BoxStyle::yesNoCancel | BoxStyle::question, t.TitlePictureFormat);
    // Yes selects GIF and No selects BMP; Cancel or closing the box returns with nothing written.
    if (answer != BoxAnswer::yes && answer != BoxAnswer::no)
        return;
    const PictureFormat format = answer == BoxAnswer::yes ? PictureFormat::Gif : PictureFormat::Bmp;
    const std::optional<std::string> path = AskPictureFile(ProposedPagePicture(page, format), format);
    if (!path)
        return;

    if (format == PictureFormat::Gif)
        TellUser(t.MsgGifHint);
    // Timing starts after the dialogs and the hint, so the time reported for a GIF covers only the
    // writing.
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    if (!WritePagePicture(picture, *path, format, &error)) {
        // QChar(13) separates the failure message from the writer's reason.
        TellUser(t.MsgSaveFailed + QChar(13) + QString::fromStdString(error), BoxStyle::critical);
        return;
    }
    if (format == PictureFormat::Gif) {
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        TellUser(MsgSavedIn(took.count()), BoxStyle::information);
    }
    TellUser(t.MsgSavedTo + QString::fromStdString(*path));
}

bool CopyPictureToClipboard(const QImage& picture)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Returns false, leaving the clipboard as it was, when there is no clipboard or the picture is
    // null.
    if (!clipboard || picture.isNull())
        return false;
    clipboard->setImage(picture);
    return true;
}

}  // namespace sonorel
