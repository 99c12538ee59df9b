// The GIF writer: exact bytes for small pictures, the code-table reset of
// long ones, the sub-block framing, and every written file read back to the
// same pixels by decoders that are not ours (Qt's GIF reader, ImageMagick),
// plus a strict reader of our own that also reports the code stream.

#include "render/gif_writer.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_places.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

using Pixels = std::vector<std::uint8_t>;

// ---------------------------------------------------------------------------
// A strict reader of the files this writer makes: one image, a global table,
// no extensions. It decodes the LZW data with the decoder's own rules and
// keeps every code with the bit width it was read in.

struct ParsedGif {
    std::string signature;
    // These fields are the raw logical screen descriptor, kept so tests can check each byte the
    // writer sets.
    int screenWidth = 0, screenHeight = 0, screenFlags = 0, background = 0, aspect = 0;
    std::vector<QRgb> colourTable;
    // These fields are the raw image descriptor and the LZW minimum code size byte.
    int left = 0, top = 0, width = 0, height = 0, imageFlags = 0, minCodeSize = 0;
    std::vector<int> subBlocks;                // count byte of each data sub-block
    std::vector<std::pair<int, int>> codes;    // code, width in bits
    // These are the decoded palette indices, in the order the codes produced them.
    Pixels pixels;
};

// ByteReader is a little-endian cursor over the file bytes. Any read past the end throws
// std::runtime_error, which parseGif turns into its reason string. It holds a reference, so the
// string must outlive the reader.
class ByteReader {
public:
    explicit ByteReader(const std::string& s) : s_(s) {}
    int u8()
    {
        if (pos_ >= s_.size())
            throw std::runtime_error("file ends early at byte " + std::to_string(pos_));
        return static_cast<std::uint8_t>(s_[pos_++]);
    }
    int u16()
    {
        // The low byte is read into its own variable first, so the two u8() calls happen in file
        // order rather than in an unspecified evaluation order.
        const int lo = u8();
        return lo | (u8() << 8);
    }
    std::string take(std::size_t n)
    {
        // The bounds are checked before pos_ moves, so a failed take leaves the position where the
        // short read began.
        if (pos_ + n > s_.size())
            throw std::runtime_error("file ends early at byte " + std::to_string(pos_));
        pos_ += n;
        return s_.substr(pos_ - n, n);
    }
    bool atEnd() const { return pos_ == s_.size(); }

private:
    const std::string& s_;
    std::size_t pos_ = 0;
};

// decodeLzw decodes GIF variable-width LZW with codes packed lowest bit first. Clear is 1 <<
// minCodeSize, end is clear + 1, and new entries start at end + 1. Each code is logged with its
// width. It throws on an unknown code, a full table with no clear, data that runs out before the
// end code, or anything but zero bits after it.
void decodeLzw(const std::string& data, ParsedGif& gif)
{
    const int minSize = gif.minCodeSize;
    const int clear = 1 << minSize, end = clear + 1;
    std::vector<std::string> dict(4096);
    // The root entries are one byte each, one for every palette index below the clear code.
    for (int i = 0; i < clear; ++i)
        dict[static_cast<std::size_t>(i)] = std::string(1, static_cast<char>(i));
    std::size_t bit = 0;
    // Bit i of a code is bit (bit % 8) of byte bit / 8. For example, a 9-bit 256 followed by a
    // 9-bit 0 packs as bytes 0x00, 0x01, 0x00.
    auto read = [&](int width) {
        if (bit + static_cast<std::size_t>(width) > data.size() * 8)
            throw std::runtime_error("code data ends without an end code");
        int v = 0;
        for (int i = 0; i < width; ++i, ++bit)
            v |= ((static_cast<std::uint8_t>(data[bit / 8]) >> (bit % 8)) & 1) << i;
        return v;
    };
    // prev is -1 right after the start or a clear code, so the first code then is only output and
    // adds no entry.
    int width = minSize + 1, next = end + 1, prev = -1;
    for (;;) {
        const int code = read(width);
        gif.codes.emplace_back(code, width);
        if (code == clear) {
            width = minSize + 1;
            next = end + 1;
            prev = -1;
            continue;
        }
        if (code == end)
            break;
        std::string entry;
        // A code equal to next is the one not yet in the table. It stands for the previous string
        // plus that string's first byte. For pixels 1 2 / 2 2: after 1 and 2, entry 258 is "1 2",
        // and code 259 decodes to "2 2".
        if (code < clear || (code > end && code < next))
            entry = dict[static_cast<std::size_t>(code)];
        else if (code == next && prev >= 0)
            entry = dict[static_cast<std::size_t>(prev)] + dict[static_cast<std::size_t>(prev)][0];
        else
            throw std::runtime_error("code " + std::to_string(code) + " is not in the table");
        if (prev >= 0) {
            // A 4097th entry is refused, so the encoder has to send a clear code by the time entry
            // 4095 is used.
            if (next >= 4096)
                throw std::runtime_error("code table full and no clear code");
            dict[static_cast<std::size_t>(next++)] = dict[static_cast<std::size_t>(prev)] + entry[0];
            // The width grows as soon as next reaches 2^width, up to 12. With a minimum size of 8,
            // the first entry added at 9 bits is 258. After 254 more codes next is 512, so 255
            // codes are read at 9 bits.
            if (next == (1 << width) && width < 12)
                ++width;
        }
        gif.pixels.insert(gif.pixels.end(), entry.begin(), entry.end());
        prev = code;
    }
    // Whatever follows the end code must be padding within the last byte.
    const std::size_t left = data.size() * 8 - bit;
    if (left >= 8)
        throw std::runtime_error(std::to_string(left / 8) + " bytes of data after the end code");
    // Because codes are read from the low bits up, the unread bits are the top `left` bits of the
    // last byte, and they must be zero.
    if (left > 0 && (static_cast<std::uint8_t>(data.back()) >> (8 - left)) != 0)
        throw std::runtime_error("the bits after the end code are not 0");
}

