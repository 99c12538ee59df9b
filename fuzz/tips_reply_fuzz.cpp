// Fuzzes the decoding and parsing of a fetched tips list: the table keeps
// its 41 slots, and no stored tip holds a control character.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "model/online_tips.h"
#include "model/recent_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace sonorel;
    if (size == 0)
        return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    FillTips();
    std::optional<std::string> text = DecodeTipsReply(bytes, data[0] & 1);
    if (!text)
        return 0;
    ApplyOnlineTips(*text);
    const auto& tips = tipsTable().tips;
    if (tips.size() != TipSlots) {
        std::fprintf(stderr, "the tips table changed its size\n");
        std::abort();
    }
    for (const std::string& t : tips)
        for (char c : t)
            if (static_cast<unsigned char>(c) < 0x20) {
                std::fprintf(stderr, "a control character was stored in a tip\n");
                std::abort();
            }
    return 0;
}
