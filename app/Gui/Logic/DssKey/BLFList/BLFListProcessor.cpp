// BLF-list notifications in the key manager: the body taken from the message,
// its background parse, the results applied in the order the notifications
// of a line arrived, the line reset, the pickup-menu records, the answer file
// and the messages of other processes.
#include "DssKey/BLFList/BLFListProcessor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "Directory/directory_api.h"
#include "DssKey/BLF/blf_api.h"
#include "DssKey/BLFList/BLFListParse.h"
#include "DssKey/BLFList/LocalFileOperation.h"
#include "DssKey/DssKey.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/DssKeyModule.h"
#include "DssKey/EXP/EXPHelper.h"
#include "DssKey/Keys/DssKeyBLFBase.h"
#include "DssKey/Keys/DssKeyBLFList.h"
#include "DssKey/Keys/DssKeyCallPark.h"
#include "DssKey/dsskey_api.h"
#include "Talk/talk_api.h"
#include "TaskAction/taskaction_api.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "qel/paths.h"
#include "qel/registry.h"
#include "qel/trace.h"

const char* const BLFLIST_VALUES_FILE = "/tmp/tmpBLFListValues";

KRList<key_status> g_listKeyStatus;

namespace {

const int kLog = 27;
// The largest body file read: a NOTIFY body in a message is at most 64 KiB,
// and a file is the form for bodies beyond that; a larger file is refused
// before it is read whole into memory.
const size_t kMaxBodyFile = 4 * 1024 * 1024;
const size_t kFieldSize = sizeof(key_status::remote);

// One notification of a line: a parse still running or done, or a reset
// that arrived after parses still running.
struct Pending {
    CLocalFileOperation* action;  // null for a reset
    bool done;
};

// Per line, in arrival order.
std::map<int, std::deque<Pending>>& pendingByLine()
{
    static std::map<int, std::deque<Pending>> pending;
    return pending;
}

bool autoMode()
{
    return configParser_GetConfigInt("AutoBlfListEnable") != 0;
}

// A copy into a 100-byte record field, cut at 99 bytes on a UTF-8 character
// boundary and terminated.
void CopyField(char (&field)[100], const std::string& text)
{
    size_t length = text.size();
    if (length >= kFieldSize) {
        length = kFieldSize - 1;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    memset(field, 0, kFieldSize);
    memcpy(field, text.data(), length);
}

// The records one message can carry (the queue's bound on a message's data).
const size_t kRecordsPerMessage = kMaxExtraDataSize / sizeof(key_status);

bool SameKey(const key_status& a, const key_status& b)
{
    return a.key == b.key && a.line_id == b.line_id;
}

void SendRecords(int lParam)
{
    std::vector<key_status> records;
    for (KRList<key_status>::_inner_node* n = g_listKeyStatus.begin(); n != g_listKeyStatus.end(); n = n->next) {
        records.push_back(n->value);
    }
    // More records than one message holds go in several messages, each with
    // whole keys: the pickup menu reads the records of one key together
    // (an idle one drops the key's calls not repeated in its message). A
    // key with more records than one message holds sends its first ones.
    size_t begin = 0;
    while (begin < records.size()) {
        size_t end = begin;
        size_t next = begin;
        while (end < records.size()) {
            size_t keyEnd = end + 1;
            while (keyEnd < records.size() && SameKey(records[keyEnd], records[end])) {
                ++keyEnd;
            }
            if (keyEnd - begin > kRecordsPerMessage) {
                if (end == begin) {
                    app_log(kLog, APP_LOG_WARNING, "BLFList: key %d has %u records, the first %u sent\n",
                            records[begin].key, static_cast<unsigned int>(keyEnd - begin),
                            static_cast<unsigned int>(kRecordsPerMessage));
                    end = begin + kRecordsPerMessage;
                    next = keyEnd;
                }
                break;
            }
            end = keyEnd;
            next = keyEnd;
        }
        QelMsgHandler_NotifyAppEx(false, BLFLIST_MSG_KEY_STATUS, 0, lParam,
                                  static_cast<int>((end - begin) * sizeof(key_status)), &records[begin]);
        begin = next;
    }
}

// A body file opened once: the file itself and the folder that holds it, so
// that it is read and removed as the file that was checked, whatever happens
// to its path meanwhile.
struct BodyFile {
    int fd = -1;
    int folder = -1;
    std::string name;  // the file's entry in that folder
    struct stat st;
};

void CloseBodyFile(BodyFile& file)
{
    if (file.fd >= 0) {
        close(file.fd);
    }
    if (file.folder >= 0) {
        close(file.folder);
    }
    file.fd = file.folder = -1;
}

// A body file must be a regular file inside /tmp, reached without links: the
// path is walked from the /tmp folder one component at a time, each opened
// without following a link, so no link (placed before or during the walk)
// can lead elsewhere.
bool OpenBodyFile(const std::string& path, BodyFile& file)
{
    if (path.compare(0, 5, "/tmp/") != 0 || path.size() <= 5) {
        return false;
    }
    std::vector<std::string> parts;
    size_t at = 5;
    while (at <= path.size()) {
        const size_t slash = path.find('/', at);
        const std::string part = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (part == "." || part == "..") {
            return false;
        }
        if (!part.empty()) {
            parts.push_back(part);
        }
        if (slash == std::string::npos) {
            break;
        }
        at = slash + 1;
    }
    if (parts.empty() || path.back() == '/') {
        return false;
    }
    int folder = open(platform::devicePath("/tmp").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; folder >= 0 && i + 1 < parts.size(); ++i) {
        const int next = openat(folder, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(folder);
        folder = next;
    }
    if (folder < 0) {
        return false;
    }
    file.folder = folder;
    file.name = parts.back();
    file.fd = openat(folder, file.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (file.fd < 0 || fstat(file.fd, &file.st) != 0 || !S_ISREG(file.st.st_mode)) {
        CloseBodyFile(file);
        return false;
    }
    return true;
}

// Removes the opened body file from its folder, when the entry still names
// that same file.
void RemoveBodyFile(const BodyFile& file)
{
    struct stat now;
    if (file.folder < 0 || fstatat(file.folder, file.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        now.st_dev != file.st.st_dev || now.st_ino != file.st.st_ino) {
        app_log(kLog, APP_LOG_WARNING, "dsskey: BLF list file %s changed before its removal, kept\n",
                file.name.c_str());
        return;
    }
    unlinkat(file.folder, file.name.c_str(), 0);
}

// The whole file, up to limit bytes; tooLarge is set (and false returned)
// when it holds more.
bool ReadAll(int fd, std::string& text, size_t limit, bool& tooLarge)
{
    tooLarge = false;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        if (text.size() + static_cast<size_t>(got) > limit) {
            tooLarge = true;
            text.clear();
            return false;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
}

// The keys of one module whose value is not empty, as "%d=%s$" (ini form) or
// "%d?=%s?=%s?=%s$" (answer form).
std::string ModuleValues(CDssKeyModule* module, bool answer)
{
    std::string text;
    const int count = module->GetAllDsskeyNum();
    for (int i = 0; i < count; ++i) {
        CDssKey* key = module->GetDSSKey(i, true);
        if (key == nullptr || key->GetDsskeyType() != DT_BLFLIST || key->GetValue().empty()) {
            continue;
        }
        text += std::to_string(i + 1);
        text += answer ? "?=" : "=";
        text += key->GetValue();
        if (answer) {
            CDssKeyBLFList* entry = dynamic_cast<CDssKeyBLFList*>(key);
            text += "?=" + key->GetLabel() + "?=" + (entry != nullptr ? entry->GetExtension() : std::string());
        }
        text += "$";
    }
    return text;
}

int callbackQuery(QEL_MsgQueueHelper::msgObject& msg)
{
    return msg.message == BLFLIST_MSG_QUERY ? OnQueryBlflist(msg) : 0;
}

int callbackConfig(QEL_MsgQueueHelper::msgObject& msg)
{
    return msg.message == PHONE_MSG_WEB_BLFLISTCONFIG_CHANGE ? OnBlfConfigChange(msg) : 0;
}

int callbackNetwork(QEL_MsgQueueHelper::msgObject& msg)
{
    return msg.message == BLFLIST_MSG_NETWORK_CHANGE ? BLFList_OnNetworkException(msg) : 0;
}

}  // namespace

// ---- the message and the job -------------------------------------------------

std::string CDssKeyManager::GetBLFListDataInExtra(QEL_MsgQueueHelper::msgObject& msg)
{
    const char* data = static_cast<const char*>(msg.GetExtraData());
    const int size = msg.GetExtraSize();
    if (data == nullptr || size <= 0) {
        return std::string();
    }
    if (msg.lParam == 0) {
        return std::string(data, strnlen(data, static_cast<size_t>(size)));
    }
    const std::string path(data, strnlen(data, static_cast<size_t>(size)));
    BodyFile file;
    if (!OpenBodyFile(path, file)) {
        app_log(kLog, APP_LOG_WARNING, "dsskey: BLF list file %s refused (not a regular file under /tmp)\n",
                path.c_str());
        return std::string();
    }
    std::string text;
    bool tooLarge = false;
    const bool read = ReadAll(file.fd, text, kMaxBodyFile, tooLarge);
    if (tooLarge) {
        // Like a body that cannot be copied: not parsed, and for lParam 1
        // the file still goes.
        app_log(kLog, APP_LOG_WARNING, "dsskey: BLF list file %s refused (larger than %u bytes)\n", path.c_str(),
                static_cast<unsigned int>(kMaxBodyFile));
        if (msg.lParam == 1) {
            RemoveBodyFile(file);
        }
        CloseBodyFile(file);
        return std::string();
    }
    app_log(kLog, APP_LOG_INFO, "dsskey: Load xml from %s\n", path.c_str());
    if (read && !text.empty() && msg.lParam == 1) {
        RemoveBodyFile(file);
    }
    CloseBodyFile(file);
    if (!read || text.empty()) {
        return std::string();
    }
    return std::string(text.c_str(), strnlen(text.c_str(), text.size()));
}

void CDssKeyManager::StartBLFListParse(int lineId, const std::string& body)
{
    CLocalFileOperation* action = NS_TA::CreateObject<CLocalFileOperation>(body, true);
    if (action == nullptr) {
        return;
    }
    action->SetBLFListLine(lineId);
    action->SetRead(true);
    action->SetSync(false);
    action->SetCallback(this);
    std::deque<Pending>& queue = pendingByLine()[lineId];
    queue.push_back(Pending{action, false});
    if (!TaskAction_ExecAction(static_cast<NS_TA::CTaskAction*>(action))) {
        app_log(kLog, APP_LOG_WARNING, "dsskey: BLF list parse of line %d not started\n", lineId);
        queue.pop_back();
        if (queue.empty()) {
            pendingByLine().erase(lineId);
        }
        action->Release();
    }
}

void CDssKeyManager::OnTaskActionCallback(NS_TA::CTaskAction* pAction)
{
    CLocalFileOperation* action = dynamic_cast<CLocalFileOperation*>(pAction);
    if (action == nullptr) {
        return;
    }
    const int line = action->GetBLfListLine();
    std::map<int, std::deque<Pending>>& pending = pendingByLine();
    auto entry = pending.find(line);
    bool known = false;
    if (entry != pending.end()) {
        for (Pending& p : entry->second) {
            if (p.action == action) {
                p.done = true;
                known = true;
            }
        }
    }
    if (!known) {
        // Dropped while it ran: its creator's reference is gone already.
        return;
    }
    if (entry->second.front().action != action) {
        app_log(kLog, APP_LOG_INFO, "dsskey: BLF list result of line %d waits for the earlier ones\n", line);
    }
    // Results of a line are applied in the order their notifications came:
    // a later one that finished first waits for the earlier ones. The line's
    // queue is looked up anew for each result (applying one may reach it).
    for (;;) {
        entry = pending.find(line);
        if (entry == pending.end() || entry->second.empty() || !entry->second.front().done) {
            break;
        }
        Pending p = entry->second.front();
        entry->second.pop_front();
        if (p.action == nullptr) {
            DoResetBlfListByLineId(line);
            continue;
        }
        if (p.action->GetParseResult() == 0) {
            app_log(kLog, APP_LOG_WARNING, "UpDateBlfListRemoteStatus: no resource list in the body of line %d, keys kept\n",
                    line);
        } else {
            UpDateBlfListRemoteStatus(line, p.action->GetBLFListParse());
            WriteBlfListValuesToTmp(0, 0);
            WriteBlfListValuesToTmp(1, 0);
            WriteBlfListValuesToTmp(2, 0);
        }
        p.action->SetCreatFlag(true);
        p.action->Release();
    }
    // Line ids come from the message: a line without parses keeps no entry.
    entry = pending.find(line);
    if (entry != pending.end() && entry->second.empty()) {
        pending.erase(entry);
    }
}

size_t BLFList_PendingLines()
{
    return pendingByLine().size();
}

void BLFList_DropPending()
{
    for (auto& entry : pendingByLine()) {
        for (Pending& p : entry.second) {
            if (p.action != nullptr) {
                p.action->Release();
            }
        }
    }
    pendingByLine().clear();
}

// ---- applying a result -------------------------------------------------------

void CDssKeyManager::UpDateBlfListRemoteStatus(int line, CBLFListParse* parse)
{
    app_log(kLog, APP_LOG_INFO, "UpDateBlfListRemoteStatus, line id = %d\n", line);
    if (parse == nullptr) {
        return;
    }
    CAccount* account = CAccountManager::GetInstance()->GetAccountByAccountId(line);
    if (account != nullptr && !account->IsAccountUsable()) {
        app_log(kLog, APP_LOG_INFO, "account is not usable\n");
        return;
    }
    if (autoMode()) {
        const bool call = talkLogic_SessionExist(false);
        AutoBLFList_SetUpdateLaterFlag(call ? 1 : 0);
        AutoBLFList_AutoSetBLFList(line, parse);
        if (!call) {
            if (parse->IfFullList()) {
                AutoBLFList_UnboundBLFlist(0);
            }
            AutoBLFList_UpdateBlfListDsskey(0);
            BLFList_PostKeyStatusUpdateMsg(line, parse);
            return;
        }
        if (parse->IfFullList()) {
            AutoBLFList_SetUnboundLaterFlag(1);
        }
    }
    if (configParser_GetConfigInt("BLFListVersionActive") == 1) {
        std::vector<CDssKeyBLFList*> keys;
        const int all = GetAllDsskeyNum();
        for (int i = 0; i < all; ++i) {
            CDssKey* key = GetDsskeyInfoByKeyIndex(i);
            CDssKeyBLFList* entryKey = key != nullptr && key->GetDsskeyType() == DT_BLFLIST
                                           ? dynamic_cast<CDssKeyBLFList*>(key)
                                           : nullptr;
            if (entryKey != nullptr && entryKey->GetLineID() == line) {
                keys.push_back(entryKey);
            }
        }
        for (int i = 0; i < parse->GetListSize(); ++i) {
            BLF_DATE* entry = parse->GetInfo(i);
            if (entry->iVersion < 0 || entry->iVersion >= static_cast<int>(keys.size())) {
                continue;
            }
            CDssKeyBLFList* key = keys[static_cast<size_t>(entry->iVersion)];
            key->SetLabel(entry->strName);
            key->SetValue(entry->strUser);
            key->SetExt(entry->strExtension);
            key->UpdateRemoteStatus(entry->cStatus);
        }
    } else {
        int next = 0;
        for (std::map<int, CDssKeyModule*>::value_type& m : mapModule) {
            CDssKeyModule* module = m.second;
            if (module == nullptr) {
                continue;
            }
            const int count = module->GetAllDsskeyNum();
            for (int k = 0; k < count; ++k) {
                CDssKey* key = module->GetDSSKey(k, true);
                CDssKeyBLFList* entryKey = key != nullptr && key->GetDsskeyType() == DT_BLFLIST
                                               ? dynamic_cast<CDssKeyBLFList*>(key)
                                               : nullptr;
                if (entryKey == nullptr) {
                    continue;
                }
                app_log(kLog, APP_LOG_INFO, "BLF List index = %d\n", k);
                if (entryKey->GetLineID() != line) {
                    continue;
                }
                BLF_DATE* entry = parse->GetInfo(next);
                if (entry == nullptr) {
                    if (parse->IfFullList()) {
                        entryKey->ResetDsskeyInfo();
                    }
                    continue;
                }
                if (!parse->IfFullList() && entryKey->GetValue() != entry->strUser) {
                    continue;
                }
                app_log(kLog, APP_LOG_INFO, "BLF List: label = %s, value = %s, extension = %s, status = %d\n",
                        entry->strName.c_str(), entry->strUser.c_str(), entry->strExtension.c_str(), entry->cStatus);
                entryKey->SetLabel(entry->strName);
                entryKey->SetValue(entry->strUser);
                entryKey->SetExt(entry->strExtension);
                entryKey->SetRemoteName(entry->strRemoteName.c_str());
                entryKey->UpdateRemoteStatus(parse->GetStatus(entry->strUser.c_str()));
                ++next;
            }
        }
    }
    BLFList_PostKeyStatusUpdateMsg(line, parse);
}

void CDssKeyManager::ResetBlfListByLineId(int lineId)
{
    app_log(kLog, APP_LOG_INFO, "CDssKeyManager::ResetBlfListByLineId(%d)\n", lineId);
    auto it = pendingByLine().find(lineId);
    if (it != pendingByLine().end() && !it->second.empty()) {
        // Parses of this line are still running: the reset follows them.
        it->second.push_back(Pending{nullptr, true});
        return;
    }
    DoResetBlfListByLineId(lineId);
}

void CDssKeyManager::DoResetBlfListByLineId(int lineId)
{
    if (autoMode()) {
        const bool call = talkLogic_SessionExist(false);
        AutoBLFList_SetUpdateLaterFlag(call ? 1 : 0);
        if (!call) {
            AutoBLFList_UnboundBLFlist(0);
            AutoBLFList_Clear(lineId);
            AutoBLFList_UpdateBlfListDsskey(0);
            return;
        }
        AutoBLFList_Clear(lineId);
        AutoBLFList_SetUnboundLaterFlag(1);
    }
    for (std::map<int, CDssKeyModule*>::value_type& m : mapModule) {
        if (m.second == nullptr) {
            break;
        }
        m.second->ResetBLFListDsskeyByLineId(lineId);
    }
}

// ---- the answer file ---------------------------------------------------------

void CDssKeyManager::WriteBlfListValuesToTmp(int kind, int)
{
    if (kind < 0 || kind > 40) {
        return;
    }
    CDssKeyModule* module = GetDssKeyModule(kind, -1);
    if (module == nullptr || (kind != DMT_LINEKEY_MODULE && kind != DMT_MEMKEY_MODULE)) {
        return;
    }
    const std::string text = ModuleValues(module, false);
    // The query answer replaces the file with plain text: an ini write
    // finding it starts a fresh ini file.
    // The fresh file replaces the plain one in one step, so a reader never
    // finds the file missing.
    std::string old;
    if (platform::readFile(BLFLIST_VALUES_FILE, old)) {
        const size_t first = old.find_first_not_of(" \t\r\n");
        if ((first != std::string::npos && old[first] != '[') || (first == std::string::npos && !old.empty())) {
            platform::writeFileAtomic(BLFLIST_VALUES_FILE, "[BLFListValue]\n");
        }
    }
    if (!qelSetProfileString(BLFLIST_VALUES_FILE, "BLFListValue", kind == DMT_LINEKEY_MODULE ? "LineKey" : "MemKey",
                             text.c_str())) {
        app_log(kLog, APP_LOG_WARNING, "CDssKeyManager::WriteBlfListValuesToTmp: cannot write %s\n", BLFLIST_VALUES_FILE);
    }
}

bool GetBlfListValues(int kind, int expNumber, std::string& text)
{
    if (kind < 0 || kind > 2) {
        return false;
    }
    CDssKeyManager* manager = GetDsskeyManagerInstance();
    CDssKeyModule* module = nullptr;
    if (kind == 0) {
        module = manager->GetDssKeyModule(DMT_LINEKEY_MODULE, -1);
    } else if (kind == 1) {
        module = manager->GetDssKeyModule(DMT_MEMKEY_MODULE, -1);
    } else {
        module = manager->GetDssKeyModule(CEXPHelper::GetCurrentEXPType(), expNumber - 1);
    }
    if (module == nullptr) {
        return false;
    }
    text = ModuleValues(module, true);
    return true;
}

int OnQueryBlflist(QEL_MsgQueueHelper::msgObject& msg)
{
    std::string text;
    if (!GetBlfListValues(static_cast<int>(msg.wParam), static_cast<int>(msg.lParam), text)) {
        text = " ";
    }
    if (!platform::writeFileAtomic(BLFLIST_VALUES_FILE, text)) {
        app_log(kLog, APP_LOG_WARNING, "OnQueryBlflist: cannot write %s\n", BLFLIST_VALUES_FILE);
    }
    return 1;
}

// ---- pickup-menu records -----------------------------------------------------

std::string BLFList_GetNameFromContact(const char* number)
{
    if (number == nullptr || number[0] == '\0') {
        return std::string();
    }
    std::string name = Directory_GetContactNameByNumber(number);
    if (name.empty() && configParser_GetConfigInt("SearchNameFromRemoteSwitch") != 0) {
        name = Directory_GetRemoteContactNameByNumber(number);
    }
    return name;
}

void BLFList_PostKeyStatusUpdateMsg(int line, CBLFListParse* parse)
{
    app_log(kLog, APP_LOG_INFO, "BLFList_PostKeyStatusUpdateMsg(nLineID[%d])\n", line);
    if (parse == nullptr) {
        return;
    }
    g_listKeyStatus.clear();
    CDssKeyManager* manager = GetDsskeyManagerInstance();
    const int all = manager->GetAllDsskeyNum();
    for (int i = 0; i < all; ++i) {
        CDssKey* key = manager->GetDsskeyInfoByKeyIndex(i);
        CDssKeyBLFList* entryKey =
            key != nullptr && key->GetDsskeyType() == DT_BLFLIST ? dynamic_cast<CDssKeyBLFList*>(key) : nullptr;
        if (entryKey == nullptr || entryKey->GetLineID() != line) {
            continue;
        }
        const std::string value = entryKey->GetValue();
        const std::string label = entryKey->GetLabel();
        for (int n = 0; n < parse->GetListSize(); ++n) {
            const BLF_DATE* entry = parse->GetInfo(n);
            if (entry->strUser != value || entry->strName != label) {
                continue;
            }
            key_status record;
            memset(&record, 0, sizeof record);
            record.key = i;
            record.line_id = line;
            record.status = entry->cStatus;
            std::string local = BLFList_GetNameFromContact(entry->strUser.c_str());
            if (local.empty()) {
                local = BLFList_GetNameFromContact(entry->strExtension.c_str());
            }
            if (local.empty()) {
                local = entry->strName;
            }
            std::string remote = BLFList_GetNameFromContact(entry->strRemoteUser.c_str());
            if (remote.empty()) {
                remote = entry->strRemoteName;
            }
            if (remote.empty()) {
                remote = entry->strRemoteUser;
            }
            CopyField(record.local, local);
            CopyField(record.remote, remote);
            g_listKeyStatus.push_back(record);
        }
    }
    SendRecords(1);
}

// ---- other messages ----------------------------------------------------------

int OnBlfConfigChange(QEL_MsgQueueHelper::msgObject&)
{
    app_log(kLog, APP_LOG_INFO, "[BLFlistProcessor]: Receive Msg[PHONE_MSG_WEB_BLFLISTCONFIG_CHANGE]\n");
    CDssKeyManager* manager = GetDsskeyManagerInstance();
    const int all = manager->GetAllDsskeyNum();
    for (int i = 0; i < all; ++i) {
        CDssKey* key = manager->GetDsskeyInfoByKeyIndex(i);
        if (key == nullptr) {
            continue;
        }
        const int type = key->GetDsskeyType();
        if (type == DT_CALLPARK) {
            CDssKeyCallPark* park = dynamic_cast<CDssKeyCallPark*>(key);
            if (park != nullptr) {
                park->ForceUpdate(1, 1);
            }
        } else if (type == DT_BLFLIST || type == DT_BLF || type == DT_INTERCOM) {
            CDssKeyBLFBase* monitored = dynamic_cast<CDssKeyBLFBase*>(key);
            if (monitored != nullptr) {
                monitored->ForceUpdate(1, 1);
            }
        }
    }
    return 1;
}

int BLFList_OnNetworkException(QEL_MsgQueueHelper::msgObject& msg)
{
    app_log(kLog, APP_LOG_INFO, "BLFList_OnNetworkException(mess[%d],wParam[%d], lParam[%d])\n",
            static_cast<int>(msg.message), static_cast<int>(msg.wParam), static_cast<int>(msg.lParam));
    if (netIsNetworkReady()) {
        return 1;
    }
    if (g_listKeyStatus.size() > 0) {
        for (KRList<key_status>::_inner_node* n = g_listKeyStatus.begin(); n != g_listKeyStatus.end(); n = n->next) {
            n->value.status = 0;
        }
        SendRecords(0);
        g_listKeyStatus.clear();
    }
    return 1;
}

void BLFList_RegisterMSGHandler()
{
    QelMsgHandler_RegisterMsgHandle(BLFLIST_MSG_QUERY, BLFLIST_MSG_QUERY, callbackQuery);
    QelMsgHandler_RegisterMsgHandle(PHONE_MSG_WEB_BLFLISTCONFIG_CHANGE, PHONE_MSG_WEB_BLFLISTCONFIG_CHANGE,
                                    callbackConfig);
    QelMsgHandler_RegisterMsgHandle(BLFLIST_MSG_NETWORK_CHANGE, BLFLIST_MSG_NETWORK_CHANGE, callbackNetwork);
}
