// The numbered server directory entries.
#include "Setting/ServerEntries/BroadSoftDirectoryModel.h"

#include "Setting/ServerEntries/ServerEntryStore.h"

namespace NS_SETTING {

namespace {
// Binds the directory entries to their key prefix and first notification; the shared store
// functions do the rest. The password of entry 0, for example, is field 4, so it is kept under
// "Account0Password" and announced with 1214 + 4 = 1218. Changing the base number moves all five
// notifications together.
const ServerEntryKeys kKeys = {"Account%d", 1214};
}  // namespace

void CBroadSoftDirectoryModel::SetDisplayNameByIndex(int n, const std::string& value)
{
    StoreServerEntryField(kKeys, n, SEF_DISPLAY_NAME, value);
}

void CBroadSoftDirectoryModel::SetServerByIndex(int n, const std::string& value)
{
    StoreServerEntryField(kKeys, n, SEF_SERVER, value);
}

void CBroadSoftDirectoryModel::SetPortByIndex(int n, const std::string& value)
{
    StoreServerEntryField(kKeys, n, SEF_PORT, value);
}

void CBroadSoftDirectoryModel::SetUserNameByIndex(int n, const std::string& value)
{
    StoreServerEntryField(kKeys, n, SEF_USER_NAME, value);
}

void CBroadSoftDirectoryModel::SetPasswordByIndex(int n, const std::string& value)
{
    StoreServerEntryField(kKeys, n, SEF_PASSWORD, value);
}

// Each setter checks the number itself, so an n of 6 passes through all five calls without a write
// or a notification. For a valid n there are five separate writes, each announced before the next.
void CBroadSoftDirectoryModel::SetBroadSoftDataByIndex(int n, const BroadSoftDirectoryData& data)
{
    SetDisplayNameByIndex(n, data.m_strDisplayName);
    SetServerByIndex(n, data.m_strServer);
    SetPortByIndex(n, data.m_strPort);
    SetUserNameByIndex(n, data.m_strUserName);
    SetPasswordByIndex(n, data.m_strPassword);
}

bool CBroadSoftDirectoryModel::GetBroadSoftDataByIndex(BroadSoftDirectoryData* data, int n) const
{
    return ReadServerEntry(kKeys, data, n);
}

}  // namespace NS_SETTING
