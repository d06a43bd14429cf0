// The server directory model: the configured lists, the list store and the
// screens' access to the lists.
#include "Directory/ContactBroadSoftModel.h"

#include <cstdio>
#include <set>

#include "CommonUnits/commonunits_api.h"
#include "Directory/BroadSoft/ContactBSTSearchHelper.h"
#include "Directory/DirectoryDefine.h"
#include "Directory/DirectoryMessage.h"
#include "Directory/directory_testing.h"
#include "TaskAction/taskaction_api.h"
#include "common/commonapi.h"
#include "config/configParser.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

namespace {

// Keeps the configured directory rows in m_vecConfig and the downloaded entries in m_mapList,
// which is keyed by URL. MyInit reads the configuration into rows, and Update or
// GetContactListByClickAction then puts a list in the ready state and starts its download. The
// finished job moves the list to loaded or failed, and a later read copies a page of records out
// of it. "All Contact" is a merged list that borrows the entries of the other lists, so those
// entries must not be freed while it is being read. m_strCurrentUrl remembers the list last asked
// for, and it also tells MyInit that the custom index is still on its way.
const char* const kAllContact = "All Contact";
const char* const kListPattern = "broadsoft_phonebook_x";

CContactBroadSoftModel* g_pModel = nullptr;

// Reads the setting for account 0, whatever account the caller has in mind.
std::string LineKey(const char* key)
{
    return configParser_GetConfigString(configParser_GetAccountConfigName(key, 0).c_str());
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

std::string Lower(const std::string& text)
{
    return CommonAPI_StringConvert(text, 1);
}

}  // namespace

CContactBroadSoftModel* CContactBroadSoftModel::GetInstance()
{
    if (g_pModel == nullptr) {
        // g_pModel is set after the constructor has returned, so nothing reached from the
        // constructor, PreLoad included, may call GetInstance: it would build a second model.
        g_pModel = new CContactBroadSoftModel();
    }
    return g_pModel;
}

CContactBroadSoftModel::CContactBroadSoftModel()
    : m_pAllContact(nullptr),
      m_nTmpFileCounter(1),
      m_bEnterpriseConfigured(false),
      m_bXSIAuthMode(false),
      m_pProbeJob(nullptr),
      m_nNextSerial(1),
      m_nGeneration(1),
      m_nMergedGeneration(0),
      m_bMergedValid(false),
      m_bNumberIndexValid(false),
      m_nLookupsSinceMerge(0),
      m_nRowsEpoch(1)
{
    // A status "running" left by an earlier run names no download of this
    // one: without the reset the custom directories would never load again.
    if (configParser_GetConfigInt("BsftCustomListStatus") == 2) {
        ResetCustomListStatus();
    }
    m_pAllContact = new ListItemData();
    // Serials start at 1, which leaves 0 for jobs that belong to no list, such as the custom index
    // request.
    m_pAllContact->m_nSerial = m_nNextSerial++;
    // The merged list stays in the map under its label for the life of the model. MyClearMap
    // empties it but leaves it in place, and the destructor frees it.
    m_mapList[kAllContact] = m_pAllContact;
    // The lists load once the server has accepted the credentials.
    PreLoad(true);
}

CContactBroadSoftModel::~CContactBroadSoftModel()
{
    // This must run while m_pAllContact still exists, because MyClearMap compares against it and
    // empties it. After that the map holds no other list, so the final delete frees the last one.
    MyFinal();
    // Downloads still on their way are let go; their results are never
    // delivered to a destroyed receiver.
    for (auto& job : m_mapJobs) {
        TaskAction_DestroyNetworkFileAction(job.first);
    }
    m_mapJobs.clear();
    m_mapList.clear();
    delete m_pAllContact;
}

// Rows are appended to m_vecConfig without emptying it first, so MyFinal has to run before a
// second MyInit, or the standard lists appear twice.
bool CContactBroadSoftModel::MyInit()
{
    MyStartRefreshTimer();
    m_strCurrentUrl.clear();
    if (!m_pSearchHelper) {
        m_pSearchHelper = std::make_unique<CContactBSTSearchHelper>(this);
    }
    MyLoadDataFromConfig();
    // MyStartCustomIndex fills in the URL when its request has started. The lists then wait for
    // OnTaskActionCallback, which calls Update once the index has been handled, whether it
    // succeeded or not.
    if (m_strCurrentUrl.empty()) {
        Update();
    }
    return true;
}

// Pending jobs are left in m_mapJobs. Their results find no list with the serial they were started
// for, and OnTaskActionCallback discards them.
bool CContactBroadSoftModel::MyFinal()
{
    m_timerUpdate.KillTimer();
    m_pSearchHelper.reset();
    MyClearConfigVector();
    MyClearMap(false);
    return true;
}

bool CContactBroadSoftModel::Search(ContactBroadSoftListData* out, const std::string& url, const std::string& key)
{
    // The helper exists between MyInit and MyFinal, so a search outside that span returns false.
    if (url.empty() || !m_pSearchHelper) {
        return false;
    }
    return m_pSearchHelper->Search(out, url, key);
}

bool CContactBroadSoftModel::SearchLocal(ContactBroadSoftListData* out, const std::string& clickAction,
                                         const std::string& key)
{
    app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "strClickAction = %s\n", clickAction.c_str());
    const BroadSoftConfigItem* item = MyConfigByAction(clickAction);
    if (item == nullptr || item->m_strDisplayName.empty() || item->m_strUrl.empty()) {
        return false;
    }
    // The current list changes even if the search below fails, and CancelDownload acts on whatever
    // is stored here.
    m_strCurrentUrl = item->m_strUrl;
    return Search(out, m_strCurrentUrl, key);
}

