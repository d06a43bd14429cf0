// Action URL as the line accounts need it, until the action-URL library is
// built (see docs/placeholders.md): each request is recorded; there is no
// action-URL object yet, so nothing is sent and the result is false.
#include <string>

#include "ActionUR/actionur_api.h"
#include "platform/journal.h"

bool ActionUR_SendUrlAndData(int event, const ActionUrlData& data)
{
    std::string line = "ActionUR_SendUrlAndData(" + std::to_string(event) + ", " + data.active_url + ", " +
                       data.active_user + ", " + data.active_host;
    // The call data, when a call event filled it.
    const std::string* callData[] = {&data.local,    &data.display_local, &data.remote,
                                     &data.display_remote, &data.call_id, &data.duration,
                                     &data.callDirection,  &data.callNumber};
    bool any = false;
    for (const std::string* field : callData) {
        any = any || !field->empty();
    }
    if (any) {
        for (const std::string* field : callData) {
            line += ", " + *field;
        }
    }
    // The forward target, when forward or DND set it.
    if (!data.target.empty()) {
        line += ", target=" + data.target;
    }
    platform::journal::record(line + ")");
    return false;
}
