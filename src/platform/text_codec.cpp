#include "platform/text_codec.h"

#include <cerrno>
#include <iconv.h>

namespace sonorel {
namespace {

// One conversion with glibc iconv. On an invalid or incomplete sequence
// either stops (returns false) or writes `replacement` and skips one byte.
bool convert(const char* to, const char* from, std::string_view in, std::string& out,
             const char* replacement)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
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
