// The key manager: modules, ini mirror, message dispatch, forward/DND light
// keys and key queries.
#include "DssKey/DssKeyManager.h"

#include <cstdio>
#include <memory>

#include "Account/AccountManager.h"
#include "DssKey/BLF/blf_api.h"
#include "DssKey/DssKey.h"
#include "DssKey/DssKeyModule.h"
#include "DssKey/DssKeyType.h"
#include "DssKey/EXP/EXPHelper.h"
#include "DssKey/Keys/DssKeyACD.h"
#include "DssKey/Keys/DssKeyLine.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "qel/registry.h"
#include "qel/thread.h"
#include "qel/trace.h"
#include "ui/dsskeyui.h"
#include "ui/framework.h"

namespace {

const int kLog = 27;
const char* const kPhoneCoreIni = "/config/user/phoneCore.ini";
const int kDefaultPerPage = 10;
const int kSCAParked = 21;

// One static slot shared by GetDsskeyManagerInstance and ReleaseInstance. It starts out empty and
// owns the manager, so callers hold plain pointers that they must not delete.
std::unique_ptr<CDssKeyManager>& instance()
{
    static std::unique_ptr<CDssKeyManager> manager;
    return manager;
}

void SwitchPageTip()
{
    dsskey_SwitchPageTip(configParser_GetConfigInt("EnablePageTips") != 0 ? 1 : 0);
}

// The key text of a configuration change: the bytes of the extra data up to
// the first 0 (a copy: the message stays as it came for the other handlers).
bool KeyText(QEL_MsgQueueHelper::msgObject& msg, std::string& text)
{
    const char* data = static_cast<const char*>(msg.GetExtraData());
    const int size = msg.GetExtraSize();
    // The size has to be checked as well as the pointer, since the text need not end in a 0 byte.
    // A buffer that starts with 0 still succeeds with an empty text, and then no key is reloaded.
    if (data == nullptr || size <= 0) {
        return false;
    }
    int length = 0;
    while (length < size && data[length] != '\0') {
        ++length;
    }
    text.assign(data, static_cast<size_t>(length));
    return true;
}

// The attached expansion modules share one kind, asked for anew at each call. Since the kind is
// part of the map key, a module loaded under another kind is no longer found through it.
DSSKEY_MODULE_TYPE AttachedKind()
{
    return CEXPHelper::GetCurrentEXPType();
}

// The mirror of the line keys is made anew from their key file at every
// start, so its writes need not wait for the disk; the mirrors of the other
// modules are written only when one of their keys changes.
platform::Durability MirrorDurability(int moduleType)
{
    return moduleType == DMT_LINEKEY_MODULE ? platform::Durability::kUnsynced : platform::Durability::kSynced;
}

}  // namespace

// Creates the manager on first use. The constructor reads two settings and loads no keys, so until
// Init has run the map is empty and module lookups find nothing.
CDssKeyManager* GetDsskeyManagerInstance()
{
    std::unique_ptr<CDssKeyManager>& manager = instance();
    if (!manager) {
        manager.reset(new CDssKeyManager());
    }
    return manager.get();
}

// Deletes the manager with its modules, so pointers to any of them are dead afterwards. The next
// GetDsskeyManagerInstance makes a new manager that needs its own Init.
void CDssKeyManager::ReleaseInstance()
{
    instance().reset();
}

// The network counts as available until a cable message says otherwise. The forward and DND light
// keys come back from the configuration as absolute key indexes, with -1 for none, so they outlast
// a restart.
CDssKeyManager::CDssKeyManager()
    : bStatusMaxWaitTimer(0),
      bStatusDelayTimer(0),
      bNetworkAvailable(1),
      iCurrentFWDKeyIndex(configParser_GetConfigInt("MemoryLightFWD")),
      iCurrentDNDKeyIndex(configParser_GetConfigInt("MemoryLightDND"))
{
    for (unsigned char& status : arrRemoteStatus) {
        status = 0;
    }
}

CDssKeyManager::~CDssKeyManager()
{
    // The two status timers use the addresses of these flags as their ids. They must end before
    // the object does, or a timer could still fire with the address of a member that no longer
    // exists.
    timerKillThreadTimer(reinterpret_cast<QEL_WPARAM>(&bStatusDelayTimer));
    timerKillThreadTimer(reinterpret_cast<QEL_WPARAM>(&bStatusMaxWaitTimer));
    for (std::map<int, CDssKeyModule*>::value_type& entry : mapModule) {
        delete entry.second;
    }
    mapModule.clear();
}

// ---- start-up and modules

