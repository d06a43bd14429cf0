// The numbered server call-log entries 0-5 in the configuration store:
// "CallLog<n>DisplayName", "…Server", "…Port", "…UserName", "…Password",
// kept for whoever calls the model directly (the call-log controller works on
// the server call-log model's lists). Every write stores the value, even an
// unchanged one, and sends its notification: 1233 display name, 1234 server,
// 1235 port, 1236 user name, 1237 password, each with wParam 0, lParam the
// entry number and the value with its NUL. Numbers outside 0-5 write nothing
// and read false. Passwords never reach a log line.
#pragma once

#include <string>

#include "Setting/ServerEntries/BroadSoftDirectoryData.h"

namespace NS_SETTING {

class CBroadSoftCallLogModel {
public:
    void SetDisplayNameById(int n, const std::string& value);
    void SetServerById(int n, const std::string& value);
    void SetPortById(int n, const std::string& value);
    void SetUserNameById(int n, const std::string& value);
    void SetPasswordById(int n, const std::string& value);
    // The five setters in field order.
    void SetBroadSoftDataById(int n, const BroadSoftDirectoryData& data);
    // False for a null record or a number outside 0-5.
    bool GetBroadSoftDataById(BroadSoftDirectoryData* data, int n) const;
};

}  // namespace NS_SETTING
