// The talk API of the dialling screens: the dial screen with a number, the
// pre-dial screen of a first key, the retrieve-park screen and the key-tone
// query of the voice channel.
#include <algorithm>
#include <string>

#include "CallPark/callpark_api.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/DialRoutine.h"
#include "Talk/talk_api.h"

namespace {

// Longest user part taken from a SIP URI (the screen's field holds 99).
const size_t kMaxUserPart = 99;

// The user part of "sip:user@host" (both parts present), else the text.
std::string dialTextOf(const std::string& number)
{
    static const std::string kScheme = "sip:";
    if (number.compare(0, kScheme.size(), kScheme) != 0) {
        return number;
    }
    const size_t at = number.find('@', kScheme.size());
    if (at == std::string::npos || at == kScheme.size()) {
        return number;
    }
    const size_t host = number.find_first_not_of(" \t\r\n\v\f", at + 1);
    if (host == std::string::npos) {
        return number;
    }
    return number.substr(kScheme.size(), std::min(at - kScheme.size(), kMaxUserPart));
}

}  // namespace

void talkLogic_EnterDialUI(const std::string& number, int lineId, TALK_CALLOUT_TYPE kind)
{
    CTalklogicManager& manager = CTalklogicManager::GetInstance();
    manager.EnterDialUI(dialTextOf(number), lineId, kind);
    manager.UpdateWnd(UPDATE_DEFAULT);
}

void talkLogic_EnterPredialUI(int key, int accountId)
{
    // The first key chooses no line.
    (void)accountId;
    CTalklogicManager& manager = CTalklogicManager::GetInstance();
    manager.EnterPredialUI(key, -1);
    manager.UpdateWnd(UPDATE_DEFAULT);
}

void talkLogic_EnterRetrieveParkUI(const std::string& number, int accountId)
{
    if (!number.empty()) {
        callPark_RetrieveCallPark(number, accountId);
        return;
    }
    CTalklogicManager& manager = CTalklogicManager::GetInstance();
    manager.EnterRetrieveParkUI(number.c_str(), accountId);
    manager.UpdateWnd(UPDATE_DEFAULT);
}

bool talkLogic_IsPlayKeyDTMF(int key)
{
    CDialRoutine* dial = CTalklogicManager::GetInstance().GetDialRoutineFromCurrentSession();
    return dial != nullptr && dial->IsPlayKeyDTMF(key);
}
