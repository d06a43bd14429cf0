// The key base class: address, record, lamp and screen refresh of a key.
#include "DssKey/DssKey.h"

#include "Account/AccountManager.h"
#include "DssKey/DssKeyModule.h"
#include "DssKey/Keys/DssKeyLine.h"
#include "config/configParser.h"
#include "qel/trace.h"
#include "ui/dsskeyui.h"

namespace {

const int kLog = 27;

struct LampCode {
    DSS_KEY_COLOR_TYPE color;
    DSS_KEY_FLUSH_TYPE flush;
};

// Light codes 1 to 15.
const LampCode kLampCodes[] = {
    {DSS_KEY_COLOR_GREEN, DSS_KEY_REFRESH_STEADY},   // 1
    {DSS_KEY_COLOR_RED, DSS_KEY_REFRESH_STEADY},     // 2
    {DSS_KEY_COLOR_ORANGE, DSS_KEY_REFRESH_STEADY},  // 3
    {DSS_KEY_COLOR_RED, DSS_KEY_REFRESH_KIND4},      // 4
    {DSS_KEY_COLOR_RED, DSS_KEY_REFRESH_FAST},       // 5
    {DSS_KEY_COLOR_RED, DSS_KEY_REFRESH_KIND2},      // 6
    {DSS_KEY_COLOR_RED, DSS_KEY_REFRESH_SLOW},       // 7
    {DSS_KEY_COLOR_GREEN, DSS_KEY_REFRESH_KIND4},    // 8
    {DSS_KEY_COLOR_GREEN, DSS_KEY_REFRESH_FAST},     // 9
    {DSS_KEY_COLOR_GREEN, DSS_KEY_REFRESH_KIND2},    // 10
    {DSS_KEY_COLOR_GREEN, DSS_KEY_REFRESH_SLOW},     // 11
    {DSS_KEY_COLOR_ORANGE, DSS_KEY_REFRESH_KIND4},   // 12
    {DSS_KEY_COLOR_ORANGE, DSS_KEY_REFRESH_FAST},    // 13
    {DSS_KEY_COLOR_ORANGE, DSS_KEY_REFRESH_KIND2},   // 14
    {DSS_KEY_COLOR_ORANGE, DSS_KEY_REFRESH_SLOW},    // 15
};

}  // namespace

CDssKey::CDssKey() : m_eDKType(DT_NONE), m_pModule(nullptr), m_bXmlBrowserCtrlLight(false) {}

CDssKey::~CDssKey()
{
    // Calls the base version by name because the derived part of the key is already gone here. The
    // lamp address is read through m_pModule, so a bound module must outlive its keys.
    BaseLightCtrl(DSSKEY_LIGHT_OFF);
}

void CDssKey::UpdateRemoteStatus(char) {}

bool CDssKey::OnTimer(QEL_WPARAM)
{
    return false;
}

void CDssKey::LightCtrl(int lightCode, bool)
{
    BaseLightCtrl(lightCode);
}

void CDssKey::BaseLightCtrl(int lightCode)
{
    const int key = GetDsskeyID();
    const int exp = GetEXPModuleIndex();
    // Putting the lamp out first covers code 0 and any code outside 1 to 15, which need no branch
    // of their own and simply stay dark.
    dsskeyUI_TurnOffLight(key, exp);
    if (lightCode >= DSSKEY_LIGHT_GREEN && lightCode <= DSSKEY_LIGHT_ORANGE_SLOW) {
        // Code 1 is row 0 of the table, so code 5 reads kLampCodes[4], red and fast. Rows must
        // stay in the order of DSSKEY_LIGHT_CODE.
        const LampCode& lamp = kLampCodes[lightCode - 1];
        dsskeyUI_TurnOnLight(key, lamp.color, lamp.flush, 0, exp);
    }
}

void CDssKey::InitDssKeyImpl(const DssKeyLogicData& data)
{
    m_strLabel = data.strLabel;
    m_strValue = data.strValue;
}

void CDssKey::InitDssKey(int keyIndex, CDssKeyModule* module)
{
    if (module == nullptr) {
        qelWarningMessage(0, __FILE__, __LINE__, "CDssKey::InitDssKey without a module");
        return;
    }
    // The address and, below, the module pointer have to be set before the final LightCtrl, which
    // finds its lamp through them. With a null module the key keeps its earlier binding, since the
    // return comes first.
    m_keyInfo = DSSKEYINFO(module->GetModuleType(), keyIndex, module->GetEXPModuleIndex());
    app_log(kLog, APP_LOG_INFO, "Dsskeybindmodule: dsskey:%p module:%p\n", static_cast<void*>(this),
            static_cast<void*>(module));
    m_pModule = module;
    // The key takes what it needs from the stored record itself (a copy of a
    // record costs two allocations for its list); a key index without a
    // record gives a cleared one.
    if (const DssKeyLogicData* stored = module->GetDssKeyRecord(keyIndex)) {
        InitDssKeyImpl(*stored);
    } else {
        InitDssKeyImpl(DssKeyLogicData());
    }
    // A virtual call, so a key class that overrides LightCtrl already sees its label and value
    // loaded when it runs.
    LightCtrl(DSSKEY_LIGHT_OFF, false);
}

void CDssKey::UpdateStatus(int status)
{
    // The record is built in layers, the later ones winning: the module's stored attributes, then
    // what the key's own GetDataForUI writes, and last the status and address. A key class
    // therefore cannot change the last two through GetDataForUI.
    DssKeyLogicData data;
    if (m_pModule != nullptr) {
        m_pModule->GetDssKeyAttrib(GetDsskeyID(), data);
    }
    GetDataForUI(&data);
    data.eStatus = status;
    data.keyInfo = m_keyInfo;
    dsskeyUI_RefreshDsskey(data);
}

bool CDssKey::IsStatusCtrlByRemote()
{
    // For a line key the bound account decides, and only BLA type 1 counts as remote. Without an
    // account the switch below is reached, where DT_LINE falls to the default and gives false.
    if (m_eDKType == DT_LINE) {
        CDssKeyLine* line = dynamic_cast<CDssKeyLine*>(this);
        CAccount* account =
            line != nullptr ? CAccountManager::GetInstance()->GetAccountByAccountId(line->GetRealBindAccount()) : nullptr;
        if (account != nullptr) {
            return account->GetBLAType() == 1;
        }
    }
    switch (m_eDKType) {
    case DT_BLFLIST:
    case DT_BLF:
    case DT_SHARELINE:
    case DT_CALLPARK:
        return true;
    case DT_INTERCOM:
        // Read from the configuration on each call, so a changed setting counts from the next
        // query without rebuilding the key.
        return configParser_GetConfigInt("IntercomLedEnable") != 0;
    default:
        return false;
    }
}

int CDssKey::GetEXPModuleIndex() const
{
    return m_pModule != nullptr ? m_pModule->GetEXPModuleIndex() : -1;
}

// Writes through data without a null check, so a GetDataForUI that has to ignore a null record
// must test it before calling this.
void CDssKey::FillCommonData(DssKeyLogicData* data, const char* defaultLabel)
{
    data->eDKType = m_eDKType;
    data->iDssKeyID = GetDsskeyID();
    if (!m_strLabel.empty()) {
        data->strLabel = m_strLabel;
        data->iLabelFlag = 0;
    } else {
        data->strLabel = defaultLabel != nullptr ? defaultLabel : "";
    }
}
