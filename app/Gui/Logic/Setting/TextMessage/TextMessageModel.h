// The phone's SIP text messages: four boxes in one list, each box newest
// first and at most 50 messages, the unread inbox messages counted per line
// (by the line's user name), kept in /config/data/text_message_list.xml and
// saved 5 s after the first change (thread timer 70007). The idle screen's
// text-message status (14) shows the unread total. Owned by the
// text-message controller; main thread only.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>

#include "Setting/TextMessage/TextMessageData.h"
#include "qel/msgqueue.h"

namespace NS_SETTING {

class CTextMessageModel {
public:
    enum StatusType { STATUS_UNREAD = 1, STATUS_READ = 2 };
    enum GroupType { GROUP_INBOX = 1, GROUP_DRAFT = 2, GROUP_OUTBOX = 3, GROUP_SENT = 4 };
    enum { MAX_GROUP_MESSAGES = 50 };
    // The save timer's id.
    static const QEL_WPARAM kSaveTimerId = 70007;

    // One stored message.
    struct ItemData {
        std::string m_strFromName;
        std::string m_strFromUserName;
        std::string m_strFromServer;
        std::string m_strToName;
        std::string m_strToUserName;
        std::string m_strToServer;
        std::string m_strText;
        int m_tTime;  // seconds since 1970
        int m_iGroupType;
        int m_eStatusType;

        ItemData() { Reset(); }
        void Reset();
        bool IsUnreadInbox() const { return m_iGroupType == GROUP_INBOX && m_eStatusType == STATUS_UNREAD; }
    };

    // Loads the file and shows the unread status.
    CTextMessageModel();
    // Saves when something changed.
    ~CTextMessageModel();
    CTextMessageModel(const CTextMessageModel&) = delete;
    CTextMessageModel& operator=(const CTextMessageModel&) = delete;

    // A message from a send record: the line's names as sender, the
    // recipient split at its first "@" (without one: the line's server).
    // -1 for a group outside 1 to 4 or a status outside 1 and 2.
    int AddMessage(const TextMsgSendItemData& item, int groupType, int status);
    // A complete message (received ones). An unread inbox message updates
    // the status, plays the new-message tone outside calls and notifies 2637.
    int AddDetailMessage(const ItemData& item);
    // One page of a group's rows; the total is the group's count. An empty
    // group asked from 0 is an empty page.
    bool GetMessageList(TextMsgSimpListData* list, int groupType) const;
    // The message at a position of a group; an unread inbox message becomes
    // read (the status shows the new total).
    bool GetMessageDetail(TextMsgItemDetailData* detail, int groupType, int index);
    // Moves a message to another group (it keeps its place in the list);
    // the unread counts follow.
    bool UpdateMessageGType(int groupType, int index, int newGroupType);
    bool RemoveMessage(int groupType, int index);
    // Positions as the group was before the call; always true.
    bool RemoveMessageList(int groupType, const std::list<int>& indexes);
    // Always true.
    bool RemoveAllMessage(int groupType);
    // Every message, without marking a change or refreshing the status.
    bool RemoveAllMessage();

    int GetAccountUnRead(int lineId) const;
    int GetTotalUnRead() const;
    // Position of the first unread inbox message; without one the last inbox
    // position; -1 for an empty inbox.
    int GetFirstUnReadInMessageIndex() const;
    // Lines 0 to 3 that exist, then the other user names with unread counts.
    bool GetAccountMsgList(AccountTextMsgListData* list) const;

    // Saves at once (also when nothing changed).
    bool SaveConfigFile();
    // Drops every message and loads the file again.
    bool ReloadConfigFile();
    // Saves on the timer's expiry (0x8113 with 70007): true; else false.
    bool HandleTimeoutMessage(QEL_MsgQueueHelper::msgObject& msg);

    // Send results are matched to sends in send order: the message inserted
    // last waits for the next result not yet taken.
    void WaitForSendResult();
    // Moves the oldest waiting message to the sent box when accepted (a
    // failed one stays in the outbox). False when none waits or it is gone.
    bool ApplySendResult(bool accepted);

    // The messages in list order (tests and benchmarks).
    const std::list<ItemData*>& GetItems() const { return m_listItem; }
    bool IsDirty() const { return m_bDirty; }

private:
    void MyInit();
    void MyFinal();
    // Takes the message over; -1 (and the message dropped) for a group or
    // status it does not know.
    int MyInsertItem(std::unique_ptr<ItemData> item);
    // The message at a position of a group; end() when none.
    std::list<ItemData*>::iterator MyFind(int groupType, int index);
    std::list<ItemData*>::const_iterator MyFind(int groupType, int index) const;
    // Deletes the message at it (count adjusted, no longer awaited).
    std::list<ItemData*>::iterator MyErase(std::list<ItemData*>::iterator it);
    void MyAddUnRead(const std::string& user, int change);
    void MyCheckUnRead() const;
    void MySetDirty(bool dirty);
    bool MySaveConfigFile();
    // Takes in what the file holds; a file that does not load whole gives
    // what parsed before the error and is kept aside before the next save.
    bool MyLoadConfigFile();
    // A copy of the file as text_message_list.xml.bad (moved there when it
    // cannot be read); false when neither works.
    bool MyKeepFileAside();
    std::string MyGetDisplayName(const std::string& user, const std::string& server, bool ownLine) const;
    void MyFillRow(TextMsgItemSimpData* row, const ItemData& item) const;

    // What each box holds, so that a message older than every kept one of a
    // box that has room goes to the end at once (as loading a saved file
    // does for every message).
    struct GroupIndex {
        int count = 0;
        int oldest = 0;          // earliest time among the box's messages
        bool oldestKnown = false;
    };
    void MyIndexAdd(const ItemData& item);
    void MyIndexRemove(const ItemData& item);
    bool MyOlderThanAll(int groupType, int time);

    std::list<ItemData*> m_listItem;
    GroupIndex m_groups[GROUP_SENT + 1];
    std::map<std::string, int> m_mapUnRead;
    bool m_bDirty;
    bool m_bKeepFileAside;  // the file did not load whole
    ItemData* m_pLastInserted;
    std::list<ItemData*> m_listSending;
};

// The icon of a message: inbox unread 0, inbox read 1, draft 2, outbox 3,
// sent 4 (Setting_GetDefaultIcon); "" for anything else.
std::string TextMessageIcon(int groupType, int status);

}  // namespace NS_SETTING