// parseGif accepts only the layout this writer produces: signature, screen descriptor, a global
// table, then at once an image descriptor, data sub-blocks, the trailer and nothing more. On any
// failure it returns nullopt and, if why is given, the reason.
std::optional<ParsedGif> parseGif(const std::string& bytes, std::string* why)
{
    ParsedGif gif;
    try {
        ByteReader in(bytes);
        gif.signature = in.take(6);
        gif.screenWidth = in.u16();
        gif.screenHeight = in.u16();
        gif.screenFlags = in.u8();
        gif.background = in.u8();
        gif.aspect = in.u8();
        if (!(gif.screenFlags & 0x80))
            throw std::runtime_error("no global colour table");
        // The table holds 2 << size entries. The writer's flags 0xF7 give 2 << 7 = 256 entries,
        // which is 768 bytes.
        const int entries = 2 << (gif.screenFlags & 7);
        for (int i = 0; i < entries; ++i) {
            const int r = in.u8(), g = in.u8(), b = in.u8();
            gif.colourTable.push_back(qRgb(r, g, b));
        }
        if (in.u8() != ',')
            throw std::runtime_error("no image separator after the colour table");
        gif.left = in.u16();
        gif.top = in.u16();
        gif.width = in.u16();
        gif.height = in.u16();
        gif.imageFlags = in.u8();
        gif.minCodeSize = in.u8();
        // The framing is checked for minimum code sizes 2 to 8, and decodeLzw is only reached
        // after the whole framing has been read.
        if (gif.minCodeSize < 2 || gif.minCodeSize > 8)
            throw std::runtime_error("bad minimum code size");
        std::string data;
        // The data ends at the first zero count byte. Each count is kept so the framing test can
        // check that every block but the last is full.
        for (int count = in.u8(); count != 0; count = in.u8()) {
            gif.subBlocks.push_back(count);
            data += in.take(static_cast<std::size_t>(count));
        }
        if (in.u8() != ';')
            throw std::runtime_error("no trailer after the image data");
        if (!in.atEnd())
            throw std::runtime_error("bytes after the trailer");
        decodeLzw(data, gif);
    } catch (const std::exception& e) {
        if (why)
            *why = e.what();
        return std::nullopt;
    }
    return gif;
}

// ---------------------------------------------------------------------------

// Deterministic pseudo-random pixels (xorshift), the same on every platform.
Pixels noise(std::size_t count, int colours, std::uint32_t seed = 2463534242u)
{
    // Xorshift with shifts 13, 17 and 5 gives the same pixels on every platform. colours must be
    // at least 1, since it is the divisor.
    Pixels p(count);
    for (auto& v : p) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        v = static_cast<std::uint8_t>(seed % static_cast<std::uint32_t>(colours));
    }
    return p;
}

