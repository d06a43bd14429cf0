// Key modules: the key files, the records and key objects of one module, its
// pages, lights and timers.
#include "DssKey/DssKeyModule.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include <pugixml.hpp>

#include "Account/AccountManager.h"
#include "Account/acc_api.h"
#include "DssKey/DssKey.h"
#include "DssKey/DssKeyFactory.h"
#include "DssKey/Keys/DssKeyBLFList.h"
#include "DssKey/Keys/DssKeyLine.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "qel/paths.h"
#include "qel/trace.h"
#include "ui/dsskeyui.h"

namespace {

const int kLog = 27;
// pugixml's default options plus attribute white-space normalisation.
const unsigned int kParseOptions = 0xF4;
// The default options are 0x74 and the added flag is 0x80, together 0xF4. The build stops here if
// the library's flags ever give another value.
static_assert(kParseOptions == (pugi::parse_default | pugi::parse_wnorm_attribute), "key-file parse options");

bool IsConfiguredType(int type)
{
    return type >= 1 && type <= DT_LAST_CONFIGURABLE;
}

}  // namespace

// ---- key files

// Reads the whole file first: a path that is no readable file (a folder, for
// example) fails here instead of inside the parser.
bool DssKeyFile_Load(const std::string& path, pugi::xml_document& doc)
{
    std::string content;
    if (!platform::readFile(path, content)) {
        return false;
    }
    // The parser works on its own copy of the buffer, so the document stays usable after content
    // is gone.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(content.data(), content.size(), kParseOptions, pugi::encoding_auto);
    return static_cast<bool>(parsed);
}

// Saves to memory first, then replaces the file in one step.
bool DssKeyFile_Save(const std::string& path, const pugi::xml_document& doc)
{
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_indent, pugi::encoding_auto);
    return platform::writeFileAtomic(path, out.str());
}

// Text or comments between the elements are not keys.
pugi::xml_node DssKeyFile_NextItem(const pugi::xml_node& node)
{
    // The element's name is not checked, so an element with another name also takes up a key
    // position. The null node at the end is what stops the callers' loops.
    pugi::xml_node next = node.next_sibling();
    while (next && next.type() != pugi::node_element) {
        next = next.next_sibling();
    }
    return next;
}

// ---- attribute helpers

std::string Xml_GetStringAttr(const pugi::xml_node& node, const char* name, const std::string& defaultText)
{
    // The default stands in only for a missing node or attribute; an attribute that is present but
    // empty gives the empty text.
    if (!node || name == nullptr) {
        return defaultText;
    }
    const pugi::xml_attribute attr = node.attribute(name);
    if (!attr) {
        return defaultText;
    }
    return attr.value();
}

// Reads the leading number of an attribute: "12ab" gives 12 and an empty text gives 0, while only
// a missing attribute gives the default.
int Xml_GetIntAttr(const pugi::xml_node& node, const char* name, int defaultValue)
{
    if (!node || name == nullptr) {
        return defaultValue;
    }
    const pugi::xml_attribute attr = node.attribute(name);
    if (!attr) {
        return defaultValue;
    }
    // Decimal; text that is no number reads as 0, out of range is clamped.
    errno = 0;
    const long n = strtol(attr.value(), nullptr, 10);
    // Matters where long is wider than int. Where both have 32 bits, strtol has already clamped
    // the value to the same limits.
    if (n > INT_MAX) {
        return INT_MAX;
    }
    if (n < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(n);
}

// Adds the attribute if it is missing. The node is a handle passed by value, so the change still
// lands in the caller's document.
bool SetAttribute(pugi::xml_node node, const char* name, int value)
{
    if (!node || name == nullptr) {
        return false;
    }
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr) {
        attr = node.append_attribute(name);
    }
    return attr.set_value(std::to_string(value).c_str());
}

// ---- module

CDssKeyModule::CDssKeyModule(DSSKEY_MODULE_TYPE type, int expIndex)
    : m_eModuleType(type), m_iPerPageCount(0), m_iPageKeyNum(0), m_iEXPIndex(expIndex), m_bEXPLPTimer(false)
{
}

CDssKeyModule::~CDssKeyModule()
{
    Clear();
}

bool CDssKeyModule::IsValidDsskeyType(int type)
{
    return DssKeyFactory_IsNamedType(type);
}

