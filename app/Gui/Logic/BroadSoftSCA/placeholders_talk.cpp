// Shared line: what the talk logic calls, until the shared-line library is
// built (see docs/placeholders.md).
#include <map>
#include <string>
#include <utility>

#include "BroadSoftSCA/sca_api.h"
#include "Talk/Common/CallInfo.h"
#include "platform/journal.h"
#include "qel/trace.h"

namespace {
const int kScaLog = 8;
}  // namespace

namespace {
// Keyed by line and appearance index. The map is built on first use, so it does not depend on the
// order in which static objects are set up.
std::map<std::pair<int, int>, sca_placeholder::Appearance>& appearances()
{
    static std::map<std::pair<int, int>, sca_placeholder::Appearance> map;
    return map;
}
// The pointer leads into the map itself and stays valid while other appearances are added, but not
// after ResetAppearances.
const sca_placeholder::Appearance* findAppearance(int lineId, int index)
{
    auto it = appearances().find({lineId, index});
    return it != appearances().end() ? &it->second : nullptr;
}
}  // namespace

bool bsSCA_BeNeedToSeizeLine(int lineId, int index)
{
    platform::journal::record("bsSCA_BeNeedToSeizeLine(" + std::to_string(lineId) + ", " + std::to_string(index) +
                              ")");
    const sca_placeholder::Appearance* appearance = findAppearance(lineId, index);
    // An appearance that was not set counts as status 0, which lies outside 8 to 12 and so needs
    // seizing.
    const int status = appearance != nullptr ? appearance->status : 0;
    // Both ends belong to the range: 8 and 12 return false, 7 and 13 go on to the log line and
    // return true.
    if (status >= 8 && status <= 12) {
        return false;
    }
    app_log(kScaLog, APP_LOG_INFO, "SCA eStatus (%d) Need Seize Line [%d] !\n", status, index);
    return true;
}

bool bsSCA_GetLineIndexCallInfo(int accountId, int index, std::string& displayName, std::string& uri)
{
    const sca_placeholder::Appearance* appearance = findAppearance(accountId, index);
    // On failure both output strings keep what the caller had in them.
    if (appearance == nullptr || !appearance->known) {
        return false;
    }
    displayName = appearance->displayName;
    uri = appearance->uri;
    return true;
}

namespace sca_placeholder {
void SetAppearance(int lineId, int index, const Appearance& appearance)
{
    appearances()[{lineId, index}] = appearance;
}
void ResetAppearances()
{
    appearances().clear();
}
}  // namespace sca_placeholder