void CDssKeyManager::Init()
{
    // The modules must be loaded first, because the loop below copies their keys to the ini mirror
    // and works from the map that this call fills.
    InitModuleKeys();
    QueryBLFStatus();
    RegisterAcdMSGHandler();
    for (std::map<int, CDssKeyModule*>::value_type& entry : mapModule) {
        // With expansion index -1 an expansion module gets the primary key -1 and is not found, so
        // this loop leaves the expansion mirrors as they are and rewrites the line-key mirror.
        CopyXMLConfigToINI(GetTypeByPrimaryKey(entry.first), -1);
    }
    AutoBLFList_Init();
    BLFList_RegisterMSGHandler();
    msgBroadpostThreadMsg(CONFIG_MSG_BCAST_CHANGED, DSSKEY_CFG_KEYS, 0);
    msgBroadpostThreadMsg(CONFIG_MSG_BCAST_CHANGED, DSSKEY_CFG_KEY_LIGHTS, 0);
    SwitchPageTip();
}

// Runs at start-up and again when a configuration change asks for a full reload. Modules already
// in the map are read again in place.
void CDssKeyManager::InitModuleKeys()
{
    RefeshDssKeyCache(DMT_LINEKEY_MODULE, -1);
    // Has to follow the load above: SetPerPageCount goes through the modules in the map, and on
    // the first run there would be none to set. A full reload also puts the page size back to this
    // default.
    SetPerPageCount(DMT_LINEKEY_MODULE, kDefaultPerPage);
    const int count = GetEXPHelperInstance()->GetEXPModuleNum();
    for (int m = 0; m < count; ++m) {
        RefeshDssKeyCache(AttachedKind(), m);
    }
}

// Makes the module if it is new and otherwise reloads the existing object, so pointers to the
// module itself stay good across a reload. An expansion kind without an index is refused.
void CDssKeyManager::RefeshDssKeyCache(int moduleType, int expIndex)
{
    const int key = GetPrimaryKey(moduleType, expIndex);
    if (key < 0) {
        return;
    }
    app_log(kLog, APP_LOG_INFO, "CDssKeyManager::RefeshDssKeyCache eType[%d] iEXPIndex[%d] iPrimaryKey[%d]\n",
            moduleType, expIndex, key);
    // The subscript adds a null entry for a new key, and the reference lets the new module be
    // stored in that same entry without a second lookup.
    CDssKeyModule*& module = mapModule[key];
    if (module == nullptr) {
        module = new CDssKeyModule(static_cast<DSSKEY_MODULE_TYPE>(moduleType), expIndex);
    }
    const std::string path = GetConfigFilePath(moduleType, expIndex);
    if (!path.empty()) {
        module->LoadFromFile(path);
    }
}

// Looks up with find and not with the subscript, so asking for an absent module gives null and
// leaves no empty entry in the map.
CDssKeyModule* CDssKeyManager::GetDssKeyModule(int moduleType, int expIndex) const
{
    const int key = GetPrimaryKey(moduleType, expIndex);
    if (key < 0) {
        return nullptr;
    }
    std::map<int, CDssKeyModule*>::const_iterator entry = mapModule.find(key);
    return entry != mapModule.end() ? entry->second : nullptr;
}

std::string CDssKeyManager::GetConfigFilePath(int moduleType, int expIndex)
{
    if (moduleType == DMT_LINEKEY_MODULE) {
        return "/config/data/linekey.xml";
    }
    if (moduleType == DMT_MEMKEY_MODULE) {
        return "/config/data/memkey.xml";
    }
    // Expansion files are numbered from 0: module 0 has expkey0.xml. The ini mirror of the same
    // module counts from 1, see GetIniMirror.
    if (DSSKEYINFO::IsEXPModule(moduleType) && expIndex >= 0) {
        return "/config/data/expkey" + std::to_string(expIndex) + ".xml";
    }
    return std::string();
}

// Puts the kind above bit 15 and the expansion index below it. Kind 39 with index 2 gives 39 *
// 65536 + 2 = 2555906; line keys with index -1 give 0 and memory keys 65536. An expansion kind
// needs an index, so without one the result is -1, which callers take as no module.
int CDssKeyManager::GetPrimaryKey(int moduleType, int expIndex)
{
    if (expIndex < 0) {
        return DSSKEYINFO::IsEXPModule(moduleType) ? -1 : moduleType << 16;
    }
    return (moduleType << 16) + expIndex;
}