// For callers that read the type and "itemdata" from the item again afterwards; LoadFromFile calls
// RepairItem directly and uses what it hands back.
bool CDssKeyModule::CorrectDsskeyType(const DSSKEYINFO& key, pugi::xml_node item)
{
    int type = 0;
    pugi::xml_node itemData;
    return RepairItem(key, item, type, itemData);
}

// Brings one item into a form the module can load and reports whether a type or lock was changed.
// It edits only the document in memory; saving is up to the caller. An "itemdata" element added
// here does not count as a change, so it alone does not cause a save.
bool CDssKeyModule::RepairItem(const DSSKEYINFO& key, pugi::xml_node item, int& type, pugi::xml_node& itemData)
{
    if (!item) {
        return false;
    }
    type = Xml_GetIntAttr(item, "type", 0);
    app_log(kLog, APP_LOG_INFO, "CDssKeyModule::CorrectDsskeyType:%d\n", type);
    itemData = item.child("itemdata");
    if (!itemData) {
        itemData = item.append_child("itemdata");
    }
    int line = -1;
    bool typeChanged = false;
    bool lockChanged = false;
    if ((type == DT_BSFTGROUP || type == DT_BSFTDIR_MENU) && configParser_GetConfigInt("BSFTActive") == 0) {
        type = DT_NA;
        typeChanged = true;
    }
    // A shared-line item becomes a plain line item with its line number raised by one: "line" 2 is
    // stored as 3, and a missing one as 1. As this comes before the lock check, the converted item
    // goes through that check too.
    if (type == DT_SHARELINE) {
        type = DT_LINE;
        line = Xml_GetIntAttr(itemData, "line", 0) + 1;
        typeChanged = true;
    }
    if (type == DT_LINE && Xml_GetIntAttr(itemData, "value", 0) == DSSKEY_LOCK_LOCKED &&
        !DssKeyLockAllowed(key.ModuleType(), key.KeyIndex())) {
        // The item keeps its line.
        SetAttribute(itemData, "value", DSSKEY_LOCK_NORMAL);
        lockChanged = true;
    }
    if (type < 0 || type > DT_LAST_CONFIGURABLE || type == DT_REDIAL) {
        type = DT_NA;
        typeChanged = true;
    }
    if (type == DT_GET_BALANCE && configParser_GetConfigInt("GetBalanceEnable") == 0) {
        type = DT_NA;
        typeChanged = true;
    }
    // The line is written only when the type changed: -1 for a key that became DT_NA, the raised
    // number for a former shared line. A changed lock alone must not get here, or the key's line
    // would be overwritten with -1.
    if (typeChanged) {
        SetAttribute(item, "type", type);
        SetAttribute(itemData, "line", line);
    }
    return typeChanged || lockChanged;
}

// Fills a record from its "itemdata" element. The caller must have set eDKType before, because the
// type decides which attributes are read and into which fields they go.
bool CDssKeyModule::parseItemData(DssKeyLogicData& data, pugi::xml_node itemData)
{
    if (!itemData) {
        return true;
    }
    data.eLockType = DSSKEY_LOCK_NORMAL;
    // An empty key takes nothing but the normal lock; texts and line stay as the caller's fresh or
    // cleared record has them.
    if (data.eDKType == DT_NA) {
        return true;
    }
    // The texts are taken straight from the attributes (a missing one reads
    // as the empty text, as Xml_GetStringAttr gives it).
    if (data.eDKType == DT_LINE) {
        data.eLockType = Xml_GetIntAttr(itemData, "value", 0);
        data.strValue = std::to_string(data.eLockType);
    } else {
        data.strValue = itemData.attribute("value").value();
    }
    // iLineIndex has no single source: it is the history type, the phone book index or the line,
    // depending on the key type. Code that writes an item has to choose the same attribute, or the
    // value is lost on the next load.
    switch (data.eDKType) {
    case DT_HISTORY:
        data.iLineIndex = Xml_GetIntAttr(itemData, "history_type", 0);
        break;
    case DT_XMLPHONEBOOK_MENU:
    case DT_LOCALGROUP:
    case DT_XMLGROUP:
    case DT_BSFTGROUP:
    case DT_NETWORK_CALLLOG_GROUP:
        data.iLineIndex = Xml_GetIntAttr(itemData, "xml_phonebook", 0);
        break;
    default:
        data.iLineIndex = Xml_GetIntAttr(itemData, "line", 0);
        break;
    }
    data.strLabel = itemData.attribute("label").value();
    // For these three types strExtension carries the pickup value; an "extension" attribute on
    // such an item is ignored.
    if (data.eDKType == DT_BLF || data.eDKType == DT_INTERCOM || data.eDKType == DT_MEET_ME) {
        data.strExtension = itemData.attribute("pickup_value").value();
    } else {
        data.strExtension = itemData.attribute("extension").value();
    }
    data.iSelectedIndex = data.iLineIndex;
    return true;
}

