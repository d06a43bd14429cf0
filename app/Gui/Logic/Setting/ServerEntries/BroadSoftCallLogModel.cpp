// The numbered server call-log entries.
#include "Setting/ServerEntries/BroadSoftCallLogModel.h"

#include "Setting/ServerEntries/ServerEntryStore.h"

namespace NS_SETTING {

namespace {
// Gives the shared store functions the key prefix and first notification of the call-log entries;
// the methods below only add the field. The port of entry 4, for example, is field 2, so it goes
// to "CallLog4Port" and is announced with 1233 + 2 = 1235. Range checks and password handling
// happen in the shared functions.
const ServerEntryKeys kKeys = {"CallLog%d", 1233};
}  // namespace

void CBroadSoftCallLogModel::SetDisplayNameById(int n, const std::string& value)
{
    StoreServerEntryField(kKeys, n, SEF_DISPLAY_NAME, value);
}

void CBroadSoftCallLogModel::SetServerById(int n, const std::string& value)
{
    StoreServerEntryField(kKeys, n, SEF_SERVER, value);
}

void CBroadSoftCallLogModel::SetPortById(int n, const std::string& value)
{
    StoreServerEntryField(kKeys, n, SEF_PORT, value);
}

void CBroadSoftCallLogModel::SetUserNameById(int n, const std::string& value)
{
    StoreServerEntryField(kKeys, n, SEF_USER_NAME, value);
}

void CBroadSoftCallLogModel::SetPasswordById(int n, const std::string& value)
{
    StoreServerEntryField(kKeys, n, SEF_PASSWORD, value);
}

// Not one atomic update: each field is stored and announced before the next, so a receiver of the
// first notification can still find the old server, port, user name or password.
void CBroadSoftCallLogModel::SetBroadSoftDataById(int n, const BroadSoftDirectoryData& data)
{
    SetDisplayNameById(n, data.m_strDisplayName);
    SetServerById(n, data.m_strServer);
    SetPortById(n, data.m_strPort);
    SetUserNameById(n, data.m_strUserName);
    SetPasswordById(n, data.m_strPassword);
}

bool CBroadSoftCallLogModel::GetBroadSoftDataById(BroadSoftDirectoryData* data, int n) const
{
    return ReadServerEntry(kKeys, data, n);
}

}  // namespace NS_SETTING