bool CContactBroadSoftModel::MyLoadDataFromConfig()
{
    // MyReadAccount has to succeed first, because it builds the m_strBaseUrl that both the
    // standard lists and the custom index are appended to.
    if (configParser_GetConfigInt("BSFTActive") != 1 || !MyReadAccount()) {
        return false;
    }
    MyAppendStandardLists(true);
    if (configParser_GetConfigInt("BsftCustom") == 1) {
        MyStartCustomIndex(m_strBaseUrl);
    }
    return true;
}

// Fills in the credentials before it checks that the address is complete. On false the user name
// and password have already been replaced, while m_strBaseUrl keeps its former value.
bool CContactBroadSoftModel::MyReadAccount()
{
    m_bXSIAuthMode = configParser_GetConfigInt("AllowSipAuth") == 1;
    const std::string userId = LineKey("AccountBroadsoftXSIUserID");
    if (m_bXSIAuthMode) {
        m_strXSIUserName = LineKey("AccountUserName");
        const std::string sipPassword = LineKey("AccountPassword");
        // In this mode the password field carries two values: user ID "u1" and SIP password "p2"
        // give "u1:p2", while the user name is the SIP one.
        m_strXSIPassword = userId + ":" + sipPassword;
        m_secretSipPassword.set(sipPassword);
    } else {
        m_strXSIUserName = userId;
        m_strXSIPassword = LineKey("AccountBroadsoftXSIPassword");
        m_secretSipPassword.reset();
    }
    // The password travels with every download, which the task actions log.
    m_secretXSIPassword.set(m_strXSIPassword);
    const std::string host = LineKey("AccountBroadsoftXSIHostAddr");
    m_strXSIPort = LineKey("AccountBroadsoftXSIPort");
    const std::string scheme = LineKey("AccountBroadsoftXSIServerType");
    if (host.empty() || userId.empty() || scheme.empty()) {
        return false;
    }
    m_strBaseUrl = scheme + "://" + host;
    if (!m_strXSIPort.empty()) {
        m_strBaseUrl += ":" + m_strXSIPort;
    }
    // The trailing slash is needed because list suffixes such as "Group" are added directly behind
    // it.
    m_strBaseUrl += "/com.broadsoft.xsi-actions/v2.0/user/" + userId + "/directories/";
    return true;
}