// Replaces the records and key objects of the module with those of the file. An empty path is no
// request to unload: the present keys and their file name stay.
void CDssKeyModule::LoadFromFile(const std::string& path)
{
    if (path.empty()) {
        CorrectActualPagePageCount();
        return;
    }
    // The file is read before the old keys go (nothing of it depends on
    // them): reading takes large blocks, which makes the allocator merge the
    // small ones freed before, and the new keys then find the blocks the old
    // ones leave at hand.
    pugi::xml_document doc;
    const bool loaded = DssKeyFile_Load(path, doc);
    Clear();
    // Set after Clear, which empties it, and before the check for failure, so that
    // ReloadDssKeyAttrib knows the file even if this load failed.
    m_strConfigFile = path;
    if (!loaded) {
        app_log(kLog, APP_LOG_INFO, "CDssKeyModule::LoadFromFile load [%s] failed\n", path.c_str());
        return;
    }
    pugi::xml_node root = doc.child("dsskey");
    if (!root) {
        CorrectActualPagePageCount();
        return;
    }
    const pugi::xml_node first = root.child("item");
    size_t items = 0;
    for (pugi::xml_node item = first; item; item = DssKeyFile_NextItem(item)) {
        ++items;
    }
    // The records are made in place: a record holds a list, and each copy
    // of it costs two allocations.
    m_vecKeyData.reserve(items);
    bool repaired = false;
    int n = 0;
    // The position n among the elements becomes record index, iDssKeyID and map key at once, so
    // the order in the file is the numbering of the keys.
    for (pugi::xml_node item = first; item; item = DssKeyFile_NextItem(item), ++n) {
        const DSSKEYINFO key(m_eModuleType, n, m_iEXPIndex);
        // The repair gives the type and the "itemdata" element as they are
        // read after it.
        int type = 0;
        pugi::xml_node itemData;
        if (RepairItem(key, item, type, itemData)) {
            repaired = true;
        }
        m_vecKeyData.emplace_back();
        DssKeyLogicData& data = m_vecKeyData.back();
        data.iDssKeyID = n;
        data.eDKType = type;
        data.eModuleType = m_eModuleType;
        app_log(kLog, APP_LOG_INFO, "eDKType:%d\n", data.eDKType);
        parseItemData(data, itemData);
        // Must come last in the pass, since createDsskey takes the type from the record stored at
        // this index.
        createDsskey(key);
    }
    // Saved once after the loop, however many items were repaired. A failed save is only logged;
    // the repaired records stay in use.
    if (repaired && !DssKeyFile_Save(path, doc)) {
        app_log(kLog, APP_LOG_WARNING, "CDssKeyModule::LoadFromFile save [%s] failed\n", path.c_str());
    }
    CorrectActualPagePageCount();
}

