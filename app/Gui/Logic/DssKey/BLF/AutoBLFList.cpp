// The automatic BLF list: stored lists, turning BLF-list keys back, filling
// free keys, the key-file rewrites under "DsskeyFile", and the flat
// functions the key updates and the call logic use.
#include "DssKey/BLF/AutoBLFList.h"

#include <pugixml.hpp>

#include <unordered_map>
#include <unordered_set>

#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "DssKey/BLF/blf_api.h"
#include "DssKey/DssKey.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/DssKeyModule.h"
#include "DssKey/EXP/EXPHelper.h"
#include "DssKey/Keys/DssKeyBLFList.h"
#include "DssKey/Keys/DssKeyLine.h"
#include "DssKey/dsskey_api.h"
#include "config/configParser.h"
#include "qel/trace.h"

namespace {

const int kLog = 27;
const char* const kLockName = "DsskeyFile";

// The empty holder is built at its first use, so the order of static construction in other files
// does not matter. GetInstance fills it and ReleaseInstance empties it.
std::unique_ptr<CAutoBLFList>& instance()
{
    static std::unique_ptr<CAutoBLFList> list;
    return list;
}

// The setting is asked for again at each call, so a change takes effect at the next operation. Any
// non-zero value counts as on.
bool enabled()
{
    return configParser_GetConfigInt("AutoBlfListEnable") != 0;
}

bool validLine(int line)
{
    return line >= 0 && line < CAutoBLFList::LIST_COUNT;
}

// Holds the lock for one read-modify-write of a key file.
class FileLock {
public:
    // Locks at construction and unlocks at the end of the scope, so the early return in
    // RewriteModuleFile after a failed load gives the lock back too.
    explicit FileLock(QEL_BaseHelper::chMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~FileLock() { m_mutex.Unlock(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    QEL_BaseHelper::chMutex& m_mutex;
};

// The module's key file loaded, or false (logged) when it does not load or
// has no root element.
bool LoadModuleFile(CDssKeyModule* module, pugi::xml_document& doc, pugi::xml_node& root)
{
    const std::string path = module->GetFullPath();
    if (path.empty() || !DssKeyFile_Load(path, doc)) {
        app_log(kLog, APP_LOG_WARNING, "AutoBLFList: key file [%s] does not load\n", path.c_str());
        return false;
    }
    root = doc.document_element();
    if (!root) {
        app_log(kLog, APP_LOG_WARNING, "AutoBLFList: key file [%s] has no root element\n", path.c_str());
        return false;
    }
    return true;
}

// Saves the rewritten file and renews the module's ini mirror.
void SaveModuleFile(CDssKeyModule* module, const pugi::xml_document& doc)
{
    // RewriteModuleFile calls this with the lock still held, so the file and its mirror are
    // written in one critical section. A failed save is logged and not reported to the caller.
    const std::string path = module->GetFullPath();
    if (!DssKeyFile_Save(path, doc)) {
        app_log(kLog, APP_LOG_ERR, "AutoBLFList: key file [%s] not saved, the old file stays\n", path.c_str());
    }
    GetDsskeyManagerInstance()->CopyXMLConfigToINI(module->GetModuleType(), module->GetEXPModuleIndex());
}

// Appends the node when the item lacks one, because SetAttribute refuses an empty node and the
// values written next would be lost.
pugi::xml_node ItemData(pugi::xml_node item)
{
    pugi::xml_node data = item.child("itemdata");
    if (!data) {
        data = item.append_child("itemdata");
    }
    return data;
}

DssKeyLogicData KeyRecord(int type, int line, const DSSKEYINFO& address)
{
    DssKeyLogicData data;
    data.eDKType = type;
    data.iLineIndex = line;
    data.iSelectedIndex = line;
    data.keyInfo = address;
    return data;
}

// What a visit of one key's item did.
enum class ItemStep { Unchanged, Changed, Stop };

// One read-modify-write of the module's key file under the lock: visit(item,
// i, key) runs for every item that has a key, in order, until it says Stop;
// the file is saved when any visit changed it.
template <typename Visit>
void RewriteModuleFile(QEL_BaseHelper::chMutex& mutex, CDssKeyModule* module, Visit visit)
{
    // The lock comes before the load: taken later, another holder could rewrite the file between
    // this read and the save, and its change would be overwritten.
    FileLock lock(mutex);
    pugi::xml_document doc;
    pugi::xml_node root;
    if (!LoadModuleFile(module, doc, root)) {
        return;
    }
    bool changed = false;
    int i = 0;
    // Item and index advance together, also past a missing key, which ties the i-th item of the
    // file to key i of the module. The walk ends at whichever runs out first, so surplus items in
    // the file stay as they are.
    for (pugi::xml_node item = root.child("item"); item && i < module->GetAllDsskeyNum();
         item = DssKeyFile_NextItem(item), ++i) {
        CDssKey* key = module->GetDSSKey(i, true);
        if (key == nullptr) {
            continue;
        }
        const ItemStep step = visit(item, i, key);
        if (step == ItemStep::Stop) {
            break;
        }
        changed = changed || step == ItemStep::Changed;
    }
    if (changed) {
        SaveModuleFile(module, doc);
    }
}

// Turns the key at the address into an N/A key.
void ResetToNA(CDssKeyModule* module, const DSSKEYINFO& address)
{
    // Works on the pointer ModifyDsskey returns, not on one fetched earlier, and leaves out the
    // status update when that is null.
    CDssKey* na = module->ModifyDsskey(address, KeyRecord(DT_NA, -1, address));
    if (na != nullptr) {
        na->UpdateStatus(0);
    }
}

}  // namespace

CAutoBLFList* CAutoBLFList::GetInstance()
{
    std::unique_ptr<CAutoBLFList>& list = instance();
    if (!list) {
        list.reset(new CAutoBLFList());
    }
    return list.get();
}

void CAutoBLFList::ReleaseInstance()
{
    instance().reset();
}

CAutoBLFList::CAutoBLFList() : bUpdateLater(0), bUnboundLater(0), m_mutex(kLockName) {}

CAutoBLFList::~CAutoBLFList()
{
    for (int line = 0; line < LIST_COUNT; ++line) {
        Release(line);
    }
}

void CAutoBLFList::Init()
{
    // Opened before the reset, because the reset rewrites key files under this mutex.
    m_mutex.OpenMutex(kLockName);
    if (enabled()) {
        UnboundBLFlist(0);
    }
}

// ---- the stored lists

void CAutoBLFList::AutoSetBLFList(int line, CBLFListParse* parse)
{
    if (!enabled() || !validLine(line) || parse == nullptr) {
        return;
    }
    std::vector<std::unique_ptr<BLF_DATE>>& list = m_lists[line];
    const int size = parse->GetListSize();
    // A full list replaces what is stored, so an empty full list leaves the line with no entries.
    if (parse->IfFullList()) {
        Release(line);
        // Further-party entries of a user already stored are left out.
        std::unordered_set<std::string> users;
        for (int i = 0; i < size; ++i) {
            const BLF_DATE* entry = parse->GetInfo(i);
            // insert gives false for a user already seen. The parser adds an extra entry when a
            // user has a second remote party, as for 1001 in two calls; the first entry, which
            // holds the list position, is the one stored.
            if (!users.insert(entry->strUser).second) {
                continue;
            }
            std::unique_ptr<BLF_DATE> stored(new BLF_DATE());
            stored->strName = entry->strName;
            stored->strUser = entry->strUser;
            stored->strExtension = entry->strExtension;
            stored->cStatus = entry->cStatus;
            list.push_back(std::move(stored));
        }
        return;
    }
    // Partial list: the stored entries of its users are brought up to date.
    std::unordered_map<std::string, BLF_DATE*> first;
    // Raw pointers are good here because this branch neither adds nor removes stored entries.
    // emplace keeps the first entry of a user when there are several.
    for (std::unique_ptr<BLF_DATE>& stored : list) {
        first.emplace(stored->strUser, stored.get());
    }
    std::unordered_map<std::string, char> strongest;
    for (int i = 0; i < size; ++i) {
        const BLF_DATE* entry = parse->GetInfo(i);
        auto found = first.find(entry->strUser);
        // A user that is not stored is skipped: a partial list changes entries but adds none, so
        // the positions GetBlfListInfo counts by stay the same.
        if (found == first.end()) {
            continue;
        }
        auto state = strongest.find(entry->strUser);
        // GetStatus goes through the parser's whole list, so its answer is kept and asked for once
        // per user. It takes in every entry of the user, where entry->cStatus would reflect one
        // party.
        if (state == strongest.end()) {
            state = strongest.emplace(entry->strUser, parse->GetStatus(entry->strUser.c_str())).first;
        }
        BLF_DATE* stored = found->second;
        stored->strName = entry->strName;
        stored->strUser = entry->strUser;
        stored->strExtension = entry->strExtension;
        stored->strRemoteName = entry->strRemoteName;
        stored->cStatus = state->second;
    }
}

void CAutoBLFList::Release(int line)
{
    // clear destroys the entries, so a pointer got earlier from GetBlfListInfo for this line
    // dangles afterwards.
    if (validLine(line)) {
        m_lists[line].clear();
    }
}

void CAutoBLFList::Clear(int line)
{
    if (validLine(line)) {
        Release(line);
    }
}

BLF_DATE* CAutoBLFList::GetBlfListInfo(int n, int& line)
{
    if (!enabled() || n < 0) {
        return nullptr;
    }
    size_t left = static_cast<size_t>(n);
    for (int l = 0; l < LIST_COUNT; ++l) {
        if (left < m_lists[l].size()) {
            line = l;
            return m_lists[l][left].get();
        }
        left -= m_lists[l].size();
    }
    return nullptr;
}

bool CAutoBLFList::IsNumberExist(std::string& user, int line)
{
    if (!validLine(line)) {
        return false;
    }
    for (const std::unique_ptr<BLF_DATE>& stored : m_lists[line]) {
        if (stored->strUser == user) {
            return true;
        }
    }
    return false;
}

bool CAutoBLFList::SetAttribute(pugi::xml_node node, const char* name, const char* value)
{
    // An empty value is allowed and blanks the attribute; the resets use that to clear value and
    // label.
    if (!node || name == nullptr || value == nullptr) {
        return false;
    }
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr) {
        attr = node.append_attribute(name);
    }
    return attr.set_value(value);
}

// ---- turning BLF-list keys back

void CAutoBLFList::UnboundBLFlist(int force)
{
    // A non-zero force lets the reset run with the feature off. It is handed on to each step,
    // since they test the setting again themselves.
    if (!enabled() && force == 0) {
        return;
    }
    CDssKeyManager* manager = GetDsskeyManagerInstance();
    ResetBlflistLineKey(force);
    ResetBlflistDssKey(manager->GetDssKeyModule(DMT_MEMKEY_MODULE, -1), force);
    const int count = GetEXPHelperInstance()->GetEXPModuleNum();
    for (int m = 0; m < count; ++m) {
        ResetBlflistDssKey(manager->GetDssKeyModule(CEXPHelper::GetCurrentEXPType(), m), force);
    }
}

void CAutoBLFList::ResetBlflistLineKey(int force)
{
    if (!enabled() && force == 0) {
        return;
    }
    CDssKeyModule* module = GetDsskeyManagerInstance()->GetDssKeyModule(DMT_LINEKEY_MODULE, -1);
    if (module == nullptr) {
        return;
    }
    // Keys below the number of lines go back to the line of their index.
    const int lines = CAccountManager::GetInstance()->GetMaxAccountNum(true);
    RewriteModuleFile(m_mutex, module, [&](pugi::xml_node item, int i, CDssKey* key) {
        if (key->GetDsskeyType() != DT_BLFLIST) {
            return ItemStep::Unchanged;
        }
        const DSSKEYINFO address(DMT_LINEKEY_MODULE, i, -1);
        pugi::xml_node data = ItemData(item);
        if (i < lines) {
            DssKeyLogicData record = KeyRecord(DT_LINE, i, address);
            record.strValue = "0";
            CDssKeyLine* line = dynamic_cast<CDssKeyLine*>(module->ModifyDsskey(address, record));
            if (line != nullptr) {
                line->UpdateLineInfo();
            }
            // The number is how the file records the DT_LINE set above; 0 goes with DT_NA and 39,
            // in AutoUpdateBLFList, with DT_BLFLIST. The type in memory and the type in the file
            // have to change as a pair.
            SetAttribute(item, "type", "15");
            SetAttribute(data, "line", std::to_string(i).c_str());
        } else {
            ResetToNA(module, address);
            SetAttribute(item, "type", "0");
            SetAttribute(data, "line", "-1");
        }
        SetAttribute(data, "value", "");
        SetAttribute(data, "label", "");
        return ItemStep::Changed;
    });
}

void CAutoBLFList::ResetBlflistDssKey(CDssKeyModule* module, int force)
{
    if ((!enabled() && force == 0) || module == nullptr) {
        return;
    }
    const DSSKEY_MODULE_TYPE type = module->GetModuleType();
    const int exp = module->GetEXPModuleIndex();
    RewriteModuleFile(m_mutex, module, [&](pugi::xml_node item, int i, CDssKey* key) {
        if (key->GetDsskeyType() != DT_BLFLIST) {
            return ItemStep::Unchanged;
        }
        ResetToNA(module, DSSKEYINFO(type, i, exp));
        pugi::xml_node data = ItemData(item);
        SetAttribute(item, "type", "0");
        SetAttribute(data, "line", std::to_string(i + 1).c_str());
        SetAttribute(data, "value", "");
        SetAttribute(data, "label", "");
        return ItemStep::Changed;
    });
}

// ---- filling free keys

void CAutoBLFList::UpdateBlfListDsskey(int force)
{
    if (!enabled() && force == 0) {
        return;
    }
    CDssKeyManager* manager = GetDsskeyManagerInstance();
    std::vector<CDssKeyModule*> order;
    std::vector<CDssKeyModule*> exp;
    const int count = GetEXPHelperInstance()->GetEXPModuleNum();
    for (int m = 0; m < count; ++m) {
        exp.push_back(manager->GetDssKeyModule(CEXPHelper::GetCurrentEXPType(), m));
    }
    CDssKeyModule* lineKeys = manager->GetDssKeyModule(DMT_LINEKEY_MODULE, -1);
    CDssKeyModule* memKeys = manager->GetDssKeyModule(DMT_MEMKEY_MODULE, -1);
    // Zero fills the line keys first and the expansion modules last; another value turns the
    // groups round. The expansion modules keep their own order from 0 upwards in both cases.
    if (configParser_GetConfigInt("AutoBlfListSequenceType") == 0) {
        order.push_back(lineKeys);
        order.push_back(memKeys);
        order.insert(order.end(), exp.begin(), exp.end());
    } else {
        order = exp;
        order.push_back(memKeys);
        order.push_back(lineKeys);
    }
    // One counter runs through all modules. If the line keys take entries 0 to 6, it stands at 7
    // and the memory keys go on from there.
    int next = 0;
    for (CDssKeyModule* module : order) {
        AutoUpdateBLFList(module, next);
    }
}

void CAutoBLFList::AutoUpdateBLFList(CDssKeyModule* module, int& next)
{
    if (module == nullptr || !enabled()) {
        return;
    }
    const DSSKEY_MODULE_TYPE type = module->GetModuleType();
    const int exp = module->GetEXPModuleIndex();
    RewriteModuleFile(m_mutex, module, [&](pugi::xml_node item, int i, CDssKey* key) {
        // Decides whether the key is free. A line key is kept when its account is found and
        // usable, and may be taken otherwise. N/A and BLF-list keys are free, and other types are
        // left alone.
        const int keyType = key->GetDsskeyType();
        if (keyType == DT_LINE) {
            CDssKeyLine* line = dynamic_cast<CDssKeyLine*>(key);
            CAccount* account =
                line != nullptr ? CAccountManager::GetInstance()->GetAccountByAccountId(line->GetRealAccount()) : nullptr;
            if (account != nullptr && account->IsAccountUsable()) {
                return ItemStep::Unchanged;
            }
        } else if (keyType != DT_NA && keyType != DT_BLFLIST) {
            return ItemStep::Unchanged;
        }
        int line = -1;
        BLF_DATE* entry = GetBlfListInfo(next, line);
        // No entry at this position means that all are placed: the walk ends and later keys of the
        // module stay as they are. Later modules stop at their first free key for the same reason.
        if (entry == nullptr) {
            return ItemStep::Stop;
        }
        // A key that already shows the entry in full is left alone, which saves the change and the
        // file write. A difference in any one compared field, status included, makes it be filled
        // again.
        CDssKeyBLFList* shown = keyType == DT_BLFLIST ? dynamic_cast<CDssKeyBLFList*>(key) : nullptr;
        if (shown != nullptr && shown->GetLineID() == line && shown->GetExtension() == entry->strExtension &&
            shown->GetValue() == entry->strUser && shown->GetLabel() == entry->strName &&
            shown->GetRemoteStatus() == static_cast<unsigned char>(entry->cStatus)) {
            app_log(kLog, APP_LOG_INFO, "BlfList:[%s] nochange\n", entry->strUser.c_str());
            // The entry has its place here, so the counter moves on; otherwise the next free key
            // would show it a second time.
            ++next;
            return ItemStep::Unchanged;
        }
        const DSSKEYINFO address(type, i, exp);
        DssKeyLogicData record = KeyRecord(DT_BLFLIST, line, address);
        record.strLabel = entry->strName;
        record.strValue = entry->strUser;
        record.strExtension = entry->strExtension;
        CDssKeyBLFList* filled = dynamic_cast<CDssKeyBLFList*>(module->ModifyDsskey(address, record));
        if (filled == nullptr) {
            // The same entry goes to the next free key.
            return ItemStep::Unchanged;
        }
        filled->SetLabel(entry->strName);
        filled->SetValue(entry->strUser);
        filled->SetExt(entry->strExtension);
        filled->UpdateRemoteStatus(entry->cStatus);
        // Only the type and the line are recorded: the entry itself comes
        // with the next notification.
        SetAttribute(item, "type", "39");
        SetAttribute(ItemData(item), "line", std::to_string(line).c_str());
        ++next;
        return ItemStep::Changed;
    });
}

// ---- flat functions

void AutoBLFList_Init()
{
    CAutoBLFList::GetInstance()->Init();
}

void AutoBLFList_UnboundBLFlist(int flag)
{
    CAutoBLFList::GetInstance()->UnboundBLFlist(flag);
}

void AutoBLFList_UpdateBlfListDsskey(int flag)
{
    CAutoBLFList::GetInstance()->UpdateBlfListDsskey(flag);
}

int AutoBLFList_IsNeedUpdate()
{
    return CAutoBLFList::GetInstance()->IsNeedUpdate();
}

void AutoBLFList_AutoSetBLFList(int line, CBLFListParse* parse)
{
    CAutoBLFList::GetInstance()->AutoSetBLFList(line, parse);
}

void AutoBLFList_SetUpdateLaterFlag(int flag)
{
    CAutoBLFList::GetInstance()->SetUpdateLaterFlag(flag);
}

void AutoBLFList_SetUnboundLaterFlag(int flag)
{
    CAutoBLFList::GetInstance()->SetUnboundLaterFlag(flag);
}

void AutoBLFList_Clear(int line)
{
    CAutoBLFList::GetInstance()->Clear(line);
}

bool dsskey_QueryBlfList()
{
    // The order matters: the keys are turned back first, so that the fill starts from freed keys.
    // The unbound flag is cleared whether or not it was set, and the update flag is not touched
    // here.
    CAutoBLFList* list = CAutoBLFList::GetInstance();
    if (list->IsNeedUnbound()) {
        list->UnboundBLFlist(0);
    }
    list->SetUnboundLaterFlag(0);
    list->UpdateBlfListDsskey(0);
    return true;
}

bool dsskey_IsNeedUpdateBlfList()
{
    return AutoBLFList_IsNeedUpdate() != 0;
}