// Names the ini file and section that mirror one key. The file name stays empty for an expansion
// kind without an index, and MirrorValues takes that as failure.
void CDssKeyManager::GetIniMirror(int moduleType, int keyIndex, int expIndex, std::string& file,
                                  std::string& section)
{
    file.clear();
    if (DSSKEYINFO::IsEXPModule(moduleType)) {
        section = "Key" + std::to_string(keyIndex);
        if (expIndex >= 0) {
            char name[64];
            // The number is padded to 14 digits and counts from 1, so module 0 is mirrored in
            // /config/user/Ext91_00000000000001.cfg. Its sections count from 0, so its first key
            // is Key0.
            snprintf(name, sizeof name, "%s%.14d.cfg", "/config/user/Ext91_", expIndex + 1);
            file = name;
        }
    } else {
        // Sections in this file count from 1: key index 0 is memory1.
        section = "memory" + std::to_string(keyIndex + 1);
        file = kPhoneCoreIni;
    }
}

// Collects the three mirrored values of a key without writing them, so that one caller can save a
// single key and another a whole module in one write. Values are appended to what the list already
// holds.
bool CDssKeyManager::MirrorValues(int moduleType, int keyIndex, int expIndex, std::string& file,
                                 std::vector<RegistryValue>& values) const
{
    CDssKeyModule* module = GetDssKeyModule(moduleType, expIndex);
    DssKeyLogicData data;
    if (module == nullptr || !module->GetDssKeyAttrib(keyIndex, data)) {
        return false;
    }
    std::string section;
    GetIniMirror(moduleType, keyIndex, expIndex, file, section);
    if (file.empty()) {
        app_log(kLog, APP_LOG_INFO, "create section failed\n");
        return false;
    }
    values.push_back(RegistryValue{section, "DKtype", std::to_string(data.eDKType)});
    // Handed over as a C string, so the mirrored text ends at the first 0 byte of the value.
    values.push_back(RegistryValue{section, "Value", data.strValue.c_str()});
    values.push_back(RegistryValue{section, "Line", std::to_string(data.iLineIndex)});
    return true;
}

// Mirrors a single key after a change. False means that the module, the key or its ini file could
// not be determined, and then nothing is written.
bool CDssKeyManager::SaveConfigToINI(int moduleType, int keyIndex, int expIndex)
{
    std::string file;
    std::vector<RegistryValue> values;
    if (!MirrorValues(moduleType, keyIndex, expIndex, file, values)) {
        return false;
    }
    qelSetRegistryValues(file.c_str(), values, MirrorDurability(moduleType));
    return true;
}

void CDssKeyManager::CopyXMLConfigToINI(int moduleType, int expIndex)
{
    CDssKeyModule* module = GetDssKeyModule(moduleType, expIndex);
    if (module == nullptr) {
        return;
    }
    // Every key of a module has its mirror in the same file: the file is
    // replaced once with all of them, and ends as after SaveConfigToINI of
    // each key in turn.
    std::string file;
    std::vector<RegistryValue> values;
    for (int i = 0; i < module->GetAllDsskeyNum(); ++i) {
        // A key without data adds no values and leaves the file name from an earlier key in place,
        // so the result can be ignored here.
        MirrorValues(moduleType, i, expIndex, file, values);
    }
    // Without any values the file name may still be empty, so there is nothing that could be
    // written.
    if (!values.empty()) {
        qelSetRegistryValues(file.c_str(), values, MirrorDurability(moduleType));
    }
}

int CDssKeyManager::GetDssKeyType(const std::string& name)
{
    return DssKeyType_FromName(name);
}

// ---- messages

bool CDssKeyManager::OnConfigChange(QEL_MsgQueueHelper::msgObject& msg)
{
    // The meaning of lParam depends on the group: for DSSKEY_CFG_KEYS it is the module type, or -1
    // for a full reload, and for DSSKEY_CFG_EXP_KEYS it is the expansion index.
    const int group = static_cast<int>(msg.wParam);
    const int lParam = static_cast<int>(msg.lParam);
    app_log(kLog, APP_LOG_INFO, "CDssKeyManager::OnConfigChange msg.wParam=%d lParam=%d\n", group, lParam);
    switch (group) {
    case DSSKEY_CFG_KEYS:
    case DSSKEY_CFG_EXP_KEYS: {
        // Tested before the key text is read, because a full reload needs no text and would
        // otherwise be turned away by the check below.
        if (group == DSSKEY_CFG_KEYS && lParam == -1) {
            InitModuleKeys();
            return true;
        }
        std::string keys;
        if (!KeyText(msg, keys)) {
            app_log(kLog, APP_LOG_WARNING, "pKeys == NULL\n");
            return false;
        }
        if (group == DSSKEY_CFG_EXP_KEYS) {
            app_log(kLog, APP_LOG_INFO, "pKeys == (%s)\n", keys.c_str());
            UpdateKeysInfo(AttachedKind(), keys.c_str(), lParam);
            return true;
        }
        // Expansion keys are not accepted under this group: they need an expansion index, and
        // lParam already holds the module type here.
        if (lParam == DMT_LINEKEY_MODULE || lParam == DMT_MEMKEY_MODULE) {
            UpdateKeysInfo(lParam, keys.c_str(), -1);
            return true;
        }
        return false;
    }
    case DSSKEY_CFG_ACD_AVAIL:
        SetAutoACDAvailTimer();
        return true;
    case DSSKEY_CFG_KEYGUARD:
        return true;
    case DSSKEY_CFG_PAGE_TIPS:
        SwitchPageTip();
        return true;
    case DSSKEY_CFG_AUTO_BLFLIST:
        // The status query depends on the setting, while the two calls after it run whether the
        // list was switched on or off.
        if (configParser_GetConfigInt("AutoBlfListEnable") != 0) {
            QueryBLFStatus();
        }
        AutoBLFList_UnboundBLFlist(1);
        AutoBLFList_UpdateBlfListDsskey(0);
        return true;
    default:
        return false;
    }
}

