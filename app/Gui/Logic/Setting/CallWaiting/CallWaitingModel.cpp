/*
 * Reads and writes the phone's call-waiting keys and reports changes to them. Each switch goes
 * through a store helper with its own message id, while the two codes are compared here and share
 * one message.
 */
#include "Setting/CallWaiting/CallWaitingModel.h"

#include "Setting/Framework/SettingStore.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

namespace NS_SETTING {

namespace {
const int kLogModule = 8;
const unsigned int kCallWaitingChanged = 911;
const unsigned int kCallWaitingToneChanged = 912;
const unsigned int kConfigChanged = 0x10007;
const int kConfigGroupCallWaitingCode = 11;
const char kOnCode[] = "CallWaitingOnCode";
const char kOffCode[] = "CallWaitingOffCode";
}  // namespace

bool CCallWaitingModel::IsOn() const
{
    return StoredSwitch("CallWaitingSwitch");
}

bool CCallWaitingModel::IsPlayTone() const
{
    return StoredSwitch("CallWaitingToneSwitch");
}

std::string CCallWaitingModel::GetOnCode() const
{
    return StoredText(kOnCode);
}

std::string CCallWaitingModel::GetOffCode() const
{
    return StoredText(kOffCode);
}

void CCallWaitingModel::SetStatus(bool on)
{
    StoreSwitchAndNotify("CallWaitingSwitch", on, kCallWaitingChanged);
}

void CCallWaitingModel::SetPlayTone(bool on)
{
    StoreSwitchAndNotify("CallWaitingToneSwitch", on, kCallWaitingToneChanged);
}

bool CCallWaitingModel::SetCode(const std::string& onCode, const std::string& offCode)
{
    bool changed = false;
    // Comparing first avoids a write and a message when a screen saves unchanged codes.
    if (GetOnCode() != onCode) {
        StoreText(kOnCode, onCode);
        changed = true;
    }
    if (GetOffCode() != offCode) {
        StoreText(kOffCode, offCode);
        changed = true;
    }
    // Group 11 is posted once, whether one code or both have changed.
    if (changed) {
        // A result of 0 means the post failed. That is only logged: the codes stay stored, and the
        // method still returns true.
        if (msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), kConfigChanged, kConfigGroupCallWaitingCode, 0) ==
            0) {
            app_log(kLogModule, APP_LOG_ERR, "CCallWaitingModel::SetCode: the code change could not be posted\n");
        }
    }
    return changed;
}

}  // namespace NS_SETTING