// Row order is what click actions and index getters refer to. "All Contact" goes in first at index
// 0, and lists that are switched off leave no gap: with just BsftGroup and BsftPersonal on, Group
// is row 1 and Personal row 2.
void CContactBroadSoftModel::MyAppendStandardLists(bool nameFlags)
{
    m_bEnterpriseConfigured = false;
    MyAppendConfig(kAllContact, kAllContact, false);

    struct StandardList {
        const char* onKey;
        const char* suffix;
        const char* nameKey;
        const char* defaultName;
    };
    static const StandardList kLists[] = {
        {"BsftGroup", "Group", "NetworkDirectoryGroupDisplayname", "Group"},
        {"BsftEnterprise", "Enterprise", "NetworkDirectoryEnterpriseDisplayname", "Enterprise"},
        {"BsftGroupCommon", "GroupCommon", "NetworkDirectoryGroupCommonDisplayname", "G-Common"},
        {"BsftEnterpriseCommon", "EnterpriseCommon", "NetworkDirectoryEnterpriseCommonDisplayname", "E-Common"},
        {"BsftPersonal", "Personal", "NetworkDirectoryPersonalDisplayname", "Personal"},
    };
    for (const StandardList& list : kLists) {
        if (configParser_GetConfigInt(list.onKey) != 1) {
            continue;
        }
        const std::string name = configParser_GetConfigString(list.nameKey);
        // The flag marks a name that came from the configuration. A default name leaves it false
        // even when nameFlags is true.
        MyAppendConfig(name.empty() ? list.defaultName : name, m_strBaseUrl + list.suffix,
                       nameFlags && !name.empty());
        // The whole suffix is compared, so "EnterpriseCommon" does not set the flag.
        if (std::string(list.suffix) == "Enterprise") {
            m_bEnterpriseConfigured = true;
        }
    }
}

// m_vecConfig owns the new row until MyClearConfigVector deletes it. Duplicate names or URLs are
// not checked for.
void CContactBroadSoftModel::MyAppendConfig(const std::string& name, const std::string& url, bool configured)
{
    BroadSoftConfigItem* item = new BroadSoftConfigItem();
    item->m_strDisplayName = name;
    item->m_strUrl = url;
    item->m_bDisplayNameConfigured = configured;
    m_vecConfig.push_back(item);
}

// Pointers handed out by GetConfigDataByIndex and GetConfigDataByUrl dangle after this call.
void CContactBroadSoftModel::MyClearConfigVector()
{
    for (BroadSoftConfigItem* item : m_vecConfig) {
        delete item;
    }
    m_vecConfig.clear();
}

BroadSoftConfigItem* CContactBroadSoftModel::GetConfigDataByIndex(int index)
{
    if (index < 0 || index >= GetTotalConfigurableItemCount()) {
        return nullptr;
    }
    return m_vecConfig[static_cast<size_t>(index)];
}

// Copies the whole row and ignores an index out of range. Lists in m_mapList are keyed by URL, so
// a row given a new URL does not take its downloaded entries along.
void CContactBroadSoftModel::SetConfigDataByIndex(int index, const BroadSoftConfigItem& item)
{
    if (BroadSoftConfigItem* target = GetConfigDataByIndex(index)) {
        *target = item;
    }
}

BroadSoftConfigItem* CContactBroadSoftModel::GetConfigDataByUrl(const std::string& url)
{
    for (BroadSoftConfigItem* item : m_vecConfig) {
        if (item->m_strUrl == url) {
            return item;
        }
    }
    return nullptr;
}

bool CContactBroadSoftModel::IsItemConfigured(int index) const
{
    return index >= 0 && index < GetTotalConfigurableItemCount() &&
           !m_vecConfig[static_cast<size_t>(index)]->m_strDisplayName.empty();
}

// Unlike the overload by index, this one accepts a row with an empty name. The comparison is
// exact, so a key with search parameters added matches no row, and MyClearMap(true) drops that
// list.
bool CContactBroadSoftModel::IsItemConfigured(std::string& url) const
{
    for (const BroadSoftConfigItem* item : m_vecConfig) {
        if (item->m_strUrl == url) {
            return true;
        }
    }
    return false;
}