// Reads one key again after its item in the file was edited, rebuilds its object and refreshes the
// screen. It returns false if the file, the item or the new key object cannot be had; in the first
// two cases the old record and object stay.
bool CDssKeyModule::ReloadDssKeyAttrib(int keyIndex)
{
    if (m_strConfigFile.empty() || keyIndex < 0) {
        return false;
    }
    app_log(kLog, APP_LOG_INFO, "CDssKeyModule::ReloadDssKeyAttrib m_strConfigFile:%s\n", m_strConfigFile.c_str());
    pugi::xml_document doc;
    if (!DssKeyFile_Load(m_strConfigFile, doc)) {
        app_log(kLog, APP_LOG_INFO, "CDssKeyModule::ReloadDssKeyAttrib Load file failed\n");
        return false;
    }
    pugi::xml_node root = doc.child("dsskey");
    if (!root) {
        app_log(kLog, APP_LOG_INFO, "CDssKeyModule::ReloadDssKeyAttrib NODE_DSSKEY==NULL\n");
        return false;
    }
    pugi::xml_node item = root.child("item");
    for (int n = 0; item && n < keyIndex; ++n) {
        item = DssKeyFile_NextItem(item);
    }
    if (!item) {
        CorrectActualPagePageCount();
        return false;
    }
    const DSSKEYINFO key(m_eModuleType, keyIndex, m_iEXPIndex);
    // Has to run before the type is read below, so that the record gets the repaired type.
    CorrectDsskeyType(key, item);
    if (keyIndex >= GetAllDsskeyNum()) {
        // The key editor appended items up to the edited key: take in the
        // records of the items between, as loading reads them, so that the
        // edited key shows at once.
        AppendRecordsUpTo(root, keyIndex);
    }
    // Taken only after AppendRecordsUpTo: before it the index may not exist, and its push_back
    // calls may move the records, which would leave an earlier reference dangling.
    DssKeyLogicData& data = m_vecKeyData[keyIndex];
    // parseItemData does not set all fields for all types, so what is left of the old key has to
    // go first. A key changed to DT_NA would otherwise keep its old label and value.
    data.clear();
    data.iDssKeyID = keyIndex;
    data.keyInfo = key;
    data.eModuleType = m_eModuleType;
    data.eDKType = Xml_GetIntAttr(item, "type", 0);
    app_log(kLog, APP_LOG_INFO, "new type=%d\n", data.eDKType);
    parseItemData(data, item.child("itemdata"));

    CorrectActualPagePageCount();
    DestoryDSSKey(keyIndex);
    CDssKey* dsskey = createDsskey(key);
    if (dsskey == nullptr) {
        CorrectActualPagePageCount();
        return false;
    }
    // The key fills in a copy, so values meant only for the screen do not get into the stored
    // record.
    DssKeyLogicData shown = m_vecKeyData[keyIndex];
    shown.iEXPIndex = m_iEXPIndex;
    dsskey->GetDataForUI(&shown);
    // Set after GetDataForUI, so the module's own type holds whatever the key put there.
    shown.eModuleType = m_eModuleType;
    ShowDsskey(shown);
    return true;
}

// Adds the missing records up to and including keyIndex. With 10 records and keyIndex 12, it steps
// over ten items and adds records 10, 11 and 12. The caller has already found the item at
// keyIndex, so the loop does reach it.
void CDssKeyModule::AppendRecordsUpTo(pugi::xml_node root, int keyIndex)
{
    pugi::xml_node item = root.child("item");
    int n = 0;
    for (; item && n < GetAllDsskeyNum(); ++n) {
        item = DssKeyFile_NextItem(item);
    }
    for (; item && n <= keyIndex; item = DssKeyFile_NextItem(item), ++n) {
        const DSSKEYINFO key(m_eModuleType, n, m_iEXPIndex);
        CorrectDsskeyType(key, item);
        DssKeyLogicData data;
        data.iDssKeyID = n;
        data.keyInfo = key;
        data.eDKType = Xml_GetIntAttr(item, "type", 0);
        data.eModuleType = m_eModuleType;
        parseItemData(data, item.child("itemdata"));
        m_vecKeyData.push_back(data);
        // The edited key itself gets no object here; ReloadDssKeyAttrib makes it after filling its
        // record again.
        if (n < keyIndex) {
            createDsskey(key);
        }
    }
}

// Changes a key in memory only; the key file is not written. The index and module type are put
// back after the copy, so data may come from another key without upsetting the numbering.
CDssKey* CDssKeyModule::ModifyDsskey(const DSSKEYINFO& key, const DssKeyLogicData& data)
{
    const int keyIndex = key.KeyIndex();
    if (keyIndex < 0 || keyIndex >= GetAllDsskeyNum()) {
        app_log(kLog, APP_LOG_WARNING, "ModifyDsskey dsskey EXP:[%d] Key:[%d]failed!\n", key.ExpIndex(), keyIndex);
        return nullptr;
    }
    DssKeyLogicData& record = m_vecKeyData[keyIndex];
    record = data;
    record.iDssKeyID = keyIndex;
    record.eModuleType = m_eModuleType;
    // The new type can add or remove the last configured key beyond the first page, which changes
    // the keys per page.
    CorrectActualPagePageCount();
    return createDsskey(key);
}

