// Numbered server entries in the configuration store, and the copy between a
// record and a configured server list.
#include "Setting/ServerEntries/ServerEntryStore.h"

#include <cstdio>

#include "Directory/BroadSoftConfigItem.h"
#include "Setting/Framework/SettingStore.h"
#include "common/commonapi.h"
#include "qel/msgqueue.h"

namespace NS_SETTING {

namespace {
// Maps a field number to a key name, a notification and a record member, so both entry families
// and both list models share the same code. The tables below are all indexed by ServerEntryField
// and must keep its order; a new field needs a place in each. Passwords leave the common path at
// every step and go through the secret variants of the store and copy functions.
const int kLastEntry = 5;

const char* const kFieldNames[SEF_FIELD_COUNT] = {"DisplayName", "Server", "Port", "UserName", "Password"};

// The record's member of each field, in field order.
std::string BroadSoftDirectoryData::* const kDataFields[SEF_FIELD_COUNT] = {
    &BroadSoftDirectoryData::m_strDisplayName, &BroadSoftDirectoryData::m_strServer,
    &BroadSoftDirectoryData::m_strPort, &BroadSoftDirectoryData::m_strUserName,
    &BroadSoftDirectoryData::m_strPassword};
// Runs parallel to kDataFields: the same index has to name the same field in both, or the copies
// below would mix up values.
std::string BroadSoftConfigItem::* const kItemFields[SEF_FIELD_COUNT] = {
    &BroadSoftConfigItem::m_strDisplayName, &BroadSoftConfigItem::m_strServer, &BroadSoftConfigItem::m_strPort,
    &BroadSoftConfigItem::m_strUserName, &BroadSoftConfigItem::m_strPassword};

// Passwords never reach a log line, whichever way they pass; `holder` names
// where the value is kept.
const std::string& Guarded(ServerEntryField field, const std::string& holder, const std::string& value)
{
    // The value itself still passes through to the copy; Secret is called only for the password
    // field.
    return field == SEF_PASSWORD ? Secret(holder, value) : value;
}
}  // namespace

bool IsServerEntryNumber(int n)
{
    return n >= 0 && n <= kLastEntry;
}

std::string ServerEntryKey(const ServerEntryKeys& keys, int n, ServerEntryField field)
{
    char prefix[32];
    // The prefix is used as a format string and must hold exactly one int conversion. "CallLog%d"
    // with n = 2 gives "CallLog2", and the port field then makes it "CallLog2Port". Prefixes
    // longer than 31 characters would be cut.
    std::snprintf(prefix, sizeof(prefix), keys.prefix, n);
    return std::string(prefix) + kFieldNames[field];
}

void StoreServerEntryField(const ServerEntryKeys& keys, int n, ServerEntryField field, const std::string& value)
{
    if (!IsServerEntryNumber(n)) {
        return;
    }
    const std::string key = ServerEntryKey(keys, n, field);
    if (field == SEF_PASSWORD) {
        StoreSecret(key, value);
    } else {
        StoreText(key.c_str(), value);
    }
    // Sent after the store call, so a receiver that reads the key back does not get ahead of the
    // write. The length counts the closing NUL: "5060" is sent as 5 bytes.
    QelMsgHandler_NotifyAppEx(false, keys.firstNotice + static_cast<unsigned int>(field), 0, n,
                              static_cast<int>(value.size() + 1), value.c_str());
}

bool ReadServerEntry(const ServerEntryKeys& keys, BroadSoftDirectoryData* data, int n)
{
    // Checked before the loop, so a refused read leaves the whole record untouched.
    if (data == nullptr || !IsServerEntryNumber(n)) {
        return false;
    }
    for (int f = 0; f < SEF_FIELD_COUNT; ++f) {
        const ServerEntryField field = static_cast<ServerEntryField>(f);
        const std::string key = ServerEntryKey(keys, n, field);
        data->*kDataFields[f] = field == SEF_PASSWORD ? StoredSecret(key) : StoredText(key.c_str());
    }
    return true;
}

int ServerEntryNumberOfAction(const std::string& clickAction)
{
    // An empty action is answered here without calling the parser. Callers treat any negative
    // result as no entry.
    return clickAction.empty() ? -1 : CommonAPI_ParseIdByClickAction(clickAction, "item_x");
}

void CopyToListRecord(const BroadSoftDirectoryData& data, BroadSoftConfigItem* item, const std::string& list)
{
    // Only members listed in kItemFields are assigned; whatever else the item holds survives the
    // copy. This is why SetListEntry starts from a copy of the current list.
    for (int f = 0; f < SEF_FIELD_COUNT; ++f) {
        item->*kItemFields[f] = Guarded(static_cast<ServerEntryField>(f), list, data.*kDataFields[f]);
    }
}

void CopyFromListRecord(const BroadSoftConfigItem& item, BroadSoftDirectoryData* data, const std::string& list)
{
    for (int f = 0; f < SEF_FIELD_COUNT; ++f) {
        data->*kDataFields[f] = Guarded(static_cast<ServerEntryField>(f), list, item.*kItemFields[f]);
    }
}

}  // namespace NS_SETTING
