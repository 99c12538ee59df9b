/*
 * Keeps the marquee's tips table. FillTips loads the built-in texts, and ApplyOnlineTips
 * overwrites slots with a fetched reply that DecodeTipsReply has first turned into text. Both set
 * marqueeTextLength from slot 0, so the marquee's length follows whatever text slot 0 holds.
 */
#include "model/online_tips.h"

#include <QString>
#include <QStringDecoder>

#include "model/recent_lists.h"
#include "model/settings.h"
#include "model/utf8_length.h"
#include "platform/text_codec.h"
#include "uitext/tips_texts.h"

namespace sonorel {
namespace {

void setLengthFromSlot0()
{
    const auto& tips = tipsTable().tips;
    settings()[S::marqueeTextLength] = tips.empty() ? 0.0f : static_cast<float>(Utf8CharacterCount(tips.front()));
}

std::optional<std::string> strictUtf8(std::string_view bytes)
{
    // Stateless decoding with an error check turns any invalid UTF-8 into no result rather than
    // replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError())
        return std::nullopt;
    return text.toStdString();
}

}  // namespace

void FillTips()
{
    std::vector<std::string>& tips = tipsTable().tips;
    tips.assign(TipSlots, std::string());
    for (int i = 0; i < BuiltInTipCount; ++i)
        tips[static_cast<std::size_t>(i)] = builtInTips()[static_cast<std::size_t>(i)];
    setLengthFromSlot0();
    tips[37] = tips[27];
}

int ApplyOnlineTips(std::string_view text)
{
    std::vector<std::string>& tips = tipsTable().tips;
    if (tips.size() < TipSlots)
        tips.resize(TipSlots);
    int count = 0;
    std::size_t previous = 0;  // the character after the previous separator
    // Example: "a;b;c" stores "a" and "b", returns 2 and leaves the other slots as they were.
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != ';')
            continue;
        tips[static_cast<std::size_t>(count)] = std::string(text.substr(previous, at - previous));
        ++count;
        if (count > TipSlots - 1)
            return count;
        previous = at + 1;
        settings()[S::onlineTipsPresent] = 1;
    }
    setLengthFromSlot0();
    return count;
}

std::optional<std::string> DecodeTipsReply(std::string_view bytes, bool utf8)
{
    std::optional<std::string> text = utf8 ? strictUtf8(bytes) : decodeGb18030(bytes);
    if (!text)
        return std::nullopt;
    // Only bytes below 0x20 and 0x7F change. Every byte of a multibyte character is 0x80 or above,
    // so no character is split.
    for (char& c : *text)
        if ((static_cast<unsigned char>(c) < 0x20) || c == 0x7F)
            c = ' ';
    return text;
}

}  // namespace sonorel
