// A line file /config/user/voip/sipAccount0.cfg (shared with the SIP user
// agent): any bytes, loaded as the phone loads a line at start and on reload.
#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    phonefuzz::writeDeviceFile("/config/user/voip/sipAccount0.cfg", data, size);
    CAccountManager* manager = CAccountManager::GetInstance();
    manager->LoadLineAccountById(0);
    if (CAccount* line = manager->GetAccountByAccountId(0)) {
        line->GetServerName();
        line->GetBalanceLink();
        line->GetConfType();
        line->GetBLAType();
        line->GetDTMFType();
        std::string user = line->GetServerName();
        manager->GetAccountBySIPName("", user.c_str());
        manager->GetAccountByServerName(user.c_str());
    }
    manager->GetAccountByFullName(phonefuzz::text(data, size > 200 ? 200 : size).c_str());
    phonefuzz::drain();
    return 0;
}
