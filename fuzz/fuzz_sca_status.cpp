// The shared-line status text: any bytes as the extra data of 0xa0034,
// posted to the main queue as the SIP user agent posts it and handed to the
// shared-line manager of a phone with one appearance line. Nothing may be
// read past the data, and the records stay within their bounds.
#include <string>

#include "Account/AccountManager.h"
#include "BroadSoftSCA/SCAManager.h"
#include "BroadSoftSCA/bssca_api.h"
#include "BroadSoftSCA/sca_api.h"
#include "config/configParser.h"
#include "fuzz_support.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    static bool started = false;
    if (!started) {
        started = true;
        const std::string line = "[sipserver1]\nserver = pbx.example.net\nport = 5060\n";
        phonefuzz::writeDeviceFile("/config/user/voip/sipAccount0.cfg",
                                   reinterpret_cast<const uint8_t*>(line.data()), line.size());
        configParser_SetConfigInt(configParser_GetAccountConfigName("AccountEnable", 0).c_str(), 1);
        configParser_SetConfigInt(configParser_GetAccountConfigName("AccountBLAType", 0).c_str(), 1);
        CAccountManager::GetInstance()->InitializeObject();
        platform::runUntilIdle();
        bsSCA_Init();
    }
    if (size > static_cast<size_t>(kMaxExtraDataSize)) {
        size = static_cast<size_t>(kMaxExtraDataSize);
    }
    msgPostMsgToThreadEx(platform::mainQueue(), 0xa0034, 0, 0, static_cast<int>(size), data);
    phonefuzz::drain();
    CSCAStatusManager* states = CSCAManager::GetInstance().GetManagerByAccount(0);
    FUZZ_CHECK(states != nullptr && states->GetAppearanceNum() <= kMaxAppearances);
    for (const SCA_Info* info : *states->GetList()) {
        FUZZ_CHECK(info->iIndex >= 1 && info->iIndex <= kMaxAppearances);
        FUZZ_CHECK(info->strDisplayName.size() <= kMaxDisplayNameBytes && info->strURI.size() <= kMaxUriBytes);
    }
    const int free = bsSCA_GetFirstFreeIndex(0);
    FUZZ_CHECK(free >= 0 && free <= kMaxAppearances);
    return 0;
}
