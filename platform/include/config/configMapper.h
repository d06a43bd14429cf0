// The configuration mapper: where the configuration items that the
// migration tool converts live in the ini files. Its table is the data file
// platform/data/config_mapper.cfg, compiled in.
#pragma once

#include <list>
#include <string>

class CIniConfigInfo {
public:
    std::string m_strDefault;  // factory value
    std::string m_strIniPath;  // ini file (a device path); unused for a per-account item
    std::string m_strSection;
    std::string m_strKey;
    // The item lives in every line file /config/user/voip/sipAccount<N>.cfg.
    bool m_bAccount = false;
    // The item holds a password-like value (stored encrypted when the
    // encryption lock is on).
    bool m_bEncrypt = false;
};

class CConfigMapper {
public:
    static CConfigMapper& GetInstance();
    // Appends every item of the table that takes part in the password
    // conversion, in table order; the items stay owned by the mapper. False
    // when the table holds no item.
    bool GetAllEncryptConfig(std::list<CIniConfigInfo*>& items);

private:
    CConfigMapper();
    std::list<CIniConfigInfo> m_items;
};

namespace platform {
// True when the ini file (a device path, mapped or not) holds items that the
// mapper marks as encrypted (password-like): every line file
// /config/user/voip/sipAccount<N>.cfg when such an item is per-account, and
// each file that such an item names. The ini writers make such a file, when
// it does not exist yet, readable by its owner alone.
bool iniFileHoldsSecrets(const std::string& path);
}  // namespace platform
