#pragma once
// Copying a picture's image to the system clipboard.

namespace sonorel {

class ImageCanvas;

// Leaves a copy of the canvas's picture on the clipboard as an image.
// Returns false when there is no clipboard to hand it to.
bool CopyPictureToClipboard(ImageCanvas& picture);

}  // namespace sonorel
