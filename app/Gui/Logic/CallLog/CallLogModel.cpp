// The call log as a whole: creation, adding a finished call, the per-type limit
// and the order, the deferred save and the file.
#include "CallLog/CallLogModel.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>
#include <vector>

#include "Account/AccountManager.h"
#include "CallLog/CallLogSearchHelper.h"
#include "CallLog/calllog_log.h"
#include "CallLog/calllog_testing.h"
#include "CommonUnits/commonunits_media.h"
#include "Directory/directory_api.h"
#include "config/configParser.h"
#include "qel/paths.h"

namespace NS_CALLLOG {

namespace {

const char* const kFolder = "/config/data/";
const char* const kFileName = "call_data.xml";

// A decimal attribute as the file holds it; a value outside the range of an
// int is held at the nearest end.
int ReadInt(const pugi::xml_attribute& attribute)
{
    const char* text = attribute.value();
    // Read into a long long so that the range tests below can still see a value too big for an
    // int: "3000000000" becomes 2147483647. Text without a leading number gives 0.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

void SetText(pugi::xml_node& node, const char* name, const std::string& value)
{
    node.append_attribute(name) = value.c_str();
}

// A decimal attribute: pugixml writes the value as "%d" does.
void SetNumber(pugi::xml_node& node, const char* name, int value)
{
    node.append_attribute(name) = value;
}

// Tests: insert by the pass over the whole list.
bool g_bInsertionPass = false;

// "SaveCallLogSwitch", read again only when the store changed.
int SaveCallLogSwitch()
{
    static unsigned long stamp = 0;
    static int value = 0;
    const unsigned long now = platform::configChangeCount();
    if (now != stamp) {
        value = configParser_GetConfigInt("SaveCallLogSwitch");
        stamp = now;
    }
    return value;
}

// The entry of a call being added, with the names the directory knows
// (logged).
void FillEntry(CCallLogModel::ItemData& item, const CallLogAddItemData& data)
{
    item.m_nType = data.m_nType;
    item.m_nBornTick = data.m_nBornTick;
    item.m_nDuration = data.m_nDuration;
    item.m_strLocalSipName = data.m_strLocalSipName;
    item.m_strLocalSipServer = data.m_strLocalSipServer;
    item.m_strRemoteSipName = data.m_strRemoteSipName;
    item.m_strRemoteSipServer = data.m_strRemoteSipServer;
    // The directory's name wins over the one the call brought. A number stored as "Reception" that
    // calls as "Front Desk" is shown as "Reception" with the flag true; an unknown number is shown
    // as "Front Desk" with the flag false. The flag must be taken before the fallback, which would
    // otherwise make a carried name look like a contact's.
    item.m_strRemoteDisplayName = Directory_GetContactNameByNumber(data.m_strRemoteSipName.c_str());
    item.m_bContactName = !item.m_strRemoteDisplayName.empty();
    item.m_strCarriedName = data.m_strRemoteDisplayName;
    if (item.m_strRemoteDisplayName.empty()) {
        item.m_strRemoteDisplayName = data.m_strRemoteDisplayName;
    }
    CALLLOG_INFO("Call log, to add log remote name(%s) forward to number(%s), forward to name(%s)\n",
                 data.m_strRemoteDisplayName.c_str(), data.m_strForwardSipName.c_str(),
                 data.m_strForwardDisplayName.c_str());

    item.m_strForwardSipName = data.m_strForwardSipName;
    item.m_strForwardSipServer = data.m_strForwardSipServer;
    item.m_strForwardDisplayName = Directory_GetContactNameByNumber(data.m_strForwardSipName.c_str());
    item.m_bForwardContactName = !item.m_strForwardDisplayName.empty();
    item.m_strForwardCarriedName = data.m_strForwardDisplayName;
    if (item.m_strForwardDisplayName.empty()) {
        item.m_strForwardDisplayName = data.m_strForwardDisplayName;
    }
    CALLLOG_INFO("Call log: forwarder name is %s\n", item.m_strForwardDisplayName.c_str());

    // Built from the name finally chosen, so it has to follow the fallback above. Loading from the
    // file derives it in the same way.
    item.m_strNameIndex = CommonUnits_ToKeyString(item.m_strRemoteDisplayName);
    // Marks the call as counted among the unread ones; MyForgetNotice relies on it when the entry
    // is removed. Entries loaded from the file keep false.
    item.m_bNotify = true;
}

}  // namespace

CCallLogModel* CCallLogModel::m_pInst = nullptr;

std::string CallLogFilePath()
{
    std::string folder = kFolder;
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder + kFileName;
}

// AddLog reuses entries taken from the list and resets them first, so a new field has to be
// cleared here or the old call's value could show up in the new one.
void CCallLogModel::ItemData::Reset()
{
    m_strLocalSipName.clear();
    m_strLocalSipServer.clear();
    m_strRemoteDisplayName.clear();
    m_strRemoteSipName.clear();
    m_strRemoteSipServer.clear();
    m_strForwardSipName.clear();
    m_strForwardSipServer.clear();
    m_strForwardDisplayName.clear();
    m_strNameIndex.clear();
    m_nType = 0;
    m_nBornTick = 0;
    m_nDuration = 0;
    m_bNotify = false;
    m_bContactName = false;
    m_bForwardContactName = false;
    m_strCarriedName.clear();
    m_strForwardCarriedName.clear();
}

// m_pInst is set only after the constructor, with its file load, has returned. Code run from the
// constructor must not call GetInstance, as that would start a second construction.
CCallLogModel* CCallLogModel::GetInstance()
{
    if (m_pInst == nullptr) {
        m_pInst = new CCallLogModel();
    }
    return m_pInst;
}

// Does not save: a change still waiting for the timer is lost unless SavePending ran before.
void CCallLogModel::ReleaseInstance()
{
    if (m_pInst != nullptr) {
        timerKillThreadTimer(CALLLOG_SAVE_TIMER_ID);
        delete m_pInst;
        m_pInst = nullptr;
    }
}

CCallLogModel::CCallLogModel() : m_aTypeCount(), m_nMissedCount(0), m_nForwardedCount(0), m_bDirty(false)
{
    // The result is not needed: without a readable file the log simply starts empty. The load also
    // ends before the timer handler is registered.
    MyInit();
    QelMsgHandler_RegisterMsgHandle(TM_TIMER, TM_TIMER, &CCallLogModel::OnMessage);
}

CCallLogModel::~CCallLogModel()
{
    QelMsgHandler_UnregisterMsgHandle(TM_TIMER, TM_TIMER, &CCallLogModel::OnMessage);
    MyFinal();
}

bool CCallLogModel::MyInit()
{
    if (!m_pSearchHelper) {
        m_pSearchHelper.reset(new CCallLogSearchHelper(this));
    }
    return MyLoadDataFromFile();
}

bool CCallLogModel::MyFinal()
{
    if (m_pSearchHelper) {
        m_pSearchHelper->ResetKey();
    }
    MyClearEntries();
    return true;
}

// Static because it is registered as a plain function; it reaches the model through m_pInst and
// ignores messages while there is none.
int CCallLogModel::OnMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    return m_pInst != nullptr ? m_pInst->HandleTimeoutMessage(msg) : 0;
}

int CCallLogModel::HandleTimeoutMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message != TM_TIMER || msg.wParam != CALLLOG_SAVE_TIMER_ID) {
        return 0;
    }
    return SaveToFile();
}

