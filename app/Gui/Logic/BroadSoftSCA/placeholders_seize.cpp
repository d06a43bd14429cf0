// Shared line: seizing and releasing a call's appearance and the first free
// appearance, as the talk logic asks for them, until the shared-line library
// is built (see docs/placeholders.md).
#include <cstdio>
#include <map>
#include <string>

#include "Account/Account.h"
#include "Account/SipClientRequest.h"
#include "BroadSoftSCA/sca_api.h"
#include "Talk/Common/CallInfo.h"
#include "platform/journal.h"

namespace {
std::map<int, int>& freeIndexes()
{
    static std::map<int, int> map;
    return map;
}
}  // namespace

void bsSCA_SeizeLine(void* callInfo, bool seize)
{
    CCallInfo* info = static_cast<CCallInfo*>(callInfo);
    platform::journal::record("bsSCA_SeizeLine(" + std::to_string(info != nullptr ? info->m_iCallID : -1) + ", " +
                              std::to_string(seize ? 1 : 0) + ")");
    if (info == nullptr || info->m_pSipAccount == nullptr || info->m_bSeized == seize) {
        return;
    }
    const int kind = info->GetBLAType();
    if (kind != 1 && kind != 2) {
        return;
    }
    // Appearance-index lines always name their appearance; line-number lines
    // only when the line has a shared-line number.
    if (kind == 1 || !info->m_pSipAccount->GetBLANumber().empty()) {
        char text[32];
        std::snprintf(text, sizeof(text), "appearance-index=%d", info->m_iBLAIndex);
        info->m_pSipAccount->PostSIPClientThreadMsgEx(SIP_REQ_SCA_SEIZE, static_cast<unsigned int>(info->m_iCallID),
                                                      seize ? 1 : 0, static_cast<int>(std::string(text).size() + 1),
                                                      text);
    }
    if (!seize) {
        info->m_iBLAIndex = 0;
    }
    info->m_bSeized = seize;
}

int bsSCA_GetFirstFreeIndex(int lineId)
{
    platform::journal::record("bsSCA_GetFirstFreeIndex(" + std::to_string(lineId) + ")");
    const std::map<int, int>::const_iterator it = freeIndexes().find(lineId);
    return it != freeIndexes().end() ? it->second : 0;
}

namespace sca_placeholder {
void SetFirstFreeIndex(int lineId, int index)
{
    freeIndexes()[lineId] = index;
}
void ResetFirstFreeIndexes()
{
    freeIndexes().clear();
}
}  // namespace sca_placeholder
