// The remote phonebook model's searches: as the user types (here or on the
// search worker), the number searches of the local directory's exported
// functions, and the caller-name lookup.
#include <algorithm>
#include <functional>

#include "Directory/ContactRemoteModel.h"
#include "Directory/Remote/ContactRemoteSearch.h"
#include "TaskAction/taskaction_api.h"
#include "common/commonapi.h"
#include "config/configParser.h"
#include "qel/thread.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

namespace {

// The window limit of the number searches.
const int kNumberSearchLimit = 0xFFFFFF;

// The first character alone decides: "12ab" is a number key, "+12" is not. An empty key reads as
// the terminating zero and gives false.
bool IsNumberKey(const std::string& key)
{
    const char c = key[0];
    return (c >= '0' && c <= '9') || c == '*' || c == '#';
}

}  // namespace

// A request for everything wins over the slot. A negative slot, or one without a configuration,
// falls back to the page being shown.
std::string CContactRemoteModel::MySearchUrl(int slot, bool all) const
{
    if (all) {
        return RootUrl();
    }
    const RemoteConfigItem* config = slot >= 0 ? Slot(slot) : nullptr;
    return config != nullptr ? config->m_strUrl : GetCurrentUrl();
}

bool CContactRemoteModel::Search(RemoteSearchListData* list, int slot, bool all)
{
    if (m_pSearchHelper == nullptr) {
        return false;
    }
    // Runs on the caller's thread with the model's own helper, so it does not disturb the hits
    // remembered for the search jobs.
    return m_pSearchHelper->SearchLocal(list, MySearchUrl(slot, all));
}

bool CContactRemoteModel::SearchAsync(const std::string& key, int from, int count,
                                      NS_TA::CTaskActionCallbackBase* callback, std::string& clickAction, bool all)
{
    if (callback == nullptr) {
        // Nobody would get the result.
        return false;
    }
    const int slot = clickAction.empty() ? -1 : CommonAPI_ParseIdByClickAction(clickAction, "remote_phonebook_x");
    // The URL is settled now, on the calling side, so moving to another page while the job waits
    // does not change what it searches.
    const std::string url = MySearchUrl(slot, all);
    CContactRemoteSearchAction* action = TaskAction_CreateRemoteContactSearchAction();
    if (action == nullptr) {
        return false;
    }
    // Registered before the job starts, because OnSearchDone looks the receiver up here. The
    // serial is stored so that the receiver's existence can be checked later without touching the
    // callback.
    m_mapCallBack[action] = SearchReceiver{callback, callback->GetProcesserSerial()};
    action->SetKey(key);
    action->SetFromIndex(from);
    action->SetCountToGet(count);
    // The model takes the job's callback itself and passes the result on to the registered
    // receiver.
    action->SetCallback(this);
    action->SetUrl(url);
    action->SetSearchLocal(true);
    action->SetRead(true);
    action->SetSync(false);
    // A job that did not start will not report back, so the registration and the creator's
    // reference are undone here. After a successful start OnSearchDone does both.
    if (!TaskAction_ExecAction(action)) {
        m_mapCallBack.erase(action);
        TaskAction_DestroyRemoteContactSearchAction(action);
        return false;
    }
    return true;
}

void CContactRemoteModel::OnSearchDone(CContactRemoteSearchAction* action)
{
    auto registered = m_mapCallBack.find(action);
    // The receiver gets a separate job object filled with copies, so the finished one can be
    // released below without regard to when the message is read.
    CContactRemoteSearchAction* fresh = TaskAction_CreateRemoteContactSearchAction();
    if (fresh != nullptr) {
        fresh->SetKey(action->GetKey());
        fresh->SetFromIndex(action->GetFromIndex());
        fresh->SetCountToGet(action->GetCountToGet());
        fresh->SetTotalCount(action->GetTotalCount());
        fresh->SetResultList(action->GetResultList());
        fresh->SetUrl(action->GetUrl());
        fresh->SetTaskActionErrorType(action->GetTaskActionErrorType());
        fresh->SetSync(false);
        // Delivered on the receiver's thread, and only while it exists: a
        // screen closed meanwhile gets nothing.
        if (registered != m_mapCallBack.end() && platform::detail::processorExists(registered->second.serial)) {
            registered->second.callback->SendMessageToCallingThread(fresh);
        }
        TaskAction_DestroyRemoteContactSearchAction(fresh);
    }
    // Runs even when the receiver is gone or the copy could not be made. The map entry ensures
    // that the reference taken in SearchAsync is given back once.
    if (registered != m_mapCallBack.end()) {
        m_mapCallBack.erase(registered);
        TaskAction_DestroyRemoteContactSearchAction(action);
    }
}

