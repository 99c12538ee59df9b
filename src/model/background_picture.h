#pragma once
// The canvas background picture named in a score file. A path read from a
// file is used only when it names a regular, readable picture file of a sane
// size; the picture is never opened through a shell.

#include <QImage>
#include <string>

namespace sonorel {

inline constexpr long long maxBackgroundPictureBytes = 64ll << 20;
inline constexpr int maxBackgroundPictureSide = 20000;  // pixels

// True when `path` is a regular readable file of at most
// maxBackgroundPictureBytes whose header shows a picture format Qt reads,
// no side larger than maxBackgroundPictureSide.
bool IsUsableBackgroundPicture(const std::string& path);

// The picture of a usable file (turned as the file says when `turned`); a
// null image when the file is not usable or cannot be read.
QImage ReadBackgroundPicture(const std::string& path, bool turned = false);

}  // namespace sonorel
