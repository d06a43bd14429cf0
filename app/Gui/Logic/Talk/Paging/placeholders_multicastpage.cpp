// Multicast paging, until it is built (see docs/placeholders.md): no page is
// ever running, so nothing is switched or restarted.
#include "Talk/Paging/MulticastPage.h"
#include "platform/journal.h"

CMulticastPage& CMulticastPage::GetInstance()
{
    static CMulticastPage page;
    return page;
}

bool CMulticastPage::PagingTalkSwitch(int callId, bool start)
{
    (void)callId;
    (void)start;
    return false;
}

bool CMulticastPage::StartPagingTalk(PAGING_PARAM_T* page)
{
    (void)page;
    return false;
}

void CMulticastPage::RestartWaitPage() {}

void CMulticastPage::InitInfo()
{
    platform::journal::record("CMulticastPage::InitInfo()");
}
