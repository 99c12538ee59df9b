/*
 * Puts a copy of the image canvas's picture on the application clipboard; it fails only when no
 * clipboard exists.
 */
#include "render/clipboard_copy.h"

#include <QClipboard>
#include <QGuiApplication>

#include "render/image_canvas.h"

namespace sonorel {

bool CopyPictureToClipboard(ImageCanvas& picture)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setImage(picture.image().copy());
    return true;
}

}  // namespace sonorel
