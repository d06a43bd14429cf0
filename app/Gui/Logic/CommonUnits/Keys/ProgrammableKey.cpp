// Programmable keys: the key file, labels and the key functions.
#include "CommonUnits/Keys/ProgrammableKey.h"

#include <pugixml.hpp>

#include "Account/acc_api.h"
#include "Directory/directory_api.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "IdleScreen/idlescreen_api.h"
#include "Setting/setting_api.h"
#include "Talk/talk_api.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "config/configParser.h"
#include "hotDesking/hotdesking_api.h"
#include "qel/paths.h"
#include "qel/trace.h"
#include "ui/framework.h"

namespace {

const int kLog = 22;
const char* const kKeyFile = "/config/data/programkey.xml";
// CDATA, character references, end-of-line normalisation, attribute
// white-space conversion and normalisation.
const unsigned int kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                   pugi::parse_wconv_attribute | pugi::parse_wnorm_attribute;

// Key codes of slots 0 to 13 (slot 14 has none).
const int kSlotKeyCodes[] = {
    0x01000030, 0x01000031, 0x01000032, 0x01000033,  // soft keys 1 to 4
    0x01000013, 0x01000015, 0x01000012, 0x01000014,  // up, down, left, right
    0x01000004, 0x0100003c,                          // OK, cancel
    0x01000044, 0x01000043, 0x01000036, 0x01000037,  // conference, hold, mute, transfer
};

// Null and an empty string differ here: GetSoftkeyInfo fails for a null label, as with
// DT_INTERCOM, but succeeds with an empty one, as with DT_NA.
struct TypeText {
    int type;
    const char* action;        // null: no action name
    const char* defaultLabel;  // null: no default label
};

const TypeText kTypeTexts[] = {
    {DT_NA, nullptr, ""},
    {DT_FWD, "FWD", "FWD"},
    {DT_DND, "DND", "DND"},
    {DT_REDIAL, "Redial", "Redial"},
    {DT_CALLRETURN, "CallReturn_Idle", "CallReturn_Idle"},
    {DT_SMS, "SMS", "SMS"},
    {DT_PICKUP, "Pickup_Idle", "Pickup_Idle"},
    {DT_SPEEDDIAL, "SpeedDial_Idle", "SpeedDial_Idle"},
    {DT_INTERCOM, nullptr, nullptr},
    {DT_XMLGROUP, "XML_Idle", "XML_Idle"},
    {DT_GROUPPICKUP, "GPickup", "GPickup"},
    {DT_XMLBROWSER, "Xml Browser", "Xml Browser"},
    {DT_HISTORY, "History", "History_Idle"},
    {DT_DIRECTORY, "Directory", "Directory_Idle"},
    {DT_MENU, "Menu", "Menu"},
    {DT_SWITCHACCOUNT, "SwitchAccount_Idle", "SwitchAccount_Idle"},
    {DT_NEWSMS, "NewSMS_Idle", "NewSMS_Idle"},
    {DT_STATUS, "Status", "Status"},
    {DT_HOTDESKING, "Hot Desking", "Hot Desking"},
    {DT_LDAP, "LDAP", "LDAP"},
    {DT_PREFIX, "Prefix_Idle", "Prefix_Idle"},
    {DT_LOCALDIR_MENU, "LocalMenu_Idle", "LocalMenu_Idle"},
    {DT_BSFTDIR_MENU, "BroadsoftMenu_Idle", "BroadsoftMenu_Idle"},
    {DT_LOCALGROUP, "Local_Idle", "Local_Idle"},
    {DT_BSFTGROUP, "Broadsoft_Idle", "Broadsoft_Idle"},
    {DT_XMLPHONEBOOK_MENU, "XMLMenu_Idle", "XMLMenu_Idle"},
    {DT_KEYPADLOCK, "KeypadLock_Idle", "KeypadLock_Idle"},
    {DT_SWITCHACCOUNT_UP, "SwitchAccountUp_Idle", "SwitchAccountUp_Idle"},
    {DT_SWITCHACCOUNT_DOWN, "SwitchAccountDown_Idle", "SwitchAccountDown_Idle"},
    {DT_NETWORK_CALLLOG, "NetworkCallLog_Idle", "NetworkCallLog_Idle"},
    {DT_NETWORK_CALLLOG_GROUP, "NetworkCalllogGroup_Idle", "NetworkCalllogGroup_Idle"},
    {DT_MEET_ME, "Meet-me", "Meet-me"},
    {DT_RETRIEVE_PARK, "RetrievePark", "RetrievePark"},
    {DT_DIRECTORIES, "Favorite", "Directories"},
};

// Linear search; the result points into the constant table and needs no freeing. Types without a
// row, such as DT_BLF, give null, which callers take as no action name and no default label.
const TypeText* typeText(int type)
{
    for (const TypeText& t : kTypeTexts) {
        if (t.type == type) {
            return &t;
        }
    }
    return nullptr;
}

// Pages of the menu controller the keys open.
enum {
    // These numbers are passed straight to EnterPageByType, so they must agree with the menu
    // controller's own page numbers.
    PAGE_LOCAL_DIRECTORY = 100,
    PAGE_XML_PHONEBOOK = 101,
    PAGE_SERVER_DIRECTORY = 102,
    PAGE_LDAP = 103,
    PAGE_HISTORY = 106,
    PAGE_NETWORK_CALLLOG = 107,
    PAGE_TEXT_MESSAGES = 111,
    PAGE_NEW_TEXT_MESSAGE = 113,
    PAGE_UNREAD_TEXT_MESSAGES = 114,
    PAGE_LOCAL_HISTORY = 116,
    PAGE_DIRECTORIES = 121,
};
const int kRedialHistoryIndex = 2;
const char* const kOpenDirectoryAction = "OpenDynamic(directory)";

NS_MENU::CMenuController* menu()
{
    return NS_MENU::CMenuController::GetInstance();
}

// A directory-like page: opened, or the dynamic directory as a fallback.
bool enterDirectoryPage(int page, int index)
{
    // The result tells whether the requested page itself opened: it is false after the fallback
    // too, and PerformKey passes that on as its own result.
    if (menu()->EnterPageByType(page, index, true)) {
        return true;
    }
    menu()->DoAction(kOpenDirectoryAction);
    return false;
}

bool callOut(const std::string& number, const std::string& name, int line, CallOut_Param* param)
{
    return talkLogic_CallOut(number, name, line, param);
}

// Null before the first GetInstance and again after ReleaseInstance; GetProgramableKeyInfo tests
// it and never creates the manager.
NS_CU::CProgrammableKeyManager* g_pManager = nullptr;

}  // namespace

