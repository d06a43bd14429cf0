// Number lookups and the model's search entry points.
#include "CommonUnits/commonunits_api.h"
#include "Directory/ContactGeneralModel.h"
#include "Directory/ContactGeneralSearchHelper.h"
#include "Directory/LocalContactSearchAction.h"
#include "TaskAction/taskaction_api.h"
#include "common/commonapi.h"
#include "qel/misc.h"
#include "qel/thread.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

namespace {

// The comparison is exact text, with no normalising: a stored "+49123" does not match "0049123".
// An empty number would match a contact with an unset field, so both callers turn it away first.
bool HoldsNumber(const CContactGeneralModel::ItemData& item, const std::string& number)
{
    return item.m_strMobileNumber == number || item.m_strOfficeNumber == number || item.m_strOtherNumber == number;
}

}  // namespace

// Gives the first match in list order when several contacts share a number. The second parameter
// is ignored, so a name passed by the image and ring lookups does not narrow the choice. The
// pointer refers to an entry the list owns and must not be kept across a change or reload of the
// list.
const CContactGeneralModel::ItemData* CContactGeneralModel::MyFindContactByNumber(const std::string& number,
                                                                                  const std::string&) const
{
    if (number.empty()) {
        return nullptr;
    }
    for (const auto& item : m_listContact) {
        if (item && HoldsNumber(*item, number)) {
            return item.get();
        }
    }
    return nullptr;
}

// Walks the list itself instead of asking MyFindContactByNumber, which stops at the first holder.
// If an ordinary contact and a later blacklisted one both hold "100", the number must still count
// as blacklisted.
bool CContactGeneralModel::IsBlackContactNumber(const char* number) const
{
    if (number == nullptr || *number == '\0') {
        return false;
    }
    const std::string wanted = number;
    for (const auto& item : m_listContact) {
        if (item && item->m_nGroupId == DIR_GROUP_BLACKLIST && HoldsNumber(*item, wanted)) {
            return true;
        }
    }
    return false;
}

std::string CContactGeneralModel::GetContactNameByPhoneNumber(const char* number) const
{
    // The null test has to come before the call below, which builds a std::string from the
    // pointer. An empty result means either no match or a contact with no display name.
    if (number == nullptr || m_listContact.empty()) {
        return std::string();
    }
    const ItemData* item = MyFindContactByNumber(number, std::string());
    return item != nullptr ? item->m_strDisplayName : std::string();
}

std::string CContactGeneralModel::GetContactImageByNumber(const char* number, const char* name) const
{
    if (number == nullptr) {
        return std::string();
    }
    const ItemData* item = MyFindContactByNumber(number, name != nullptr ? name : "");
    return item != nullptr ? item->m_strDefaultPhoto : std::string();
}

// The contact's own ring wins if its file exists; otherwise the ring of its group is taken. With a
// contact ring whose file was deleted and a group ring "b.wav", the result is "b.wav".
std::string CContactGeneralModel::GetContactRingByNumber(const char* number, const char* name) const
{
    std::string ring;
    if (number == nullptr) {
        return ring;
    }
    const ItemData* item = MyFindContactByNumber(number, name != nullptr ? name : "");
    if (item == nullptr) {
        return ring;
    }
    app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "pItemData->m_strRing = %s\n", item->m_strRing.c_str());
    if (!item->m_strRing.empty() && QEL_MiscHelper::pathFileExist(item->m_strRing)) {
        ring = item->m_strRing;
        app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "The ring path in contact is: %s\n", ring.c_str());
    } else if (const GroupData* group = MyFindGroupById(item->m_nGroupId)) {
        // Unlike the contact's ring, this path is not tested for existence, so callers may get an
        // empty path or one with no file behind it.
        ring = group->m_strRing;
        app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "The ring path in group is: %s\n", ring.c_str());
    }
    app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "After locate ring, the path is: %s\n", ring.c_str());
    return ring;
}

bool CContactGeneralModel::GetContactDataByNumber(ContactGeneralItemData* data, const char* number) const
{
    if (data == nullptr || number == nullptr) {
        return false;
    }
    const ItemData* item = MyFindContactByNumber(number, std::string());
    // When no contact matches, MyID2CGID is not reached and data is left as the caller passed it.
    return item != nullptr && MyID2CGID(data, *item);
}

std::string CContactGeneralModel::GetGroupRingByContact(const std::string& name) const
{
    const ItemData* item = MyFindContact(name);
    return item != nullptr ? MyGId2Name(item->m_nGroupId) : std::string();
}

// ---- search

bool CContactGeneralModel::MySearch(ContactGeneralSearchItemListData* rec, const std::string& clickAction,
                                    const std::string& key, bool multiNumber)
{
    if (MyRefuseWhileReloading()) {
        return false;
    }
    const int groupId = CommonAPI_ParseIdByClickAction(clickAction, "local_contact_x");
    // A negative id means the click action named no group, so nothing is searched.
    if (groupId < 0 || !m_pSearchHelper) {
        return false;
    }
    return m_pSearchHelper->Search(rec, groupId, key, multiNumber);
}

