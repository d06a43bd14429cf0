// The exported functions of the action URL and the action URI.
#include "ActionUR/actionur_api.h"

#include "ActionUR/ActionUri/ActionUri.h"
#include "ActionUR/ActionUrl/ActionUrl.h"
#include "platform/journal.h"

namespace {

// The journal line of a send (its format is in actionur_api.h).
std::string JournalLine(int event, const ActionUrlData& data)
{
    // The first three fields appear even when empty, so event 38 with an empty record gives
    // "ActionUR_SendUrlAndData(38, , , )".
    std::string line = "ActionUR_SendUrlAndData(" + std::to_string(event) + ", " + data.m_strActiveUrl + ", " +
                       data.m_strActiveUser + ", " + data.m_strActiveHost;
    const std::string* callData[] = {&data.m_strLocal,         &data.m_strDisplayLocal, &data.m_strRemote,
                                     &data.m_strDisplayRemote, &data.m_strCallId,       &data.m_strDuration,
                                     &data.m_strCallDirection, &data.m_strCallNumber};
    bool any = false;
    for (const std::string* field : callData) {
        any = any || !field->empty();
    }
    // One filled field brings in all eight, the empty ones as bare separators, so each value keeps
    // its position in the line. The record's account id and no-answer delay are not journaled.
    if (any) {
        for (const std::string* field : callData) {
            line += ", " + *field;
        }
    }
    if (!data.m_strTarget.empty()) {
        line += ", target=" + data.m_strTarget;
    }
    return line + ")";
}

}  // namespace

bool ActionUr_Init()
{
    NS_AU::CActionUri* uri = NS_AU::CActionUri::GetInstance();
    // Runs even when the first pointer is null, because both are tested only afterwards; making
    // this object already sends event 1.
    NS_AU::CActionUrl* url = NS_AU::CActionUrl::GetInstance();
    return uri != nullptr && url != nullptr;
}

void ActionUr_Final()
{
    NS_AU::CActionUri::ReleaseInstance();
}

bool ActionUR_SendUrl(int event)
{
    platform::journal::record("ActionUR_SendUrl(" + std::to_string(event) + ")");
    NS_AU::CActionUrl* url = NS_AU::CActionUrl::GetInstance();
    return url != nullptr && url->Send(event);
}

bool ActionUR_SendUrlAndData(int event, const ActionUrlData& data)
{
    // Recorded before the object is fetched, so a call that ends in false still leaves its line,
    // ahead of whatever creating the object does.
    platform::journal::record(JournalLine(event, data));
    NS_AU::CActionUrl* url = NS_AU::CActionUrl::GetInstance();
    return url != nullptr && url->Send(event, data);
}

void ActionUR_SendPhoneInfo()
{
    NS_AU::CActionUrl* url = NS_AU::CActionUrl::GetInstance();
    if (url != nullptr) {
        url->SendPhoneInfo();
    }
}
