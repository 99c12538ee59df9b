#include "render/gif_writer.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/file_places.h"

namespace sonorel {
namespace {

constexpr int kBits = 8;                       // bits per pixel, also the LZW minimum code size
constexpr int kClearCode = 1 << kBits;         // 256
constexpr int kEndCode = kClearCode + 1;       // 257
constexpr int kFirstFreeCode = kEndCode + 1;   // 258
constexpr int kMaxCodeSize = 12;
constexpr int kTableCodes = 1 << kMaxCodeSize; // 4096
constexpr int kSubBlockSize = 255;

void putWord(std::string& out, int value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// The LZW coder of the image data (GIF items "minimum code size", data
// sub-blocks and block terminator).
//
// The string table is a tree: child[code] is the first code that extends
// `code` by one byte, sibling[code] the next code extending the same prefix,
// suffix[code] the byte that code adds; 0 in child or sibling means none
// (assigned codes start at 258). One entry more than the 4096 codes: the miss
// that comes after code 4095 still links and fills in code 4096 just before
// the table is reset, and that code is never sent.
class LzwCoder {
public:
    explicit LzwCoder(std::string& out) : out_(out) {}

    void encode(const std::vector<std::uint8_t>& pixels)
    {
        out_.push_back(static_cast<char>(kBits));
        codeSize_ = kBits + 1;
        resetTable();  // the data always begins with a clear code

        int prefix = pixels.front();
        for (std::size_t i = 1; i < pixels.size(); ++i) {
            const std::uint8_t c = pixels[i];
            if (const int found = findOrLink(prefix, c)) {
                prefix = found;
                continue;
            }
            putCode(prefix);
            suffix_[nextCode_] = c;
            ++nextCode_;
            // The code size grows right after code 2^size has been assigned;
            // past code 4095 the table starts over.
            if (nextCode_ > limit_) {
                if (codeSize_ < kMaxCodeSize) {
                    ++codeSize_;
                    limit_ *= 2;
                } else {
                    resetTable();
                }
            }
            prefix = c;
        }
        putCode(prefix);
        putCode(kEndCode);
        if (accBits_ > 0)
            putByte(static_cast<std::uint8_t>(acc_ & 0xFF));
        flushSubBlock();
        out_.push_back('\0');  // block terminator
    }

private:
    // The code that extends `prefix` by `c`, or 0 when there is none; in
    // that case the next free code is linked in where the search ended.
    int findOrLink(int prefix, std::uint8_t c)
    {
        int code = child_[prefix];
        if (code == 0) {
            child_[prefix] = static_cast<std::uint16_t>(nextCode_);
            return 0;
        }
        for (;;) {
            if (suffix_[code] == c)
                return code;
            if (sibling_[code] == 0) {
                sibling_[code] = static_cast<std::uint16_t>(nextCode_);
                return 0;
            }
            code = sibling_[code];
        }
    }

    // Sends the clear code in the current size, then starts over in 9 bits.
    void resetTable()
    {
        putCode(kClearCode);
        codeSize_ = kBits + 1;
        nextCode_ = kFirstFreeCode;
        limit_ = 1 << codeSize_;
        child_.fill(0);
        sibling_.fill(0);
        suffix_.fill(0);
    }

    // Codes are packed from the lowest bit up.
    void putCode(int code)
    {
        acc_ |= static_cast<std::uint32_t>(code) << accBits_;
        accBits_ += codeSize_;
        while (accBits_ >= 8) {
            putByte(static_cast<std::uint8_t>(acc_ & 0xFF));
            acc_ >>= 8;
            accBits_ -= 8;
        }
    }

    void putByte(std::uint8_t b)
    {
        block_[blockLength_++] = b;
        if (blockLength_ == kSubBlockSize)
            flushSubBlock();
    }

    // Writes the pending sub-block, if it holds anything: never a sub-block
    // of count 0 before the terminator.
    void flushSubBlock()
    {
        if (blockLength_ == 0)
            return;
        out_.push_back(static_cast<char>(blockLength_));
        out_.append(reinterpret_cast<const char*>(block_.data()), static_cast<std::size_t>(blockLength_));
        blockLength_ = 0;
    }

    std::string& out_;
    std::array<std::uint16_t, kTableCodes + 1> child_{};
    std::array<std::uint16_t, kTableCodes + 1> sibling_{};
    std::array<std::uint8_t, kTableCodes + 1> suffix_{};
    int codeSize_ = kBits + 1;
    int nextCode_ = kFirstFreeCode;
    int limit_ = 1 << (kBits + 1);
    std::uint32_t acc_ = 0;
    int accBits_ = 0;
    std::array<std::uint8_t, kSubBlockSize> block_{};
    int blockLength_ = 0;
};

bool fail(std::string* error, std::string why)
{
    if (error)
        *error = std::move(why);
    return false;
}

bool checkImage(const IndexedImage& image, std::string* error)
{
    if (image.width <= 0 || image.height <= 0)
        return fail(error, "the picture has no pixels (" + std::to_string(image.width) + " x " +
                               std::to_string(image.height) + ")");
    if (image.width > maxGifSide || image.height > maxGifSide)
        return fail(error, "the picture is " + std::to_string(image.width) + " x " +
                               std::to_string(image.height) + " pixels; a GIF side holds at most " +
                               std::to_string(maxGifSide));
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (image.pixels.size() != count)
        return fail(error, "the picture holds " + std::to_string(image.pixels.size()) + " pixels, not " +
                               std::to_string(count));
    if (image.palette.empty() || image.palette.size() > 256)
        return fail(error, "the palette has " + std::to_string(image.palette.size()) +
                               " colours; it needs 1 to 256");
    const auto highest = *std::max_element(image.pixels.begin(), image.pixels.end());
    if (highest >= image.palette.size()) {
        const std::size_t at = static_cast<std::size_t>(
            std::find_if(image.pixels.begin(), image.pixels.end(),
                         [&](std::uint8_t p) { return p >= image.palette.size(); }) -
            image.pixels.begin());
        return fail(error, "pixel " + std::to_string(at % image.width) + "," + std::to_string(at / image.width) +
                               " uses colour " + std::to_string(highest) + ", outside the palette of " +
                               std::to_string(image.palette.size()) + " colours");
    }
    return true;
}

QRgb overWhite(QRgb argb)
{
    const int a = qAlpha(argb);
    if (a == 255)
        return argb | 0xFF000000u;
    auto mix = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(argb)), mix(qGreen(argb)), mix(qBlue(argb)));
}

// The image as opaque RGB values, rows top to bottom.
std::vector<QRgb> opaquePixels(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<QRgb> out;
    out.reserve(static_cast<std::size_t>(argb.width()) * static_cast<std::size_t>(argb.height()));
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            out.push_back(overWhite(row[x]));
    }
    return out;
}

