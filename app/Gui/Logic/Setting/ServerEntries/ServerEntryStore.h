// What the two server-entry models and controllers share: numbered entries in
// the configuration store, and entries held by a server model's configured
// lists.
#pragma once

#include <string>

#include "Directory/BroadSoftConfigItem.h"
#include "Setting/ServerEntries/BroadSoftDirectoryData.h"

namespace NS_SETTING {

// The fields of an entry, in the order they are written and read.
enum ServerEntryField {
    SEF_DISPLAY_NAME = 0,
    SEF_SERVER,
    SEF_PORT,
    SEF_USER_NAME,
    SEF_PASSWORD,
    SEF_FIELD_COUNT,
};

// A family of numbered entries: the printf format of the key prefix
// ("Account%d") and the notification of the first field (the others follow
// in field order).
struct ServerEntryKeys {
    const char* prefix;
    unsigned int firstNotice;
};

// Entry numbers run from 0 to 5.
bool IsServerEntryNumber(int n);
// "<prefix of n><field name>", e.g. "Account2DisplayName".
std::string ServerEntryKey(const ServerEntryKeys& keys, int n, ServerEntryField field);
// Writes one field of entry n (nothing for a number outside 0-5) on every
// call, then notifies (wParam 0, lParam n, the value with its NUL).
void StoreServerEntryField(const ServerEntryKeys& keys, int n, ServerEntryField field, const std::string& value);
// The five fields of entry n into data; false for a null record or a number
// outside 0-5.
bool ReadServerEntry(const ServerEntryKeys& keys, BroadSoftDirectoryData* data, int n);

// The entry number a click action carries as "item_x" ("item_1" is 0); -1
// for an empty action or one without a number.
int ServerEntryNumberOfAction(const std::string& clickAction);
// The five fields between a record and a configured list; the list's address
// and flag are left as they are. `list` names the list (its password is a
// log secret held under that name).
void CopyToListRecord(const BroadSoftDirectoryData& data, BroadSoftConfigItem* item, const std::string& list);
void CopyFromListRecord(const BroadSoftConfigItem& item, BroadSoftDirectoryData* data, const std::string& list);

// The name of list n of a server model ("<model> list <n>").
inline std::string ListEntryName(const char* model, int n)
{
    return std::string(model) + " list " + std::to_string(n);
}

// List n of a server model (directory or call log; `name` names the model)
// takes the record's five fields; nothing without a model or for a number
// outside its lists.
template <class ServerModel>
void SetListEntry(ServerModel* model, const char* name, int n, const BroadSoftDirectoryData& data)
{
    const BroadSoftConfigItem* current = model != nullptr ? model->GetConfigDataByIndex(n) : nullptr;
    if (current == nullptr) {
        return;
    }
    // The list keeps its address, so it can still be downloaded.
    BroadSoftConfigItem item = *current;
    CopyToListRecord(data, &item, ListEntryName(name, n));
    model->SetConfigDataByIndex(n, item);
}

// The five fields of list n into data; false without a model or for a
// number outside its lists (data is left as it was).
template <class ServerModel>
bool GetListEntry(ServerModel* model, const char* name, int n, BroadSoftDirectoryData* data)
{
    const BroadSoftConfigItem* item = model != nullptr ? model->GetConfigDataByIndex(n) : nullptr;
    if (item == nullptr) {
        return false;
    }
    CopyFromListRecord(*item, data, ListEntryName(name, n));
    return true;
}

}  // namespace NS_SETTING