bool CommonUnits_GetProgramablekeyInfo(int keyCode, std::string& label, std::string& action, bool& isDefaultLabel)
{
    return NS_CU::CProgrammableKeyManager::GetInstance()->GetSoftkeyInfo(keyCode, label, action, isDefaultLabel);
}

bool CommonUnits_OnProgramablekeyProcess(int keyCode)
{
    return NS_CU::CProgrammableKeyManager::GetInstance()->ProcessProgramableKey(keyCode);
}

namespace NS_CU {

// -1 marks type and line as unset; it differs from the 0 that LoadProgramablekeysInfo stores for
// an attribute that is not a number.
void ProgrammableKey::Reset()
{
    m_nDssKeyType = -1;
    m_nLineId = -1;
    m_strLabel.clear();
    m_strValue.clear();
    m_strAction.clear();
    m_strExtension.clear();
}

CProgrammableKeyManager* CProgrammableKeyManager::GetInstance()
{
    if (g_pManager == nullptr) {
        // The pointer is set before MyInit, so code reached while the keys load finds this manager
        // instead of creating a second one.
        g_pManager = new CProgrammableKeyManager();
        g_pManager->MyInit();
    }
    return g_pManager;
}

// Every ProgrammableKey pointer handed out earlier becomes invalid here. The next GetInstance
// builds a new manager and reads the key file again.
void CProgrammableKeyManager::ReleaseInstance()
{
    if (g_pManager != nullptr) {
        g_pManager->MyFinal();
        delete g_pManager;
        g_pManager = nullptr;
    }
}

// All slots are filled up front; the loader and the key functions dereference m_pKeys without null
// tests and depend on this.
CProgrammableKeyManager::CProgrammableKeyManager()
{
    for (ProgrammableKey*& key : m_pKeys) {
        key = new ProgrammableKey();
    }
}

CProgrammableKeyManager::~CProgrammableKeyManager()
{
    for (ProgrammableKey*& key : m_pKeys) {
        delete key;
        key = nullptr;
    }
}

void CProgrammableKeyManager::MyInit()
{
    if (!m_bLoaded) {
        // Set before loading and whatever the outcome, so a missing or broken key file is not
        // tried again by a later MyInit.
        m_bLoaded = true;
        LoadProgramablekeysInfo();
    }
}

int CProgrammableKeyManager::GetSlotByKeyCode(int keyCode)
{
    const int count = static_cast<int>(sizeof(kSlotKeyCodes) / sizeof(kSlotKeyCodes[0]));
    // The position in the table is the slot: 0x01000030 is slot 0 and 0x01000036 slot 12.
    // Reordering the table would attach keys to other items of the key file.
    for (int slot = 0; slot < count; ++slot) {
        if (kSlotKeyCodes[slot] == keyCode) {
            return slot;
        }
    }
    return -1;
}

ProgrammableKey* CProgrammableKeyManager::GetSlot(int slot)
{
    return slot >= 0 && slot < KEY_COUNT ? m_pKeys[slot] : nullptr;
}

ProgrammableKey* CProgrammableKeyManager::GetProgramableKeyInfo(int keyCode)
{
    // Does not create the manager: before the first GetInstance the answer is null. An unknown key
    // code becomes slot -1, which GetSlot turns into null as well.
    if (g_pManager == nullptr) {
        return nullptr;
    }
    return g_pManager->GetSlot(GetSlotByKeyCode(keyCode));
}

bool CProgrammableKeyManager::GetTypeAction(DssKey_Type type, std::string& action)
{
    const TypeText* t = typeText(type);
    if (t == nullptr || t->action == nullptr) {
        return false;
    }
    action = t->action;
    return true;
}

bool CProgrammableKeyManager::LoadProgramablekeysInfo()
{
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(platform::devicePath(kKeyFile).c_str(), kParseOptions);
    if (!parsed) {
        app_log(kLog, APP_LOG_WARNING, "programmable keys: cannot read %s (%s)\n", kKeyFile, parsed.description());
        return false;
    }
    pugi::xml_node root = doc.child("programkey");
    if (!root) {
        app_log(kLog, APP_LOG_WARNING, "programmable keys: %s has no programkey element\n", kKeyFile);
        return false;
    }
    // The order of the item elements alone fixes the slot; the third item belongs to slot 2. Items
    // beyond KEY_COUNT are ignored.
    int slot = 0;
    for (pugi::xml_node item = root.child("item"); item && slot < KEY_COUNT;
         item = item.next_sibling("item"), ++slot) {
        ProgrammableKey& key = *m_pKeys[slot];
        // Read before itemdata, because the type decides below which attributes are used. A
        // missing type leaves the field unchanged, while text that is not a number gives 0.
        if (pugi::xml_attribute type = item.attribute("type")) {
            key.m_nDssKeyType = type.as_int(0);
        }
        pugi::xml_node data = item.child("itemdata");
        // The item still uses up its slot, since the loop header advances slot, but the key gets
        // no action name.
        if (!data) {
            continue;
        }
        const int type = key.m_nDssKeyType;
        if (slot < SOFTKEY_COUNT) {
            if (pugi::xml_attribute a = data.attribute("label")) {
                key.m_strLabel = a.value();
            }
        }
        // m_nLineId has three meanings depending on the type: the account line, the kind of
        // history, or a phone book index. A history item with history_type 1 stores 1, which
        // PerformKey tests later.
        const char* lineName = "line";
        if (type == DT_HISTORY) {
            lineName = "history_type";
        } else if (type == DT_XMLGROUP || type == DT_LOCALGROUP || type == DT_BSFTGROUP ||
                   type == DT_XMLPHONEBOOK_MENU || type == DT_NETWORK_CALLLOG_GROUP) {
            lineName = "xml_phonebook";
        }
        if (pugi::xml_attribute a = data.attribute(lineName)) {
            key.m_nLineId = a.as_int(0);
        }
        if (pugi::xml_attribute a = data.attribute("value")) {
            key.m_strValue = a.value();
        }
        // For DT_MEET_ME the pickup_value read here ends up as the automatic DTMF of the call in
        // PerformKey.
        const char* extensionName =
            (type == DT_INTERCOM || type == DT_BLF || type == DT_MEET_ME) ? "pickup_value" : "extension";
        if (pugi::xml_attribute a = data.attribute(extensionName)) {
            key.m_strExtension = a.value();
        }
        GetTypeAction(static_cast<DssKey_Type>(type), key.m_strAction);
    }
    return true;
}

bool CProgrammableKeyManager::GetSoftkeyInfo(int keyCode, std::string& label, std::string& action,
                                             bool& isDefaultLabel)
{
    const int slot = GetSlotByKeyCode(keyCode);
    if (slot < 0) {
        return false;
    }
    const ProgrammableKey& key = *m_pKeys[slot];
    // Set before the label is settled, so the caller gets the action even when the function then
    // returns false.
    action = key.m_strAction;
    isDefaultLabel = false;
    if (slot < SOFTKEY_COUNT) {
        // A configured label wins only on soft keys and only when the key has a function; a DT_NA
        // soft key with the label Test still gets the empty default.
        if (!key.m_strLabel.empty() && key.m_nDssKeyType != DT_NA) {
            label = key.m_strLabel;
            return true;
        }
        // Tells of a soft key falling back to the table. Other slots also get the table's label,
        // yet the flag stays false for them.
        isDefaultLabel = true;
    }
    const TypeText* t = typeText(key.m_nDssKeyType);
    if (t == nullptr || t->defaultLabel == nullptr) {
        return false;
    }
    label = t->defaultLabel;
    return true;
}

bool CProgrammableKeyManager::ProcessProgramableKey(int keyCode)
{
    const int slot = GetSlotByKeyCode(keyCode);
    if (slot < 0) {
        return false;
    }
    const ProgrammableKey& key = *m_pKeys[slot];
    app_log(kLog, APP_LOG_INFO, "pKeyInfo->m_nDssKeyType=[%d] label=[%s] LineId[%d]\n", key.m_nDssKeyType,
            key.m_strLabel.c_str(), key.m_nLineId);
    return PerformKey(key);
}

// True means the key was taken, not that its action worked: a speed dial key without a number does
// nothing and still returns true. Cases that return the result of a page or a call can give false
// even though the key has a function.
bool CProgrammableKeyManager::PerformKey(const ProgrammableKey& key)
{
    const int line = key.m_nLineId;
    const std::string& value = key.m_strValue;
    switch (key.m_nDssKeyType) {
    case DT_FWD:
        fwd_OnProgrammableKeyPress();
        dsskey_UpdateFWDLight();
        return true;
    case DT_DND:
        dnd_OnProgrammableKeyPress();
        return true;
    case DT_REDIAL:
        menu()->EnterPageByType(PAGE_HISTORY, kRedialHistoryIndex, true);
        return true;
    case DT_CALLRETURN:
        talkLogic_CallReturn();
        return true;
    case DT_SMS:
        if (Setting_GetTotalUnReadMessage() > 0) {
            return menu()->EnterPageByType(PAGE_UNREAD_TEXT_MESSAGES, 0, true);
        }
        return menu()->EnterPageByType(PAGE_TEXT_MESSAGES, 0, false);
    case DT_PICKUP:
        // Without a number the dial screen opens for the user to enter it. Otherwise the line's
        // pickup code is put in front: code *97 and value 1002 dial *971002.
        if (value.empty()) {
            talkLogic_EnterDialUI("", line, TALK_CALLOUT_PICKUP);
        } else {
            CallOut_Param param;
            param.m_eCallOutType = TALK_CALLOUT_PICKUP;
            callOut(acc_GetPickupCodeByType(line, 1) + value, "", line, &param);
        }
        return true;
    case DT_SPEEDDIAL:
        if (!value.empty()) {
            callOut(value, Directory_GetContactNameByNumber(value.c_str()), line, nullptr);
        }
        return true;
    case DT_INTERCOM:
        if (!value.empty()) {
            CallOut_Param param;
            param.m_bIntercom = true;
            callOut(value, Directory_GetContactNameByNumber(value.c_str()), line, &param);
        }
        return true;
    case DT_XMLGROUP:
        // Here line is the phone book index from the xml_phonebook attribute, not an account.
        return enterDirectoryPage(PAGE_XML_PHONEBOOK, line);
    case DT_GROUPPICKUP: {
        CallOut_Param param;
        param.m_eCallOutType = TALK_CALLOUT_PICKUP;
        // Here the value replaces the pickup code instead of following it; the line's code of type
        // 0 is used only when no value is set.
        callOut(value.empty() ? acc_GetPickupCodeByType(line, 0) : value, "", line, &param);
        return true;
    }
    case DT_XMLBROWSER:
        if (!value.empty()) {
            xmlbrowser_Enter(value.c_str(), true);
        }
        return true;
    case DT_HISTORY:
        // Here line holds history_type. The network log needs the value 1 and either
        // BWCallLogandDir at 1 or both other settings at 1; with BSFTActive at 1 and
        // NetworkCalllogSwitch at 0 the local history opens, unless BWCallLogandDir is 1.
        if (line == 1 && (configParser_GetConfigInt("BWCallLogandDir") == 1 ||
                          (configParser_GetConfigInt("BSFTActive") == 1 &&
                           configParser_GetConfigInt("NetworkCalllogSwitch") == 1))) {
            menu()->EnterPageByType(PAGE_NETWORK_CALLLOG, 0, true);
        } else {
            menu()->EnterPageByType(PAGE_HISTORY, menu()->GetIndexByPageEnum(PAGE_LOCAL_HISTORY), true);
        }
        return true;
    case DT_DIRECTORY:
    case DT_LOCALDIR_MENU:
        return enterDirectoryPage(PAGE_LOCAL_DIRECTORY, 0);
    case DT_MENU:
        NS_IDLESCREEN::CIdleScreenController::GetInstance()->EnterMainMenu();
        return true;
    case DT_SWITCHACCOUNT:
    case DT_SWITCHACCOUNT_DOWN:
        NS_IDLESCREEN::CIdleScreenController::GetInstance()->SwitchDefaultAccount(true);
        return true;
    case DT_SWITCHACCOUNT_UP:
        NS_IDLESCREEN::CIdleScreenController::GetInstance()->SwitchDefaultAccount(false);
        return true;
    case DT_NEWSMS:
        return menu()->EnterPageByType(PAGE_NEW_TEXT_MESSAGE, 0, true);
    case DT_STATUS:
        SettingUI_OpenStatus();
        return true;
    case DT_HOTDESKING:
        // Not started while a talk session exists, but the key press still counts as handled.
        if (!talkLogic_SessionExist(false)) {
            hotDesking_Enter(nullptr, -1);
        }
        return true;
    case DT_LDAP:
        if (!Directory_IsLdapContactConfigured()) {
            return false;
        }
        menu()->EnterPageByType(PAGE_LDAP, 0, true);
        return true;
    case DT_PREFIX:
        if (value.empty()) {
            app_log(kLog, APP_LOG_INFO, "[ProgrammableKey] Error: Empty prefix value !\n");
        } else {
            // -1 is passed instead of the key's own line, so m_nLineId has no effect on a prefix
            // key.
            talkLogic_EnterDialUI(value, -1, TALK_CALLOUT_NORMAL);
        }
        return true;
    case DT_BSFTDIR_MENU:
    case DT_BSFTGROUP:
        return enterDirectoryPage(PAGE_SERVER_DIRECTORY, line);
    case DT_LOCALGROUP:
        return enterDirectoryPage(PAGE_LOCAL_DIRECTORY, line);
    case DT_XMLPHONEBOOK_MENU:
        return enterDirectoryPage(PAGE_XML_PHONEBOOK, 0);
    case DT_KEYPADLOCK:
        if (keyGuard_IsEnable() && !keyGuard_IsLock()) {
            keyGuard_Lock(true);
        }
        return true;
    case DT_NETWORK_CALLLOG:
        return menu()->EnterPageByType(PAGE_NETWORK_CALLLOG, 0, true);
    case DT_NETWORK_CALLLOG_GROUP:
        return menu()->EnterPageByType(PAGE_NETWORK_CALLLOG, line, true);
    case DT_MEET_ME:
        // Without a value or with BSFTActive at 0 the key is swallowed: nothing is dialled and the
        // result is true.
        if (!value.empty() && configParser_GetConfigInt("BSFTActive") != 0) {
            CallOut_Param param;
            param.m_strAutoDTMF = key.m_strExtension;
            return callOut(value, "", line, &param);
        }
        return true;
    case DT_DIRECTORIES:
        menu()->EnterPageByType(PAGE_DIRECTORIES, 0, true);
        return true;
    case DT_NA:
    case DT_RETRIEVE_PARK:
    default:
        // Types without a case of their own, such as DT_BLF, end here too and count as not
        // handled.
        return false;
    }
}

}  // namespace NS_CU