// The checks come before anything is taken from the list, so a call refused by them leaves the log
// untouched. An accepted call is filled in, inserted, counted as unread if missed or forwarded,
// and then reported through MyCheckStatus.
int CCallLogModel::AddLog(const CallLogAddItemData& data)
{
    if (SaveCallLogSwitch() != 1) {
        return -1;
    }
    if (data.m_nType < CALL_TYPE_PLACED || data.m_nType > CALL_TYPE_FORWARDED) {
        return -1;
    }
    if (data.m_nType == CALL_TYPE_MISSED) {
        // The account is looked up as name@server, for example "201@pbx". Only an account that is
        // found and has saving of missed calls switched off blocks the entry; with no matching
        // account the missed call is logged.
        const std::string fullName = data.m_strLocalSipName + "@" + data.m_strLocalSipServer;
        CAccount* account = CAccountManager::GetInstance()->GetAccountByFullName(fullName.c_str());
        if (account != nullptr && !account->IsSaveMissCallLog()) {
            return -1;
        }
    }

    // The entry is filled in place: the one the limit takes from a full type,
    // else a new one. Should no memory be had for it, the call is filled in
    // (and logged) all the same and refused as it goes in.
    std::unique_ptr<ItemData> entry = MyTakeLastOfFullType(data.m_nType);
    if (entry) {
        entry->Reset();
    } else {
        entry.reset(new (std::nothrow) ItemData());
    }
    if (!entry) {
        ItemData spare;
        FillEntry(spare, data);
        return -1;
    }
    FillEntry(*entry, data);
    // Read now, because the entry pointer is empty once it has been moved into the insertion.
    const int type = entry->m_nType;
    const int result = MyInsertEntry(std::move(entry), true);
    if (result >= 0) {
        if (type == CALL_TYPE_MISSED) {
            // If the entry that made room was itself an unread missed call, MyForgetNotice has
            // already taken 1 off, so the count ends where it was.
            MyAddMissedCall(1);
        } else if (type == CALL_TYPE_FORWARDED) {
            MyAddForwardedCall(1);
        }
        MyCheckStatus(type);
    }
    return result;
}

