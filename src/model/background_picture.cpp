#include "model/background_picture.h"

#include <QFileInfo>
#include <QImageReader>

#include "platform/file_places.h"

namespace sonorel {

bool IsUsableBackgroundPicture(const std::string& path)
{
    if (!isReadableRegularFile(path))
        return false;
    const QString file = QString::fromStdString(path);
    if (QFileInfo(file).size() > maxBackgroundPictureBytes)
        return false;
    QImageReader reader(file);
    if (!reader.canRead())
        return false;
    const QSize size = reader.size();  // from the header; invalid when the format does not tell
    return !size.isValid() ||
           (size.width() <= maxBackgroundPictureSide && size.height() <= maxBackgroundPictureSide);
}

}  // namespace sonorel
