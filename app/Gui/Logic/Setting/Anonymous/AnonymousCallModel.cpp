/*
 * Maps each anonymous-call setting of a line to one stored key and reads or writes it through the
 * line helpers of the setting store. Nothing is cached here, so a getter asks the store on every
 * call. The line id is passed on as given; the controller tests its range before it calls. Setters
 * only store, and the controller announces the change once after its whole batch.
 */
#include "Setting/Anonymous/AnonymousCallModel.h"

#include "Setting/Framework/SettingStore.h"

namespace NS_SETTING {

namespace {
// A getter and its setter share one of these names, so both work on the same stored value.
// Changing a string makes the phone look under another key, and settings saved under the old name
// are no longer found.
const char kAnonymousSwitch[] = "AccountAnonymousCallSwitch";
const char kAnonymousSend[] = "AccountSendAnonymous";
const char kRejectionSwitch[] = "AccountRejectAnonymousCallSwitch";
const char kRejectionSend[] = "AccountSendAnonymousRejection";
const char kAnonymousOn[] = "AccountAnonymousCallOnCode";
const char kAnonymousOff[] = "AccountAnonymousCallOffCode";
const char kRejectionOn[] = "AccountRejectAnonymousRejectOnCode";
const char kRejectionOff[] = "AccountRejectAnonymousRejectOffCode";
}  // namespace

bool CAnonymousCallModel::IsAnonymousOn(int lineId) const
{
    return StoredLineSwitch(kAnonymousSwitch, lineId);
}

bool CAnonymousCallModel::GetAnonymousSendCode(int lineId) const
{
    return StoredLineSwitch(kAnonymousSend, lineId);
}

bool CAnonymousCallModel::IsRejectionOn(int lineId) const
{
    return StoredLineSwitch(kRejectionSwitch, lineId);
}

bool CAnonymousCallModel::GetRejectSendCode(int lineId) const
{
    return StoredLineSwitch(kRejectionSend, lineId);
}

// The code comes back at its full stored length; the cut to 99 characters happens in the
// controller's copyCode.
std::string CAnonymousCallModel::GetAnonymousOnCode(int lineId) const
{
    return StoredLineText(kAnonymousOn, lineId);
}

std::string CAnonymousCallModel::GetAnonymousOffCode(int lineId) const
{
    return StoredLineText(kAnonymousOff, lineId);
}

std::string CAnonymousCallModel::GetRejectionOnCode(int lineId) const
{
    return StoredLineText(kRejectionOn, lineId);
}

std::string CAnonymousCallModel::GetRejectionOffCode(int lineId) const
{
    return StoredLineText(kRejectionOff, lineId);
}

void CAnonymousCallModel::SetAnonymousStatus(int lineId, bool on)
{
    StoreLineSwitch(kAnonymousSwitch, lineId, on);
}

void CAnonymousCallModel::SetAnonymousSendCode(int lineId, bool on)
{
    StoreLineSwitch(kAnonymousSend, lineId, on);
}

void CAnonymousCallModel::SetRejectionStatus(int lineId, bool on)
{
    StoreLineSwitch(kRejectionSwitch, lineId, on);
}

void CAnonymousCallModel::SetRejectSendCode(int lineId, bool on)
{
    StoreLineSwitch(kRejectionSend, lineId, on);
}

void CAnonymousCallModel::SetAnonymousOnCode(int lineId, const std::string& code)
{
    StoreLineText(kAnonymousOn, lineId, code);
}

void CAnonymousCallModel::SetAnonymousOffCode(int lineId, const std::string& code)
{
    StoreLineText(kAnonymousOff, lineId, code);
}

void CAnonymousCallModel::SetRejectionOnCode(int lineId, const std::string& code)
{
    StoreLineText(kRejectionOn, lineId, code);
}

void CAnonymousCallModel::SetRejectionOffCode(int lineId, const std::string& code)
{
    StoreLineText(kRejectionOff, lineId, code);
}

}  // namespace NS_SETTING