// Makes the key object for a record that already exists and replaces a former object at that
// index. The type comes from the record, not from the argument, so the record has to be up to date
// first.
CDssKey* CDssKeyModule::createDsskey(const DSSKEYINFO& key)
{
    const int keyIndex = key.KeyIndex();
    app_log(kLog, APP_LOG_INFO, "createDsskey:currenttype:%d, module type: %d, keyindex:%d, expIndex:%d\n",
            static_cast<int>(m_eModuleType), key.ModuleType(), keyIndex, key.ExpIndex());
    // One search serves both cases: it finds the present entry or the place where the new one
    // belongs.
    std::map<int, CDssKey*>::iterator entry = m_mapDssKey.lower_bound(keyIndex);
    if (entry != m_mapDssKey.end() && entry->first == keyIndex) {
        DestoryDSSKey(entry->second);
        entry = m_mapDssKey.end();  // the entry may be gone with its key
    } else {
        // The slot holds null until the key is made and keeps it if the factory knows no such
        // type. GetDSSKey then returns that null without trying again, which is why the loops over
        // the map check for it.
        entry = m_mapDssKey.emplace_hint(entry, keyIndex, nullptr);
    }
    if (keyIndex >= GetAllDsskeyNum()) {
        return nullptr;
    }
    const int type = m_vecKeyData[keyIndex].eDKType;
    CDssKey* dsskey = DssKeyFactory_Create(type);
    if (dsskey == nullptr) {
        app_log(kLog, APP_LOG_WARNING, "[DSSKEY][***Warning:CreateDsskey()***] Invalid Dsskey Type [%d]\n", type);
        return nullptr;
    }
    if (entry != m_mapDssKey.end()) {
        entry->second = dsskey;
    } else {
        m_mapDssKey[keyIndex] = dsskey;
    }
    // The key is entered in the map before it is initialised, so a lookup of this index made
    // meanwhile finds it instead of making a second one.
    dsskey->InitDssKey(keyIndex, this);
    return dsskey;
}

// An existing entry is the answer even if it is null. Only without an entry, and with create set,
// is an object made from the record; an index without a record gives null.
CDssKey* CDssKeyModule::GetDSSKey(int keyIndex, bool create)
{
    std::map<int, CDssKey*>::iterator entry = m_mapDssKey.find(keyIndex);
    if (entry != m_mapDssKey.end()) {
        return entry->second;
    }
    if (!create || keyIndex < 0 || keyIndex >= GetAllDsskeyNum()) {
        return nullptr;
    }
    return createDsskey(DSSKEYINFO(m_eModuleType, keyIndex, m_iEXPIndex));
}

void CDssKeyModule::DestoryDSSKey(int keyIndex)
{
    std::map<int, CDssKey*>::iterator entry = m_mapDssKey.find(keyIndex);
    if (entry == m_mapDssKey.end()) {
        return;
    }
    CDssKey* dsskey = entry->second;
    // Taken out of the map before the delete, so that nothing reached from the destructor can find
    // the dying key there.
    m_mapDssKey.erase(entry);
    delete dsskey;
}

void CDssKeyModule::DestoryDSSKey(CDssKey* key)
{
    if (key == nullptr) {
        return;
    }
    // Deletes the key only if the map holds this very object under its id; an object that was
    // already replaced there, or never entered, is left alone.
    std::map<int, CDssKey*>::iterator entry = m_mapDssKey.find(key->GetDsskeyID());
    if (entry == m_mapDssKey.end() || entry->second != key) {
        return;
    }
    m_mapDssKey.erase(entry);
    delete key;
}

void CDssKeyModule::Clear()
{
    m_strConfigFile.clear();
    m_vecKeyData.clear();
    std::map<int, CDssKey*> keys;
    // The map is emptied by the swap before the first delete, and the records are gone too. A
    // destructor that calls back into the module therefore finds no key, and GetDSSKey cannot
    // create one.
    keys.swap(m_mapDssKey);
    for (std::map<int, CDssKey*>::value_type& entry : keys) {
        delete entry.second;
    }
}

bool CDssKeyModule::GetDssKeyAttrib(int keyIndex, DssKeyLogicData& data) const
{
    if (keyIndex < 0 || keyIndex >= GetAllDsskeyNum()) {
        return false;
    }
    data = m_vecKeyData[keyIndex];
    return true;
}

