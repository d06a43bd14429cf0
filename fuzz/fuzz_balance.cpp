// The balance server's answer /tmp/XmlBalanceFile.xml: any bytes. A failed
// parse keeps the last result; a kept result is always terminated.
#include <cstring>

#include "Account/GetBalance.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    phonefuzz::writeDeviceFile("/tmp/XmlBalanceFile.xml", data, size);
    CGetBalance& balance = CGetBalance::GetInstance();
    balance.ParseBalance("/tmp/XmlBalanceFile.xml");
    FUZZ_CHECK(strnlen(balance.GetTitle(), CGetBalance::TEXT_SIZE) < CGetBalance::TEXT_SIZE);
    FUZZ_CHECK(strnlen(balance.GetAccount(), CGetBalance::TEXT_SIZE) < CGetBalance::TEXT_SIZE);
    FUZZ_CHECK(strnlen(balance.GetText(), CGetBalance::TEXT_SIZE) < CGetBalance::TEXT_SIZE);
    return 0;
}