// Red is i, so the first 256 entries are all distinct. Sizes above 256 are used only to build a
// palette the writer must refuse.
std::vector<QRgb> rampPalette(int n)
{
    std::vector<QRgb> p;
    for (int i = 0; i < n; ++i)
        p.push_back(qRgb(i, (i * 7) & 0xFF, 255 - i));
    return p;
}

// makeImage does no checking, so the rejection test can build images with wrong sizes, pixel
// counts or indices.
IndexedImage makeImage(int w, int h, Pixels pixels, std::vector<QRgb> palette)
{
    IndexedImage im;
    im.width = w;
    im.height = h;
    im.pixels = std::move(pixels);
    im.palette = std::move(palette);
    return im;
}

// A failed encode is recorded as a non-fatal failure and gives an empty string, so the calling
// test can go on and report more.
std::string encoded(const IndexedImage& image)
{
    std::string why;
    const auto bytes = encodeGif(image, &why);
    EXPECT_TRUE(bytes) << why;
    return bytes.value_or(std::string());
}

ParsedGif parsed(const std::string& bytes)
{
    std::string why;
    auto gif = parseGif(bytes, &why);
    EXPECT_TRUE(gif) << why;
    return gif.value_or(ParsedGif{});
}

// The marker string makes a missing file fail the content comparison with a readable value.
std::string readFile(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return f.readAll().toStdString();
}

// Each value is kept as its low byte, so 0xFF and ';' can be mixed in one list.
std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// The pixels as RGB bytes, the way a decoder should give them back.
QByteArray expectedRgb(const IndexedImage& im)
{
    // Every pixel index must lie inside the palette, since it is used directly as a subscript.
    QByteArray rgb;
    for (std::uint8_t p : im.pixels) {
        const QRgb c = im.palette[p];
        rgb.append(static_cast<char>(qRed(c)));
        rgb.append(static_cast<char>(qGreen(c)));
        rgb.append(static_cast<char>(qBlue(c)));
    }
    return rgb;
}

// ---------------------------------------------------------------------------

TEST(GifWriter, WholeFileOfATinyPictureIsExact)
{
    const IndexedImage im = makeImage(3, 1, {0, 0, 0}, {qRgb(255, 255, 255), qRgb(0, 0, 128)});
    std::string expected = "GIF87a";
    // Flags 0xF7 declare a global table of 256 entries, so two colours are followed by 254 black
    // entries.
    expected += bytes({3, 0, 1, 0, 0xF7, 0, 0});               // screen 3 x 1, flags, background, aspect
    expected += bytes({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80});   // the two colours ...
    expected += std::string(3 * 254, '\0');                    // ... and the table filled up to 256
    // The minimum code size is 8 even for a two-colour picture, which makes clear 256 and end 257.
    expected += bytes({',', 0, 0, 0, 0, 3, 0, 1, 0, 0, 8});    // image descriptor, minimum code size
    // Codes 256 (clear), 0, 258 ("0 0"), 257 (end), 9 bits each, lowest bit first.
    expected += bytes({5, 0x00, 0x01, 0x08, 0x0C, 0x08, 0, ';'});
    EXPECT_EQ(encoded(im), expected);
}

TEST(GifWriter, CodeDataOfSmallPicturesIsExact)
{
    struct Case {
        const char* what;
        int w, h;
        Pixels pixels;
        std::string subBlocks;  // count bytes and data up to the terminator
    };
    const std::vector<Case> cases = {
        // 256, 0, 257
        {"one pixel", 1, 1, {0}, bytes({4, 0x00, 0x01, 0x04, 0x04})},
        // Rows from the top: 1 2 / 2 2 gives 256, 1, 2, 259 ("2 2"), 257.
        {"rows top to bottom", 2, 2, {1, 2, 2, 2}, bytes({6, 0x00, 0x03, 0x08, 0x18, 0x18, 0x10})},
        // 256, 1, 2, 258 ("1 2"), 257
        {"a repeated pair", 4, 1, {1, 2, 1, 2}, bytes({6, 0x00, 0x03, 0x08, 0x10, 0x18, 0x10})},
    };
    for (const Case& c : cases) {
        const std::string gif = encoded(makeImage(c.w, c.h, c.pixels, rampPalette(3)));
        // The data starts after the 13-byte header and screen descriptor, the 768-byte table, the
        // 10-byte image descriptor and the 1-byte minimum code size.
        const std::size_t dataStart = 13 + 768 + 10 + 1;
        ASSERT_GT(gif.size(), dataStart) << c.what;
        EXPECT_EQ(gif.substr(dataStart), c.subBlocks + bytes({0, ';'})) << c.what;
        EXPECT_EQ(parsed(gif).pixels, c.pixels) << c.what;
    }
}

