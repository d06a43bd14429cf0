// The talk API of multicast paging.
#include "Talk/Manager/SessionManager.h"
#include "Talk/Paging/MulticastPage.h"
#include "Talk/talk_api.h"
#include "platform/journal.h"

bool talkLogic_CallPagingOut(const std::string& label, const std::string& address, CDssKeyBindSession* key)
{
    CSessionManager& manager = CSessionManager::GetInstance();
    if (!manager.IsAllowCreateNewCall() || manager.BeHavePageOutCall()) {
        return false;
    }
    return CMulticastPage::GetInstance().CallPageOut(label, address, key);
}

bool talkLogic_PagingTalkSwitch(int callId, bool start)
{
    return CMulticastPage::GetInstance().PagingTalkSwitch(callId, start);
}

void talkLogic_RestartWaitPaging()
{
    // Forward and DND ask for this when their settings change; the request is
    // journaled so that their effect stays visible without a waiting page.
    platform::journal::record("talkLogic_RestartWaitPaging()");
    CMulticastPage::GetInstance().RestartWaitPage();
}
