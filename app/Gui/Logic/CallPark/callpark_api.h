// Call park: parking a talking call at a number or in the line's group, and
// retrieving a parked call. "CallParkMode" 1 dials the configured feature
// codes through the talk logic; any other value asks the server over XSI.
#pragma once

#include <string>

// Creates the park manager, which registers its message handlers (start-up).
void callPark_Init();
// Parks the call at number (the far party's number given for the server's
// park service); a failure comes back later as a park notice. True when the
// request was started.
bool callPark_CallPark(int callId, const std::string& number, const std::string& remoteNumber, int accountId);
// Parks the call in the line's park group.
bool callPark_GroupCallPark(int callId, const std::string& remoteNumber, int accountId);
// Retrieves the call parked against number (the line's registered user name)
// on the line: by the retrieve code or through the server's park service.
bool callPark_RetrieveCallPark(const std::string& number, int accountId);
// True when the extra data of a park notice (2557) is the image of a record
// the park manager posted and still keeps: only then may it be read. Any
// other block (another process's bytes, a record of nobody) is not.
bool callPark_IsParkNotifyRecord(const void* data, int size);