TEST(GifWriter, HeaderCarriesSizesAndTheWholePalette)
{
    const std::vector<QRgb> palette = rampPalette(5);
    // With 258 by 513, the two bytes of each size differ, so a swapped byte order would show.
    const IndexedImage im = makeImage(0x0102, 0x0201, noise(0x0102 * 0x0201, 5), palette);
    const ParsedGif gif = parsed(encoded(im));
    EXPECT_EQ(gif.signature, "GIF87a");
    EXPECT_EQ(std::make_pair(gif.screenWidth, gif.screenHeight), std::make_pair(0x0102, 0x0201));
    EXPECT_EQ(std::make_pair(gif.width, gif.height), std::make_pair(0x0102, 0x0201));
    EXPECT_EQ(gif.screenFlags, 0xF7);
    EXPECT_EQ(gif.background, 0);
    EXPECT_EQ(gif.aspect, 0);
    ASSERT_EQ(gif.colourTable.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i)
        EXPECT_EQ(gif.colourTable[i], i < palette.size() ? palette[i] : qRgb(0, 0, 0)) << "entry " << i;
    EXPECT_EQ(std::make_pair(gif.left, gif.top), std::make_pair(0, 0));
    EXPECT_EQ(gif.imageFlags, 0);
    EXPECT_EQ(gif.minCodeSize, 8);
    EXPECT_EQ(gif.pixels, im.pixels);
}

TEST(GifWriter, CodeTableStartsOverOnceEveryCodeIsUsed)
{
    // Noise in all 256 colours and in 3 colours (longer strings): both fill the table many times.
    for (const int colours : {256, 3}) {
        // With 60000 pixels, both noise kinds use up the 4096-entry table more than once.
        const IndexedImage im = makeImage(300, 200, noise(300 * 200, colours), rampPalette(256));
        const ParsedGif gif = parsed(encoded(im));
        ASSERT_EQ(gif.pixels, im.pixels) << colours << " colours";

        std::vector<std::size_t> clears;
        for (std::size_t i = 0; i < gif.codes.size(); ++i)
            if (gif.codes[i].first == 256)
                clears.push_back(i);
        // At least three clears means at least two whole cycles between clears are checked.
        ASSERT_GE(clears.size(), 3u) << colours << " colours";
        EXPECT_EQ(clears.front(), 0u) << "the data begins with a clear code";
        EXPECT_EQ(gif.codes.front().second, 9);
        for (std::size_t k = 1; k < clears.size(); ++k) {
            // Codes 258 to 4095 are assigned by 3838 codes; the next one, sent in
            // 12 bits, is followed at once by the clear code, also in 12 bits.
            EXPECT_EQ(clears[k] - clears[k - 1] - 1, 3839u) << colours << " colours, reset " << k;
            EXPECT_EQ(gif.codes[clears[k]].second, 12) << colours << " colours, reset " << k;
            EXPECT_EQ(gif.codes[clears[k] + 1].second, 9) << "back to 9 bits after reset " << k;
            int widths[13] = {};
            for (std::size_t i = clears[k - 1] + 1; i < clears[k]; ++i)
                ++widths[gif.codes[i].second];
            // At 9 bits the count is 255: one code after the clear adds nothing, then 254 codes
            // move next from 258 to 512. Each later width covers its whole doubling.
            EXPECT_EQ(widths[9], 255);
            EXPECT_EQ(widths[10], 512);
            EXPECT_EQ(widths[11], 1024);
            EXPECT_EQ(widths[12], 2048);
        }
        EXPECT_EQ(gif.codes.back().first, 257) << "the data ends with the end code";
    }
}

