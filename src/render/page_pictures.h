#pragma once
// Pictures of a printed page: a GIF or BMP file of the preview page, and a
// copy on the clipboard.

#include <QImage>
#include <QString>
#include <string>

#include "render/print_questions.h"

namespace sonorel {

// The proposed file name of the picture of page n (counted from 0): the
// score's name (its file's, else its title, else "作曲图片"), the number
// with a blank in place of its sign, the extension ("小星星 2.bmp").
QString PagePictureName(long page, PictureFormat format);

// The file proposed for the picture of page n: beside the score's file; a
// name alone (proposed in the pictures folder) while the score has none.
std::string ProposedPagePicture(long page, PictureFormat format);

// Writes the picture in the format to `path`, atomically: on failure the
// old file, if any, is left as it was and `error` says why.
bool WritePagePicture(const QImage& picture, const std::string& path, PictureFormat format,
                      std::string* error = nullptr);

// The export command of the print preview: asks GIF or BMP, then the file
// (a save dialog proposing ProposedPagePicture), writes it and says where it
// went, or that it failed and why.
void ExportPagePicture(const QImage& picture, long page);

// Puts the picture on the clipboard; false when there is no clipboard.
bool CopyPictureToClipboard(const QImage& picture);

}  // namespace sonorel
