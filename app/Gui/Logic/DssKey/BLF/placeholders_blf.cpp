// BLF lists and the automatic BLF list, until they are built (see
// docs/placeholders.md): each hook is journaled and changes nothing; no
// BLF-list body is taken from a message.
#include <string>

#include "DssKey/BLF/blf_api.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/dsskey_api.h"
#include "platform/journal.h"

namespace {
void rec(const std::string& entry)
{
    platform::journal::record(entry);
}
}  // namespace

std::string CDssKeyManager::GetBLFListDataInExtra(QEL_MsgQueueHelper::msgObject&)
{
    return std::string();
}

void CDssKeyManager::ResetBlfListByLineId(int lineId)
{
    rec("CDssKeyManager::ResetBlfListByLineId(" + std::to_string(lineId) + ")");
}

void CDssKeyManager::StartBLFListParse(int lineId, const std::string& body)
{
    rec("CDssKeyManager::StartBLFListParse(" + std::to_string(lineId) + ", " + std::to_string(body.size()) + ")");
}

void CDssKeyManager::OnTaskActionCallback(NS_TA::CTaskAction*) {}

void AutoBLFList_Init()
{
    rec("AutoBLFList_Init()");
}

void AutoBLFList_UnboundBLFlist(int flag)
{
    rec("AutoBLFList_UnboundBLFlist(" + std::to_string(flag) + ")");
}

void AutoBLFList_UpdateBlfListDsskey(int flag)
{
    rec("AutoBLFList_UpdateBlfListDsskey(" + std::to_string(flag) + ")");
}

int AutoBLFList_IsNeedUpdate()
{
    return 0;
}

void BLFList_RegisterMSGHandler()
{
    rec("BLFList_RegisterMSGHandler()");
}

bool dsskey_QueryBlfList()
{
    rec("dsskey_QueryBlfList()");
    return true;
}

bool dsskey_IsNeedUpdateBlfList()
{
    return AutoBLFList_IsNeedUpdate() != 0;
}