// Inserts a copy, so the caller keeps its item. The unread counts are not raised here; AddLog does
// that itself.
int CCallLogModel::MyInsertLog(const ItemData& item, bool markDirty)
{
    std::unique_ptr<ItemData> copy(new (std::nothrow) ItemData(item));
    if (!copy) {
        return -1;
    }
    return MyInsertEntry(std::move(copy), markDirty);
}

// Makes room within the type's limit, then places the entry so that the list stays newest first.
// Both branches must leave the same list; they differ only in how they find the entries.
int CCallLogModel::MyInsertEntry(std::unique_ptr<ItemData> entry, bool markDirty)
{
    const int type = entry->m_nType;
    const int tick = entry->m_nBornTick;
    ItemList::iterator insertAt = m_listItem.end();
    if (MyCountedType(type) && !g_bInsertionPass) {
        // The limit takes the entries of the type beyond the 99th: the last
        // ones of the type, found from the back. The insertion point is the
        // first entry left that is older, found from the front (a new call
        // goes in at once).
        for (ItemList::iterator it = m_listItem.end(); m_aTypeCount[type] > CALLLOG_MAX_PER_TYPE - 1;) {
            // Only m_aTypeCount ends this loop; there is no test for begin(), so the count must
            // match the entries really in the list. With 100 entries of the type one is erased,
            // the count falls to 99 and the loop stops. After AddLog has taken an entry out,
            // nothing is left to remove.
            --it;
            if ((*it)->m_nType == type) {
                MyForgetNotice(**it);
                it = MyEraseEntry(it);
            }
        }
        // Searched after the removals, since an iterator found earlier could point at an erased
        // entry. The comparison is strict, so a call with an equal tick goes behind those already
        // there: 200 put into 300, 200, 100 lands just before 100. If nothing is older it goes to
        // the end.
        insertAt = std::find_if(m_listItem.begin(), m_listItem.end(),
                                [tick](const std::unique_ptr<ItemData>& e) { return e->m_nBornTick < tick; });
    } else {
        // One pass: the 100th and every later entry of the type goes; the
        // first older entry that stays is the insertion point.
        int sameType = 0;
        bool found = false;
        for (ItemList::iterator it = m_listItem.begin(); it != m_listItem.end();) {
            ItemData& old = **it;
            if (old.m_nType == type) {
                ++sameType;
                if (sameType > CALLLOG_MAX_PER_TYPE - 1) {
                    MyForgetNotice(old);
                    it = MyEraseEntry(it);
                    continue;
                }
            }
            // Reached only by entries that stay, because the removal above continues the loop; the
            // insertion point can therefore never be an erased entry.
            if (!found && old.m_nBornTick < tick) {
                insertAt = it;
                found = true;
            }
            ++it;
        }
    }
    MyPlaceEntry(insertAt, std::move(entry));
    if (markDirty) {
        MySetDirty(true);
    }
    return 0;
}

