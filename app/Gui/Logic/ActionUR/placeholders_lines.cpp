// Action URL as the line accounts need it, until the action-URL library is
// built (see docs/placeholders.md): each request is recorded; there is no
// action-URL object yet, so nothing is sent and the result is false.
#include <string>

#include "ActionUR/actionur_api.h"
#include "platform/journal.h"

bool ActionUR_SendUrlAndData(int event, const ActionUrlData& data)
{
    platform::journal::record("ActionUR_SendUrlAndData(" + std::to_string(event) + ", " + data.active_url + ", " +
                              data.active_user + ", " + data.active_host +
                              (data.target.empty() ? std::string() : ", " + data.target) + ")");
    return false;
}
