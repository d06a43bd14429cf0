/*
 * Joins two sources for the voice-mail pages: the number of each line from the configuration
 * store, and its state, name and message counts from the line's account. The list methods call the
 * single-line getters for one line after another, so position in a list stands for the line
 * number, and SetConfigList relies on the same order when it writes numbers back.
 */
#include "Setting/VoiceMail/VoiceMailModel.h"

#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "Setting/Framework/SettingStore.h"

namespace NS_SETTING {

namespace {

const char* const kNumberKey = "AccountVoiceMailNumber";

}  // namespace

bool CVoiceMailModel::GetMailNumberByAccountId(VoiceMailConfigData* config, int lineId) const
{
    if (config == nullptr) {
        return false;
    }
    config->m_strMailNumber = StoredLineText(kNumberKey, lineId);
    return true;
}

bool CVoiceMailModel::GetInfoByAccountId(VoiceMailInfoData* info, int lineId) const
{
    if (info == nullptr) {
        return false;
    }
    // The account is looked up before any field is written, which is what keeps the record
    // untouched for a missing line.
    CAccount* account = CAccountManager::GetInstance()->GetAccountByAccountId(lineId);
    if (account == nullptr) {
        return false;
    }
    info->m_strMailNumber = StoredLineText(kNumberKey, lineId);
    info->m_iLineState = account->GetAccountState();
    info->m_strDisplayName = account->GetDisplayName();
    info->m_iReadCount = static_cast<int>(account->GetReadedVoiceMailCount());
    info->m_iUnReadCount = static_cast<int>(account->GetUnReadVoiceMailCount());
    return true;
}

bool CVoiceMailModel::GetInfoList(VoiceMailInfoListData* list) const
{
    if (list == nullptr) {
        return false;
    }
    for (int line = 0; line < kSettingLineCount; ++line) {
        VoiceMailInfoData info;
        // The result is ignored on purpose of position: a missing line still gets its reset entry
        // with state -1, so later lines do not move up.
        GetInfoByAccountId(&info, line);
        // The list is not cleared first; a caller that reuses a filled list without Reset gets
        // twelve entries instead of six.
        list->m_listInfo.push_back(info);
    }
    return true;
}

bool CVoiceMailModel::GetConfigList(VoiceMailConfigListData* list) const
{
    if (list == nullptr) {
        return false;
    }
    for (int line = 0; line < kSettingLineCount; ++line) {
        VoiceMailConfigData config;
        GetMailNumberByAccountId(&config, line);
        list->m_listConfig.push_back(config);
    }
    return true;
}

void CVoiceMailModel::SetConfigList(const VoiceMailConfigListData& list)
{
    int line = 0;
    for (const VoiceMailConfigData& config : list.m_listConfig) {
        if (line >= kSettingLineCount) {
            break;
        }
        StoreLineText(kNumberKey, line, config.m_strMailNumber);
        ++line;
    }
}

}  // namespace NS_SETTING