// Reloads the listed keys of a module that is already in the map. The text has one byte per key,
// holding the key index plus 1, because a 0 byte would end the text.
void CDssKeyManager::UpdateKeysInfo(int moduleType, const char* keys, int expIndex)
{
    if (keys == nullptr) {
        return;
    }
    app_log(kLog, APP_LOG_INFO, "CDssKeyManager: UpdateKeysInfo [%s]\n", keys);
    std::string indexes(keys);
    for (char& c : indexes) {
        // Bytes 1 and 11 become key indexes 0 and 10. The result stays in a std::string, whose
        // length still counts the 0 byte that key 0 turns into; as a C string it would stop there.
        c = static_cast<char>(static_cast<unsigned char>(c) - 1);
    }
    CDssKeyModule* module = GetDssKeyModule(moduleType, expIndex);
    if (module == nullptr) {
        app_log(kLog, APP_LOG_WARNING, "Not found DssKeyModule: %d\n", moduleType);
        return;
    }
    for (char c : indexes) {
        // Without the cast to unsigned char, an index above 127 could come out negative where char
        // is signed.
        module->ReloadDssKeyAttrib(static_cast<unsigned char>(c));
    }
}

// True means the message was dealt with here, false leaves it to others. Configuration and account
// changes have their own methods; the other cases are short enough to be handled in place.
bool CDssKeyManager::ProcessMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    switch (msg.message) {
    case DSSKEY_MSG_ACCOUNT_STATUS_CHANGED:
        return OnLineStateChange(msg);
    case DSSKEY_MSG_NETWORK_CABLE_CONNECTED:
        bNetworkAvailable = 1;
        QueryBLFStatus();
        return true;
    case DSSKEY_MSG_NETWORK_CABLE_DISCONNECTED:
        // OnLineStateChange reads this flag and sends no status query while it is 0. The query is
        // made up for when the cable is connected again.
        bNetworkAvailable = 0;
        ReSetRemoteStatus(true);
        return true;
    case DSSKEY_MSG_SEVEN:
        return true;
    case CONFIG_MSG_BCAST_CHANGED:
        return OnConfigChange(msg);
    case DSSKEY_MSG_ENUM_EXTENSION: {
        app_log(kLog, APP_LOG_INFO, "TalkLogic: PHONE_MSG_ENUM_EXTENSION \n");
        const int count = GetEXPHelperInstance()->GetEXPModuleNum();
        const int ehs = voice_GetEHSIndex();
        // The reply packs the module count into the low four bits and the kind above them. Two
        // modules of kind 39 give 39 * 16 + 2 = 626 (0x272). Kinds 38 to 40 stay below 0x400,
        // which leaves that bit to report a headset: 0x672 in the same example.
        int reply = static_cast<int>(AttachedKind()) * 16 + count;
        if (ehs != -1) {
            reply += 0x400;
        }
        app_log(kLog, APP_LOG_INFO, "EXPNum:%d, EHS index:%d\n", count, ehs);
        msg.ReplyMessage(reply);
        return reply != 0;
    }
    case DSSKEY_MSG_EXP_INSERT:
        GetEXPHelperInstance()->OnExpInsert(static_cast<int>(msg.wParam), static_cast<DSSKEY_MODULE_TYPE>(msg.lParam));
        return true;
    case DSSKEY_MSG_EXP_REMOVE:
        GetEXPHelperInstance()->OnExpRemove(static_cast<int>(msg.wParam), static_cast<DSSKEY_MODULE_TYPE>(msg.lParam));
        return true;
    case PHONE_MSG_EXP_KEY_PRESS:
        app_log(kLog, APP_LOG_INFO, "Desktop: PHONE_MSG_EXP_KEY [0x%x][%d]\n", static_cast<unsigned int>(msg.wParam),
                static_cast<int>(msg.lParam));
        inputHook_SendKey(static_cast<int>(msg.wParam), msg.lParam == 0);
        return true;
    default:
        return false;
    }
}

