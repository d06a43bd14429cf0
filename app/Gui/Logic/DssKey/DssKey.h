// The base of every key object: one programmed key of the line-key panel, the
// memory keys or an expansion module, made by its module's factory from the
// key's type. Main thread only.
//
// The order of the virtual operations is part of the interface (the call logic
// calls keys through it): the eight of CDssKey come first, the session-bound
// keys append theirs.
#pragma once

#include <string>

#include "DssKey/DssKeyInfo.h"
#include "DssKey/DssKeyLogicData.h"
#include "DssKey/dsskey_api.h"
#include "qel/types.h"

class CDssKeyModule;

// Lamp codes of LightCtrl.
enum DSSKEY_LIGHT_CODE : int {
    DSSKEY_LIGHT_OFF = 0,
    DSSKEY_LIGHT_GREEN = 1,
    DSSKEY_LIGHT_RED = 2,
    DSSKEY_LIGHT_ORANGE = 3,
    DSSKEY_LIGHT_RED_KIND4 = 4,
    DSSKEY_LIGHT_RED_FAST = 5,
    DSSKEY_LIGHT_RED_KIND2 = 6,
    DSSKEY_LIGHT_RED_SLOW = 7,
    DSSKEY_LIGHT_GREEN_KIND4 = 8,
    DSSKEY_LIGHT_GREEN_FAST = 9,
    DSSKEY_LIGHT_GREEN_KIND2 = 10,
    DSSKEY_LIGHT_GREEN_SLOW = 11,
    DSSKEY_LIGHT_ORANGE_KIND4 = 12,
    DSSKEY_LIGHT_ORANGE_FAST = 13,
    DSSKEY_LIGHT_ORANGE_KIND2 = 14,
    DSSKEY_LIGHT_ORANGE_SLOW = 15,
};

// Talk status of a key bound to a call session (one band, 39 to 47).
enum Dsskey_Status : int {
    DS_SESSION_FIRST = 39,      // lower bound, never stored
    DS_SESSION_NORMAL_USING = 40,
    DS_SESSION_UNUSED = 41,
    DS_SESSION_HOLD = 42,       // talking and on hold; also the host key of a hidden session
    DS_SESSION_CALL_IN = 43,    // ringing
    DS_SESSION_CALL_OUT = 44,   // calling out
    DS_SESSION_TALK = 45,       // talking, not on hold
    DS_SESSION_DIAL = 46,       // dialling
    DS_SESSION_END = 47,        // upper bound
};

class CDssKey {
public:
    CDssKey();
    // 1, 2: puts the lamp out with the base LightCtrl.
    virtual ~CDssKey();
    // 3: what a press does; true when the press was handled.
    virtual bool OnKeyPress() = 0;
    // 4: fills a record for the key screens; a null record is ignored.
    virtual void GetDataForUI(DssKeyLogicData* data) = 0;
    // 5: keys that follow a monitored extension take its remote-status byte.
    virtual void UpdateRemoteStatus(char status);
    // 6: a thread timer expired; true when it was the key's.
    virtual bool OnTimer(QEL_WPARAM timerId);
    // 7: sets the lamp from a light code (0 to 15; any other value: out).
    virtual void LightCtrl(int lightCode, bool pageFlag);
    // 8: takes the key's label and value from its record.
    virtual void InitDssKeyImpl(const DssKeyLogicData& data);

    // Binds the key to its module, loads its record and puts its lamp out.
    void InitDssKey(int keyIndex, CDssKeyModule* module);
    // Hands the key's current record with the shown status to the key screens.
    void UpdateStatus(int status);
    // Whether the lamp follows a remote state rather than the bound calls.
    bool IsStatusCtrlByRemote();
    void SetXmlBrowserCtrlLightOn(bool on) { m_bXmlBrowserCtrlLight = on; }

    int GetKeyInfo() const { return m_keyInfo; }
    std::string GetValue() const { return m_strValue; }
    std::string GetLabel() const { return m_strLabel; }
    int GetDsskeyID() const { return m_keyInfo.KeyIndex(); }
    int GetDsskeyType() const { return m_eDKType; }
    int GetMouleType() const { return m_keyInfo.ModuleType(); }
    // The owning module's expansion index; -1 without a module.
    int GetEXPModuleIndex() const;

protected:
    // The base lamp setting (also used by the destructor).
    void BaseLightCtrl(int lightCode);
    // The common part of GetDataForUI: type and key index; the key's label
    // with iLabelFlag 0, or (empty label) the default label with iLabelFlag
    // left as it was.
    void FillCommonData(DssKeyLogicData* data, const char* defaultLabel);

    DSSKEYINFO m_keyInfo;
    int m_eDKType;
    std::string m_strLabel;
    std::string m_strValue;
    CDssKeyModule* m_pModule;
    bool m_bXmlBrowserCtrlLight;
};
