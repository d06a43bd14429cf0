// The pickup menu: ringing calls of monitored extensions, the menu's opening,
// refreshing and closing, its lines and its tone.
#include "DssKey/PickupMenu.h"

#include <cstring>
#include <vector>

#include "Backlight/backlight_api.h"
#include "Directory/directory_api.h"
#include "DssKey/DssKey.h"
#include "DssKey/DssKeyBLFStatus.h"
#include "DssKey/DssKeyManager.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "qel/trace.h"
#include "ui/framework.h"
#include "ui/talkui.h"

namespace {

const int kLog = 27;
// Taken from the remote field but used for local as well; TerminateField accepts only 100-byte
// arrays, so both have this size.
const size_t kFieldSize = sizeof(key_status::remote);

// Plain function for the message registration that forwards to the singleton; -1 leaves other
// messages unhandled.
int callback(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message != PHONE_MSG_PICKUP_STATUS_UPDATE) {
        return -1;
    }
    CPickupMenu::GetInstance().OnPickupUpdateMsg(msg);
    return 0;
}

// A text field read up to its terminator, never past the field; one without
// a terminator is cut at 99 bytes (on a character boundary) and terminated,
// so whoever reads the record later stays inside it.
void TerminateField(char (&field)[100])
{
    // The search is bounded, so a result equal to the field size means that no terminator was
    // found.
    size_t length = strnlen(field, kFieldSize);
    if (length < kFieldSize) {
        return;
    }
    length = kFieldSize - 1;
    // Step back over continuation bytes of a cut UTF-8 character.
    size_t start = length;
    // Looks at the first byte to be cut off: if it is a continuation byte, its character began
    // earlier and its lead byte has to be found.
    while (start > 0 && (static_cast<unsigned char>(field[start]) & 0xC0) == 0x80) {
        --start;
    }
    if (start < length) {
        const unsigned char lead = static_cast<unsigned char>(field[start]);
        // The lead byte gives the character's length. A three-byte character starting at 97 needs
        // bytes 97 to 99; 97 + 3 is above 99, so the text is cut at 97 and the whole character
        // goes.
        const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (start + need > length) {
            length = start;
        }
    }
    // Clears the whole tail, which terminates the text and removes the rest of a cut character.
    memset(field + length, 0, kFieldSize - length);
}

// The records of a block: its size divided by 212 (a remainder is ignored).
std::vector<key_status> Records(QEL_MsgQueueHelper::msgObject& msg)
{
    std::vector<key_status> records;
    const unsigned char* data = static_cast<const unsigned char*>(msg.GetExtraData());
    const int size = msg.GetExtraSize();
    if (data == nullptr || size <= 0) {
        return records;
    }
    // A block of 500 bytes gives 2 records, and the last 76 bytes are left unread.
    const size_t count = static_cast<size_t>(size) / sizeof(key_status);
    records.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // Copied bytewise because the raw block need not be aligned for a key_status.
        memcpy(&records[i], data + i * sizeof(key_status), sizeof(key_status));
        TerminateField(records[i].remote);
        TerminateField(records[i].local);
    }
    return records;
}

bool IsRinging(const key_status& status)
{
    // Only the bits kept by the mask are compared, so a ringing record matches whatever its other
    // bits are.
    return (status.status & BLF_STATUS_NO_PICKUP_MASK) == CN_BLF_STATUS_RINGING;
}

}  // namespace

CPickupMenu& CPickupMenu::GetInstance()
{
    static CPickupMenu menu;
    return menu;
}

CPickupMenu::~CPickupMenu()
{
    ClearList();
}

void CPickupMenu::Init()
{
    QelMsgHandler_RegisterMsgHandle(PHONE_MSG_PICKUP_STATUS_UPDATE, PHONE_MSG_PICKUP_STATUS_UPDATE, callback);
}

void CPickupMenu::Reset()
{
    // Frees the entries and also lifts an earlier cancel, so the next ringing call may open the
    // menu.
    ClearList();
    bCancelled = 0;
}

int CPickupMenu::OnPickupUpdateMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    // An unchanged list touches neither backlight nor menu, and an earlier cancel stays in force.
    if (!ProcessMsgData(msg)) {
        app_log(kLog, APP_LOG_INFO, "Nothing changed !!\n");
        return 1;
    }
    // A processed change lifts an earlier cancel; this must come before PopupPickupMenu, which
    // tests the flag.
    bCancelled = 0;
    if (m_listStatus.size() > 0) {
        backlight_RegisterEvent(BACK_LIGHT_RESET, true);
        // Away from the idle screen the menu is only told to update; opening it is left to a later
        // call of PopupPickupMenu.
        if (!LogicUIManager_IsTopWndIdle()) {
            app_log(kLog, APP_LOG_INFO, "[PickupMenu] Delay to popup MenuUI when not in idle.\n");
            talkUI_UpdatePickupMenu();
        } else {
            PopupPickupMenu();
        }
    } else {
        app_log(kLog, APP_LOG_INFO, "[PickupMenu] Exit Pickup Menu UI.\n");
        talkUI_ExitPickupMenu();
    }
    return 1;
}

