// The shared-line functions the start-up, the talk logic and the DSS keys
// call; each one reaches the manager.
#include "BroadSoftSCA/bssca_api.h"

#include "BroadSoftSCA/SCAManager.h"
#include "BroadSoftSCA/sca_api.h"
#include "BroadSoftSCA/sca_log.h"
#include "Talk/Common/CallInfo.h"
#include "platform/journal.h"
#include "ui/talkui.h"

namespace {

// The menu stand-in's view of what it lists: "<index> <state> <name> <uri>"
// for each call, ", "-separated.
std::string ReadMenu(const ScaMenuData* data)
{
    std::string text;
    if (data->pListInfo == nullptr) {
        return text;
    }
    // The list holds pointers to the entries, which are only read here. A missing list and an
    // empty one both give empty text.
    for (const SCA_Info* info : *data->pListInfo) {
        if (!text.empty()) {
            text += ", ";
        }
        // The state is written as its number, so an entry with index 2, state 9, name Bob and uri
        // sip:bob becomes "2 9 Bob sip:bob".
        text += std::to_string(info->iIndex) + " " + std::to_string(info->eStatus) + " " + info->strDisplayName +
                " " + info->strURI;
    }
    return text;
}

}  // namespace

void bsSCA_Init()
{
    // The reader is registered before the manager starts, so a menu shown from then on can already
    // be read.
    platform::ui::setScaMenuReader(ReadMenu);
    CSCAManager::GetInstance().Init();
}

void bsSCA_NewBSSCACall(CAccount*)
{
}

SCA_CallIn_Info* bsSCA_GetCallInData(int accountId, int index)
{
    return CSCAManager::GetInstance().GetCallInData(accountId, index);
}

void bsSCA_SeizeLine(void* callInfo, bool seize)
{
    // The cast is unchecked: callers must pass a CCallInfo or null.
    CCallInfo* info = static_cast<CCallInfo*>(callInfo);
    // A null call is journaled as -1 and still handed on, so the manager receives the null pointer
    // as well.
    platform::journal::record("bsSCA_SeizeLine(" + std::to_string(info != nullptr ? info->m_iCallID : -1) + ", " +
                              std::to_string(seize ? 1 : 0) + ")");
    CSCAManager::GetInstance().SeizeLine(info, seize);
}

int bsSCA_GetFirstFreeIndex(int accountId)
{
    platform::journal::record("bsSCA_GetFirstFreeIndex(" + std::to_string(accountId) + ")");
    return CSCAManager::GetInstance().GetFirstFreeIndex(accountId);
}

bool bsSCA_BeNeedToSeizeLine(int accountId, int index)
{
    platform::journal::record("bsSCA_BeNeedToSeizeLine(" + std::to_string(accountId) + ", " + std::to_string(index) +
                              ")");
    // GetStatusByIndex takes the index first and the account second, the reverse of this function.
    // Both are int, so a swap would compile without a warning.
    const int status = CSCAManager::GetInstance().GetStatusByIndex(index, accountId);
    SCA_INFO("SCA eStatus (%d) Need Seize Line [%d] !\n", status, index);
    // The test goes by numeric order and both ends count as needing no seizure. A state added to
    // the enum between ACTIVE and BRIDGE_HELD would therefore also skip the seizing.
    return status < SCA_STATUS_ACTIVE || status > SCA_STATUS_BRIDGE_HELD;
}

bool bsSCA_GetLineIndexCallInfo(int accountId, int index, std::string& displayName, std::string& uri)
{
    return CSCAManager::GetInstance().GetLineIndexCallInfo(accountId, index, displayName, uri);
}

void bsSCA_UpdateLightInfo(int accountId)
{
    platform::journal::record("bsSCA_UpdateLightInfo(" + std::to_string(accountId) + ")");
    CSCAManager::GetInstance().UpdateLightInfo(accountId);
}

int bsSCA_GetFirstIndexByStatus(int status, int accountId)
{
    platform::journal::record("bsSCA_GetFirstIndexByStatus(" + std::to_string(status) + ", " +
                              std::to_string(accountId) + ")");
    return CSCAManager::GetInstance().GetFirstIndexByStatus(status, accountId);
}

bool bsSCA_ShowSCAStatus(int accountId)
{
    return CSCAManager::GetInstance().ShowSCAStatus(accountId);
}
