// Shared line: seizing and releasing a call's appearance and the first free
// appearance, as the talk logic asks for them, until the shared-line library
// is built (see docs/placeholders.md).
#include <map>
#include <string>

#include "Account/Account.h"
#include "Account/SipClientRequest.h"
#include "BroadSoftSCA/sca_api.h"
#include "Talk/Common/CallInfo.h"
#include "platform/journal.h"
#include "qel/trace.h"

namespace {
const int kScaLog = 8;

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
    // Only calls that go through the shared-line step, not yet in the asked
    // state, on a line.
    if (info == nullptr || !info->m_bNeedSeize || info->m_bSeized == seize || info->m_pSipAccount == nullptr) {
        return;
    }
    const int kind = info->GetBLAType();
    // Appearance-index lines name their appearance; line-number lines send
    // the empty text, and only when the line has a shared-line number.
    std::string text;
    if (kind == 1 && info->m_iBLAIndex != 0) {
        text = "appearance-index=" + std::to_string(info->m_iBLAIndex);
    } else if (kind != 2 || info->m_pSipAccount->GetBLANumber().empty()) {
        return;
    }
    app_log(kScaLog, APP_LOG_INFO, "SeizeLine [seize:%d][type:%d][content:%s]\n", seize ? 1 : 0, kind, text.c_str());
    info->m_pSipAccount->PostSIPClientThreadMsgEx(SIP_REQ_SCA_SEIZE, static_cast<unsigned int>(info->m_iCallID),
                                                  seize ? 1 : 0, static_cast<int>(text.size() + 1), text.c_str());
    if (!seize && kind == 1) {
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