int nearestIndex(QRgb colour, const std::vector<QRgb>& palette)
{
    int best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const long dr = qRed(colour) - qRed(palette[i]);
        const long dg = qGreen(colour) - qGreen(palette[i]);
        const long db = qBlue(colour) - qBlue(palette[i]);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
            if (d == 0)
                break;
        }
    }
    return best;
}

IndexedImage mapOnto(const QImage& image, const std::vector<QRgb>& rgb, const std::vector<QRgb>& palette)
{
    IndexedImage out;
    out.width = image.width();
    out.height = image.height();
    out.palette = palette;
    out.pixels.reserve(rgb.size());
    // Pictures have few distinct colours and long runs of one: look each
    // colour up once, and a run's colour only at its start.
    std::unordered_map<QRgb, std::uint8_t> known;
    QRgb last = 0;
    std::uint8_t lastIndex = 0;
    bool haveLast = false;
    for (const QRgb c : rgb) {
        if (!haveLast || c != last) {
            auto it = known.find(c);
            if (it == known.end())
                it = known.emplace(c, static_cast<std::uint8_t>(nearestIndex(c, palette))).first;
            last = c;
            lastIndex = it->second;
            haveLast = true;
        }
        out.pixels.push_back(lastIndex);
    }
    return out;
}

}  // namespace