bool CPickupMenu::ProcessMsgData(QEL_MsgQueueHelper::msgObject& msg)
{
    app_log(kLog, APP_LOG_INFO, "CBLFinfoManager::ParseBLFNotify Process Now[%d][%d]!!!\n",
            static_cast<int>(msg.wParam), static_cast<int>(msg.lParam));
    const std::vector<key_status> records = Records(msg);
    for (const key_status& record : records) {
        PrintKeyStatusData(record);
    }
    // A zero lParam makes the message a full list that replaces the stored one; other values make
    // it a set of changes.
    if (msg.lParam == 0) {
        // Worked out before ClearList, because against an emptied list every ringing record would
        // look new and sound the tone.
        bool newCall = false;
        for (const key_status& record : records) {
            if (!IsNoneData(record) && IsRinging(record) && !IsExistInList(record, m_listStatus)) {
                newCall = true;
            }
        }
        ClearList();
        for (const key_status& record : records) {
            if (!IsNoneData(record) && IsRinging(record)) {
                PrintKeyStatusData(record);
                AddToKeyStatusList(&record, m_listStatus);
            }
        }
        if (newCall) {
            PlayTone();
        }
        // A full list counts as a change even when it holds the same calls as before.
        return true;
    }

    // The kept list points at the message's records; only m_listStatus owns.
    KRList<key_status*> ended;
    KRList<key_status*> kept;
    KRList<key_status*> added;
    // The three lists point into this copy, so it must not be resized while they are in use.
    std::vector<key_status> work(records);
    for (key_status& record : work) {
        // An empty record ends a set of changes, whereas in a full list it is merely skipped.
        if (IsNoneData(record)) {
            break;
        }
        if (!IsRinging(record)) {
            ended.push_back(&record);
        } else if (IsExistInList(record, m_listStatus)) {
            app_log(kLog, APP_LOG_INFO, "Is Exist In List ~!!\n");
            kept.push_back(&record);
        } else {
            added.push_back(&record);
        }
    }
    bool removed = false;
    for (KRList<key_status*>::_inner_node* n = ended.begin(); n != ended.end(); n = n->next) {
        if (RemoveLineStatusExceptKept(n->value->key, n->value->line_id, kept)) {
            removed = true;
        }
    }
    bool anyAdded = false;
    for (KRList<key_status*>::_inner_node* n = added.begin(); n != added.end(); n = n->next) {
        if (IsExistInList(*n->value, ended)) {
            continue;
        }
        if (AddToKeyStatusList(n->value, m_listStatus)) {
            anyAdded = true;
        }
    }
    if (anyAdded) {
        PlayTone();
    }
    return removed || anyAdded;
}

bool CPickupMenu::BeNeedShowPickupMenu()
{
    // The menu needs a ringing call, no cancel since the last change, and the setting switched on.
    return m_listStatus.size() > 0 && bCancelled == 0 && configParser_GetConfigInt("IndicationBLFPickup") != 0;
}

bool CPickupMenu::PopupPickupMenu()
{
    if (BeNeedShowPickupMenu()) {
        app_log(kLog, APP_LOG_INFO, "Show Pickup Menu UI.\n");
        talkUI_EnterPickupMenu();
        return true;
    }
    app_log(kLog, APP_LOG_INFO, "[PickupMenu] Not need show pickup menu.\n");
    return false;
}

bool CPickupMenu::CancelPickupMenuShow()
{
    // The flag blocks the menu until a changed update or Reset clears it.
    bCancelled = 1;
    app_log(kLog, APP_LOG_INFO, "[Pickup] Clear Status List On [Cancel] Press !\n");
    ClearList();
    return true;
}

void CPickupMenu::ClearList()
{
    for (KRList<key_status*>::_inner_node* n = m_listStatus.begin(); n != m_listStatus.end(); n = n->next) {
        // The list holds owning pointers, so each record is deleted before the nodes are cleared.
        delete n->value;
    }
    m_listStatus.clear();
}

void CPickupMenu::PlayTone()
{
    // The tone needs its setting switched on and no existing session, so it does not sound during
    // a call.
    if (configParser_GetConfigInt("PickupAllowBlfRing") != 0 && !talkLogic_SessionExist(false)) {
        voice_PlayTone(TONE_TEXT_MESSAGE, 300, CHANNEL_AUTO, 1);
    }
}

bool CPickupMenu::GetKeyStatusByIndex(key_status& status, int index)
{
    // Indexes count from 0: with two entries, 0 and 1 are valid and 2 is refused with status left
    // unchanged.
    if (index < 0 || index >= static_cast<int>(m_listStatus.size())) {
        return false;
    }
    KRList<key_status*>::_inner_node* n = m_listStatus.begin();
    for (int i = 0; i < index; ++i) {
        n = n->next;
    }
    // Hands out a copy, which stays usable after the list deletes its own record.
    status = *n->value;
    return true;
}

