/*
 * Maps each advanced call feature to a key of the configuration store. The class has no fields, so
 * every getter reads the store afresh and several instances cannot disagree. Switches share
 * StoreSwitchAndNotify and the notified integers share storeIntAndNotify, while the hotline number
 * and the key-as-send value have their own compare-and-store steps.
 */
#include "Setting/AdvancedCall/AdvancedCallFeatureModel.h"

#include "Setting/Framework/SettingStore.h"
#include "qel/msgqueue.h"

namespace NS_SETTING {

namespace {
// Each key is used by both its getter and its setter; changing a text here would cut the feature
// off from the value already stored.
const char kCallCompletion[] = "CallCompletionSwitch";
const char kAutoRedial[] = "AutoRedialSwitch";
const char kAutoRedialInterval[] = "AutoRedialInterval";
const char kAutoRedialTimes[] = "AutoRedialTimes";
const char kHotlineNumber[] = "HotlineNumber";
const char kHotlineDelay[] = "HotlineDelay";
const char kKeyAsSend[] = "KeyAsSendSwitch";
const char kSaveCallLog[] = "SaveCallLogSwitch";

// An integer written and notified when it differs from the stored one.
void storeIntAndNotify(const char* key, int value, unsigned int notification)
{
    // With an interval of 10 stored, saving 10 ends here; saving 15 writes it and sends 1118 with
    // 15.
    if (StoredInt(key) == value) {
        return;
    }
    // Written before the notification, so a receiver that reads the key back gets the new value.
    StoreInt(key, value);
    QelMsgHandler_NotifyApp(false, notification, 0, value);
}
}  // namespace

bool CAdvancedCallFeatureModel::IsCallCompletionOn() const
{
    return StoredSwitch(kCallCompletion);
}

void CAdvancedCallFeatureModel::SetCallCompletion(bool on)
{
    StoreSwitchAndNotify(kCallCompletion, on, 1120);
}

bool CAdvancedCallFeatureModel::IsAutoRedialOn() const
{
    return StoredSwitch(kAutoRedial);
}

void CAdvancedCallFeatureModel::SetAutoRedial(bool on)
{
    StoreSwitchAndNotify(kAutoRedial, on, 1117);
}

int CAdvancedCallFeatureModel::GetAutoRedialInterval() const
{
    return StoredInt(kAutoRedialInterval);
}

void CAdvancedCallFeatureModel::SetAutoRedialInterval(int seconds)
{
    storeIntAndNotify(kAutoRedialInterval, seconds, 1118);
}

int CAdvancedCallFeatureModel::GetAutoRedialTimes() const
{
    return StoredInt(kAutoRedialTimes);
}

void CAdvancedCallFeatureModel::SetAutoRedialTimes(int times)
{
    storeIntAndNotify(kAutoRedialTimes, times, 1119);
}

std::string CAdvancedCallFeatureModel::GetHotlineNumber() const
{
    return StoredText(kHotlineNumber);
}

void CAdvancedCallFeatureModel::SetHotlineNumber(const std::string& number)
{
    if (StoredText(kHotlineNumber) == number) {
        return;
    }
    StoreText(kHotlineNumber, number);
    // The text cannot travel in the integer parameters, so it goes as extra data. The length
    // counts the closing NUL: "911" is sent as 4 bytes, and a cleared number as 1.
    QelMsgHandler_NotifyAppEx(false, 1115, 0, 0, static_cast<int>(number.size() + 1), number.c_str());
}

int CAdvancedCallFeatureModel::GetHotlineDelay() const
{
    return StoredInt(kHotlineDelay);
}

void CAdvancedCallFeatureModel::SetHotlineDelay(int seconds)
{
    storeIntAndNotify(kHotlineDelay, seconds, 1116);
}

int CAdvancedCallFeatureModel::GetKeyAsSend() const
{
    return StoredInt(kKeyAsSend);
}

void CAdvancedCallFeatureModel::SetKeyAsSend(int value)
{
    // Does not use storeIntAndNotify because that would send a notification; users of this key see
    // the new value when they next read it.
    if (StoredInt(kKeyAsSend) != value) {
        StoreInt(kKeyAsSend, value);
    }
}

bool CAdvancedCallFeatureModel::IsHistorySaved() const
{
    return StoredSwitch(kSaveCallLog);
}

void CAdvancedCallFeatureModel::SetHistorySaved(bool on)
{
    StoreSwitchAndNotify(kSaveCallLog, on, 1114);
}

}  // namespace NS_SETTING