bool CContactGeneralModel::Search(ContactGeneralSearchItemListData* rec, const std::string& clickAction,
                                  const std::string& key)
{
    return MySearch(rec, clickAction, key, false);
}

bool CContactGeneralModel::SearchWithMutlNumber(ContactGeneralSearchItemListData* rec, const std::string& clickAction,
                                                const std::string& key)
{
    return MySearch(rec, clickAction, key, true);
}

// True means the search was started or is waiting, not that it found anything. Hits are delivered
// through callback only, which is why a null one is refused.
bool CContactGeneralModel::SearchAsync(const std::string& clickAction, const std::string& key, int beginIndex,
                                       int count, NS_TA::CTaskActionCallbackBase* callback)
{
    if (MyRefuseWhileReloading()) {
        return false;
    }
    const int groupId = CommonAPI_ParseIdByClickAction(clickAction, "local_contact_x");
    if (groupId < 0 || callback == nullptr) {
        return false;
    }
    app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Local contact: search group id %d\n", groupId);
    AsyncSearch search;
    search.key = key;
    search.groupId = groupId;
    search.begin = beginIndex;
    search.count = count;
    search.multi = false;
    search.callback = callback;
    return MyStartAsyncSearch(search);
}

bool CContactGeneralModel::SearchWithMutlNumberAsync(ContactGeneralSearchItemListData* rec,
                                                     const std::string& groupName, const std::string& key,
                                                     NS_TA::CTaskActionCallbackBase* callback)
{
    if (MyRefuseWhileReloading()) {
        return false;
    }
    const int groupId = MyGName2Id(groupName);
    if (groupId < 0 || rec == nullptr || callback == nullptr) {
        return false;
    }
    AsyncSearch search;
    search.key = key;
    search.groupId = groupId;
    // Only the wanted range is read from rec, and it is copied, so rec is neither filled nor
    // needed after the return.
    search.begin = rec->m_nIndexFrom;
    search.count = rec->m_nCountToGet;
    search.multi = true;
    search.callback = callback;
    return MyStartAsyncSearch(search);
}

// One action object serves all asynchronous searches, so one runs at a time and one can wait. A
// newer request replaces the waiting one: with A running, asking for B and then C runs C after A,
// and B's receiver is not called.
bool CContactGeneralModel::MyStartAsyncSearch(const AsyncSearch& search)
{
    if (m_pSearchAction == nullptr) {
        return false;
    }
    if (m_bSearchRunning) {
        // Runs as soon as the running one has been handed to its receiver.
        m_pendingSearch = search;
        m_bSearchPending = true;
        return true;
    }
    // Reached only while no search is running, so the action's copy of the model's data is not
    // replaced under a running job.
    m_pSearchAction->PrepareCopy(*this);
    m_pSearchAction->SetSync(false);
    m_pSearchAction->SetRead(true);
    // The model puts itself between the job and the requester: the result comes to
    // OnTaskActionCallback first, which knows the action by its pointer and passes it to
    // MyOnSearchDone. The requester is kept as the final receiver.
    m_pSearchAction->SetCallback(this);
    m_pSearchAction->SetFinalReceiver(search.callback);
    m_pSearchAction->SetSearchString(search.key);
    m_pSearchAction->SetShowMutlNumber(search.multi);
    m_pSearchAction->SetSearchGroupId(search.groupId);
    m_pSearchAction->SetSearchBeginIndex(search.begin);
    m_pSearchAction->SetSearchCount(search.count);
    // Taking the flag from the start's result keeps a refused start from blocking later searches,
    // which would otherwise wait for a callback that never comes.
    m_bSearchRunning = TaskAction_ExecAction(m_pSearchAction);
    if (!m_bSearchRunning) {
        m_pSearchAction->Unqueue();
    }
    return m_bSearchRunning;
}

void CContactGeneralModel::MyOnSearchDone(CLocalContactSearchAction* action)
{
    // Cleared before anything else, or the waiting search started below would only be put back to
    // wait.
    m_bSearchRunning = false;
    NS_TA::CTaskActionCallbackBase* receiver = action->GetFinalReceiver();
    // The receiver may have gone since it asked: its identity tells.
    if (receiver != nullptr && platform::detail::processorExists(action->GetFinalReceiverSerial())) {
        // The receiver gets the shared action itself, so it must take what it needs before
        // returning: the next search reuses the object.
        receiver->OnTaskActionCallback(action);
    }
    if (m_bSearchPending) {
        // Dropped before the start, not after it: if the receiver has just begun another search,
        // MyStartAsyncSearch sets the flag again, and clearing it afterwards would lose the
        // waiting request.
        m_bSearchPending = false;
        MyStartAsyncSearch(m_pendingSearch);
    }
}

}  // namespace NS_DIRECTORY