// Copies up to count records from first on and stops at the last one: with 10 records, first 8 and
// count 5 give records 8 and 9. If first is out of range the list keeps its content, otherwise it
// is cleared, and an empty result returns false.
bool CDssKeyModule::GetDssKeyAttrib(int first, int count, std::list<DssKeyLogicData>& list) const
{
    if (first < 0 || first >= GetAllDsskeyNum()) {
        return false;
    }
    list.clear();
    for (int i = first; i < GetAllDsskeyNum() && i - first < count; ++i) {
        list.push_back(m_vecKeyData[i]);
    }
    return !list.empty();
}

int CDssKeyModule::GetValidDssKeyNum() const
{
    int count = 0;
    for (const DssKeyLogicData& data : m_vecKeyData) {
        if (IsConfiguredType(data.eDKType)) {
            ++count;
        }
    }
    return count;
}

// Gives the index of the last key that is not DT_NA, not a count. Callers have to tell two cases
// apart: 0 without any records, -1 if there are records but all are empty.
int CDssKeyModule::GetMaxVaildDsskeyIndex() const
{
    if (m_vecKeyData.empty()) {
        return 0;
    }
    for (int i = GetAllDsskeyNum() - 1; i >= 0; --i) {
        if (m_vecKeyData[i].eDKType != DT_NA) {
            return i;
        }
    }
    return -1;
}

// ---- pages

void CDssKeyModule::SetPerPageCount(int count)
{
    // A negative count puts all present keys on one page.
    m_iPerPageCount = count < 0 ? GetAllDsskeyNum() : count;
    // Keeps the size asked for, since m_iPerPageCount may be lowered. The correction starts from
    // this value, so running it again does not take off another slot.
    m_iPageKeyNum = m_iPerPageCount;
    CorrectActualPagePageCount();
}

void CDssKeyModule::CorrectActualPagePageCount()
{
    // Only line keys give up a slot; the other modules keep the size that was set.
    if (m_eModuleType != DMT_LINEKEY_MODULE) {
        return;
    }
    const int perPage = m_iPageKeyNum;
    bool beyond = false;
    // With 10 keys per page the search starts at index 10, the first key of page two. If a
    // configured key is found there, pages hold 9 keys, otherwise 10. A size of 0 stays 0, even
    // with configured keys.
    for (int i = perPage < 0 ? 0 : perPage; i < GetAllDsskeyNum(); ++i) {
        if (IsConfiguredType(m_vecKeyData[i].eDKType)) {
            beyond = true;
            break;
        }
    }
    // A key configured beyond the first page costs one slot of every page.
    m_iPerPageCount = beyond && perPage > 0 ? perPage - 1 : perPage;
}

// Loading, reloading and modifying all set iDssKeyID to the record's index, so for an existing key
// the result equals keyId.
int CDssKeyModule::FindRecordById(int keyId) const
{
    for (int i = 0; i < GetAllDsskeyNum(); ++i) {
        if (m_vecKeyData[i].iDssKeyID == keyId) {
            return i;
        }
    }
    return -1;
}

// Pages count from 1: with 9 keys per page, index 8 is on page 1 and index 9 on page 2. The lock
// type is handed out even if no page size is set and the page comes back as -1.
int CDssKeyModule::QueryDsskeyLocalPage(int keyId, int* lockType) const
{
    if (keyId < 0) {
        return -1;
    }
    const int i = FindRecordById(keyId);
    if (i < 0) {
        return -1;
    }
    if (lockType != nullptr) {
        *lockType = m_vecKeyData[i].eLockType;
    }
    return m_iPerPageCount >= 1 ? i / m_iPerPageCount + 1 : -1;
}

int CDssKeyModule::QueryLockDssKey(int keyId, int* lockType) const
{
    const int i = FindRecordById(keyId);
    if (i < 0) {
        return -1;
    }
    if (lockType != nullptr) {
        *lockType = m_vecKeyData[i].eLockType;
    }
    // The result is not a page but the index of a locked key in the same slot of some page,
    // possibly the key itself.
    return queryDssKeyLockTypeByIndex(DSSKEY_LOCK_LOCKED, i);
}

