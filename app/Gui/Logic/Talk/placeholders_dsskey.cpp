// Talk logic as the retrieve-park key needs it, until the retrieve-park road
// is built (see docs/placeholders.md).
#include <string>

#include "Talk/Manager/TalklogicManager.h"
#include "Talk/talk_api.h"
#include "platform/journal.h"

void talkLogic_EnterRetrieveParkUI(const std::string& number, int accountId)
{
    platform::journal::record("talkLogic_EnterRetrieveParkUI(\"" + number + "\", " + std::to_string(accountId) + ")");
    CTalklogicManager::GetInstance().EnterRetrieveParkUI(number.c_str(), accountId);
}