// Hands the oldest entry of a full type to AddLog for reuse, which saves freeing one entry and
// allocating another. Null means there is room, or the type is not counted, and the caller
// allocates. The count test guarantees a match, so the backward search needs no check for begin().
std::unique_ptr<CCallLogModel::ItemData> CCallLogModel::MyTakeLastOfFullType(int type)
{
    if (!MyCountedType(type) || g_bInsertionPass || m_aTypeCount[type] < CALLLOG_MAX_PER_TYPE) {
        return nullptr;
    }
    // The insertion would remove the last entry of the type (the 100th).
    ItemList::iterator it = m_listItem.end();
    do {
        --it;
    } while ((*it)->m_nType != type);
    // Must come before the move, which leaves the list's pointer null. For the same reason the
    // count is lowered by hand below: MyEraseEntry would read the type through that pointer.
    MyForgetNotice(**it);
    std::unique_ptr<ItemData> taken = std::move(*it);
    --m_aTypeCount[type];
    m_listItem.erase(it);
    return taken;
}

// Adds to the list and the type count together, which keeps the count usable as a loop bound in
// MyInsertEntry. The position is taken as given; the caller is responsible for the order.
void CCallLogModel::MyPlaceEntry(ItemList::iterator at, std::unique_ptr<ItemData> entry)
{
    if (MyCountedType(entry->m_nType)) {
        ++m_aTypeCount[entry->m_nType];
    }
    m_listItem.insert(at, std::move(entry));
}

// Lowers the count before the entry is destroyed, as its type is needed for that. Unread counts
// are not touched, so callers that must adjust them call MyForgetNotice first.
CCallLogModel::ItemList::iterator CCallLogModel::MyEraseEntry(ItemList::iterator it)
{
    if (MyCountedType((*it)->m_nType)) {
        --m_aTypeCount[(*it)->m_nType];
    }
    return m_listItem.erase(it);
}

void CCallLogModel::MyClearEntries()
{
    m_listItem.clear();
    for (int& count : m_aTypeCount) {
        count = 0;
    }
}

// Takes a departing entry out of the unread counts. The entry's flag stays set, so call this once
// per entry and only when it is about to leave the list.
void CCallLogModel::MyForgetNotice(const ItemData& item)
{
    if (!item.m_bNotify) {
        return;
    }
    if (item.m_nType == CALL_TYPE_MISSED) {
        MyAddMissedCall(-1);
    } else if (item.m_nType == CALL_TYPE_FORWARDED) {
        MyAddForwardedCall(-1);
    }
}

// Every change resets the search, even when the log is already dirty. The timer starts only on the
// step from clean to dirty, so several calls in a row share one save, one delay after the first of
// them, and later changes do not push it back.
void CCallLogModel::MySetDirty(bool dirty)
{
    if (dirty && m_pSearchHelper) {
        m_pSearchHelper->ResetKey();
    }
    if (dirty != m_bDirty) {
        m_bDirty = dirty;
        if (dirty) {
            timerSetThreadTimer(CALLLOG_SAVE_TIMER_ID, CALLLOG_SAVE_DELAY_MS);
        }
    }
}