// Looks for a lock type in one slot across the pages: its own page first, then back to the first
// page, then forward. With 9 keys per page, index 20 is followed by 11 and 2, then 29, 38 and so
// on.
int CDssKeyModule::queryDssKeyLockTypeByIndex(int lockType, int index) const
{
    const int perPage = m_iPerPageCount;
    const int count = GetAllDsskeyNum();
    // A page size of 0 has to be turned away here, as the loops below would then never advance.
    if (perPage <= 0 || index < 0 || index >= count) {
        return -1;
    }
    for (int i = index; i >= 0; i -= perPage) {
        if (m_vecKeyData[i].eLockType == lockType) {
            return i;
        }
    }
    for (int i = index + perPage; i < count; i += perPage) {
        if (m_vecKeyData[i].eLockType == lockType) {
            return i;
        }
    }
    return -1;
}

// Gives the page of a floating key and -1 for a key with another lock type, leaving lockType
// untouched in that case.
int CDssKeyModule::QueryIsFloatDssKey(int keyIndex, int* lockType) const
{
    if (keyIndex < 0 || keyIndex >= GetAllDsskeyNum() || m_vecKeyData[keyIndex].eLockType != DSSKEY_LOCK_FLOAT) {
        return -1;
    }
    if (lockType != nullptr) {
        *lockType = DSSKEY_LOCK_FLOAT;
    }
    return QueryDsskeyLocalPage(keyIndex, nullptr);
}

// ---- presses, lights, line keys

int CDssKeyModule::OnKeyPress(int keyIndex)
{
    CDssKey* dsskey = GetDSSKey(keyIndex, true);
    if (dsskey == nullptr) {
        return 0;
    }
    app_log(kLog, APP_LOG_INFO, "[Dsskey]CDssKeyModule::OnKeyPress Type[%d] ID[%d]\n", dsskey->GetDsskeyType(),
            keyIndex);
    // The result 0 stands both for a missing key and for a key whose own OnKeyPress returned
    // false.
    return dsskey->OnKeyPress() ? 1 : 0;
}

void CDssKeyModule::UpdateFWDLight()
{
    const bool multi = fwd_IsMultiFWDOn();
    std::string target;
    bool hasTarget = false;
    bool phoneForward = false;
    // With multiple forwards on, a key lights only if its value is the "always" target of the
    // default account: for target 200, a key with 200 turns green and one with 300 goes dark.
    // Otherwise all forward keys follow the phone's own forward state, and stay dark if
    // DssKeyFWDEnable is 1.
    if (multi) {
        hasTarget = fwd_GetCallForwardTarget(acc_GetDefaultAccountID(), FWD_TYPE_ALWAYS, target);
    } else if (configParser_GetConfigInt("DssKeyFWDEnable") != 1) {
        phoneForward = fwd_IsForwardOn(-1, 0);
    }
    for (std::map<int, CDssKey*>::value_type& entry : m_mapDssKey) {
        CDssKey* dsskey = entry.second;
        if (dsskey == nullptr || dsskey->GetDsskeyType() != DT_FWD) {
            continue;
        }
        const bool lit = multi ? (hasTarget && dsskey->GetValue() == target) : phoneForward;
        dsskey->LightCtrl(lit ? DSSKEY_LIGHT_GREEN : DSSKEY_LIGHT_OFF, false);
    }
}

void CDssKeyModule::UpdateDNDLight()
{
    const bool on = dnd_IsDNDOn(-1);
    for (std::map<int, CDssKey*>::value_type& entry : m_mapDssKey) {
        CDssKey* dsskey = entry.second;
        if (dsskey != nullptr && dsskey->GetDsskeyType() == DT_DND) {
            dsskey->LightCtrl(on ? DSSKEY_LIGHT_GREEN : DSSKEY_LIGHT_OFF, false);
        }
    }
}

// Refreshes the line keys of one account, or of all accounts for -1. The cast gives null for empty
// slots and other key types, so no separate check is needed.
void CDssKeyModule::UpdateLinekeyLable(int accountId)
{
    for (std::map<int, CDssKey*>::value_type& entry : m_mapDssKey) {
        CDssKeyLine* line = dynamic_cast<CDssKeyLine*>(entry.second);
        if (line == nullptr || (accountId != -1 && line->GetRealBindAccount() != accountId)) {
            continue;
        }
        CAccount* account = CAccountManager::GetInstance()->GetAccountByAccountId(line->GetRealBindAccount());
        if (account != nullptr) {
            line->UpdateLineStatus(account->GetAccountState());
        }
    }
}