// The message carries the account and its previous state, while the current state is read from the
// account itself. An unknown account gives false and changes nothing.
bool CDssKeyManager::OnLineStateChange(QEL_MsgQueueHelper::msgObject& msg)
{
    const int accountId = static_cast<int>(msg.wParam);
    const int previous = static_cast<int>(msg.lParam);
    app_log(kLog, APP_LOG_INFO, " msg.wParam=%d msg.lParam=%d\n", accountId, previous);
    CAccount* account = CAccountManager::GetInstance()->GetAccountByAccountId(accountId);
    if (account == nullptr) {
        return false;
    }
    const int current = account->GetAccountState();
    // Only the default-line mark changed.
    if ((current == LS_DEFAULT && previous == LS_REGISTERED) || (current == LS_REGISTERED && previous == LS_DEFAULT)) {
        return false;
    }
    // The stored status of an unusable account is dropped before the new query goes out, so that
    // the reset cannot wipe fresh answers.
    if (!account->IsAccountUsable()) {
        ResetBlfListByLineId(accountId);
        ResetRemoteStatusByAccount(accountId);
    }
    if (bNetworkAvailable != 0) {
        QueryBLFStatus();
    }
    for (std::map<int, CDssKeyModule*>::value_type& entry : mapModule) {
        if (entry.second != nullptr) {
            entry.second->OnLineStateChange(msg);
        }
    }
    return true;
}

// Unlike ProcessMessage this answers true for messages it does not know. The one false comes from
// the case that unbinds the BLF lists of a line.
bool CDssKeyManager::OnSIPMSG(QEL_MsgQueueHelper::msgObject& msg)
{
    switch (msg.message) {
    case DSSKEY_MSG_BLF_STATUS_UPDATE:
        ProcessRemoteStatus(msg);
        return true;
    case DSSKEY_MSG_GET_XM91SN:
        msgPostMsgToThread(msgGetThreadByName("app_sipServer"), DSSKEY_MSG_EXP_REPORT, 0, 0);
        return true;
    case DSSKEY_MSG_BLF_LIST_UPDATE: {
        app_log(kLog, APP_LOG_INFO, "[DSSKEY]: PHONE_MSG_BLF_LIST_UPDATE\n");
        if (msg.lParam == 2) {
            app_log(kLog, APP_LOG_INFO, "Unbound ALL BLFList\n");
            ResetBlfListByLineId(static_cast<int>(msg.wParam));
            return false;
        }
        const std::string body = GetBLFListDataInExtra(msg);
        if (!body.empty()) {
            StartBLFListParse(static_cast<int>(msg.wParam), body);
            // The pause holds up this thread after a parse is started, so its further messages
            // wait. An empty body skips both the parse and the pause.
            qelSleep(100);
        }
        return true;
    }
    default:
        return true;
    }
}

// Offers the timer to the expansion helper first, then checks the manager's two status timers, and
// passes what is left to the modules.
bool CDssKeyManager::OnTimer(QEL_WPARAM timerId)
{
    if (GetEXPHelperInstance()->OnTimer(timerId)) {
        return true;
    }
    const QEL_WPARAM delayId = reinterpret_cast<QEL_WPARAM>(&bStatusDelayTimer);
    const QEL_WPARAM maxWaitId = reinterpret_cast<QEL_WPARAM>(&bStatusMaxWaitTimer);
    // Either status timer brings the same update, so whichever fires first also stops the other.
    // If the delay timer fires while the maximum wait is still running, one UpdateRemoteStatus
    // serves both and the wait timer is killed.
    if (timerId == delayId || timerId == maxWaitId) {
        unsigned char& flag = timerId == delayId ? bStatusDelayTimer : bStatusMaxWaitTimer;
        unsigned char& other = timerId == delayId ? bStatusMaxWaitTimer : bStatusDelayTimer;
        flag = 0;
        timerKillThreadTimer(timerId);
        UpdateRemoteStatus();
        if (other != 0) {
            other = 0;
            timerKillThreadTimer(timerId == delayId ? maxWaitId : delayId);
        }
        return true;
    }
    for (std::map<int, CDssKeyModule*>::value_type& entry : mapModule) {
        if (entry.second != nullptr) {
            entry.second->OnTimer(timerId);
        }
    }
    // The modules' own answers are not used: with at least one module in the map the timer counts
    // as handled.
    return !mapModule.empty();
}

