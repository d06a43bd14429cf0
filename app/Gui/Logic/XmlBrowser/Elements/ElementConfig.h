// A Configuration object: its items written into a fresh provisioning file
// in /tmp (mode 0600), whose path is posted to "provAgent" (0xA0002). DSS key
// settings that change nothing are left out.
#pragma once

#include <string>

#include "DssKey/DssKeyInfo.h"
#include "DssKey/DssKeyLogicData.h"
#include "XmlBrowser/Elements/ElementBase.h"

class CElementConfig : public CElementBase {
public:
    bool IsNeedPlayBeep() override;
    void BeforeDestroy() override;
    // Closes the message box, beeps when asked, ModifyConfig.
    bool AfterCreate() override;

    // Writes the file and posts it when at least one item counts.
    bool ModifyConfig();
    // True when the line is no DSS key setting, sets something else than the
    // compared names, or changes the key.
    bool IsDsskeyConfigChange(const std::string& line);
    // Splits "linekey.<n>.<name> = <value>" or
    // "expansion_module.<m>.key.<n>.<name> = <value>"; false for other lines
    // (also for an expansion module while none is attached).
    bool ParseDsskeyItemData(const std::string& line, DSSKEY_MODULE_TYPE& module, int& expIndex, int& keyIndex,
                             std::string& name, std::string& value);

    XBConfigData* _GetXData() const { return XData<XBConfigData>(); }

private:
    // The key record read for the last DSS key line of this object.
    bool m_bHaveKey = false;
    DSSKEY_MODULE_TYPE m_eKeyModule = DMT_NON;
    int m_nKeyExp = -1;
    int m_nKeyIndex = -1;
    DssKeyLogicData m_stKey;
};

// "/tmp/xml_browser_config<n>.cfg", n cycling from 1 to 200.
std::string xGetUniqueConfigName();
