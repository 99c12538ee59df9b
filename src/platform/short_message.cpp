#include "platform/short_message.h"

namespace sonorel {
namespace {

int lengthOf(std::uint8_t status)
{
    switch (status & 0xF0) {
    case 0xC0:  // program change
    case 0xD0:  // channel pressure
        return 2;
    case 0xF0:
        switch (status) {
        case 0xF1:  // time code quarter frame
        case 0xF3:  // song select
            return 2;
        case 0xF2:  // song position
            return 3;
        case 0xF0:  // system exclusive needs a long message
        case 0xF7:
            return 0;
        default:  // tune request and real-time messages
            return 1;
        }
    default:
        return 3;
    }
}

}  // namespace

ShortMessage decodeShortMessage(std::uint32_t packed)
{
    ShortMessage m;
    m.status = static_cast<std::uint8_t>(packed & 0xFF);
    m.data1 = static_cast<std::uint8_t>((packed >> 8) & 0xFF);
    m.data2 = static_cast<std::uint8_t>((packed >> 16) & 0xFF);
    if (m.status < 0x80)
        return m;
    int length = lengthOf(m.status);
    if ((length >= 2 && m.data1 >= 0x80) || (length >= 3 && m.data2 >= 0x80))
        return m;
    m.length = length;
    return m;
}

std::vector<unsigned char> shortMessageBytes(std::uint32_t packed)
{
    ShortMessage m = decodeShortMessage(packed);
    const unsigned char all[3] = {m.status, m.data1, m.data2};
    return std::vector<unsigned char>(all, all + m.length);
}

}  // namespace sonorel