TEST(GifWriter, DataGoesOutInFullSubBlocksAndOneShortOne)
{
    // Search the picture widths for one whose code data is a whole number of
    // sub-blocks: it must end with a full block and then the terminator only.
    bool foundExactMultiple = false;
    // Every width tried must frame its data as full 255-byte blocks and then one last block. The
    // search stops at the first width whose last block is also full, where only the zero
    // terminator follows.
    for (int w = 200; w < 3000 && !foundExactMultiple; ++w) {
        const IndexedImage im = makeImage(w, 1, noise(static_cast<std::size_t>(w), 40), rampPalette(40));
        const ParsedGif gif = parsed(encoded(im));
        ASSERT_FALSE(gif.subBlocks.empty());
        for (std::size_t i = 0; i + 1 < gif.subBlocks.size(); ++i)
            ASSERT_EQ(gif.subBlocks[i], 255) << "width " << w << ", block " << i;
        ASSERT_EQ(gif.pixels, im.pixels) << "width " << w;
        foundExactMultiple = gif.subBlocks.back() == 255;
    }
    EXPECT_TRUE(foundExactMultiple) << "no width gave code data of a whole number of sub-blocks";
}

TEST(GifWriter, RejectsPicturesItCannotWriteAndLeavesFilesAlone)
{
    struct Case {
        const char* what;
        IndexedImage image;
    };
    const std::vector<Case> cases = {
        {"no pixels", makeImage(0, 0, {}, rampPalette(2))},
        {"negative size", makeImage(-1, 4, {}, rampPalette(2))},
        {"wider than 16 bits", makeImage(maxGifSide + 1, 1, Pixels(maxGifSide + 1), rampPalette(2))},
        {"too few pixels", makeImage(2, 2, {0, 0, 0}, rampPalette(2))},
        {"no palette", makeImage(1, 1, {0}, {})},
        {"palette of 257", makeImage(1, 1, {0}, rampPalette(257))},
        {"index outside the palette", makeImage(2, 1, {0, 2}, rampPalette(2))},
    };
    // An existing file is written first, so each failed write can be checked to leave it
    // untouched.
    const std::string oldPath = userDataFile("old.gif");
    ASSERT_TRUE(writeFileAtomically(oldPath, "old picture"));
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(encodeGif(c.image, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;

        why.clear();
        EXPECT_FALSE(writeGifFile(c.image, oldPath, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_EQ(readFile(oldPath), "old picture") << c.what;
        EXPECT_FALSE(writeGifFile(c.image, userDataFile("new.gif"))) << c.what;
    }
    // The folder must hold only the old file, so no failed write leaves a new file or a temporary
    // one behind.
    EXPECT_EQ(QDir(QString::fromStdString(userDataDir())).entryList(QDir::Files), QStringList{"old.gif"})
        << "no new or temporary file";
}

TEST(GifWriter, WriteIntoAMissingFolderFailsAndCreatesNothing)
{
    const std::string folder = userDataDir() + "/missing";
    std::string why;
    EXPECT_FALSE(writeGifFile(makeImage(1, 1, {0}, rampPalette(1)), folder + "/page 1.gif", &why));
    EXPECT_FALSE(why.empty());
    // A failed write must not create the missing folder either.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder)));
}

// ---------------------------------------------------------------------------
// Decoders that are not ours.

bool qtReadsGif()
{
    // Qt's GIF support comes from an image format plugin that may be absent, so it is checked at
    // run time.
    return QImageReader::supportedImageFormats().contains("gif");
}

QString imageMagick()
{
    // The magick executable is tried first, then convert.
    for (const char* name : {"magick", "convert"}) {
        const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!exe.isEmpty())
            return exe;
    }
    return {};
}

QByteArray rgbFromQt(const std::string& path)
{
    const QImage img = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB888);
    QByteArray rgb;
    for (int y = 0; y < img.height(); ++y)
        rgb.append(reinterpret_cast<const char*>(img.constScanLine(y)), img.width() * 3);
    return rgb;
}

QByteArray rgbFromImageMagick(const QString& exe, const std::string& path, QString* size)
{
    QProcess p;
    QStringList args;
    // The magick executable needs convert as its first argument to take the same options.
    if (QFileInfo(exe).fileName() == "magick")
        args << "convert";
    // "[0]" selects the first image, and the pixels are written to stdout as raw 8-bit RGB for a
    // byte comparison.
    p.start(exe, args << QString::fromStdString(path) + "[0]" << "-depth" << "8" << "rgb:-");
    p.waitForFinished(60000);
    QProcess id;
    const QString identify = QStandardPaths::findExecutable("identify");
    // identify is optional. Without it the size stays empty, and the test skips the size check.
    if (!identify.isEmpty()) {
        id.start(identify, {"-format", "%wx%h", QString::fromStdString(path)});
        id.waitForFinished(60000);
        *size = QString::fromUtf8(id.readAllStandardOutput()).trimmed();
    }
    // On failure the error text is returned with a prefix, so the mismatch message shows why the
    // decoder failed.
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray("failed: ") + p.readAllStandardError();
}

TEST(GifWriter, EveryWrittenGifDecodesToTheSamePixels)
{
    const bool qt = qtReadsGif();
    const QString magick = imageMagick();
    if (!qt && magick.isEmpty())
        GTEST_SKIP() << "neither Qt's GIF reader nor ImageMagick is present to decode the files";

    std::vector<QRgb> grey;
    for (int i = 0; i < 256; ++i)
        grey.push_back(qRgb(i, i, i));
    struct Case {
        const char* name;
        IndexedImage image;
    };
    std::vector<Case> cases = {
        {"gif-one-pixel.gif", makeImage(1, 1, {1}, {qRgb(1, 2, 3), qRgb(200, 100, 50)})},
        {"gif-tiny.gif", makeImage(2, 2, {1, 2, 2, 2}, rampPalette(3))},
        {"gif-noise-256.gif", makeImage(300, 200, noise(300 * 200, 256), rampPalette(256))},
        {"gif-noise-3.gif", makeImage(301, 199, noise(301 * 199, 3), basicPalette16())},
        {"gif-one-colour.gif", makeImage(640, 480, Pixels(640 * 480, 0), {qRgb(255, 255, 255)})},
    };
    Pixels bands(500 * 300);
    // The value at column x and row y is x / 2 + y % 7. Its largest value is 249 + 6 = 255, so it
    // fits the 256 grey entries.
    for (std::size_t i = 0; i < bands.size(); ++i)
        bands[i] = static_cast<std::uint8_t>((i % 500) / 2 + (i / 500) % 7);
    cases.push_back({"gif-bands.gif", makeImage(500, 300, bands, grey)});

    for (const Case& c : cases) {
        const std::string path = test::outputPath(c.name);
        std::string why;
        ASSERT_TRUE(writeGifFile(c.image, path, &why)) << c.name << ": " << why;
        // The file on disk must hold exactly the bytes encodeGif produces.
        EXPECT_EQ(readFile(path), encoded(c.image)) << c.name;
        const QByteArray expected = expectedRgb(c.image);
        if (qt) {
            const QImage back(QString::fromStdString(path));
            EXPECT_EQ(back.size(), QSize(c.image.width, c.image.height)) << c.name;
            EXPECT_TRUE(rgbFromQt(path) == expected) << c.name << ": Qt reads other pixels";
        }
        if (!magick.isEmpty()) {
            QString size;
            const QByteArray rgb = rgbFromImageMagick(magick, path, &size);
            EXPECT_TRUE(rgb == expected) << c.name << ": ImageMagick reads other pixels "
                                         << rgb.left(200).toStdString();
            if (!size.isEmpty()) {
                EXPECT_EQ(size.toStdString(),
                          std::to_string(c.image.width) + "x" + std::to_string(c.image.height))
                    << c.name;
            }
        }
    }
    if (!qt)
        std::cout << "[ NOTE ] Qt has no GIF reader here; checked with ImageMagick only\n";
    if (magick.isEmpty())
        std::cout << "[ NOTE ] ImageMagick is not installed; checked with Qt's GIF reader only\n";
}

// ---------------------------------------------------------------------------
// From a QImage.

TEST(GifFromImage, FewColoursAreKeptExactlyInOrderOfFirstUse)
{
    QImage img(7, 5, QImage::Format_ARGB32);
    img.fill(qRgb(250, 250, 240));
    img.setPixel(3, 0, qRgb(10, 20, 30));
    img.setPixel(1, 2, qRgb(200, 0, 0));
    img.setPixel(2, 4, qRgba(0, 0, 0, 0));     // transparent: white
    img.setPixel(4, 4, qRgba(0, 0, 255, 128)); // half over white

    // With five colours, the palette follows the order in which each colour first appears, row by
    // row. The transparent pixel becomes white, and blue at alpha 128 over white becomes (127,
    // 127, 255).
    const IndexedImage im = indexedFromImage(img);
    ASSERT_EQ(std::make_pair(im.width, im.height), std::make_pair(7, 5));
    const std::vector<QRgb> palette = {qRgb(250, 250, 240), qRgb(10, 20, 30), qRgb(200, 0, 0),
                                       qRgb(255, 255, 255), qRgb(127, 127, 255)};
    EXPECT_EQ(im.palette, palette);
    ASSERT_EQ(im.pixels.size(), 35u);
    EXPECT_EQ(im.pixels[0], 0);
    EXPECT_EQ(im.pixels[3], 1);
    EXPECT_EQ(im.pixels[2 * 7 + 1], 2);
    EXPECT_EQ(im.pixels[4 * 7 + 2], 3);
    EXPECT_EQ(im.pixels[4 * 7 + 4], 4);
}

TEST(GifFromImage, ManyColoursGoToTheFixedPalette)
{
    QImage img(300, 2, QImage::Format_RGB32);
    for (int x = 0; x < 300; ++x) {
        // The first row holds 300 distinct colours, more than 256, which forces the fixed palette.
        img.setPixel(x, 0, qRgb(x % 256, x / 2, 255 - x % 256));  // 300 distinct colours
        img.setPixel(x, 1, qRgb(0, 0, 0));
    }
    struct Case {
        QRgb colour;
        QRgb becomes;
    };
    const Case cases[] = {
        {qRgb(255, 0, 0), qRgb(255, 0, 0)},       {qRgb(250, 251, 252), qRgb(255, 255, 255)},
        {qRgb(190, 191, 193), qRgb(192, 192, 192)}, {qRgb(99, 100, 101), qRgb(102, 102, 102)},
        {qRgb(120, 121, 119), qRgb(118, 118, 118)}, {qRgb(20, 240, 130), qRgb(0, 255, 153)},
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        img.setPixel(i, 1, cases[i].colour);

    const IndexedImage im = indexedFromImage(img);
    EXPECT_EQ(im.palette, fixedPalette256());
    ASSERT_EQ(im.pixels.size(), 600u);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        EXPECT_EQ(im.palette[im.pixels[static_cast<std::size_t>(300 + i)]], cases[i].becomes)
            << "colour " << QColor(cases[i].colour).name().toStdString();
    // Black appears more than once in the fixed palette, and pure black maps to entry 0.
    EXPECT_EQ(im.pixels[300 + 299], 0) << "black is the first black entry";
}

TEST(GifFromImage, MappingOntoTheSixteenDrawingColours)
{
    QImage img(4, 1, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(10, 10, 10), qRgb(200, 200, 200), qRgb(250, 10, 10), qRgb(0, 0, 140)};
    for (int x = 0; x < 4; ++x)
        img.setPixel(x, 0, colours[x]);
    // The palette given is kept as it is, and each pixel maps to one of its sixteen entries.
    const IndexedImage im = indexedWithPalette(img, basicPalette16());
    EXPECT_EQ(im.palette, basicPalette16());
    EXPECT_EQ(im.pixels, (Pixels{0, 7, 12, 1}));
}

TEST(GifFromImage, DrawnPictureSavesAndReadsBackUnchanged)
{
    if (!qtReadsGif())
        GTEST_SKIP() << "Qt has no GIF reader here";
    QImage img(120, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setPen(QColor(0, 0, 128));
        p.drawLine(5, 5, 110, 70);
        p.fillRect(20, 30, 40, 10, QColor(255, 0, 0));
        p.drawEllipse(QPoint(80, 30), 20, 12);
    }
    const std::string path = test::outputPath("gif-drawn.gif");
    std::string why;
    ASSERT_TRUE(saveImageAsGif(img, path, &why)) << why;
    // The picture uses only a few colours, so the GIF round trip must give back the same pixels.
    EXPECT_EQ(QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32), img);

    // A null image must fail and must create no file.
    EXPECT_FALSE(saveImageAsGif(QImage(), userDataFile("null.gif"), &why));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(userDataFile("null.gif"))));
}

}  // namespace
}  // namespace sonorel
