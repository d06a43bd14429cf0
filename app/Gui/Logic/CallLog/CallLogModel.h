// The local call log: every placed, received, missed and forwarded call, newest
// first, at most 100 of each kind, mirrored in /config/data/call_data.xml
// (written five seconds after the first unsaved change), with the missed and
// forwarded notices and the queries of the call-log screens. Main thread only;
// no locks. Created on first use and kept for the life of the process.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "CallLog/CallLogData.h"
#include "qel/msgqueue.h"

namespace NS_CALLLOG {

class CCallLogSearchHelper;

// Call types of the entries; 0 stands for all of them in queries.
enum {
    CALL_TYPE_ALL = 0,
    CALL_TYPE_PLACED = 1,
    CALL_TYPE_RECEIVED = 2,
    CALL_TYPE_MISSED = 3,
    CALL_TYPE_FORWARDED = 4,
};

// Id of the save timer (thread timer of the main thread).
enum { CALLLOG_SAVE_TIMER_ID = 90010, CALLLOG_SAVE_DELAY_MS = 5000 };
// Entries of one type the log keeps.
enum { CALLLOG_MAX_PER_TYPE = 100 };

class CCallLogModel {
public:
    // One entry.
    struct ItemData {
        ItemData() { Reset(); }
        ItemData(const ItemData&) = default;
        ItemData(ItemData&&) = default;
        ItemData& operator=(const ItemData&) = default;
        ItemData& operator=(ItemData&&) = default;
        void Reset();

        std::string m_strLocalSipName;
        std::string m_strLocalSipServer;
        std::string m_strRemoteDisplayName;
        std::string m_strRemoteSipName;
        std::string m_strRemoteSipServer;
        std::string m_strForwardSipName;      // not saved
        std::string m_strForwardSipServer;    // not saved
        std::string m_strForwardDisplayName;  // not saved
        std::string m_strNameIndex;           // keypad digits of the display name, not saved
        int m_nType;
        int m_nBornTick;
        int m_nDuration;
        bool m_bNotify;  // still counts in its notice (types 3 and 4), not saved
        // Where the shown names came from, not saved: a contact's name (set
        // by the directory) is taken back when the contacts are reloaded;
        // the name the call carried itself is kept. The carried names are
        // known for the entries added since the start only.
        bool m_bContactName;
        bool m_bForwardContactName;
        std::string m_strCarriedName;
        std::string m_strForwardCarriedName;
    };
    typedef std::list<std::unique_ptr<ItemData>> ItemList;

    static CCallLogModel* GetInstance();
    // Tests: destroys the instance (timer killed, handler unregistered,
    // entries freed); the next GetInstance loads the file again.
    static void ReleaseInstance();

    // ---- adding, order, file
    // 0 stored, -1 refused.
    int AddLog(const CallLogAddItemData& data);
    // Inserts a copy under the per-type limit and the order; 0, or -1 when
    // the entry could not be made. markDirty: start the deferred save.
    int MyInsertLog(const ItemData& item, bool markDirty);
    void MySetDirty(bool dirty);
    bool MyGetDirty() const { return m_bDirty; }
    // 1 written, 0 nothing to write or the write failed (then the log stays
    // dirty and the save timer runs again).
    int SaveToFile();
    // Writes the pending save of the instance, when there is one, now (the
    // teardown: the save timer never fires after the loop); true when
    // nothing is left unsaved.
    static bool SavePending();
    int HandleTimeoutMessage(QEL_MsgQueueHelper::msgObject& msg);
    bool MyLoadDataFromFile();
    // Deletes every entry of the type (0: all); counts and dirty untouched.
    void MyClearLogListByType(int type);
    bool MyInit();
    bool MyFinal();
    static int OnMessage(QEL_MsgQueueHelper::msgObject& msg);