// When the index is out of range the flag is left untouched, so callers should initialise it.
std::string CContactBroadSoftModel::GetConfiguredItemName(int index, bool* flag) const
{
    if (index < 0 || index >= GetTotalConfigurableItemCount()) {
        return std::string();
    }
    const BroadSoftConfigItem* item = m_vecConfig[static_cast<size_t>(index)];
    if (flag != nullptr) {
        *flag = item->m_bDisplayNameConfigured;
    }
    return item->m_strDisplayName;
}

std::string CContactBroadSoftModel::GetConfiguredItemNameInConfigured(int n) const
{
    int seen = 0;
    for (const BroadSoftConfigItem* item : m_vecConfig) {
        if (item->m_strDisplayName.empty()) {
            continue;
        }
        // Counts from 0 over rows that have a name. With names "A", "" and "B", n = 1 skips the
        // empty row and returns "B".
        if (seen++ == n) {
            return item->m_strDisplayName;
        }
    }
    return std::string();
}

// Names are appended to what the caller's list already holds.
bool CContactBroadSoftModel::GetConfiguredList(std::list<std::string>* names) const
{
    if (names == nullptr) {
        return false;
    }
    for (const BroadSoftConfigItem* item : m_vecConfig) {
        if (!item->m_strDisplayName.empty()) {
            names->push_back(item->m_strDisplayName);
        }
    }
    return true;
}

bool CContactBroadSoftModel::GetConfigureUrlList(std::list<std::string>* urls) const
{
    if (urls == nullptr) {
        return false;
    }
    for (const BroadSoftConfigItem* item : m_vecConfig) {
        // The "All Contact" row uses its label as its URL, which cannot be downloaded, so it is
        // left out here.
        if (!item->m_strUrl.empty() && item->m_strUrl != kAllContact) {
            urls->push_back(item->m_strUrl);
        }
    }
    return true;
}

const BroadSoftConfigItem* CContactBroadSoftModel::MyConfigByAction(const std::string& clickAction) const
{
    const int index = CommonAPI_ParseIdByClickAction(clickAction, kListPattern);
    if (index < 0 || index >= GetTotalConfigurableItemCount()) {
        return nullptr;
    }
    return m_vecConfig[static_cast<size_t>(index)];
}

std::string CContactBroadSoftModel::GetCofigUrl(const std::string& clickAction) const
{
    const BroadSoftConfigItem* item = MyConfigByAction(clickAction);
    return item != nullptr ? item->m_strUrl : std::string();
}

// The result is one-based, unlike the other index methods: the row at index 2 gives 3, and -1
// means no match. Anything from the first "?" on is cut off, so a paged or search address still
// finds its row.
int CContactBroadSoftModel::GetCofigIndexByFullUrl(const std::string& url) const
{
    const std::string address = url.substr(0, url.find('?'));
    // Every configured list counts, the custom ones after the seventh too.
    for (size_t i = 0; i < m_vecConfig.size(); ++i) {
        if (m_vecConfig[i]->m_strUrl == address) {
            return static_cast<int>(i) + 1;
        }
    }
    return -1;
}

bool CContactBroadSoftModel::IsBroadSoftPhoneBookConfigured() const
{
    if (configParser_GetConfigInt("BSFTActive") != 1) {
        return false;
    }
    // The "All Contact" row does not count, since it is present even when no server list is
    // switched on.
    for (const BroadSoftConfigItem* item : m_vecConfig) {
        if (item->m_strUrl != kAllContact && !item->m_strDisplayName.empty()) {
            app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "BroadSoft, has configred!\n");
            return true;
        }
    }
    return false;
}

bool CContactBroadSoftModel::IsCustomContact(const std::string& clickAction) const
{
    const BroadSoftConfigItem* item = MyConfigByAction(clickAction);
    return item != nullptr && Contains(item->m_strUrl, "CustomContact");
}

// A personal list counts as V2 when its URL lacks "v1.0"; no other version text is looked for.
bool CContactBroadSoftModel::IsPersonalV2(const std::string& clickAction) const
{
    const BroadSoftConfigItem* item = MyConfigByAction(clickAction);
    return item != nullptr && IsPersonal(item->m_strUrl) && !IsV1_0(item->m_strUrl);
}

