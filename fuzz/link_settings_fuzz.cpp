// Fuzzes the reader of "links.ini": every address it keeps is an absolute
// https address, and every program path is absolute.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "model/link_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace sonorel;
    LinkSettings s = ParseLinkSettings(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const std::string* a : {&s.tipsAddress, &s.siteAddress, &s.secondSiteAddress})
        if (!a->empty() && !IsHttpsAddress(*a)) {
            std::fprintf(stderr, "an address that is not https was kept\n");
            std::abort();
        }
    for (const CompanionProgram* p : {&s.staffProgram, &s.pianoProgram})
        if (p->configured() && p->path.front() != '/') {
            std::fprintf(stderr, "a relative program path was kept\n");
            std::abort();
        }
    return 0;
}
