/*
 * Counts non-zero bytes; the text overload first converts the UTF-8 input to UTF-16.
 */
#include "model/count_non_zero.h"

#include <QString>

namespace sonorel {

long CountNonZero(std::string_view utf8Text)
{
    const QString text = QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size()));
    long count = 0;
    for (const QChar unit : text) {
        const char16_t u = unit.unicode();
        // Each code unit counts its low and high byte separately: U+0100 gives 1 and U+4E2D gives
        // 2.
        count += (u & 0xFF) != 0;
        count += (u >> 8) != 0;
    }
    return count;
}

long CountNonZero(std::span<const unsigned char> bytes)
{
    long count = 0;
    for (unsigned char b : bytes)
        count += b != 0;
    return count;
}

}  // namespace sonorel
