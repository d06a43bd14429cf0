// A document the server pushes for a line (0xa0023, the block as the SIP user
// agent posts it): any bytes, with or without a terminating NUL.
#include <string>
#include <vector>

#include "Account/AccountManager.h"
#include "CommonUnits/FeatureSync/FeatureSyncManager.h"
#include "config/configParser.h"
#include "fuzz_support.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"

namespace {

void post(unsigned int id, long wParam, long lParam, const void* data = nullptr, int size = 0)
{
    msgPostMsgToThreadEx(msgGetThreadByName("app_phoneCore"), id, static_cast<QEL_WPARAM>(wParam),
                         static_cast<QEL_LPARAM>(lParam), size, data);
    platform::runUntilIdle();
}

void startLine()
{
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    const char device[] = "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = 1\n";
    phonefuzz::writeDeviceFile("/config/system/device.ini", reinterpret_cast<const uint8_t*>(device),
                               sizeof(device) - 1);
    const char line[] = "[sipserver1]\nserver = sip.example.net\nport = 5060\n";
    phonefuzz::writeDeviceFile("/config/user/voip/sipAccount0.cfg", reinterpret_cast<const uint8_t*>(line),
                               sizeof(line) - 1);
    configParser_SetConfigString(configParser_GetAccountConfigName("AccountEnable", 0).c_str(), "1");
    configParser_SetConfigString(configParser_GetAccountConfigName("AccountUserName", 0).c_str(), "100");
    configParser_SetConfigInt("BroadsoftFeatureKeySync", 1);
    CAccountManager::GetInstance()->InitializeObject();
    platform::runUntilIdle();
    NS_CU::CFeatureSyncManager::GetInstance();
    post(0x10006, 0, 2);  // registered
    post(NS_CU::PHONE_MSG_FEATURE_KEY_SUBSCRIBE_RESULT, 0, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    startLine();
    if (size == 0) {
        return 0;
    }
    // The first byte chooses whether the block is terminated as the SIP user
    // agent terminates it.
    std::vector<unsigned char> block(data + 1, data + size);
    if (data[0] & 1) {
        block.push_back(0);
    }
    if (block.size() > 65536) {
        return 0;
    }
    post(NS_CU::PHONE_MSG_FEATURE_KEY_STATUS_UPDATE, 0, 0, block.empty() ? nullptr : block.data(),
         static_cast<int>(block.size()));
    platform::clearRemoteMessages();
    platform::clearNotifications();
    return 0;
}