// Returns 1 only when the file was written; 0 means either nothing to save or a failed write.
// Forward data, carried names and the unread mark are not stored, so they do not survive a
// restart.
int CCallLogModel::SaveToFile()
{
    if (!m_bDirty) {
        return 0;
    }
    // SavePending can get here before the timer has run out, so it is stopped to avoid a needless
    // second round.
    timerKillThreadTimer(CALLLOG_SAVE_TIMER_ID);

    pugi::xml_document doc;
    // The declaration is a node of the document and is written as set here; the no-declaration
    // flag at the save only stops pugixml from adding one of its own.
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = doc.append_child("root_call_log");
    for (const std::unique_ptr<ItemData>& entry : m_listItem) {
        pugi::xml_node node = root.append_child("item");
        SetNumber(node, "type", entry->m_nType);
        SetNumber(node, "born_tick", entry->m_nBornTick);
        SetText(node, "local_sip_name", entry->m_strLocalSipName);
        SetText(node, "local_sip_server", entry->m_strLocalSipServer);
        SetText(node, "remote_display_name", entry->m_strRemoteDisplayName);
        SetText(node, "remote_sip_name", entry->m_strRemoteSipName);
        SetText(node, "remote_sip_server", entry->m_strRemoteSipServer);
        SetNumber(node, "duration", entry->m_nDuration);
    }
    // Straight into the text of the file.
    struct TextWriter : pugi::xml_writer {
        std::string text;
        // pugixml may deliver the output in several chunks, so each is appended.
        void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    } out;
    doc.save(out, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    if (!platform::writeFileAtomic(CallLogFilePath(), out.text)) {
        // The old file stays; try again after the same delay.
        app_log(CALLLOG_LOG_MODULE, APP_LOG_ERR, "Call log: save call log file failed, retry in %d ms.\n",
                static_cast<int>(CALLLOG_SAVE_DELAY_MS));
        // Set directly, because the log is still dirty and MySetDirty(true) starts the timer only
        // on a change from clean.
        timerSetThreadTimer(CALLLOG_SAVE_TIMER_ID, CALLLOG_SAVE_DELAY_MS);
        return 0;
    }
    CALLLOG_INFO("Call log: save call log file end.\n");
    MySetDirty(false);
    return 1;
}

// True means nothing is left unsaved, which includes the case that no model exists. False means
// the write failed, and the retry timer is then running.
bool CCallLogModel::SavePending()
{
    if (m_pInst == nullptr || !m_pInst->m_bDirty) {
        return true;
    }
    return m_pInst->SaveToFile() == 1;
}

// False for a missing or malformed file or one without the expected root, with the list left as it
// was. It is also false when memory ran out for some entry, but the others are kept.
bool CCallLogModel::MyLoadDataFromFile()
{
    pugi::xml_document doc;
    const std::string path = platform::devicePath(CallLogFilePath());
    // The attribute flag trims values and folds runs of white space into one space, so a name
    // saved with double spaces comes back with single ones.
    const pugi::xml_parse_result parsed =
        doc.load_file(path.c_str(), pugi::parse_default | pugi::parse_wnorm_attribute, pugi::encoding_auto);
    pugi::xml_node root = doc.child("root_call_log");
    if (!parsed || !root) {
        return false;
    }
    // Everything is collected first, since the limit can pick the newest entries only after
    // sorting.
    std::vector<ItemData> items;
    for (pugi::xml_node node = root.child("item"); node; node = node.next_sibling("item")) {
        ItemData item;
        // A missing number attribute leaves the 0 from Reset.
        if (pugi::xml_attribute a = node.attribute("type")) {
            item.m_nType = ReadInt(a);
        }
        if (pugi::xml_attribute a = node.attribute("born_tick")) {
            item.m_nBornTick = ReadInt(a);
        }
        if (pugi::xml_attribute a = node.attribute("duration")) {
            item.m_nDuration = ReadInt(a);
        }
        item.m_strLocalSipName = node.attribute("local_sip_name").value();
        item.m_strLocalSipServer = node.attribute("local_sip_server").value();
        item.m_strRemoteSipName = node.attribute("remote_sip_name").value();
        item.m_strRemoteDisplayName = node.attribute("remote_display_name").value();
        item.m_strRemoteSipServer = node.attribute("remote_sip_server").value();
        item.m_strNameIndex = CommonUnits_ToKeyString(item.m_strRemoteDisplayName);
        items.push_back(std::move(item));
    }
    // The newest entries of each type are kept, whatever order the file has:
    // newest first, ties in file order.
    std::stable_sort(items.begin(), items.end(),
                     [](const ItemData& a, const ItemData& b) { return a.m_nBornTick > b.m_nBornTick; });
    // Counted separately for each type value found, so types that m_aTypeCount does not cover are
    // limited too. Of 103 missed calls the newest 100 stay and the 3 oldest are skipped.
    std::vector<std::pair<int, int>> perType;  // type, entries kept
    bool ok = true;
    for (ItemData& item : items) {
        auto it = std::find_if(perType.begin(), perType.end(),
                               [&](const std::pair<int, int>& p) { return p.first == item.m_nType; });
        if (it == perType.end()) {
            perType.emplace_back(item.m_nType, 0);
            // Fetched again because emplace_back may have moved the storage.
            it = perType.end() - 1;
        }
        if (it->second >= CALLLOG_MAX_PER_TYPE) {
            continue;
        }
        std::unique_ptr<ItemData> copy(new (std::nothrow) ItemData(std::move(item)));
        if (!copy) {
            ok = false;
            continue;
        }
        ++it->second;
        // The items are already sorted, so appending keeps the list newest first. Going past
        // MyInsertEntry also means that loading neither marks the log dirty nor starts a save.
        MyPlaceEntry(m_listItem.end(), std::move(copy));
    }
    return ok;
}

// Removes the matching entries only; the dirty flag and the unread counts are left alone.
void CCallLogModel::MyClearLogListByType(int type)
{
    if (m_pSearchHelper) {
        m_pSearchHelper->ResetKey();
    }
    for (ItemList::iterator it = m_listItem.begin(); it != m_listItem.end();) {
        if (MyTypeMatches(type, **it)) {
            it = MyEraseEntry(it);
        } else {
            ++it;
        }
    }
}

// Walks the list with the same MyTypeMatches test as the clearing above, so the number agrees with
// what that would remove.
int CCallLogModel::MyCountOfType(int type) const
{
    int count = 0;
    for (const std::unique_ptr<ItemData>& entry : m_listItem) {
        if (MyTypeMatches(type, *entry)) {
            ++count;
        }
    }
    return count;
}

bool CCallLogModel::Search(CallLogSearchListData* list, const std::string& key)
{
    return m_pSearchHelper ? m_pSearchHelper->Search(list, key) : false;
}

bool CCallLogModel::SearchRecentOutCall(CallLogSearchListData* list) const
{
    return m_pSearchHelper ? m_pSearchHelper->SearchRecentOutCall(list) : false;
}

bool CCallLogModel::SearchRecentOutCall(SuperSearchListData* list) const
{
    return m_pSearchHelper ? m_pSearchHelper->SearchRecentOutCall(list) : false;
}

}  // namespace NS_CALLLOG

namespace calllog_testing {

// While on, counted types also go through the single pass and MyTakeLastOfFullType takes nothing,
// so a test can compare both ways of inserting. The switch applies to the whole process and stays
// until set back.
void SetInsertionPass(bool on)
{
    NS_CALLLOG::g_bInsertionPass = on;
}

}  // namespace calllog_testing
