// The pickup menu: the ringing calls of monitored extensions (BLF and BLF-list
// keys), offered for pickup on the idle screen, with a short tone when a new
// one starts. The states arrive as arrays of key_status records in message
// 0xa0041 (from the SIP user agent for BLF keys, from the BLF-list updates for
// BLF-list keys). Process-wide singleton, main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "KRList.h"
#include "_chString.h"
#include "qel/msgqueue.h"

// One monitored call as message 0xa0041 carries it (native byte order).
struct key_status {
    int32_t key;        // absolute key index
    int32_t line_id;
    int32_t status;     // remote-status byte; ringing when (status & 0x7f) == 1
    char remote[100];   // calling party, NUL-terminated
    char local[100];    // monitored extension, NUL-terminated, may be empty
};
static_assert(sizeof(key_status) == 212, "key_status is 212 bytes");
static_assert(offsetof(key_status, key) == 0, "key_status.key");
static_assert(offsetof(key_status, line_id) == 4, "key_status.line_id");
static_assert(offsetof(key_status, status) == 8, "key_status.status");
static_assert(offsetof(key_status, remote) == 12, "key_status.remote");
static_assert(offsetof(key_status, local) == 112, "key_status.local");

enum {
    PHONE_MSG_PICKUP_STATUS_UPDATE = 0xa0041,  // lParam 0: replace the list, else changes
};

class CPickupMenu {
public:
    typedef QEL_StringHelper::chReferenceStringT<char> String;

    static CPickupMenu& GetInstance();
    // Registers the handler of 0xa0041.
    void Init();

    int OnPickupUpdateMsg(QEL_MsgQueueHelper::msgObject& msg);
    // True when the list changed.
    bool ProcessMsgData(QEL_MsgQueueHelper::msgObject& msg);

    bool BeNeedShowPickupMenu();
    bool PopupPickupMenu();
    // The user dismissed the menu: it stays away (and the list empty) until
    // the next change.
    bool CancelPickupMenuShow();
    void ClearList();
    void PlayTone();

    bool GetKeyStatusByIndex(key_status& status, int index);
    // One line per listed call: "<monitored> <- <caller>".
    bool GetMenuList(KRList<std::string>& lines);
    void GetDisplayName(String& name, const char* number);
    void GetListenedNumber(String& number, const key_status& status);
    std::string GetShowContent(const String& remote, const String& listened);

    static bool IsNoneData(const key_status& status);
    static bool BeKeyDataEqual(const key_status& a, const key_status& b);
    static bool IsExistInList(const key_status& status, KRList<key_status*>& list);
    bool AddToKeyStatusList(const key_status* status, KRList<key_status*>& list);
    bool RemoveLineStatusExceptKept(int key, int line, KRList<key_status*>& kept);
    static void PrintKeyStatusData(const key_status& status);

    int GetListSize() const { return static_cast<int>(m_listStatus.size()); }
    // Tests: an empty list, not cancelled.
    void Reset();

private:
    CPickupMenu() = default;
    ~CPickupMenu();
    CPickupMenu(const CPickupMenu&) = delete;
    CPickupMenu& operator=(const CPickupMenu&) = delete;

    KRList<key_status*> m_listStatus;  // owned heap copies, in arrival order
    int bCancelled = 0;
};