void CDssKeyManager::QueryBLFStatus()
{
    // The request is posted, so callers go on at once and must not expect new status when this
    // returns.
    msgPostMsgToThread(msgGetThreadByName("app_sipServer"), DSSKEY_MSG_QUERY_BLF_STATUS, 0, 0);
}

// ---- keys and queries

CDssKey* CDssKeyManager::GetDsskeyAction(const DSSKEYINFO& key) const
{
    // The empty address has module type 255, for which no module is loaded, so it gives null like
    // a missing module.
    CDssKeyModule* module = GetDssKeyModule(key.ModuleType(), key.ExpIndex());
    return module != nullptr ? module->GetDSSKey(key.KeyIndex(), false) : nullptr;
}

// The way back from DSSKEYINFO::GetAbsoluteIndex, used for the saved light keys. Index 75 gives
// the offset 45, which is key 5 of expansion module 1; indexes below 30 are line keys. The saved
// value -1 for no key gives null.
CDssKey* CDssKeyManager::GetDsskeyInfoByKeyIndex(int absoluteIndex) const
{
    if (absoluteIndex < 0) {
        return nullptr;
    }
    CDssKeyModule* module = nullptr;
    int keyIndex = absoluteIndex;
    if (absoluteIndex >= DSSKEY_LINEKEY_COUNT) {
        const int offset = absoluteIndex - DSSKEY_LINEKEY_COUNT;
        module = GetDssKeyModule(AttachedKind(), offset / DSSKEY_EXP_KEY_COUNT);
        keyIndex = offset % DSSKEY_EXP_KEY_COUNT;
    } else {
        module = GetDssKeyModule(DMT_LINEKEY_MODULE, -1);
    }
    return module != nullptr ? module->GetDSSKey(keyIndex, false) : nullptr;
}

// Looks up the module with expansion index -1, which fits line and memory keys. An address on an
// expansion module finds no module this way and gives 0.
int CDssKeyManager::OnDsskeyClick(const DSSKEYINFO& key)
{
    CDssKeyModule* module = GetDssKeyModule(key.ModuleType(), -1);
    return module != nullptr ? module->OnKeyPress(key.KeyIndex()) : 0;
}

CDssKeyLine* CDssKeyManager::GetUnboundLineDsskey(CAccount* account)
{
    if (account == nullptr) {
        return nullptr;
    }
    CDssKeyModule* lineKeys = GetDssKeyModule(DMT_LINEKEY_MODULE, -1);
    CDssKeyLine* key = lineKeys != nullptr ? lineKeys->GetUnboundLineDsskey(account) : nullptr;
    // Line keys come first, then the expansion modules in order. The loop ends at the first key
    // found or the first index without a module, so modules behind a gap in the numbering would
    // not be searched.
    for (int m = 0; key == nullptr; ++m) {
        CDssKeyModule* module = GetDssKeyModule(AttachedKind(), m);
        if (module == nullptr) {
            break;
        }
        key = module->GetUnboundLineDsskey(account);
    }
    return key;
}

bool CDssKeyManager::GetDssKeyAttrib(int moduleType, int keyIndex, DssKeyLogicData& data, int expIndex) const
{
    CDssKeyModule* module = GetDssKeyModule(moduleType, expIndex);
    return module != nullptr && module->GetDssKeyAttrib(keyIndex, data);
}

// Fills the data in two steps: the stored attributes first, then what the key object changes for
// display. When the key has no object the result is false, though the data may already hold the
// attributes.
bool CDssKeyManager::GetDataForUI(int moduleType, int keyIndex, DssKeyLogicData& data, int expIndex)
{
    CDssKeyModule* module = GetDssKeyModule(moduleType, expIndex);
    if (module == nullptr) {
        return false;
    }
    module->GetDssKeyAttrib(keyIndex, data);
    CDssKey* key = module->GetDSSKey(keyIndex, false);
    if (key == nullptr) {
        return false;
    }
    key->GetDataForUI(&data);
    // Set last, so the address is the key's own whatever the steps before left in it.
    data.keyInfo = key->GetKeyInfo();
    return true;
}

