// Programming the DSS keys from the settings screens: the screens' type and
// key-event lists, reading a key through the key logic, and writing a key
// into its key file and ini mirror.
#include "Setting/DssKey/DssKeyController.h"

#include <pugixml.hpp>


#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "DssKey/DssKeyLogicData.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/DssKeyModule.h"
#include "DssKey/dsskey_api.h"
#include "Setting/Framework/SettingStore.h"
#include "common/commonapi.h"
#include "qel/misc.h"
#include "qel/msgqueue.h"
#include "qel/registry.h"
#include "qel/thread.h"
#include "qel/trace.h"

namespace NS_SETTING {

CDssKeyController* CDssKeyController::m_pController = nullptr;

namespace {

// Log module number that the app_log calls in this class pass as their first argument.
const int kLogModule = 8;
// One message number serves both the post to "app_phoneCore" and the broadcast; the group number
// sent with it tells a receiver which kind of change it is.
const unsigned int kConfigChanged = 0x10007;
const int kGroupKeysEdited = 2;
const int kGroupExpKeysEdited = 25;
const int kGroupKeyChanged = 10;
// Name of the mutex that KeyFileLock takes; code that edits the key files excludes this class only
// when it locks a mutex of the same name.
const char* const kLockName = "DsskeyFile";
const char* const kPhoneCoreIni = "/config/user/phoneCore.ini";
// Expansion indexes run from 0 to 5; GetKeyFilePath answers an empty path for an expansion kind
// with any other index.
const int kExpModuleCount = 6;

// A row's position in the type and event lists is the index a DssKeyData record carries, so rows
// without a name or number must stay in place: removing one would shift every later index.
// Key-function numbers are separate; BLF, for example, is index 5 of the type list but number 16.
struct ListEntry {
    const char* name;  // "" for an index without a name
    int number;        // -1: no key-function number
};

// The key-type list, by index. Index 1 opens the key-event list.
const ListEntry kTypeList[] = {
    {"N/A", 0},        {"", -1},          {"SpeedDial", 13}, {"Intercom", 14},  {"Line", 15},
    {"BLF", 16},       {"BLFList", 39},   {"URL", 17},       {"ShareLine", -1}, {"URLRecord", 35},
    {"ACD", 42},       {"Meet-me", 55},   {"Hoteling", 57},  {"Trace", 58},     {"DispCode", 59},
    {"Emergency", 60}, {"RetrievePark", 56},
};

// The key-event list, by index.
const ListEntry kKeyEventList[] = {
    {"Conference", 1},   {"Forward", 2},     {"Transfer", 3},     {"Hold", 4},         {"DND", 5},
    {"Redial", 6},       {"CallReturn", 7},  {"SMS", 8},          {"PickUp", 9},       {"CallPark", 10},
    {"DTMF", 11},        {"VoiceMail", 12},  {"GroupListen", 18}, {"Autoboard", 41},   {"Prefix", 40},
    {"PublicHold", 19},  {"PrivateHold", 20}, {"XMLGroup", 22},   {"GroupPickUp", 23}, {"Paging", 24},
    {"Record", 25},      {"LDAP", 38},       {"LocalGroup", 45},  {"BroadSoftGroup", 46},
    {"Directories", 61}, {"XMLBrowser", 27}, {"KeyGuard", 50},    {"HotDesking", 34},  {"", -1},
    {"", -1},            {"", -1},           {"", -1},            {"GetBalance", 48},
};

// Name to key-function number, ended by the number 67 that never matches.
const ListEntry kNameTable[] = {
    {"N/A", 0},           {"Line", 15},          {"SpeedDial", 13},   {"BLF", 16},        {"BLFList", 39},
    {"VoiceMail", 12},    {"PickUp", 9},         {"GroupPickUp", 23}, {"CallPark", 10},   {"Intercom", 14},
    {"DTMF", 11},         {"Prefix", 40},        {"LocalGroup", 45},  {"XMLGroup", 22},   {"XMLBrowser", 27},
    {"LDAP", 38},         {"BroadSoftGroup", 46}, {"Conference", 1},  {"Forward", 2},     {"Transfer", 3},
    {"Hold", 4},          {"DND", 5},            {"Redial", 6},       {"CallReturn", 7},  {"SMS", 8},
    {"Record", 25},       {"URLRecord", 35},     {"Paging", 24},      {"GroupListen", 18}, {"PublicHold", 19},
    {"PrivateHold", 20},  {"ACD", 42},           {"Autoboard", 41},   {"URL", 17},        {"HotDesking", 34},
    {"Directories", 61},  {"Meet-me", 55},       {"RetrievePark", 56}, {"Hoteling", 57},  {"Trace", 58},
    {"DispCode", 59},     {"Emergency", 60},     {"KeyGuard", 50},    {"GetBalance", 48}, {"", DT_TYPE_END},
};
// The lookup in GetDssKeyType stops at the DT_TYPE_END row, so that row has to stay last. Adding a
// name means raising this count as well, and a function the screens can save needs its name
// spelled the same here and in its list.
static_assert(sizeof kNameTable / sizeof kNameTable[0] == 45, "44 names and the end entry");

// Linear search that returns the first matching position, or -1. It is used for both screen lists,
// whose lengths the template takes from the array.
template <size_t N>
int IndexOfNumber(const ListEntry (&list)[N], int number)
{
    for (size_t i = 0; i < N; ++i) {
        // Rows marked -1 are skipped, so a caller that passes -1 gets no match instead of the
        // first row without a number.
        if (list[i].number >= 0 && list[i].number == number) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Counterpart of IndexOfNumber. An index outside the list gives the same empty string as a
// nameless row, so callers need one test for both cases.
template <size_t N>
std::string NameAt(const ListEntry (&list)[N], int index)
{
    // The negative test must come first: cast to size_t, -1 would become a huge value, and the
    // range check alone would be left to catch it.
    if (index < 0 || static_cast<size_t>(index) >= N) {
        return std::string();
    }
    return list[index].name;
}

// The extension goes into "pickup_value" for BLF, intercom and meet-me keys.
bool UsesPickupValue(int number)
{
    return number == DT_BLF || number == DT_INTERCOM || number == DT_MEET_ME;
}

// The line goes into "xml_phonebook" for the XML, local and server group keys.
bool UsesPhonebook(int number)
{
    return number == DT_XMLGROUP || number == DT_LOCALGROUP || number == DT_BSFTGROUP;
}

// Looks the attribute up before appending, because pugixml's append_attribute does not replace an
// existing one and would leave two with the same name in the element.
void SetAttr(pugi::xml_node node, const char* name, const std::string& value)
{
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr) {
        attr = node.append_attribute(name);
    }
    attr.set_value(value.c_str());
}

// Both conditions are needed, since m_iLockType may be set in a record of another type. The test
// is applied to the new record and to the stored one to decide whether repeats are written or
// cleared.
bool IsLockedLineKey(const DssKeyData& data)
{
    return data.m_iType == DSSKEY_UI_LINE && data.m_iLockType == DSSKEY_LOCK_LOCKED;
}

// A locked line key is repeated 9 and 18 keys later (the module has 30).
const int kRepeatStep = 9;

// Holds the key files' lock for one edit.
class KeyFileLock {
public:
    // Locking in the constructor and unlocking in the destructor means that each early return in
    // SetDssKeyDataById releases the lock too.
    KeyFileLock() : m_mutex(kLockName) { m_mutex.Lock(); }
    ~KeyFileLock() { m_mutex.Unlock(); }
    // Copying is ruled out because a second object would unlock the same mutex once more when it
    // is destroyed.
    KeyFileLock(const KeyFileLock&) = delete;
    KeyFileLock& operator=(const KeyFileLock&) = delete;

private:
    QEL_BaseHelper::chMutex m_mutex;
};

}  // namespace

// Upper bound for key ids, which run from 0 to the count minus 1. The 0 for other module types
// makes SetDssKeyDataById refuse every id, because any id from 0 up is then beyond the module.
int CDssKeyController::GetModuleKeyCount(DSSKEY_MODULE_TYPE eType)
{
    if (eType == DMT_LINEKEY_MODULE || eType == DMT_MEMKEY_MODULE) {
        return DSSKEY_LINEKEY_COUNT;
    }
    if (DSSKEYINFO::IsEXPModule(eType)) {
        return DSSKEY_EXP_KEY_COUNT;
    }
    return 0;
}

// The expansion index is checked only for expansion kinds; for line and memory keys it is passed
// on unchecked, so -1 is acceptable there. SetDssKeyDataById treats the empty path like a file
// that does not load.
std::string CDssKeyController::GetKeyFilePath(DSSKEY_MODULE_TYPE eType, int iExpIdx)
{
    if (DSSKEYINFO::IsEXPModule(eType) && (iExpIdx < 0 || iExpIdx >= kExpModuleCount)) {
        return std::string();
    }
    return CDssKeyManager::GetConfigFilePath(eType, iExpIdx);
}

// Tries the patterns in order and takes the first that yields an id. The two outputs are written
// only on success, so the callers' starting values survive a miss.
bool CDssKeyController::ResolveClickAction(const std::string& clickAction, int& nId, DSSKEY_MODULE_TYPE& eType) const
{
    const struct {
        const char* pattern;
        DSSKEY_MODULE_TYPE type;
    } patterns[] = {
        {"memory_key_item_x", DMT_MEMKEY_MODULE},
        {"line_key_item_x", DMT_LINEKEY_MODULE},
        {"expand_key_item_x", DMT_NON},  // the attached expansion kind
    };
    for (const auto& p : patterns) {
        const int id = CommonAPI_ParseIdByClickAction(clickAction, p.pattern);
        if (id != -1) {
            nId = id;
            // DMT_NON is only a marker in the pattern table: the actual expansion kind is asked
            // for at the time of the click, as it depends on what is attached.
            eType = p.type == DMT_NON ? dsskey_GetEXPType() : p.type;
            return true;
        }
    }
    app_log(kLogModule, APP_LOG_INFO, "CDssKeyController: [%s] names no key\n", clickAction.c_str());
    return false;
}

bool CDssKeyController::GetDssKeyDataByClickAction(DssKeyData* data, const std::string& clickAction,
                                                   int iExpIdx) const
{
    int nId = -1;
    DSSKEY_MODULE_TYPE eType = DMT_NON;
    if (data == nullptr || !ResolveClickAction(clickAction, nId, eType)) {
        return false;
    }
    return GetDssKeyDataById(data, nId, eType, iExpIdx);
}

// Combines two reads: the key logic's view supplies line, index, texts and lock, while the
// programmed record supplies the function. A failed first read is only logged, and the record is
// then filled from the default-constructed data.
bool CDssKeyController::GetDssKeyDataById(DssKeyData* data, int nId, DSSKEY_MODULE_TYPE eType, int iExpIdx) const
{
    if (data == nullptr) {
        return false;
    }
    DssKeyLogicData record;
    const bool found = dsskey_GetDataForUI(eType, nId, record, iExpIdx);
    app_log(kLogModule, APP_LOG_INFO, "CDssKeyController::GetDssKeyDataById dsskey_GetDataForUI:%s\n",
            found ? "sucess" : "failed");
    // The function the key is programmed with is its record's: a key object
    // may show another (a public hold key works and shows as N/A).
    DssKeyLogicData programmed;
    const int number = dsskey_GetDssKeyAttrib(eType, nId, programmed, iExpIdx) ? programmed.eDKType : record.eDKType;
    int index = -1;
    // Number 5 (DND) is not in the type list, so the record gets type 1 and event index 4. Number
    // 16 (BLF) is, so it gets type 5 and event index 0.
    if (MapDssKeyTypeToUI(number, index)) {
        data->m_iType = DSSKEY_UI_KEY_EVENT;
        data->m_iKeyEvent = index;
    } else {
        data->m_iType = index;
        data->m_iKeyEvent = 0;
    }
    data->m_iLine = record.iLineIndex;
    data->m_iIndex = record.iSelectedIndex;
    data->m_strExtension = record.strExtension;
    data->m_strValue = record.strValue;
    data->m_strLabel = record.strLabel;
    data->m_iLockType = record.eLockType;
    return true;
}

// The type list is searched first and the event list only after a miss. The return value says
// which list the index belongs to, and callers must use it: index 4 means Line in one list and DND
// in the other.
bool CDssKeyController::MapDssKeyTypeToUI(int number, int& index) const
{
    const int type = IndexOfNumber(kTypeList, number);
    if (type >= 0) {
        index = type;
        return false;
    }
    // Every number outside both lists reads as a key event without name.
    index = IndexOfNumber(kKeyEventList, number);
    return true;
}

// Needs the list choice along with the index, as the same index names different functions in the
// two lists: index 3 is "Hold" as a key event and "Intercom" as a type.
std::string CDssKeyController::GetDssKeyNameByType(int index, bool bKeyEvent) const
{
    return bKeyEvent ? NameAt(kKeyEventList, index) : NameAt(kTypeList, index);
}

// Exact, case-sensitive comparison. The 0 for an unknown name is also the number of "N/A", so a
// caller cannot tell the two apart from the result.
int CDssKeyController::GetDssKeyType(const std::string& name) const
{
    for (const ListEntry& entry : kNameTable) {
        if (entry.number == DT_TYPE_END) {
            break;
        }
        if (name == entry.name) {
            return entry.number;
        }
    }
    return 0;
}

// The event index is compared even when the type is not a key event. GetDssKeyDataById sets it to
// 0 for such types, so a screen record that still holds an old event index counts as changed and
// is saved.
bool CDssKeyController::BeSameDsskeyData(const DssKeyData& a, const DssKeyData& b) const
{
    // The lock type counts too, so that a change of only the lock is saved.
    const bool same = a.m_iType == b.m_iType && a.m_iKeyEvent == b.m_iKeyEvent && a.m_iIndex == b.m_iIndex &&
                      a.m_strExtension == b.m_strExtension && a.m_strValue == b.m_strValue &&
                      a.m_strLabel == b.m_strLabel && a.m_iLine == b.m_iLine && a.m_iLockType == b.m_iLockType;
    app_log(kLogModule, APP_LOG_INFO, same ? "dsskey data need not save\n" : "dsskey data need save\n");
    return same;
}

// Reads the stored key, saves the new one if it differs, then brings the repeats into line. Every
// key written goes through SetDssKeyDataById on its own, so a locked line key means three rounds
// of lock, load, save and messages.
void CDssKeyController::SetDssKeyDataByClickAction(const DssKeyData& data, const std::string& clickAction,
                                                   int iExpIdx)
{
    int nId = -1;
    DSSKEY_MODULE_TYPE eType = DMT_NON;
    if (!ResolveClickAction(clickAction, nId, eType)) {
        return;
    }
    DssKeyData stored;
    // This read has to come before the save: afterwards the old lock state would be gone, and the
    // code below could not tell that repeats need clearing.
    GetDssKeyDataById(&stored, nId, eType, iExpIdx);
    if (BeSameDsskeyData(stored, data)) {
        app_log(kLogModule, APP_LOG_INFO, "BeSameDsskeyData!!!\n");
        return;
    }
    // A copy is taken because the repeats need their own selected index, while the caller's record
    // is const.
    DssKeyData copy = data;
    SetDssKeyDataById(copy, nId, eType, iExpIdx);

    // A locked line key repeats on the later pages. Only the keys that the
    // key logic lets keep the lock have repeats: elsewhere the lock is set
    // back when the key is loaded, and repeats written for it would stay
    // behind, never cleared.
    if (!DssKeyLockAllowed(eType, nId)) {
        return;
    }
    // Locking line key 2 also writes keys 11 and 20, with 11 and 20 as their selected indexes. The
    // named key itself keeps the index from the caller's record.
    if (IsLockedLineKey(data)) {
        for (int step = 1; step <= 2; ++step) {
            const int repeat = nId + step * kRepeatStep;
            copy.m_iIndex = repeat;
            SetDssKeyDataById(copy, repeat, eType, iExpIdx);
        }
    } else if (IsLockedLineKey(stored)) {
        DssKeyData cleared = data;
        cleared.m_iType = DSSKEY_UI_NA;
        cleared.m_iLockType = 0;
        cleared.m_iIndex = -1;
        for (int step = 1; step <= 2; ++step) {
            SetDssKeyDataById(cleared, nId + step * kRepeatStep, eType, iExpIdx);
        }
    }
}

// Runs in a fixed order: check the id, edit the XML under the lock, save it, update the ini
// mirror, release the lock, then send the messages. Receivers are thus told only after both files
// have been dealt with.
void CDssKeyController::SetDssKeyDataById(const DssKeyData& data, int nId, DSSKEY_MODULE_TYPE eType, int iExpIdx)
{
    app_log(kLogModule, APP_LOG_INFO, " CDssKeyController::SetDssKeyDataById : dsskeyId = %d,\n", nId);
    if (nId < 0) {
        return;
    }
    if (nId >= GetModuleKeyCount(eType)) {
        app_log(kLogModule, APP_LOG_WARNING, "CDssKeyController: key %d is beyond module %d\n", nId,
                static_cast<int>(eType));
        return;
    }
    const std::string path = GetKeyFilePath(eType, iExpIdx);
    const bool expansion = DSSKEYINFO::IsEXPModule(eType);
    {
        KeyFileLock lock;
        pugi::xml_document doc;
        if (path.empty() || !DssKeyFile_Load(path, doc)) {
            app_log(kLogModule, APP_LOG_WARNING, "load dsskey file fail!\n");
            return;
        }
        pugi::xml_node dsskey = doc.child("dsskey");
        // A document without any root element gets a new "dsskey" root, so a first edit can start
        // from an empty document.
        if (!dsskey) {
            if (doc.document_element()) {
                // Another document: appending a second root would leave a
                // file that is no XML. It stays as it is.
                app_log(kLogModule, APP_LOG_WARNING, "load dsskey file fail!\n");
                return;
            }
            dsskey = doc.append_child("dsskey");
        }
        // Positions are counted as the key logic reads them: from the first
        // "item", every following element.
        pugi::xml_node item = dsskey.child("item");
        if (!item) {
            item = dsskey.append_child("item");
        }
        // Walks nId steps and adds an empty item wherever the file ends too early. For key 3 in a
        // file with one item, three are appended and the last is edited. The fillers have no
        // "type", which the ini mirror reads as 0.
        for (int n = 0; n < nId; ++n) {
            pugi::xml_node next = DssKeyFile_NextItem(item);
            item = next ? next : dsskey.append_child("item");
        }

        const std::string name = data.m_iType == DSSKEY_UI_KEY_EVENT ? GetDssKeyNameByType(data.m_iKeyEvent, true)
                                                                      : GetDssKeyNameByType(data.m_iType, false);
        // An empty name comes from an index without a name, such as the event index -1 of an
        // unknown function. The item then keeps its stored function and attributes, while the
        // save, the mirror and the messages still follow.
        const bool write = !name.empty();
        if (write) {
            const int number = GetDssKeyType(name);
            SetAttr(item, "type", std::to_string(number));
            // Three cases: a number in this range gets a full "itemdata", 0 drops the element
            // below, and a number above the range only has its "type" set.
            if (number >= 1 && number <= DT_LAST_CONFIGURABLE) {
                pugi::xml_node itemData = item.child("itemdata");
                if (!itemData) {
                    itemData = item.append_child("itemdata");
                }
                // For a Line key the "value" attribute holds the lock type instead of the text, so
                // m_strValue is not stored for it.
                SetAttr(itemData, "value",
                        data.m_iType == DSSKEY_UI_LINE ? std::to_string(data.m_iLockType) : data.m_strValue);
                SetAttr(itemData, UsesPickupValue(number) ? "pickup_value" : "extension", data.m_strExtension);
                SetAttr(itemData, "label", data.m_strLabel);
                // No selection is stored as a missing attribute, not as "-1", so a value from an
                // earlier edit has to be removed.
                if (data.m_iIndex != -1) {
                    SetAttr(itemData, "selectedindex", std::to_string(data.m_iIndex));
                } else {
                    itemData.remove_attribute("selectedindex");
                }
                SetAttr(itemData, UsesPhonebook(number) ? "xml_phonebook" : "line", std::to_string(data.m_iLine));
            } else if (number == 0) {
                item.remove_child("itemdata");
            }
        }
        app_log(kLogModule, APP_LOG_INFO, "bWriteToFile:%d\n", write ? 1 : 0);

        // The key file first: when it cannot be written the old one stays,
        // and neither the mirror nor anyone else hears of the edit.
        if (!DssKeyFile_Save(path, doc)) {
            app_log(kLogModule, APP_LOG_ERR, "save dsskey [%s] failed, the old file stays\n", path.c_str());
            return;
        }
        app_log(kLogModule, APP_LOG_INFO, "save dsskey [%s] successful\n", path.c_str());
        // With the ini file present, updating this one key is enough. Without it, every item is
        // copied so that the new mirror does not start with just the edited key. A failed mirror
        // is not treated as a failed edit.
        if (QEL_MiscHelper::pathFileExist(kPhoneCoreIni)) {
            SaveConfigToINI(nId, item, eType, iExpIdx);
        } else {
            CopyXMLConfigToINI(dsskey, eType, iExpIdx);
        }
    }

    // The id is sent one higher, so key 0 travels as 1 and differs from the closing zero byte; key
    // 4 gives the bytes 5 and 0.
    const unsigned char keys[2] = {static_cast<unsigned char>((nId + 1) % 256), 0};
    // An expansion edit is sent with the index of the expansion module, other edits with the
    // module type; the group number tells the receiver which of the two it has.
    if (expansion && iExpIdx >= 0) {
        msgPostMsgToThreadEx(msgGetThreadByName("app_phoneCore"), kConfigChanged, kGroupExpKeysEdited, iExpIdx,
                             static_cast<int>(sizeof keys), keys);
    } else {
        msgPostMsgToThreadEx(msgGetThreadByName("app_phoneCore"), kConfigChanged, kGroupKeysEdited, eType,
                             static_cast<int>(sizeof keys), keys);
    }
    // The broadcast uses one numbering: expansion keys follow the line keys, and each further
    // expansion module starts DSSKEY_EXP_KEY_COUNT higher. With 30 line keys, key 0 of expansion 0
    // is number 30.
    const int keyNumber = expansion ? nId + DSSKEY_LINEKEY_COUNT + DSSKEY_EXP_KEY_COUNT * iExpIdx : nId;
    msgBroadpostThreadMsg(kConfigChanged, kGroupKeyChanged, keyNumber);
}

// Copies only the function number, value and line; label, extension and selected index stay in the
// XML alone. For a Line key the mirrored "Value" is therefore its lock type.
bool CDssKeyController::SaveConfigToINI(int nId, pugi::xml_node item, DSSKEY_MODULE_TYPE eType, int iExpIdx)
{
    if (!item) {
        return false;
    }
    std::string file;
    std::string section;
    CDssKeyManager::GetIniMirror(eType, nId, iExpIdx, file, section);
    QEL_REGISTRY handle = file.empty() ? nullptr : OpenIniSection(file.c_str(), section.c_str());
    if (handle == nullptr) {
        app_log(kLogModule, APP_LOG_WARNING, "create section failed\n");
        return false;
    }
    const int number = Xml_GetIntAttr(item, "type", 0);
    // From here on the section is open, so this early return has to close it as well.
    if (number >= DT_TYPE_END) {
        registryClose(handle);
        return false;
    }
    const pugi::xml_node itemData = item.child("itemdata");
    registrySetInt(handle, "DKtype", number);
    registrySetString(handle, "Value", Xml_GetStringAttr(itemData, "value", "").c_str());
    registrySetString(handle, "Line", Xml_GetStringAttr(itemData, "line", "").c_str());
    registryFlush(handle);
    registryClose(handle);
    return true;
}

// The running position is the key id, so the walk must use the same DssKeyFile_NextItem step as
// SetDssKeyDataById; another way of counting would mirror items under the wrong keys. An item that
// cannot be mirrored does not stop the rest.
void CDssKeyController::CopyXMLConfigToINI(pugi::xml_node dsskey, DSSKEY_MODULE_TYPE eType, int iExpIdx)
{
    app_log(kLogModule, APP_LOG_INFO, "Copy XML Config to INI\n");
    if (!dsskey) {
        return;
    }
    int n = 0;
    for (pugi::xml_node item = dsskey.child("item"); item; item = DssKeyFile_NextItem(item), ++n) {
        SaveConfigToINI(n, item, eType, iExpIdx);
    }
}

// Only the stored value 1 counts as enabled; any other number reads as off.
bool CDssKeyController::IsAutoBlfListEnable() const
{
    return StoredInt("AutoBlfListEnable") == 1;
}

// The -1 is the same value a reset DssKeyData has as its line, so it can be told from a real
// account id.
int CDssKeyController::GetUsableAccountId() const
{
    CAccount* account = CAccountManager::GetInstance()->GetUsableAccount(false);
    return account != nullptr ? account->GetAccountId() : -1;
}

int CDssKeyController::GetAccountNum() const
{
    return CAccountManager::GetInstance()->GetAccountNum(true);
}

}  // namespace NS_SETTING
