#pragma once
// Our own GIF writer (Qt reads GIF but cannot write it). Page pictures are
// written as GIF87a: one image, 8 bits per pixel, one global colour table of
// 256 entries, rows top to bottom, not interlaced, LZW-coded with a
// first-child/next-sibling string table that is reset (clear code) as soon as
// all 4096 codes are in use.
//
// The writer takes an image that is already indexed; indexedFromImage()
// turns a QImage into that form without any platform colour reduction, so the
// same picture always gives the same file.

#include <QImage>
#include <QRgb>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sonorel {

// An 8-bit palette image. `pixels` holds width x height palette indexes, rows
// from top to bottom, each row from left to right. The palette has 1 to 256
// colours (alpha is ignored); every index must name one of them.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<QRgb> palette;
};

// GIF stores each side in 16 bits.
inline constexpr int maxGifSide = 65535;

// The GIF bytes of the image, or nothing (with the reason in `error`) when
// the image cannot be written as it is: no pixels, a side above maxGifSide,
// a pixel count that does not match the size, an empty or oversized palette,
// or an index outside the palette.
std::optional<std::string> encodeGif(const IndexedImage& image, std::string* error = nullptr);

// Encodes the image and writes it to `path` atomically (a temporary file
// beside it, renamed over it). True only when the whole file was written; on
// failure the old file, if any, is left as it was, no new file is created,
// and `error` says why.
bool writeGifFile(const IndexedImage& image, const std::string& path, std::string* error = nullptr);

// The 16 drawing colours of the program (colour indexes 0 to 15).
const std::vector<QRgb>& basicPalette16();
// A fixed 256-colour palette for pictures with more colours than a GIF
// holds: the 16 drawing colours, a 6x6x6 colour cube and a 24-step grey ramp.
const std::vector<QRgb>& fixedPalette256();

// Maps every pixel to the nearest palette colour (squared RGB distance, the
// lower index on a tie). Transparent parts are put over white first. The
// palette must hold 1 to 256 colours.
IndexedImage indexedWithPalette(const QImage& image, const std::vector<QRgb>& palette);

// The image in indexed form: its exact colours when it has at most 256
// (palette in order of first appearance, top-left first, so the page
// background is usually colour 0), otherwise mapped onto fixedPalette256().
// Transparent parts are put over white. A null image gives an empty one.
IndexedImage indexedFromImage(const QImage& image);

// indexedFromImage() followed by writeGifFile().
bool saveImageAsGif(const QImage& image, const std::string& path, std::string* error = nullptr);

}  // namespace sonorel
