#include "platform/text_codec.h"

#include <QChar>
#include <QList>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace sonorel {
namespace {

const iconv_t noConverter = reinterpret_cast<iconv_t>(-1);

// Opening a converter costs far more than converting a short text, and
// files hold thousands of texts: each thread keeps one converter for each
// direction it uses, reset to its initial state before every conversion.
class Converters {
public:
    ~Converters()
    {
        for (Entry& e : entries_)
            if (e.cd != noConverter)
                iconv_close(e.cd);
    }
    iconv_t get(const char* to, const char* from)
    {
        for (Entry& e : entries_)
            if (std::strcmp(e.to, to) == 0 && std::strcmp(e.from, from) == 0) {
                iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
                return e.cd;
            }
        iconv_t cd = iconv_open(to, from);
        if (cd != noConverter && entries_.size() < 8)
            entries_.push_back({to, from, cd});
        return cd;
    }
    bool keeps(iconv_t cd) const
    {
        for (const Entry& e : entries_)
            if (e.cd == cd)
                return true;
        return false;
    }

private:
    struct Entry {
        const char* to;
        const char* from;
        iconv_t cd;
    };
    std::vector<Entry> entries_;
};

// One conversion with glibc iconv. On an invalid or incomplete sequence
// either stops (returns false) or writes `replacement` and skips one byte.
bool convert(const char* to, const char* from, std::string_view in, std::string& out,
             const char* replacement)
{
    thread_local Converters converters;
    iconv_t cd = converters.get(to, from);
    if (cd == noConverter)
        return false;
    out.clear();
    out.reserve(in.size() * 2);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buf[1024];
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, static_cast<std::size_t>(dst - buf));
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            if (!replacement) {
                ok = false;
                break;
            }
            out += replacement;
            ++src;
            --srcLeft;
        }
    }
    if (ok) {  // flush any shift state
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        iconv(cd, nullptr, nullptr, &dst, &dstLeft);
        out.append(buf, static_cast<std::size_t>(dst - buf));
    }
    if (!converters.keeps(cd))
        iconv_close(cd);
    return ok;
}

bool isAscii(std::string_view s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

}  // namespace

std::optional<std::string> decodeGb18030(std::string_view bytes)
{
    if (isAscii(bytes))
        return std::string(bytes);
    std::string out;
    if (!convert("UTF-8", "GB18030", bytes, out, nullptr))
        return std::nullopt;
    return out;
}

std::string decodeGb18030Lossy(std::string_view bytes)
{
    if (isAscii(bytes))
        return std::string(bytes);
    std::string out;
    convert("UTF-8", "GB18030", bytes, out, "\xEF\xBF\xBD");
    return out;
}

std::string printableGb18030(std::string_view bytes, std::size_t limit)
{
    // A GB18030 character takes at most 4 bytes: enough of the text is
    // decoded to fill the limit and see whether more follows.
    const std::size_t looked = std::min(bytes.size(), 4 * (limit + 1));
    const QString text = QString::fromStdString(decodeGb18030Lossy(bytes.substr(0, looked)));
    QString out;
    std::size_t kept = 0;
    for (const char32_t c : text.toUcs4()) {
        if (c == 0xFFFD || !QChar::isPrint(c)) {
            if (out.isEmpty())
                continue;  // not text yet
            return out.toStdString();  // what follows is no text to quote
        }
        if (kept == limit)
            return (out + u'…').toStdString();
        out += QString::fromUcs4(&c, 1);
        ++kept;
    }
    if (looked < bytes.size() && !out.isEmpty())
        out += u'…';
    return out.toStdString();
}

std::string encodeGb18030(std::string_view utf8)
{
    if (isAscii(utf8))
        return std::string(utf8);
    std::string out;
    convert("GB18030", "UTF-8", utf8, out, "?");
    return out;
}

std::size_t gb18030Length(std::string_view utf8)
{
    return encodeGb18030(utf8).size();
}

}  // namespace sonorel
