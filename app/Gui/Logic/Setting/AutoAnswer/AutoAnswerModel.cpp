/*
 * Stores each line's auto-answer switch and adds or removes the idle screen's status to match the
 * default line.
 */
#include "Setting/AutoAnswer/AutoAnswerModel.h"

#include "Account/AccountManager.h"
#include "CommonUnits/commonunits_status.h"
#include "Setting/Framework/SettingStore.h"

namespace NS_SETTING {

namespace {
const char kKey[] = "AccountAutoAnswerSwitch";

// The default line's id, or -1 without one.
int defaultLine()
{
    CAccount* line = CAccountManager::GetInstance()->GetDefaultAccount();
    return line != nullptr ? line->GetAccountId() : -1;
}
}  // namespace

bool CAutoAnswerModel::GetStatusByLineId(int lineId) const
{
    return StoredLineSwitch(kKey, lineId);
}

void CAutoAnswerModel::SetStatusByLineId(int lineId, bool on)
{
    // Without the test for 0 or more, a lineId of -1 would equal the -1 that defaultLine gives
    // when there is no default line.
    if (lineId >= 0 && defaultLine() == lineId) {
        // Goes by the new value, as the key is written only afterwards.
        if (on) {
            CommonUnits_AddStatus(PHONE_STATUS_AUTO_ANSWER, "");
        } else {
            CommonUnits_RemoveStatus(PHONE_STATUS_AUTO_ANSWER);
        }
    }
    StoreLineSwitch(kKey, lineId, on);
}

void CAutoAnswerModel::RefreshStatusIcon() const
{
    const int line = defaultLine();
    if (line >= 0 && GetStatusByLineId(line)) {
        CommonUnits_AddStatus(PHONE_STATUS_AUTO_ANSWER, "");
    } else {
        CommonUnits_RemoveStatus(PHONE_STATUS_AUTO_ANSWER);
    }
}

}  // namespace NS_SETTING