    // ---- queries by click action ("call_log_x")
    int GetCallTypeByClickActon(const std::string& action) const;
    bool GetLogListByClickAction(CallLogSimpleListData* list, const std::string& action);
    int GetLogCountByClickAction(const std::string& action);
    bool GetLogDetailByClickAction(CallLogDetailData* detail, const std::string& action, int index);
    bool RemoveLog(const std::string& action, int index);
    bool RemoveLogList(const std::string& action, const std::list<int>& indexes);
    bool RemoveAllLogsByClickAction(const std::string& action);
    void RedialNumberByClickAction(const std::string& action);
    std::string GetLastOutCall() const;
    std::string GetLastNewInCall() const;
    int GetLastOutCallAccounId() const;
    void EnterTalkUI(const std::string& number);
    bool CallOut(const std::string& number, const std::string& name);
    bool UpdateLog(const CallLogUpdateData& data);
    void UpdateDispName(const std::list<SuperSearchItemData>& pairs);
    // Takes back the names that came from contacts: such an entry shows the
    // name its call carried when it is known, else its number; a name that
    // never came from a contact stays.
    bool ResetLogContactName();
    bool MyID2CLSD(CallLogSimpleData* line, const ItemData& item) const;
    bool MyID2CLDD(CallLogDetailData* detail, const ItemData& item) const;
    std::string MyGenDurationString(int seconds) const;

    // ---- missed and forwarded notices
    bool MyAddMissedCall(int n);
    bool MyAddForwardedCall(int n);
    int MyGetMissedCount() const { return m_nMissedCount; }
    int MyGetForwardCount() const { return m_nForwardedCount; }
    void MyCheckStatus(int type);
    void MyClearMissedList();
    void MyClearForwardedList();
    void ResetMissedCall();
    // Kept for the interface; changes nothing.
    void ResetForwardedCall();
    void RemoveMissedDirtyByNumber(const std::string& number);
    void RemoveForwardDirtyByNumber(const std::string& number);
    bool GetMissedNotifyList(MissedNotifyListData* list);
    bool GetForwardedNotifyList(ForwardedNotifyList* list);

    // ---- search (answered by the search helper)
    bool Search(CallLogSearchListData* list, const std::string& key);
    bool SearchRecentOutCall(CallLogSearchListData* list) const;
    bool SearchRecentOutCall(SuperSearchListData* list) const;

    // Every entry, newest first (the search helper walks it).
    const ItemList& Entries() const { return m_listItem; }

private:
    CCallLogModel();
    ~CCallLogModel();
    CCallLogModel(const CCallLogModel&) = delete;
    CCallLogModel& operator=(const CCallLogModel&) = delete;

    // Lowers the notice count of the entry's kind when it still counts.
    void MyForgetNotice(const ItemData& item);
    // MyInsertLog of an entry made already.
    int MyInsertEntry(std::unique_ptr<ItemData> entry, bool markDirty);
    // The entry the insertion of a call of the type would remove under the
    // limit (its type full), taken out of the list for the new call; null
    // when the type has room.
    std::unique_ptr<ItemData> MyTakeLastOfFullType(int type);
    // Every change of the entry list goes through these, which keep the
    // counts of the types.
    void MyPlaceEntry(ItemList::iterator at, std::unique_ptr<ItemData> entry);
    ItemList::iterator MyEraseEntry(ItemList::iterator it);
    void MyClearEntries();
    static bool MyCountedType(int type) { return type >= CALL_TYPE_PLACED && type <= CALL_TYPE_FORWARDED; }
    static bool MyTypeMatches(int listType, const ItemData& item)
    {
        return listType == CALL_TYPE_ALL || item.m_nType == listType;
    }
    int MyCountOfType(int type) const;

    static CCallLogModel* m_pInst;

    ItemList m_listItem;
    // Entries of each call type 1 to 4 in the list: the limit of an insertion
    // is found from them, without a pass over the whole list.
    int m_aTypeCount[CALL_TYPE_FORWARDED + 1];
    std::unique_ptr<CCallLogSearchHelper> m_pSearchHelper;
    int m_nMissedCount;
    int m_nForwardedCount;
    bool m_bDirty;
};

// The file of the log.
std::string CallLogFilePath();

}  // namespace NS_CALLLOG
