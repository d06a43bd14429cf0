// The exported functions of the hot-desking service.
#include <string>

#include "Account/AccountManager.h"
#include "hotDesking/HotDesking.h"
#include "hotDesking/hotdesking_api.h"
#include "platform/journal.h"

bool hotDesking_Init()
{
    platform::journal::record("hotDesking_Init()");
    return CHotDesking::GetInstance()->Init();
}

bool hotDesking_IsLogonWizard()
{
    return CHotDesking::GetInstance()->IsLogonWizard();
}

void hotDesking_Enter(const char* url, int flag)
{
    // A null url is journaled as the word null, because building a std::string from a null pointer
    // is undefined behaviour.
    platform::journal::record(std::string("hotDesking_Enter(") + (url == nullptr ? "null" : url) + ", " +
                              std::to_string(flag) + ")");
    // Only a null url opens the popup; an empty string counts as a url. The flag is journaled and
    // decides nothing here.
    if (url == nullptr) {
        CHotDesking::GetInstance()->StartLocalHotDesking();
    }
}

void HotDesk_Save(HotDeskBaseData& data)
{
    CHotDesking::GetInstance()->SetHotDesk(data);
}

void HotDesk_ClearAccount()
{
    CHotDesking* hotDesking = CHotDesking::GetInstance();
    // The flag goes off before the page opens, so hotDesking_IsLogonWizard() already answers false
    // while the page is being opened.
    hotDesking->SetLogonWizard(0);
    hotDesking->ProcessLocalHotDesking();
    CAccountManager::GetInstance()->EraseAllAccount();
    CAccountManager::GetInstance()->EmptyAllAccount();
}
