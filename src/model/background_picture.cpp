#include "model/background_picture.h"

#include <QFile>
#include <QImageReader>

#include "platform/file_places.h"

namespace sonorel {
namespace {

// Opens the picture file as every file is opened (never a pipe, never
// waiting); false when it is none or larger than the cap.
bool openPictureFile(const std::string& path, QFile& file)
{
    return openRegularFile(path, file) && file.size() <= maxBackgroundPictureBytes;
}

// The reader's header shows a picture Qt reads, of a sane size.
bool isUsablePicture(QImageReader& reader)
{
    if (!reader.canRead())
        return false;
    const QSize size = reader.size();  // from the header; invalid when the format does not tell
    return !size.isValid() ||
           (size.width() <= maxBackgroundPictureSide && size.height() <= maxBackgroundPictureSide);
}

}  // namespace

bool IsUsableBackgroundPicture(const std::string& path)
{
    QFile file;
    if (!openPictureFile(path, file))
        return false;
    QImageReader reader(&file);
    return isUsablePicture(reader);
}

QImage ReadBackgroundPicture(const std::string& path, bool turned)
{
    QFile file;
    if (!openPictureFile(path, file))
        return {};
    QImageReader reader(&file);
    if (!isUsablePicture(reader))
        return {};
    reader.setAutoTransform(turned);
    return reader.read();
}

}  // namespace sonorel