bool CContactBroadSoftModel::IsCommonDir(const std::string& url)
{
    // The URL is converted first because suffixes such as "GroupCommon" carry a capital letter
    // that the lower-case word would miss.
    return Contains(Lower(url), "common");
}

bool CContactBroadSoftModel::IsPersonal(const std::string& url)
{
    return Contains(Lower(url), "personal");
}

bool CContactBroadSoftModel::IsV1_0(const std::string& url)
{
    return Contains(Lower(url), "v1.0");
}

CContactBroadSoftModel::ListItemData* CContactBroadSoftModel::MyFindItemData(const std::string& url)
{
    // find is used rather than operator[], which would add a null list for an unknown URL.
    const auto it = m_mapList.find(url);
    return it != m_mapList.end() ? it->second : nullptr;
}

const CContactBroadSoftModel::ListItemData* CContactBroadSoftModel::MyFindItemData(const std::string& url) const
{
    const auto it = m_mapList.find(url);
    return it != m_mapList.end() ? it->second : nullptr;
}

void CContactBroadSoftModel::MySetState(ListItemData& list, int state)
{
    if (list.m_nState != state) {
        list.m_nState = state;
        ++m_nGeneration;  // a loaded enterprise list changes what is merged
    }
}

// Call this for lists that own their entries, not for "All Contact". Until that merged list is
// emptied or rebuilt it may still point at the entries freed here.
void CContactBroadSoftModel::MyDeleteEntries(ListItemData& list)
{
    for (ContactBroadSoftItemBase* entry : list.m_listData) {
        delete entry;
    }
    list.m_listData.clear();
    ++list.m_nChanges;
    ++m_nGeneration;
}

// Returns the state after the call, which callers use to decide what to do next. A failed or
// cancelled list becomes ready again, while a loading or loaded one is left alone, so asking twice
// starts no second request.
int CContactBroadSoftModel::MyMakeReadyForDownload(const std::string& url)
{
    ListItemData* list = MyFindItemData(url);
    if (list != nullptr) {
        if (list->m_nState != LS_DOWNLOADING && list->m_nState != LS_LOADED) {
            MySetState(*list, LS_READY);
        }
        return list->m_nState;
    }
    app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "pData == NULL\n");
    list = new ListItemData();
    // A list made again under the same URL gets a new serial, which is how a late result for its
    // predecessor is told apart.
    list->m_nSerial = m_nNextSerial++;
    m_mapList[url] = list;
    app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "CContactBroadSoftModel::MyMakeReadyForDownload,strUrl = %s\n", url.c_str());
    MySetState(*list, LS_READY);
    return list->m_nState;
}

// With keep set, lists whose URL is a configured row survive with their entries, and other lists
// go. "All Contact" is emptied in both cases because it may point into the lists deleted here.
void CContactBroadSoftModel::MyClearMap(bool keep)
{
    m_lock.Lock();
    for (auto it = m_mapList.begin(); it != m_mapList.end();) {
        ListItemData* list = it->second;
        if (list == m_pAllContact) {
            // Borrowed entries only: never deleted through this list.
            list->m_listData.clear();
            ++it;
            continue;
        }
        // IsItemConfigured takes a non-const reference, which a map key cannot bind to, hence the
        // copy.
        std::string key = it->first;
        if (keep && IsItemConfigured(key)) {
            ++it;
            continue;
        }
        MyDeleteEntries(*list);
        delete list;
        it = m_mapList.erase(it);
    }
    // "All Contact" no longer holds what it merged: it is rebuilt when read.
    m_bMergedValid = false;
    // The number index and the merged rows are derived from the entries just deleted, so they are
    // discarded under the same lock.
    m_bNumberIndexValid = false;
    m_mapNumberIndex.clear();
    m_vecMergedRows.clear();
    ++m_nRowsEpoch;
    ++m_nGeneration;
    m_lock.Unlock();
}