bool CPickupMenu::GetMenuList(KRList<std::string>& lines)
{
    lines.clear();
    // Lines are built in list order, so line i belongs to the record that GetKeyStatusByIndex
    // returns for i.
    for (KRList<key_status*>::_inner_node* n = m_listStatus.begin(); n != m_listStatus.end(); n = n->next) {
        String listenedNumber;
        GetListenedNumber(listenedNumber, *n->value);
        String listened;
        GetDisplayName(listened, listenedNumber);
        String caller;
        GetDisplayName(caller, n->value->remote);
        lines.push_back(GetShowContent(caller, listened));
    }
    return true;
}

void CPickupMenu::GetDisplayName(String& name, const char* number)
{
    if (number == nullptr || *number == '\0') {
        name = "Unknown";
        return;
    }
    // The local directory is asked first and the remote one only if its setting is on; without a
    // match the number itself is shown.
    std::string found = Directory_GetContactNameByNumber(number);
    if (found.empty() && configParser_GetConfigInt("SearchNameFromRemoteSwitch") != 0) {
        found = Directory_GetRemoteContactNameByNumber(number);
    }
    name = found.empty() ? number : found.c_str();
}

void CPickupMenu::GetListenedNumber(String& number, const key_status& status)
{
    // The number sent in the record comes first. If it is empty, the value of a BLF or BLF-list
    // key is used; for another key type it stays empty and GetDisplayName turns it into "Unknown".
    number = String(status.local, static_cast<int>(strnlen(status.local, kFieldSize)));
    if (!number.IsEmpty()) {
        return;
    }
    CDssKey* key = GetDsskeyManagerInstance()->GetDsskeyInfoByKeyIndex(status.key);
    if (key != nullptr && (key->GetDsskeyType() == DT_BLF || key->GetDsskeyType() == DT_BLFLIST)) {
        number = key->GetValue().c_str();
    }
}

std::string CPickupMenu::GetShowContent(const String& remote, const String& listened)
{
    String line;
    // The monitored side stands on the left: a call from Alice to Bob's extension reads "Bob <-
    // Alice".
    line.Format("%s <- %s", static_cast<const char*>(listened), static_cast<const char*>(remote));
    return std::string(static_cast<const char*>(line));
}

bool CPickupMenu::IsNoneData(const key_status& status)
{
    // The status is left out of the test, so a record with only a status still counts as empty.
    return status.key == 0 && status.line_id == 0 && status.remote[0] == '\0' && status.local[0] == '\0';
}

bool CPickupMenu::BeKeyDataEqual(const key_status& a, const key_status& b)
{
    // The status is not compared, so a call is still recognised when only its status has changed.
    return a.key == b.key && a.line_id == b.line_id && strncmp(a.local, b.local, kFieldSize) == 0 &&
           strncmp(a.remote, b.remote, kFieldSize) == 0;
}

bool CPickupMenu::IsExistInList(const key_status& status, KRList<key_status*>& list)
{
    for (KRList<key_status*>::_inner_node* n = list.begin(); n != list.end(); n = n->next) {
        if (n->value != nullptr && BeKeyDataEqual(status, *n->value)) {
            return true;
        }
    }
    return false;
}

bool CPickupMenu::AddToKeyStatusList(const key_status* status, KRList<key_status*>& list)
{
    if (status == nullptr) {
        return false;
    }
    // Keeps the list free of duplicates; a repeated call returns false and so does not count as an
    // addition.
    if (IsExistInList(*status, list)) {
        app_log(kLog, APP_LOG_WARNING, "Is Exist In List ~!!\n");
        return false;
    }
    key_status* copy = new key_status(*status);
    // The list takes ownership only if the insert succeeds; otherwise the copy is freed here.
    if (!list.push_back(copy)) {
        delete copy;
        return false;
    }
    return true;
}

bool CPickupMenu::RemoveLineStatusExceptKept(int key, int line, KRList<key_status*>& kept)
{
    bool removed = false;
    KRList<key_status*>::_inner_node* n = m_listStatus.begin();
    while (n != m_listStatus.end()) {
        key_status* entry = n->value;
        // Key and line alone would match every call on that line, so entries that the message
        // still reports as ringing are spared.
        if (entry->key == key && entry->line_id == line && !IsExistInList(*entry, kept)) {
            app_log(kLog, APP_LOG_INFO, "Successed in removing [key-%d,line-%d,remote-%s]\n", entry->key,
                    entry->line_id, entry->remote);
            delete entry;
            // The next node comes from erase, since the erased node can no longer be followed.
            n = m_listStatus.erase(n);
            removed = true;
        } else {
            n = n->next;
        }
    }
    return removed;
}

void CPickupMenu::PrintKeyStatusData(const key_status& status)
{
    // Copied with a bound so that the log's %s does not run past a field without a terminator.
    const std::string remote(status.remote, strnlen(status.remote, kFieldSize));
    const std::string local(status.local, strnlen(status.local, kFieldSize));
    app_log(kLog, APP_LOG_INFO, "KeyStatusData: [key:%d; line_id:%d; status:%d; remote:%s; localn:%s]\n", status.key,
            status.line_id, status.status, remote.c_str(), local.c_str());
}
