// Retrieval of a parked call as the talk logic asks it, until the parking
// library is built (see docs/placeholders.md): journaled, nothing retrieved.
#include "CallPark/callpark_api.h"

#include "platform/journal.h"

bool callPark_RetrieveCallPark(const std::string& number, int accountId)
{
    platform::journal::record("callPark_RetrieveCallPark(" + number + ", " + std::to_string(accountId) + ")");
    return true;
}
