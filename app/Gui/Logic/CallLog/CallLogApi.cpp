// The call log's exported functions.
#include <map>

#include "CallLog/CallLogModel.h"
#include "CallLog/calllog_api.h"

using NS_CALLLOG::CCallLogModel;

namespace {

// The one map behind the setter and the getter. As a function-local static it is built on the
// first call, so it exists whichever of the two runs first, even during the start-up of other
// files' statics.
std::map<ECallLogDefaultIconType, std::string>& DefaultIcons()
{
    static std::map<ECallLogDefaultIconType, std::string> icons;
    return icons;
}

}  // namespace

// Returns 0 for a stored call and -1 for a refused one. If no model exists yet, GetInstance
// creates it, which loads the saved log before this call goes in.
int CallLog_AddLog(const CallLogAddItemData& data)
{
    return CCallLogModel::GetInstance()->AddLog(data);
}

// A null pointer gives -1, the same answer as a refused call.
int CallLog_AddLog(CallLogAddItemData* data)
{
    return data != nullptr ? CallLog_AddLog(*data) : -1;
}

bool CallLog_UpdateLog(const CallLogUpdateData& data)
{
    return CCallLogModel::GetInstance()->UpdateLog(data);
}

bool CallLog_ResetLogContactName()
{
    return CCallLogModel::GetInstance()->ResetLogContactName();
}

// Uses the static method instead of GetInstance, so a save requested before the log was ever used
// creates no model and reads no file.
bool CallLog_SavePending()
{
    return CCallLogModel::SavePending();
}

std::string CallLog_GetLastOutCall()
{
    return CCallLogModel::GetInstance()->GetLastOutCall();
}

std::string CallLog_GetLastNewInCall()
{
    return CCallLogModel::GetInstance()->GetLastNewInCall();
}

int CallLog_GetLastOutCallAccountID()
{
    return CCallLogModel::GetInstance()->GetLastOutCallAccounId();
}

bool CallLog_Search(CallLogSearchListData* list, const std::string& key)
{
    return CCallLogModel::GetInstance()->Search(list, key);
}

bool CallLog_SearchRecentOutCall(CallLogSearchListData* list)
{
    return CCallLogModel::GetInstance()->SearchRecentOutCall(list);
}

bool CallLog_SuperSearchRecentOutCall(SuperSearchListData* list)
{
    return CCallLogModel::GetInstance()->SearchRecentOutCall(list);
}

void RemoveMissedDirtyByNumber(const char* number)
{
    if (number != nullptr) {
        CCallLogModel::GetInstance()->RemoveMissedDirtyByNumber(number);
    }
}

void RemoveForwardDirtyByNumber(const char* number)
{
    if (number != nullptr) {
        CCallLogModel::GetInstance()->RemoveForwardDirtyByNumber(number);
    }
}

void CallLog_SetDefaultIcon(ECallLogDefaultIconType type, const std::string& path)
{
    DefaultIcons()[type] = path;
}

// Looks up with find, because operator[] would add an empty entry for a type that is merely asked
// about. A type never set gives an empty string.
std::string CallLog_GetDefaultIcon(ECallLogDefaultIconType type)
{
    const auto it = DefaultIcons().find(type);
    return it != DefaultIcons().end() ? it->second : std::string();
}
