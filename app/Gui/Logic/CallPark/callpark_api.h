// Call park: parking a talking call at a number or in the line's group.
#pragma once

#include <string>

// Parks the call at number (the far party's number given for the server's
// park service); a failure comes back later as a park notice.
bool callPark_CallPark(int callId, const std::string& number, const std::string& remoteNumber, int accountId);
// Parks the call in the line's park group.
bool callPark_GroupCallPark(int callId, const std::string& remoteNumber, int accountId);
// Retrieves the call parked against number (the line's registered user name)
// on the line: by the retrieve code or through the server's park service.
bool callPark_RetrieveCallPark(const std::string& number, int accountId);