// Rows are made for the window only, with a single number each: the one that matched, or an empty
// string when the hit came by name or from an empty key.
bool CContactRemoteModel::SearchWithOneNumber(RemoteSearchListData* data)
{
    return MySearchNumbers(data, false);
}

// Every hit yields a row, so a row's place among those added equals its hit index. Rows outside
// the window carry the name alone; those inside carry all their numbers.
bool CContactRemoteModel::SearchWithMultNumber(RemoteSearchListData* data)
{
    return MySearchNumbers(data, true);
}

bool CContactRemoteModel::MySearchNumbers(RemoteSearchListData* data, bool allNumbers)
{
    if (data == nullptr) {
        return false;
    }
    const std::string key = data->m_strSearchKey;
    // An empty key takes every downloaded entry, a number key is compared with the numbers, and
    // any other key with the name.
    const bool every = key.empty();
    const bool byNumber = !every && IsNumberKey(key);
    int from = 0;
    int to = 0;
    // The number of hits is not known before the walk, so the window is checked against a fixed
    // limit instead.
    if (!RemoteWindow(&from, &to, data->m_nIndexFrom, data->m_nCountToGet, kNumberSearchLimit)) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    int index = 0;
    for (RemoteTree::iterator it = m_tree.begin(); it != m_tree.end(); ++it) {
        const ItemData& node = *it;
        const ContactRemoteUnit* unit = Base2Unit(node.m_pItem);
        // Menus and other nodes that are not entries give no unit here and are skipped without
        // being counted.
        if (node.m_eStatus != FILE_DOWNLOADED || unit == nullptr) {
            continue;
        }
        // Points into the entry's own list, which is sound because the lock is held until the
        // number has been copied.
        const std::string* matched = nullptr;
        bool hit = every;
        if (byNumber) {
            for (const std::string& number : unit->m_listNumber) {
                if (CommonAPI_StringMatch(number, key, false, 1)) {
                    matched = &number;
                    hit = true;
                    break;
                }
            }
        } else if (!every) {
            hit = CommonAPI_StringMatch(unit->m_strName, key, false, 1);
        }
        if (!hit) {
            continue;
        }
        const bool inside = index >= from && index <= to;
        ++index;
        // Hits outside the window have been counted above, so the total covers them although no
        // row is made.
        if (!allNumbers && !inside) {
            continue;
        }
        RemoteSearchItemData item;
        item.m_strName = unit->m_strName;
        if (!allNumbers) {
            item.m_vecNumber.push_back(matched != nullptr ? *matched : std::string());
        } else if (inside) {
            item.m_vecNumber.assign(unit->m_listNumber.begin(), unit->m_listNumber.end());
        }
        data->m_listData.push_back(std::move(item));
    }
    data->m_nTotalCount = index;
    return true;
}

bool CContactRemoteModel::IsSearchOn() const
{
    // Any value other than 1 counts as off.
    return configParser_GetConfigInt("SearchNameFromRemoteSwitch") == 1;
}

namespace {

// Building and looking up must use this same hash; equal hashes of different numbers are told
// apart later by comparing the text.
size_t NumberHash(const std::string& number)
{
    return std::hash<std::string>()(number);
}

// The entry node's name when it names number: an entry in the tree with
// exactly that number.
const ContactRemoteUnit* NamingEntry(const CContactRemoteModel::ItemData& node, const std::string& number)
{
    const ContactRemoteUnit* unit = Base2Unit(node.m_pItem);
    if (node.m_eStatus != CContactRemoteModel::FILE_DOWNLOADED || unit == nullptr) {
        return nullptr;
    }
    for (const std::string& candidate : unit->m_listNumber) {
        // Compared character by character with no normalising: "12 34" does not name "1234".
        if (candidate == number) {
            return unit;
        }
    }
    return nullptr;
}

}  // namespace