void CDssKeyModule::UpdateLinekey(int accountId)
{
    for (std::map<int, CDssKey*>::value_type& entry : m_mapDssKey) {
        CDssKeyLine* line = dynamic_cast<CDssKeyLine*>(entry.second);
        // Here -1 does not stand for all accounts, unlike in UpdateLinekeyLable; the number has to
        // match exactly.
        if (line != nullptr && line->GetRealBindAccount() == accountId) {
            line->UpdateLineInfo();
        }
    }
}

bool CDssKeyModule::OnLineStateChange(QEL_MsgQueueHelper::msgObject& msg)
{
    const int accountId = static_cast<int>(msg.wParam);
    for (std::map<int, CDssKey*>::value_type& entry : m_mapDssKey) {
        CDssKeyLine* line = dynamic_cast<CDssKeyLine*>(entry.second);
        if (line == nullptr) {
            continue;
        }
        const int bound = line->GetRealBindAccount();
        // A key without an account is refreshed whichever account the message is about; a bound
        // key reacts only to its own.
        if (bound < 0) {
            line->UpdateLineInfo();
        } else if (bound == accountId) {
            CAccount* account = CAccountManager::GetInstance()->GetAccountByAccountId(bound);
            if (account != nullptr) {
                line->UpdateLineStatus(account->GetAccountState());
            }
        }
    }
    return true;
}

void CDssKeyModule::ResetBLFListDsskeyByLineId(int accountId)
{
    for (std::map<int, CDssKey*>::value_type& entry : m_mapDssKey) {
        CDssKeyBLFList* blfList = dynamic_cast<CDssKeyBLFList*>(entry.second);
        // Compares the account the key really uses, so lists of other lines keep their states.
        if (blfList != nullptr && blfList->GetRealAccount() == accountId) {
            blfList->ResetDsskeyInfo();
        }
    }
}

void CDssKeyModule::TurnLightOff(int type)
{
    // Goes through the records, not the map, so keys that have no object yet are created and
    // switched off too. The type -1 covers all keys.
    for (int i = 0; i < GetAllDsskeyNum(); ++i) {
        CDssKey* dsskey = GetDSSKey(i, true);
        if (dsskey != nullptr && (type == -1 || type == dsskey->GetDsskeyType())) {
            dsskey->LightCtrl(DSSKEY_LIGHT_OFF, false);
        }
    }
}

// ---- timers and screens

bool CDssKeyModule::OnTimer(QEL_WPARAM timerId)
{
    // The address of m_LPKeyInfo is the id of the timer that opens the key's settings page. It is
    // stopped at once, so it fires a single time per start.
    if (timerId == reinterpret_cast<QEL_WPARAM>(&m_LPKeyInfo)) {
        timerKillThreadTimer(timerId);
        m_bEXPLPTimer = false;
        // The page opens only for a remembered key and while no call session exists; the
        // remembered key is dropped below in either case.
        if (m_LPKeyInfo.valid() && !talkLogic_SessionExist(false)) {
            dsskeyUI_EnterDssKeyConfigPage(m_LPKeyInfo.ModuleType(), m_LPKeyInfo.KeyIndex(), m_LPKeyInfo.ExpIndex());
        }
        m_LPKeyInfo = DSSKEYINFO();
        return true;
    }
    for (std::map<int, CDssKey*>::value_type& entry : m_mapDssKey) {
        // The first key that claims the timer ends the search, so the map is not walked further
        // after that key has acted.
        if (entry.second != nullptr && entry.second->OnTimer(timerId)) {
            return true;
        }
    }
    return false;
}

void CDssKeyModule::ShowDsskey(DssKeyLogicData& data)
{
    dsskeyUI_RefreshDsskey(data);
}

// The key is unbound in the sense of having no session; it must still belong to the account. The
// map is sorted by index, so the lowest free key wins, and null means that none is free.
CDssKeyLine* CDssKeyModule::GetUnboundLineDsskey(CAccount* account)
{
    if (account == nullptr) {
        return nullptr;
    }
    for (std::map<int, CDssKey*>::value_type& entry : m_mapDssKey) {
        CDssKeyLine* line = dynamic_cast<CDssKeyLine*>(entry.second);
        if (line != nullptr && line->GetRealBindAccount() == account->GetAccountId() &&
            CDsskeyBindManager::GetInstance().GetSessionByDsskey(line) == nullptr) {
            return line;
        }
    }
    return nullptr;
}
