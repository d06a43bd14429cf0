// The numbered server directory entries 0-5 in the configuration store:
// "Account<n>DisplayName", "…Server", "…Port", "…UserName", "…Password"
// (literal keys, apart from the per-line "<key>.<line>" names). Every write
// stores the value, even an unchanged one, and sends its notification:
// 1214 display name, 1215 server, 1216 port, 1217 user name, 1218 password,
// each with wParam 0, lParam the entry number and the value with its NUL.
// Numbers outside 0-5 write nothing and read false. Passwords never reach a
// log line.
#pragma once

#include <string>

#include "Setting/ServerEntries/BroadSoftDirectoryData.h"

namespace NS_SETTING {

class CBroadSoftDirectoryModel {
public:
    void SetDisplayNameByIndex(int n, const std::string& value);
    void SetServerByIndex(int n, const std::string& value);
    void SetPortByIndex(int n, const std::string& value);
    void SetUserNameByIndex(int n, const std::string& value);
    void SetPasswordByIndex(int n, const std::string& value);
    // The five setters in field order.
    void SetBroadSoftDataByIndex(int n, const BroadSoftDirectoryData& data);
    // False for a null record or a number outside 0-5.
    bool GetBroadSoftDataByIndex(BroadSoftDirectoryData* data, int n) const;
};

}  // namespace NS_SETTING
