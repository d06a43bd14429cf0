// Call park as the talk logic asks it, until the parking library is built
// (see docs/placeholders.md): each request is journaled and nothing is parked.
#include "CallPark/callpark_api.h"

#include "platform/journal.h"

bool callPark_CallPark(int callId, const std::string& number, const std::string& remoteNumber, int accountId)
{
    platform::journal::record("callPark_CallPark(" + std::to_string(callId) + ", " + number + ", " + remoteNumber +
                              ", " + std::to_string(accountId) + ")");
    return true;
}

bool callPark_GroupCallPark(int callId, const std::string& remoteNumber, int accountId)
{
    platform::journal::record("callPark_GroupCallPark(" + std::to_string(callId) + ", " + remoteNumber + ", " +
                              std::to_string(accountId) + ")");
    return true;
}
