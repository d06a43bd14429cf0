// A BLF-list NOTIFY body as the SIP user agent hands it over: any bytes, read
// once as the body's exact bytes and once as NUL-terminated text, in both
// modes of the dialog-info version. Every entry stays readable.
#include <cstring>
#include <vector>

#include "DssKey/BLFList/BLFListParse.h"
#include "config/configParser.h"
#include "fuzz_support.h"

namespace {

void check(CBLFListParse& p, int result)
{
    FUZZ_CHECK(result == 0 || result == 1);
    FUZZ_CHECK(p.IfFullList() == 0 || p.IfFullList() == 1);
    for (int i = 0; i < p.GetListSize(); ++i) {
        const BLF_DATE* e = p.GetInfo(i);
        FUZZ_CHECK(e != nullptr);
        FUZZ_CHECK(p.GetElement(e->strUser.c_str()) != p.End());
        p.GetStatus(e->strUser.c_str());
    }
    FUZZ_CHECK(p.GetInfo(p.GetListSize()) == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    // An exact copy: the sanitizers see any read past the body.
    std::vector<char> exact(data, data + size);
    configParser_SetConfigInt("BLFListVersionActive", size % 2 == 0 ? 1 : 0);
    {
        CBLFListParse p;
        check(p, p.Parse(exact.data(), exact.size()));
    }
    {
        const std::string text = phonefuzz::text(data, size);
        CBLFListParse p;
        check(p, p.Parse(text.c_str()));
    }
    return 0;
}