bool CContactBroadSoftModel::Update()
{
    // Checked before anything is cleared, so that without a network the lists already loaded stay
    // readable.
    if (!IsNetworkConnected()) {
        CommonUnits_SetErrorId(-14);
        return false;
    }
    MyClearMap(false);
    // A copy: a download that cannot start changes nothing in the table, but
    // the table is not walked while jobs are made.
    std::vector<std::string> urls;
    for (const BroadSoftConfigItem* item : m_vecConfig) {
        if (!item->m_strUrl.empty() && item->m_strDisplayName != kAllContact) {
            urls.push_back(item->m_strUrl);
        }
    }
    for (const std::string& url : urls) {
        // MyExecDownload refuses a list that is missing or not ready, so this step has to come
        // first. True is returned even if some download fails to start; that failure is reported
        // by message.
        MyMakeReadyForDownload(url);
        MyExecDownload(url, true, false);
    }
    return true;
}

// Changes the state of the list and leaves the network job running. The job is released when its
// result reaches OnTaskActionCallback.
bool CContactBroadSoftModel::CancelDownload()
{
    ListItemData* list = MyFindItemData(m_strCurrentUrl);
    if (list == nullptr) {
        return false;
    }
    MySetState(*list, LS_CANCELLED);
    return true;
}

// Either fills in the page asked for or starts the downloads it needs and returns
// BSFT_LIST_DOWNLOADING; the caller asks again once the list has loaded. The output is filled in
// for loaded lists, so BSFT_LIST_READY for rejected search criteria leaves it as it was.
int CContactBroadSoftModel::GetContactListByClickAction(ContactBroadSoftListData* out, const std::string& clickAction,
                                                        ContactBroadSoftItemData& criteria, bool dropSearchLists,
                                                        bool search)
{
    if (out == nullptr || clickAction.empty()) {
        return BSFT_LIST_REFUSED;
    }
    const int index = CommonAPI_ParseIdByClickAction(clickAction, kListPattern);
    if (dropSearchLists) {
        MyClearMap(true);
    }
    const BroadSoftConfigItem* item = GetConfigDataByIndex(index);
    if (item == nullptr) {
        return BSFT_LIST_NOT_CONFIGURED;
    }
    int state = LS_NEW;
    const bool allContact = item->m_strDisplayName == kAllContact;
    std::list<std::string> urls;
    if (allContact) {
        std::list<std::string> configured;
        GetConfigureUrlList(&configured);
        if (search) {
            for (std::string url : configured) {
                if (!PreSearchProcess(url, criteria) || IsOnlySearchEnterprise(url)) {
                    continue;
                }
                state = MyMakeReadyForDownload(url);
                urls.push_back(url);
            }
            if (urls.empty()) {
                // No list accepts the criteria: nothing to search.
                m_strCurrentUrl = kAllContact;
                return BSFT_LIST_READY;
            }
        } else {
            urls = configured;
            // Plain reading of "All Contact" starts no download. Forcing the loaded state leads
            // straight to the merge of what the lists hold now.
            state = LS_LOADED;
        }
        m_strCurrentUrl = kAllContact;
    } else {
        if (item->m_strUrl.empty()) {
            return BSFT_LIST_NOT_CONFIGURED;
        }
        std::string url = item->m_strUrl;
        if (search && !PreSearchProcess(url, criteria)) {
            return BSFT_LIST_READY;
        }
        m_strCurrentUrl = url;
        state = MyMakeReadyForDownload(url);
        urls.push_back(url);
    }
    switch (state) {
    case LS_DOWNLOADING:
        return BSFT_LIST_DOWNLOADING;
    case LS_LOADED:
        if (allContact) {
            return MyCopyList(out, urls) ? BSFT_LIST_READY : BSFT_LIST_REFUSED;
        } else {
            const ListItemData* list = MyFindItemData(m_strCurrentUrl);
            return list != nullptr && MyCopyList(out, *list) ? BSFT_LIST_READY : BSFT_LIST_REFUSED;
        }
    case LS_READY:
        break;
    default:
        return BSFT_LIST_REFUSED;
    }
    // Loaded lists have returned by now, so they can be read offline. A list refused here stays
    // ready, and the next call can start its download.
    if (!IsNetworkConnected()) {
        return BSFT_LIST_NO_NETWORK;
    }
    int last = LS_FAILED;
    for (const std::string& url : urls) {
        last = MyExecDownload(url, true, false);
    }
    return last == LS_DOWNLOADING ? BSFT_LIST_DOWNLOADING : BSFT_LIST_START_FAILED;
}