std::string CContactRemoteModel::GetContactNameByNumber(const std::string& number) const
{
    if (number.empty() || !IsSearchOn()) {
        return std::string();
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const ContactRemoteUnit* unit = nullptr;
    // The index is trusted only at the tree revision it was built for. Say the tree moves to
    // revision 7: the first look-up walks and notes 7, the second builds the index, and later ones
    // use it until the revision changes again.
    if (m_bNumberIndexValid && m_nNumberIndexRevision == m_tree.revision()) {
        unit = MyIndexedForNumber(number);
    } else if (!m_bNumberWalked || m_nNumberWalkRevision != m_tree.revision()) {
        // A single look-up after a change costs no more than the walk.
        m_bNumberWalked = true;
        m_nNumberWalkRevision = m_tree.revision();
        unit = MyWalkForNumber(number);
    } else {
        MyBuildNumberIndex();
        unit = MyIndexedForNumber(number);
    }
    // The name is copied while the lock is held, since the unit belongs to the tree.
    return unit != nullptr ? unit->m_strName : std::string();
}

const ContactRemoteUnit* CContactRemoteModel::MyWalkForNumber(const std::string& number) const
{
    // The iteration needs a non-const tree; nothing is changed through it.
    RemoteTree& tree = const_cast<RemoteTree&>(m_tree);
    for (RemoteTree::iterator it = tree.begin(); it != tree.end(); ++it) {
        // The first match in tree order wins when several entries share a number. The index has to
        // give the same answer.
        if (const ContactRemoteUnit* unit = NamingEntry(*it, number)) {
            return unit;
        }
    }
    return nullptr;
}

void CContactRemoteModel::MyBuildNumberIndex() const
{
    // Every entry node whatever its status (that is checked at each look-up,
    // as the walk does): the index changes with the tree's nodes only, and
    // an entry's numbers never change while it is in the tree.
    std::vector<NumberIndexEntry> index;
    // Room for two numbers per entry is an estimate, and the vector grows if needed. The clamp
    // keeps a negative count from turning into a huge size_t.
    index.reserve(static_cast<size_t>(std::max(m_nEntryCount, 0)) * 2);
    RemoteTree& tree = const_cast<RemoteTree&>(m_tree);
    for (RemoteTree::iterator it = tree.begin(); it != tree.end(); ++it) {
        if (const ContactRemoteUnit* unit = Base2Unit((*it).m_pItem)) {
            for (const std::string& number : unit->m_listNumber) {
                // The index stores plain node pointers, so it must not be read once nodes have
                // been removed; the revision comparison in GetContactNameByNumber guards that.
                index.push_back(NumberIndexEntry{NumberHash(number), it.operator->()});
            }
        }
    }
    // Stable: the entries of one hash stay in the order of the walk.
    std::stable_sort(index.begin(), index.end(),
                     [](const NumberIndexEntry& a, const NumberIndexEntry& b) { return a.hash < b.hash; });
    // The finished index replaces the old one in one step, and the old storage is freed when this
    // method returns.
    m_vecNumberIndex.swap(index);
    m_nNumberIndexRevision = m_tree.revision();
    m_bNumberIndexValid = true;
}

const ContactRemoteUnit* CContactRemoteModel::MyIndexedForNumber(const std::string& number) const
{
    const size_t hash = NumberHash(number);
    // The index is sorted by hash, so a binary search finds the first candidate, and those with
    // the same hash follow directly.
    auto it = std::lower_bound(m_vecNumberIndex.begin(), m_vecNumberIndex.end(), hash,
                               [](const NumberIndexEntry& entry, size_t value) { return entry.hash < value; });
    for (; it != m_vecNumberIndex.end() && it->hash == hash; ++it) {
        // Checks the exact number and the node's current status, so a hash collision or an entry
        // not marked downloaded moves on to the next candidate.
        if (const ContactRemoteUnit* unit = NamingEntry(it->node->GetData(), number)) {
            return unit;
        }
    }
    return nullptr;
}

void CContactRemoteModel::MyDropNumberIndex()
{
    // Swapping with a temporary releases the memory, which clear() would keep as capacity.
    std::vector<NumberIndexEntry>().swap(m_vecNumberIndex);
    // The note of the last walk stays, so a look-up at that same revision rebuilds the index at
    // once.
    m_bNumberIndexValid = false;
}

}  // namespace NS_DIRECTORY

namespace directory_testing {

// Looks the number up by the plain walk, whatever the search switch says and without reading or
// building the index, so its answer can be compared with the indexed one. Without a model it
// returns an empty name and creates none.
std::string RemoteNameByNumberWalk(const std::string& number)
{
    using NS_DIRECTORY::CContactRemoteModel;
    CContactRemoteModel* model = CContactRemoteModel::m_pInst;
    if (model == nullptr) {
        return std::string();
    }
    std::lock_guard<std::recursive_mutex> lock(model->m_lock);
    const NS_DIRECTORY::ContactRemoteUnit* unit = model->MyWalkForNumber(number);
    return unit != nullptr ? unit->m_strName : std::string();
}

}  // namespace directory_testing