std::optional<std::string> encodeGif(const IndexedImage& image, std::string* error)
{
    if (!checkImage(image, error))
        return std::nullopt;

    std::string out;
    out.reserve(13 + 3 * 256 + 10 + image.pixels.size() / 2 + 64);
    // Header and logical screen: a global colour table of 2^8 entries,
    // colour resolution 8 bits, not sorted.
    out += "GIF87a";
    putWord(out, image.width);
    putWord(out, image.height);
    out.push_back(static_cast<char>(0x80 | ((kBits - 1) << 4) | (kBits - 1)));  // 0xF7
    out.push_back('\0');  // background colour index
    out.push_back('\0');  // pixel aspect ratio
    for (int i = 0; i < (1 << kBits); ++i) {
        const QRgb c = i < static_cast<int>(image.palette.size()) ? image.palette[static_cast<std::size_t>(i)]
                                                                  : qRgb(0, 0, 0);
        out.push_back(static_cast<char>(qRed(c)));
        out.push_back(static_cast<char>(qGreen(c)));
        out.push_back(static_cast<char>(qBlue(c)));
    }
    // Image descriptor: the whole screen, no local colour table, not interlaced.
    out.push_back(',');
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, image.width);
    putWord(out, image.height);
    out.push_back('\0');

    LzwCoder(out).encode(image.pixels);
    out.push_back(';');
    return out;
}

bool writeGifFile(const IndexedImage& image, const std::string& path, std::string* error)
{
    std::string why;
    const std::optional<std::string> bytes = encodeGif(image, &why);
    if (!bytes)
        return fail(error, "图片无法编码为GIF格式：" + path);
    return writeFileNamingFault(path, *bytes, error);
}

const std::vector<QRgb>& basicPalette16()
{
    static const std::vector<QRgb> palette = {
        qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
        qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
        qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
    };
    return palette;
}

const std::vector<QRgb>& fixedPalette256()
{
    static const std::vector<QRgb> palette = [] {
        std::vector<QRgb> p = basicPalette16();
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    p.push_back(qRgb(r * 51, g * 51, b * 51));
        for (int i = 0; i < 24; ++i)
            p.push_back(qRgb(8 + 10 * i, 8 + 10 * i, 8 + 10 * i));
        return p;
    }();
    return palette;
}

IndexedImage indexedWithPalette(const QImage& image, const std::vector<QRgb>& palette)
{
    if (image.isNull() || palette.empty() || palette.size() > 256) {
        IndexedImage empty;
        empty.palette = palette;
        return empty;
    }
    return mapOnto(image, opaquePixels(image), palette);
}

IndexedImage indexedFromImage(const QImage& image)
{
    if (image.isNull())
        return {};
    const std::vector<QRgb> rgb = opaquePixels(image);

    IndexedImage out;
    out.width = image.width();
    out.height = image.height();
    out.pixels.reserve(rgb.size());
    std::unordered_map<QRgb, std::uint8_t> index;
    QRgb last = 0;
    std::uint8_t lastIndex = 0;
    bool haveLast = false;
    for (const QRgb c : rgb) {
        if (!haveLast || c != last) {
            auto it = index.find(c);
            if (it == index.end()) {
                if (out.palette.size() == 256)
                    return mapOnto(image, rgb, fixedPalette256());
                it = index.emplace(c, static_cast<std::uint8_t>(out.palette.size())).first;
                out.palette.push_back(c);
            }
            last = c;
            lastIndex = it->second;
            haveLast = true;
        }
        out.pixels.push_back(lastIndex);
    }
    return out;
}

bool saveImageAsGif(const QImage& image, const std::string& path, std::string* error)
{
    return writeGifFile(indexedFromImage(image), path, error);
}

}  // namespace sonorel