bool CContactBroadSoftModel::MyCopyList(ContactBroadSoftListData* out, const ListItemData& list)
{
    if (out == nullptr || list.m_nState != LS_LOADED) {
        return false;
    }
    int total = 0;
    for (const ContactBroadSoftItemBase* entry : list.m_listData) {
        total += entry != nullptr ? 1 : 0;
    }
    // Handled before the range is computed, so an empty list is a success instead of depending on
    // how CommonAPI_GetFromAndToIndex treats a total of 0.
    if (total == 0 && out->m_nIndexFrom == 0) {
        out->m_nTotalCount = 0;
        return true;  // an empty list from its start is a successful copy
    }
    int from = 0;
    int to = 0;
    if (!CommonAPI_GetFromAndToIndex(&from, &to, out->m_nIndexFrom, out->m_nCount, total)) {
        return false;
    }
    int position = 0;
    for (const ContactBroadSoftItemBase* entry : list.m_listData) {
        if (entry == nullptr) {
            continue;
        }
        // Both ends are included: from 2 and to 4 copy three records. Null entries were skipped
        // above and take up no position.
        if (position >= from && position <= to) {
            ContactBroadSoftItemData record;
            EntryToRecord(entry, record);
            out->m_listData.push_back(record);
        }
        ++position;
    }
    out->m_nTotalCount = static_cast<int>(list.m_listData.size());
    return true;
}

bool CContactBroadSoftModel::MyCopyList(ContactBroadSoftListData* out, const std::list<std::string>& urls)
{
    if (out == nullptr) {
        return false;
    }
    // The lock covers the rebuild and the whole copy, because the merged list points at entries
    // that MyClearMap deletes under the same lock.
    m_lock.Lock();
    ReCreatAllContactList(urls);
    out->m_nTotalCount = static_cast<int>(m_pAllContact->m_listData.size());
    int position = 0;
    int appended = 0;
    for (const ContactBroadSoftItemBase* entry : m_pAllContact->m_listData) {
        // A count of 0 or less means no limit. With m_nIndexFrom 10 and m_nCount 5, positions 10
        // to 14 are copied and the loop stops at 15.
        if (out->m_nCount > 0 && appended >= out->m_nCount) {
            break;
        }
        if (entry != nullptr && position >= out->m_nIndexFrom) {
            ContactBroadSoftItemData record;
            EntryToRecord(entry, record);
            out->m_listData.push_back(record);
            ++appended;
        }
        ++position;
    }
    m_lock.Unlock();
    return true;
}

// MyStartCustomIndex reuses the stored names when both strings are filled, so emptying just
// BsftCustomListAll is enough to make it request the index again.
void CContactBroadSoftModel::ClearCustomList(bool alsoUse)
{
    configParser_SetConfigString("BsftCustomListAll", "");
    if (alsoUse) {
        configParser_SetConfigString("BsftCustomListUse", "");
    }
}

// Status 0 means nothing requested. MyStartCustomIndex sets 2 while the request runs, and the
// result turns it into 3 for loaded or 4 for failed.
void CContactBroadSoftModel::ResetCustomListStatus()
{
    configParser_SetConfigString("BsftCustomListFailReason", "");
    configParser_SetConfigInt("BsftCustomListStatus", 0);
}

}  // namespace NS_DIRECTORY

namespace directory_testing {

// Deleting a null model is harmless, and the next GetInstance builds a new one.
void ResetBroadSoftModel()
{
    delete NS_DIRECTORY::g_pModel;
    NS_DIRECTORY::g_pModel = nullptr;
}

int BroadSoftPendingJobs()
{
    // Reads g_pModel directly so that asking for the count does not create a model.
    return NS_DIRECTORY::g_pModel != nullptr ? static_cast<int>(NS_DIRECTORY::g_pModel->m_mapJobs.size()) : 0;
}

}  // namespace directory_testing
