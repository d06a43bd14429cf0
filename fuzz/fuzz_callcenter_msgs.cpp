// Messages of the SIP user agent to the call center with any extra data: the
// first byte picks the message (agent-state event 0x9e8, hoteling report
// 0xa0043, queue-status document 0xa0048), the second its wParam and lParam,
// the rest is the block as posted (with or without a NUL, any size).
#include <string>

#include "Account/AccountManager.h"
#include "CallCenter/callcenter_api.h"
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

void setLine(const char* key, int value)
{
    configParser_SetConfigInt(configParser_GetAccountConfigName(key, 0).c_str(), value);
}

// Line 0: a registered CSTA agent line with hoteling, reason codes on.
void startAgent()
{
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    const char device[] = "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = 1\n";
    phonefuzz::writeDeviceFile("/config/system/device.ini", reinterpret_cast<const uint8_t*>(device),
                               sizeof(device) - 1);
    const char line[] = "[sipserver1]\nserver = sip.example.net\nport = 5060\n"
                        "[ReasonCode]\nCode.1 = 11\nCodeName.1 = Lunch\n";
    phonefuzz::writeDeviceFile("/config/user/voip/sipAccount0.cfg", reinterpret_cast<const uint8_t*>(line),
                               sizeof(line) - 1);
    setLine("AccountEnable", 1);
    setLine("AccountEnableACD", 1);
    setLine("AccountEnableHoteling", 1);
    setLine("AccountSIPServerType", 2);
    setLine("AccountEnableQueueStatus", 1);
    configParser_SetConfigInt("BSFTActive", 1);
    CAccountManager::GetInstance()->InitializeObject();
    platform::runUntilIdle();
    post(0x10006, 0, 2);
    CallCenter_RegistMsg();
    ACD_GetReasonMap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    startAgent();
    if (size < 2) {
        return 0;
    }
    const unsigned int ids[] = {0x9e8, 0xa0043, 0xa0048};
    const unsigned int id = ids[data[0] % 3];
    const long wParam = id == 0xa0043 ? (data[1] & 0x0f) % 4 : 0;
    const long lParam = id == 0x9e8 ? (data[1] >> 4) % 4 : (data[1] >> 4) % 3;
    const size_t extra = size - 2 > static_cast<size_t>(kMaxExtraDataSize) ? kMaxExtraDataSize : size - 2;
    post(id, wParam, lParam, extra > 0 ? data + 2 : nullptr, static_cast<int>(extra));
    // The agent keeps a line and a known state.
    const int state = ACD_GetAcdStatus();
    FUZZ_CHECK(state >= 0 && state <= 3);
    FUZZ_CHECK(ACD_GetQueueStatus().iStatus >= -1 && ACD_GetQueueStatus().iStatus <= 2);
    if (state == 0) {
        post(0x9e8, 0, 1);
    }
    phonefuzz::drain();
    return 0;
}