bool CDssKeyManager::GetDataForUI(int moduleType, int first, int count, std::list<DssKeyLogicData>& list,
                                  int expIndex)
{
    CDssKeyModule* module = GetDssKeyModule(moduleType, expIndex);
    if (module == nullptr) {
        return false;
    }
    // A negative first key moves the start to 0 but not the end: first -2 with count 5 gives keys
    // 0, 1 and 2.
    for (int i = first < 0 ? 0 : first; i < first + count && i < module->GetAllDsskeyNum(); ++i) {
        DssKeyLogicData data;
        // Keys without an object are left out, so the list can be shorter than asked and a place
        // in it need not match a key index. The list is appended to, not cleared, and the call is
        // true even if nothing was added.
        if (GetDataForUI(moduleType, i, data, expIndex)) {
            list.push_back(data);
        }
    }
    return true;
}

int CDssKeyManager::GetAllDsskeyNum(int moduleType, int expIndex) const
{
    CDssKeyModule* module = GetDssKeyModule(moduleType, expIndex);
    return module != nullptr ? module->GetAllDsskeyNum() : 0;
}

// Counts key positions from the number of attached modules, not from the loaded ones: two modules
// give 30 + 2 * 40 = 110.
int CDssKeyManager::GetAllDsskeyNum() const
{
    return DSSKEY_LINEKEY_COUNT + DSSKEY_EXP_KEY_COUNT * GetEXPHelperInstance()->GetEXPModuleNum();
}

// This and the next two queries give -1 when the module is missing and then leave lockType
// untouched, so callers must check the result before they read it.
int CDssKeyManager::QueryDsskeyLocalPage(int moduleType, int keyId, int* lockType) const
{
    CDssKeyModule* module = GetDssKeyModule(moduleType, -1);
    return module != nullptr ? module->QueryDsskeyLocalPage(keyId, lockType) : -1;
}

int CDssKeyManager::QueryIsFloatDssKey(int moduleType, int keyIndex, int* lockType) const
{
    CDssKeyModule* module = GetDssKeyModule(moduleType, -1);
    return module != nullptr ? module->QueryIsFloatDssKey(keyIndex, lockType) : -1;
}

int CDssKeyManager::QueryLockDssKey(int moduleType, int keyId, int* lockType) const
{
    CDssKeyModule* module = GetDssKeyModule(moduleType, -1);
    return module != nullptr ? module->QueryLockDssKey(keyId, lockType) : -1;
}

int CDssKeyManager::GetMaxVaildDsskeyIndex(int moduleType) const
{
    CDssKeyModule* module = GetDssKeyModule(moduleType, -1);
    return module != nullptr ? module->GetMaxVaildDsskeyIndex() : 0;
}

int CDssKeyManager::GetPerPageCount(int moduleType) const
{
    CDssKeyModule* module = GetDssKeyModule(moduleType, -1);
    return module != nullptr ? module->GetPerPageCount() : 0;
}

int CDssKeyManager::GetValidDssKeyNum(int moduleType) const
{
    CDssKeyModule* module = GetDssKeyModule(moduleType, -1);
    return module != nullptr ? module->GetValidDssKeyNum() : 0;
}

// Reaches the modules that are in the map now. One created later does not get this count, so it
// has to be set again after new modules are loaded.
void CDssKeyManager::SetPerPageCount(int moduleType, int count)
{
    for (std::map<int, CDssKeyModule*>::value_type& entry : mapModule) {
        if (entry.second != nullptr && GetTypeByPrimaryKey(entry.first) == moduleType) {
            entry.second->SetPerPageCount(count);
        }
    }
}

// Goes to the line-key module alone, while UpdateLinekey below passes the account to the expansion
// modules too.
void CDssKeyManager::UpdateLinekeyLable(int accountId)
{
    CDssKeyModule* module = GetDssKeyModule(DMT_LINEKEY_MODULE, -1);
    if (module != nullptr) {
        module->UpdateLinekeyLable(accountId);
    }
}

void CDssKeyManager::UpdateLinekey(int accountId)
{
    for (std::map<int, CDssKeyModule*>::value_type& entry : mapModule) {
        if (entry.second != nullptr) {
            entry.second->UpdateLinekey(accountId);
        }
    }
}

void CDssKeyManager::TurnLightOff(int type)
{
    for (std::map<int, CDssKeyModule*>::value_type& entry : mapModule) {
        if (entry.second != nullptr) {
            entry.second->TurnLightOff(type);
        }
    }
}

