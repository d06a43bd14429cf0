#include "Setting/VoiceMail/VoiceMailModel.h"

#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "config/configParser.h"

namespace NS_SETTING {

namespace {

std::string NumberKey(int lineId)
{
    return configParser_GetAccountConfigName("AccountVoiceMailNumber", lineId);
}

}  // namespace

bool CVoiceMailModel::GetMailNumberByAccountId(VoiceMailConfigData* config, int lineId) const
{
    if (config == nullptr) {
        return false;
    }
    config->m_strMailNumber = configParser_GetConfigString(NumberKey(lineId).c_str());
    return true;
}

bool CVoiceMailModel::GetInfoByAccountId(VoiceMailInfoData* info, int lineId) const
{
    if (info == nullptr) {
        return false;
    }
    CAccount* account = CAccountManager::GetInstance()->GetAccountByAccountId(lineId);
    if (account == nullptr) {
        return false;
    }
    info->m_strMailNumber = configParser_GetConfigString(NumberKey(lineId).c_str());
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
    for (int line = 0; line < VOICE_MAIL_LINE_COUNT; ++line) {
        VoiceMailInfoData info;
        GetInfoByAccountId(&info, line);
        list->m_listInfo.push_back(info);
    }
    return true;
}

bool CVoiceMailModel::GetConfigList(VoiceMailConfigListData* list) const
{
    if (list == nullptr) {
        return false;
    }
    for (int line = 0; line < VOICE_MAIL_LINE_COUNT; ++line) {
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
        if (line >= VOICE_MAIL_LINE_COUNT) {
            break;
        }
        configParser_SetConfigString(NumberKey(line).c_str(), config.m_strMailNumber.c_str());
        ++line;
    }
}

}  // namespace NS_SETTING