void CDssKeyManager::ProcessCallParkNotif(int accountId, bool on)
{
    for (std::map<int, CDssKeyModule*>::value_type& entry : mapModule) {
        CDssKeyModule* module = entry.second;
        if (module == nullptr) {
            app_log(kLog, APP_LOG_ERR, "Module is null!\n");
            continue;
        }
        for (int i = 0; i < module->GetAllDsskeyNum(); ++i) {
            // The cast gives null both for an empty position and for a key of another class, so
            // one test leaves just the line keys.
            CDssKeyLine* line = dynamic_cast<CDssKeyLine*>(module->GetDSSKey(i, false));
            if (line != nullptr && line->GetRealAccount() == accountId) {
                // The parked state is stored before ProcessSCALight is called, so that the light
                // is worked out from the new state.
                line->SetLightStatus(kSCAParked, on ? 1 : 0);
                line->ProcessSCALight();
            }
        }
    }
}

// Saves the key as its absolute index, so key 5 of expansion module 1 is stored as 75. An
// unchanged index is not written again; the empty address stores -1 without that comparison.
void CDssKeyManager::SetCurrentFWDKeyIndex(const DSSKEYINFO& key)
{
    if (key.ModuleType() == DMT_NON) {
        iCurrentFWDKeyIndex = -1;
        configParser_SetConfigInt("MemoryLightFWD", -1);
        return;
    }
    const int index = key.GetAbsoluteIndex();
    if (index != iCurrentFWDKeyIndex) {
        iCurrentFWDKeyIndex = index;
        configParser_SetConfigInt("MemoryLightFWD", index);
    }
}

void CDssKeyManager::SetCurrentDNDKeyIndex(const DSSKEYINFO& key)
{
    if (key.ModuleType() == DMT_NON) {
        app_log(kLog, APP_LOG_INFO, "SetCurrentDNDKeyIndex->-1\n");
        iCurrentDNDKeyIndex = -1;
        configParser_SetConfigInt("MemoryLightDND", -1);
        return;
    }
    const int index = key.GetAbsoluteIndex();
    if (index != iCurrentDNDKeyIndex) {
        // Logs the index that is about to be replaced, not the new one.
        app_log(kLog, APP_LOG_INFO, "SetCurrentDNDKeyIndex2->%d\n", iCurrentDNDKeyIndex);
        iCurrentDNDKeyIndex = index;
        configParser_SetConfigInt("MemoryLightDND", index);
    }
}

// The key is looked up at each call from the saved index, so no pointer is kept that a reload of
// the modules could make stale. Without a DND key the result is null.
CDssKey* CDssKeyManager::GetCurrentDNDKey() const
{
    return GetDsskeyInfoByKeyIndex(iCurrentDNDKeyIndex);
}

// First brings the remembered forward key up to date, then lets the modules redraw. If the index
// leads to no key, as when its expansion module is not loaded, the saved index is kept.
void CDssKeyManager::UpdateFWDLight()
{
    CDssKey* key = GetDsskeyInfoByKeyIndex(iCurrentFWDKeyIndex);
    if (key != nullptr) {
        if (key->GetDsskeyType() == DT_FWD) {
            if (fwd_IsMultiFWDOn()) {
                const std::string target = key->GetValue();
                app_log(kLog, APP_LOG_INFO, "MultiForward Target to: %s.\n", target.c_str());
                // Must come before the index can be cleared below, since the target is stored
                // under the current key index.
                fwd_UpdateMultiFWD(iCurrentFWDKeyIndex, target.c_str());
            }
            if (!fwd_IsForwardOn(-1, 0)) {
                SetCurrentFWDKeyIndex(DSSKEYINFO());
            }
        } else {
            // The remembered key has been given another type, so it can no longer stand for a
            // forward: multi-forward is ended and the index is cleared.
            if (fwd_IsMultiFWDOn()) {
                app_log(kLog, APP_LOG_INFO, "MultiForward Off.\n");
                fwd_MultiFWDOff();
            }
            SetCurrentFWDKeyIndex(DSSKEYINFO());
        }
    }
    for (std::map<int, CDssKeyModule*>::value_type& entry : mapModule) {
        if (entry.second == nullptr) {
            app_log(kLog, APP_LOG_ERR, "UpdateFWDLight: Module is null!\n");
            continue;
        }
        // Runs after the bookkeeping above, so modules that ask for the current forward key see
        // the updated index.
        entry.second->UpdateFWDLight();
    }
}

// Passes the update on to the modules and leaves the saved DND key as it is, unlike
// UpdateFWDLight, which may clear its own.
void CDssKeyManager::UpdateDNDLight()
{
    for (std::map<int, CDssKeyModule*>::value_type& entry : mapModule) {
        if (entry.second == nullptr) {
            app_log(kLog, APP_LOG_ERR, "UpdateDNDLight: Module = NULL\n");
            continue;
        }
        entry.second->UpdateDNDLight();
    }
}
